/*
 * Loads a page in two halves that share one Load object. Start hands it to a worker, where RunLoad
 * fetches the page and its frames into it and sets a flag; Poll, called repeatedly by the owner,
 * sees the flag, takes the documents over and raises the events. Handlers may navigate again or
 * destroy the layer in the middle of those events, so Poll checks for both before it touches
 * members again. Until a load succeeds, the previous page's documents and address stay readable.
 */
#include "ui/web/PageLayer.h"

#include <atomic>

#include "engine/common/Print.h"
#include "engine/platform/WorkerThread.h"
#include "ui/web/PageAddress.h"
#include "ui/web/PageCharset.h"
#include "ui/web/PageFetch.h"

namespace Orvex {

namespace {
constexpr size_t kMaxDocuments = 32;
const std::u16string kEmpty;
}  // namespace

// What the worker fills; the caller's thread reads it once mDone is set.
struct PageLayer::Load {
  std::u16string mUrl;
  _bool mRefresh = _false;
  _bool mFailed = _false;
  _long mStatus = 0;
  std::vector<PageDocument> mDocuments;
  std::atomic<_bool> mDone{_false};
};

PageLayer::PageLayer(IPageLayerEvents& events) : mEvents(events) {}

PageLayer::~PageLayer() {
  // Set when Poll is further up the stack, raising events; this tells it that its object is gone.
  if (mAlive != _null) *mAlive = _false;
  Stop();
}

_long PageLayer::Navigate(const std::u16string& url) {
  mEvents.OnPageEvent(kEventBeforeNavigate);
  return Start(url, _false);
}

void PageLayer::Refresh() {
  // The address is the one after redirects; before the first successful load there is none and
  // nothing happens.
  if (!mAddress.empty()) Start(mAddress, _true);
}

void PageLayer::Stop() {
  if (mWorker != _null) {
    // The worker writes into mLoad, so it is stopped and deleted before the load is freed.
    mWorker->Stop();
    delete mWorker;
    mWorker = _null;
  }
  delete mLoad;
  mLoad = _null;
}

_long PageLayer::Start(const std::u16string& url, _bool refresh) {
  Stop();
  // Raised even if no worker can be made, so a Poll that is raising events still sees that a new
  // load was asked for.
  ++mGeneration;
  mComplete = _false;
  mLoad = new Load;
  mLoad->mUrl = url;
  mLoad->mRefresh = refresh;
  PrintTrace(u"[MC] Page layer loads: %ls", url.c_str());
  mWorker = WorkerThread::StartTaskThread(RunLoad, mLoad);
  if (mWorker == _null) {
    PrintTraceAndError(u"[MC] Page layer has no worker for: %ls", url.c_str());
    delete mLoad;
    mLoad = _null;
    // This value is the only sign of the failure: no error event follows, and IsLoading is false
    // again.
    return -6;
  }
  return 0;
}

namespace {

// Adds the document, then each of its frames with theirs (document order).
void AddDocument(std::vector<PageDocument>& documents, PageFetchResult& fetched, _long depth, WorkerThread* worker) {
  PageDocument document;
  document.mAddress = fetched.mAddress;
  document.mDepth = depth;
  document.mCodePage = DetectPageCodePage(fetched.mBytes);
  document.mMarkup = PageMarkup(DecodePageBytes(fetched.mBytes, document.mCodePage));
  fetched.mBytes.clear();
  std::vector<std::u16string> frames;
  if (depth < PageLayer::kFrameDepth) {
    // Frame addresses are collected now because the document is moved into the list below and its
    // elements go with it. Frames without a source do not count towards the limit.
    for (const MarkupElement& element : document.mMarkup.Elements()) {
      if (element.mTag != u"frame" && element.mTag != u"iframe") continue;
      const std::u16string* source = element.Attribute(u"src");
      if (source == _null || source->empty()) continue;
      if (frames.size() == PageLayer::kFramesPerDocument) break;
      frames.push_back(ResolvePageAddress(document.mAddress, *source));
    }
  }
  // Added before its frames are fetched, which puts a parent ahead of its children and the page
  // itself at the front.
  documents.push_back(std::move(document));
  for (const std::u16string& address : frames) {
    // The limit per document alone would allow 1 + 5 + 25 + 125 documents over four depths, so the
    // total is capped as well.
    if (worker->IsStopping() || documents.size() >= kMaxDocuments) return;
    PageFetchResult frame = FetchPage(address, worker);
    if (!frame.mOk) {
      PrintTrace(u"[MC] Page layer frame failed (%d): %ls", frame.mStatus, address.c_str());
      // A frame that fails is left out with its own frames; the page still counts as loaded.
      continue;
    }
    AddDocument(documents, frame, depth + 1, worker);
  }
}

}  // namespace

_bool PageLayer::RunLoad(WorkerThread* worker, void* user, _dword) {
  Load& load = *static_cast<Load*>(user);
  PageFetchResult top = FetchPage(load.mUrl, worker);
  if (!top.mOk) {
    load.mFailed = _true;
    load.mStatus = top.mStatus;
  } else {
    AddDocument(load.mDocuments, top, 0, worker);
  }
  // Must stay the last write to the load: once Poll reads true, it takes the documents and frees
  // the object.
  load.mDone.store(_true);
  return _false;
}

_bool PageLayer::Poll() {
  if (mLoad == _null || !mLoad->mDone.load()) return _false;
  Load* load = mLoad;
  // Detached before any event, so a handler that calls Stop or Navigate cannot free the load used
  // here, and IsLoading is already false for it.
  mLoad = _null;
  mWorker->Stop();
  delete mWorker;
  mWorker = _null;
  if (load->mFailed) {
    PrintTrace(u"[MC] Page layer load failed (%d): %ls", load->mStatus, load->mUrl.c_str());
    // Freed before the event, after which no member is used, so the handler may destroy the layer.
    delete load;
    mEvents.OnPageEvent(kEventNavigateError);
    return _true;
  }
  // Replaced before the first event, so handlers already read the new page.
  mDocuments = std::move(load->mDocuments);
  mAddress = mDocuments.empty() ? load->mUrl : mDocuments.front().mAddress;
  _bool refresh = load->mRefresh;
  delete load;
  const _dword generation = mGeneration;
  _bool alive = _true;
  mAlive = &alive;
  // False once a handler navigated again or destroyed the layer.
  auto current = [&] {
    // Tested first, because mGeneration cannot be read once the layer is destroyed.
    if (!alive) return _false;
    // If this load is number 4 and a handler navigates, the count becomes 5 and the remaining
    // events are dropped. A plain Stop leaves the count alone, so the events go on.
    if (mGeneration == generation) return _true;
    // The pointer refers to a local of Poll and must be cleared before Poll returns.
    mAlive = _null;
    return _false;
  };
  auto raise = [&](_long id) {
    mEvents.OnPageEvent(id);
    return current();
  };
  if (!refresh && !raise(kEventNavigateComplete)) return _true;
  if (!raise(kEventBeforeScriptExecute)) return _true;
  // The handlers may navigate again: work on a copy of the calls.
  std::vector<PageScriptCall> calls;
  for (const PageDocument& document : mDocuments) {
    for (const std::u16string& script : document.mMarkup.Scripts()) {
      for (PageScriptCall& call : FindExternalCalls(script)) calls.push_back(std::move(call));
    }
  }
  for (const PageScriptCall& call : calls) {
    mEvents.OnPageCall(call);
    // The list is local, but the next call goes through mEvents, a member, so the check comes
    // after each one.
    if (!current()) return _true;
  }
  if (!Title().empty() && !raise(kEventTitleChange)) return _true;
  // Set before the last event, so its handler sees IsComplete as true. Nothing of the layer is
  // used after that event, hence mAlive can be cleared first.
  mComplete = _true;
  mAlive = _null;
  mEvents.OnPageEvent(kEventDocumentComplete);
  return _true;
}

const std::u16string& PageLayer::Title() const {
  // The shared empty string gives the reference something lasting to refer to. A title from a
  // document is valid only until a later load replaces the documents.
  return mDocuments.empty() ? kEmpty : mDocuments.front().mMarkup.Title();
}

const std::u16string& PageLayer::Text() const {
  return mDocuments.empty() ? kEmpty : mDocuments.front().mMarkup.Text();
}

std::vector<PageParam> PageLayer::ReadPageParams(const std::u16string& tag,
                                                 const std::vector<std::u16string>& prefixes) const {
  std::vector<PageParam> params;
  for (const PageDocument& document : mDocuments) {
    // The page itself, at depth 0, is read whatever its address; only frames must match a prefix.
    if (document.mDepth > 0 && !IsAllowedFrameAddress(document.mAddress, prefixes)) {
      std::vector<PageParam> refused;
      // A refused frame is read as well, but only to log it when it did hold matching parameters;
      // they are then discarded.
      ReadElementParams(document.mMarkup, tag, refused);
      if (!refused.empty()) {
        PrintTrace(u"[MC] Page params refused from frame: %ls", document.mAddress.c_str());
      }
      continue;
    }
    ReadElementParams(document.mMarkup, tag, params);
  }
  return params;
}

}  // namespace Orvex
