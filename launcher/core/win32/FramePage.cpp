#include "launcher/core/win32/FramePage.h"

#include <windows.h>

#include "engine/common/Print.h"
#include "engine/platform/win32/WideText.h"
#include "launcher/core/DataDirectory.h"
#include "launcher/core/LauncherState.h"
#include "launcher/core/win32/HallLaunch.h"
#include "launcher/core/win32/ProgramTrust.h"
#include "launcher/core/win32/StagePages.h"
#include "launcher/delivery/HallSlot.h"
#include "ui/frame/FrameWindow.h"
#include "ui/web/win32/PageList.h"
#include "ui/web/win32/WebPage.h"

namespace Orvex {

namespace {
constexpr WORD kProgramIcon = 101;
}  // namespace

void StartFramePage(LauncherState& state) {
  if (state.mMcType != 1) return;
  FrameWindow* frame = FrameWindow::Find(0);
  if (frame != nullptr && frame->Handle() != nullptr) {
    HINSTANCE program = ::GetModuleHandleW(nullptr);
    HICON big = ::LoadIconW(program, MAKEINTRESOURCEW(kProgramIcon));
    HICON small = static_cast<HICON>(::LoadImageW(program, MAKEINTRESOURCEW(kProgramIcon), IMAGE_ICON,
                                                 ::GetSystemMetrics(SM_CXSMICON), ::GetSystemMetrics(SM_CYSMICON),
                                                 LR_SHARED));
    if (big != nullptr) ::SendMessageW(frame->Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    if (small != nullptr) ::SendMessageW(frame->Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    ::SetWindowTextW(frame->Handle(), Wide(state.mTitle.Str()));
  }
  WebPage* page = FindPage(-1);
  if (page != nullptr) {
    // The stage loop watches the launcher's page for the game's address.
    SetStageHooks(*page);
    if (page->Navigate(state.mFirstPageURL) != 0) {
      PrintTraceAndError(u"[MC] First page not navigated: %ls", state.mFirstPageURL.Str());
    }
  }
  // The hall program, when the script found it missing; a frame window's
  // next message starts it once it is written.
  if (!state.mHallURL.IsEmpty()) {
    HallSlot::Get().SetSupport(ProgramTrust().mSupport);
    HallSlot::Get().StartHallDownload(state.mHallURL, DataDirectoryFile(kHallFile));
  }
}

}  // namespace Orvex
