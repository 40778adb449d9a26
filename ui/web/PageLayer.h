#pragma once

// The launcher's own page layer, for systems where the WebBrowser control
// cannot be made or draws nothing: it fetches a page and its frames through
// the web download service on a worker thread, reads the title, the text
// and the parameter elements, and raises the control's events in the
// control's order, so the pages' owners cannot tell the two apart:
//   navigate:  BeforeNavigate2 (at once), then when loaded NavigateComplete2,
//              BeforeScriptExecute, the external calls of the scripts,
//              TitleChange (a page with a title), DocumentComplete;
//   failure:   BeforeNavigate2, then NavigateError;
//   refresh:   the loaded events without BeforeNavigate2 and
//              NavigateComplete2.
// Events and calls are raised from Poll, on the caller's thread.

#include <string>
#include <vector>

#include "engine/common/Types.h"
#include "ui/web/PageMarkup.h"
#include "ui/web/PageParams.h"
#include "ui/web/PageScriptCalls.h"

namespace Orvex {

class WorkerThread;

// Dispatch ids of the browser events.
constexpr _long kEventTitleChange = 113;
constexpr _long kEventBeforeNavigate = 250;
constexpr _long kEventNavigateComplete = 252;
constexpr _long kEventDocumentComplete = 259;
constexpr _long kEventNavigateError = 271;
constexpr _long kEventBeforeScriptExecute = 290;

class IPageLayerEvents {
 public:
  virtual ~IPageLayerEvents() = default;
  virtual void OnPageEvent(_long dispatchId) = 0;
  virtual void OnPageCall(const PageScriptCall& call) = 0;
};

// A page or frame as loaded.
struct PageDocument {
  std::u16string mAddress;
  _dword mCodePage = 0;
  _long mDepth = 0;  // 0 the page, 1 its frames ...
  PageMarkup mMarkup{std::u16string()};
};

class PageLayer {
 public:
  // At most this many frames of each document are loaded, this deep.
  static constexpr size_t kFramesPerDocument = 5;
  static constexpr _long kFrameDepth = 3;

  explicit PageLayer(IPageLayerEvents& events);
  ~PageLayer();
  PageLayer(const PageLayer&) = delete;
  PageLayer& operator=(const PageLayer&) = delete;

  // Starts loading url (a running load is dropped). 0, or -6 when no
  // worker can be made.
  _long Navigate(const std::u16string& url);
  // Loads the current page again.
  void Refresh();
  // Drops a running load. Waits at most 100 ms for it: a load still busy
  // then ends on its own and touches nothing of the layer.
  void Stop();
  // Loads left to end on their own that have not ended yet.
  static size_t AbandonedLoads();
  // Called on a load's worker after each document is read (null: none):
  // tests hold a load there.
  static void SetDocumentHook(void (*hook)());
  // Raises the events of a load that has finished; true when it did.
  _bool Poll();

  _bool IsLoading() const { return mLoad != _null; }
  _bool IsComplete() const { return mComplete; }
  // The last load failed on a page beyond kMaxPageBytes.
  _bool WasTooLarge() const { return mTooLarge; }
  const std::u16string& CurrentURL() const { return mAddress; }
  const std::u16string& Title() const;
  const std::u16string& Text() const;
  const std::vector<PageDocument>& Documents() const { return mDocuments; }

  // The (name, value) pairs of the elements with the tag, from the page
  // and from the frames whose address starts with one of the prefixes,
  // in document order; refused frames are logged.
  std::vector<PageParam> ReadPageParams(const std::u16string& tag, const std::vector<std::u16string>& prefixes) const;

 private:
  struct Load;
  static _bool RunLoad(WorkerThread* worker, void* user, _dword value);
  _long Start(const std::u16string& url, _bool refresh);

  IPageLayerEvents& mEvents;
  Load* mLoad = _null;
  WorkerThread* mWorker = _null;
  std::vector<PageDocument> mDocuments;
  std::u16string mAddress;
  _bool mComplete = _false;
  _bool mTooLarge = _false;
  // Counts the loads started: a handler that navigates again ends the
  // events of the load it was called for.
  _dword mGeneration = 0;
  // While Poll raises events: cleared when a handler destroys the layer.
  _bool* mAlive = _null;
};

}  // namespace Orvex
