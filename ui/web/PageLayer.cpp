#include "ui/web/PageLayer.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "engine/common/Print.h"
#include "engine/platform/WorkerThread.h"
#include "ui/web/PageAddress.h"
#include "ui/web/PageCharset.h"
#include "ui/web/PageFetch.h"

namespace Orvex {

namespace {
constexpr size_t kMaxDocuments = 32;
// How long Stop waits for a running load before leaving it to end alone.
constexpr auto kStopWait = std::chrono::milliseconds(100);
const std::u16string kEmpty;
std::atomic<size_t> sAbandoned{0};
std::atomic<void (*)()> sDocumentHook{nullptr};
}  // namespace

// What the worker fills; the caller's thread reads it once mDone is set.
struct PageLayer::Load {
  std::u16string mUrl;
  _bool mRefresh = _false;
  _bool mFailed = _false;
  _bool mTooLarge = _false;
  _long mStatus = 0;
  // What the page and its frames may still bring.
  _dword mBudget = kMaxPageBytes;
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

size_t PageLayer::AbandonedLoads() { return sAbandoned.load(); }

void PageLayer::SetDocumentHook(void (*hook)()) { sDocumentHook.store(hook); }

void PageLayer::Stop() {
  WorkerThread* worker = mWorker;
  Load* load = mLoad;
  mWorker = _null;
  mLoad = _null;
  if (worker == _null) {
    delete load;
    return;
  }
  // The worker sees the request between documents and frames and aborts a
  // fetch at once; a load busy elsewhere ends alone and touches nothing of
  // the layer.
  struct Ending {
    std::mutex mLock;
    std::condition_variable mSignal;
    _bool mDone = _false;
    _bool mLeft = _false;  // Stop no longer waits for it
  };
  auto ending = std::make_shared<Ending>();
  const std::u16string url = load->mUrl;
  std::thread thread;
  try {
    thread = std::thread([worker, load, ending] {
      worker->Stop();
      delete worker;
      delete load;
      std::lock_guard<std::mutex> hold(ending->mLock);
      ending->mDone = _true;
      if (ending->mLeft) --sAbandoned;
      ending->mSignal.notify_all();
    });
  } catch (const std::system_error&) {
    worker->Stop();
    delete worker;
    delete load;
    return;
  }
  {
    std::unique_lock<std::mutex> hold(ending->mLock);
    if (!ending->mSignal.wait_for(hold, kStopWait, [&] { return ending->mDone; })) {
      ending->mLeft = _true;
      ++sAbandoned;
    }
  }
  if (!ending->mLeft) {
    thread.join();
    return;
  }
  PrintTrace(u"[MC] Page layer leaves a load to end alone: %ls", url.c_str());
  thread.detach();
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

// A fetch within what the load may still bring; a refused one is logged.
PageFetchResult FetchWithin(const std::u16string& address, _dword& budget, WorkerThread* worker) {
  PageFetchResult fetched = FetchPage(address, worker, budget);
  if (fetched.mTooLarge) {
    PrintTraceAndError(u"[MC] Page layer refuses a page beyond %u bytes: %ls", kMaxPageBytes, address.c_str());
  }
  if (fetched.mOk) budget -= _dword(fetched.mBytes.size());
  return fetched;
}

// Adds the document, then each of its frames with theirs (document order).
void AddDocument(std::vector<PageDocument>& documents, PageFetchResult& fetched, _long depth, _dword& budget,
                 WorkerThread* worker) {
  if (worker->IsStopping()) return;
  PageDocument document;
  document.mAddress = fetched.mAddress;
  document.mDepth = depth;
  document.mCodePage = DetectPageCodePage(fetched.mBytes);
  {
    const std::u16string text = DecodePageBytes(fetched.mBytes, document.mCodePage);
    std::string().swap(fetched.mBytes);
    document.mMarkup = PageMarkup(text);
  }
  if (void (*hook)() = sDocumentHook.load()) hook();
  if (document.mMarkup.DroppedElements() != 0) {
    PrintTrace(u"[MC] Page layer keeps %u elements of: %ls, %u more dropped", _dword(PageMarkup::kMaxElements),
               document.mAddress.c_str(), _dword(document.mMarkup.DroppedElements()));
  }
  std::vector<std::u16string> frames;
  if (depth < PageLayer::kFrameDepth) {
    for (const MarkupElement& element : document.mMarkup.Elements()) {
      if (element.mTag != u"frame" && element.mTag != u"iframe") continue;
      const std::u16string* source = element.Attribute(u"src");
      if (source == _null || source->empty()) continue;
      if (frames.size() == PageLayer::kFramesPerDocument) break;
      frames.push_back(ResolvePageAddress(document.mAddress, *source));
    }
  }
  documents.push_back(std::move(document));
  for (const std::u16string& address : frames) {
    if (worker->IsStopping() || documents.size() >= kMaxDocuments) return;
    if (budget == 0) {
      PrintTrace(u"[MC] Page layer frame skipped, the page brought %u bytes: %ls", kMaxPageBytes, address.c_str());
      continue;
    }
    PageFetchResult frame = FetchWithin(address, budget, worker);
    if (!frame.mOk) {
      PrintTrace(u"[MC] Page layer frame failed (%d): %ls", frame.mStatus, address.c_str());
      continue;
    }
    AddDocument(documents, frame, depth + 1, budget, worker);
  }
}

}  // namespace

_bool PageLayer::RunLoad(WorkerThread* worker, void* user, _dword) {
  Load& load = *static_cast<Load*>(user);
  try {
    PageFetchResult top = FetchWithin(load.mUrl, load.mBudget, worker);
    if (!top.mOk) {
      load.mFailed = _true;
      load.mTooLarge = top.mTooLarge;
      load.mStatus = top.mStatus;
    } else {
      AddDocument(load.mDocuments, top, 0, load.mBudget, worker);
    }
  } catch (const std::bad_alloc&) {
    // This load ends as a failed one; the program goes on.
    std::vector<PageDocument>().swap(load.mDocuments);
    load.mFailed = _true;
    load.mStatus = 0;
    PrintTraceAndError(u"[MC] Page layer has no memory for: %ls", load.mUrl.c_str());
  }
  load.mDone.store(_true);
  return _false;
}

_bool PageLayer::Poll() {
  if (mLoad == _null || !mLoad->mDone.load()) return _false;
  Load* load = mLoad;
  mLoad = _null;
  mWorker->Stop();
  delete mWorker;
  mWorker = _null;
  mTooLarge = load->mTooLarge;
  if (load->mFailed) {
    PrintTrace(u"[MC] Page layer load failed (%d): %ls", load->mStatus, load->mUrl.c_str());
    delete load;
    mEvents.OnPageEvent(kEventNavigateError);
    return _true;
  }
  mDocuments = std::move(load->mDocuments);
  mAddress = mDocuments.empty() ? load->mUrl : mDocuments.front().mAddress;
  _bool refresh = load->mRefresh;
  delete load;
  const _dword generation = mGeneration;
  _bool alive = _true;
  mAlive = &alive;
  // False once a handler navigated again or destroyed the layer.
  auto current = [&] {
    if (!alive) return _false;
    if (mGeneration == generation) return _true;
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
  ScriptCallTally tally;
  for (const PageDocument& document : mDocuments) {
    for (const std::u16string& script : document.mMarkup.Scripts()) {
      for (PageScriptCall& call : FindExternalCalls(script, tally)) calls.push_back(std::move(call));
    }
  }
  tally.Report();
  for (const PageScriptCall& call : calls) {
    mEvents.OnPageCall(call);
    if (!current()) return _true;
  }
  if (!Title().empty() && !raise(kEventTitleChange)) return _true;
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
