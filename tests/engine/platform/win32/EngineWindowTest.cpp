/*
 * Creates real windows through EngineWindow and checks what the system and the hooks then see. A
 * window created without a parent takes the current engine window slot, and the message hook of
 * the record in that slot also receives the messages of a child window. The hooks are plain
 * functions, so they write to and take their answers from one global log. The fixture resets that
 * log together with the slot, the main thread mark and any pending quit message. Messages go out
 * with SendMessageW, so the hook has already run when the next line looks at the log.
 */
#include "engine/platform/win32/EngineWindow.h"

#include "engine/common/MainThread.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/win32/PlatformTestSupport.h"
#include "engine/platform/win32/UniqueHandle.h"

using namespace Orvex;
using namespace OrvexTest;

namespace {

// What the hooks saw, and what they answer.
struct HookLog {
  std::vector<WindowMessage> seen;
  // RecordingHook's answer: true means the message is dealt with, false leaves it to the window's
  // further processing.
  bool handle = false;
  // These pointers are only compared, so they may outlive the windows they name.
  std::vector<EngineWindow*> created;
  std::vector<EngineWindow*> destroyed;
  bool createAnswer = true;
};
HookLog gLog;

// The answer is false until a test changes it, so the messages sent during Create are recorded but
// still processed normally.
_bool RecordingHook(const WindowMessage& message) {
  gLog.seen.push_back(message);
  return gLog.handle;
}
// Installed on a child's record to prove that its own hook is passed over while another record
// holds the slot.
_bool OtherHook(const WindowMessage&) {
  ADD_FAILURE() << "only the kernel's engine window record gets the messages";
  return _false;
}
_bool CreationHook(EngineWindow& window) {
  gLog.created.push_back(&window);
  return gLog.createAnswer;
}
void DestructionHook(EngineWindow& window) { gLog.destroyed.push_back(&window); }

// A null window matches a message to any window.
bool Saw(UINT message, HWND window = nullptr) {
  for (const WindowMessage& m : gLog.seen) {
    if (m.mMessage == message && (window == nullptr || m.mWindow == window)) return true;
  }
  return false;
}

bool QuitPosted() {
  MSG message;
  // The message is taken out of the queue, so this both asks and cleans up: a second call gives
  // false unless another quit was posted.
  return ::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[64];
  // The call returns the number of characters copied, which becomes the string's length; a failure
  // returns 0 and gives an empty string.
  return std::wstring(name, ::GetClassNameW(window, name, 64));
}

class EngineWindowTest : public ::testing::Test {
 protected:
  EngineWindowTest() {
    // Slot, main thread mark and quit message outlive a single test, so they are cleared here and
    // again in the destructor.
    gLog = HookLog();
    ClearMainThread();
    SetCurrentEngineWindow(nullptr);
    QuitPosted();
  }
  ~EngineWindowTest() override {
    ClearMainThread();
    SetCurrentEngineWindow(nullptr);
    QuitPosted();
  }
};

}  // namespace

TEST_F(EngineWindowTest, WithoutParentBecomesTheKernelsEngineWindow) {
  EngineWindow window;
  window.SetCreationHook(&CreationHook);
  window.SetDestructionHook(&DestructionHook);
  ASSERT_TRUE(window.Create(320, 200, 30, 40, u"engine Ω", nullptr));
  // Kept in a variable because the record's own handle is null after Destroy, and the old one is
  // still needed to ask the system about it.
  HWND handle = window.Handle();
  ASSERT_TRUE(::IsWindow(handle));
  EXPECT_EQ(CurrentEngineWindow(), &window);
  // The fixture cleared the mark, so it was Create that made this the main thread.
  EXPECT_TRUE(IsMainThread());
  EXPECT_EQ(ClassOf(handle), L"Orvex Main Window");
  EXPECT_TRUE(::IsWindowVisible(handle));
  EXPECT_EQ(::GetWindowLongW(handle, GWL_STYLE) & WS_CHILD, 0);
  RECT rect;
  ::GetWindowRect(handle, &rect);
  EXPECT_EQ(rect.left, 30);
  EXPECT_EQ(rect.top, 40);
  // The size passed to Create is the outer one, frame and caption included, as GetWindowRect
  // measures it.
  EXPECT_EQ(rect.right - rect.left, 320);
  EXPECT_EQ(rect.bottom - rect.top, 200);
  wchar_t title[32];
  ::GetWindowTextW(handle, title, 32);
  EXPECT_EQ(std::wstring(title), L"engine Ω");
  EXPECT_EQ(gLog.created, std::vector<EngineWindow*>{&window});

  window.Destroy();
  EXPECT_FALSE(::IsWindow(handle));
  EXPECT_EQ(window.Handle(), nullptr);
  EXPECT_EQ(CurrentEngineWindow(), nullptr);
  EXPECT_EQ(gLog.destroyed, std::vector<EngineWindow*>{&window});
}

TEST_F(EngineWindowTest, AsChildLeavesTheKernelSlotAlone) {
  EngineWindow host;
  ASSERT_TRUE(host.Create(400, 300, 0, 0, u"host", nullptr));
  EngineWindow child;
  ASSERT_TRUE(child.Create(100, 80, 10, 20, u"game", host.Handle()));
  EXPECT_EQ(CurrentEngineWindow(), &host);
  EXPECT_EQ(::GetParent(child.Handle()), host.Handle());
  EXPECT_NE(::GetWindowLongW(child.Handle(), GWL_STYLE) & WS_CHILD, 0);
  // A child is placed relative to its parent's client area, so the screen rectangle is mapped into
  // the host's client coordinates, as two points, before it is compared with 10, 20.
  RECT rect;
  ::GetWindowRect(child.Handle(), &rect);
  ::MapWindowPoints(HWND_DESKTOP, host.Handle(), reinterpret_cast<POINT*>(&rect), 2);
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 20);
  EXPECT_EQ(rect.right - rect.left, 100);
  EXPECT_EQ(rect.bottom - rect.top, 80);
}

TEST_F(EngineWindowTest, TheCreationHookDecidesTheResult) {
  gLog.createAnswer = false;
  EngineWindow window;
  window.SetCreationHook(&CreationHook);
  // A refusal turns the result false but does not take the window down; the record keeps it.
  EXPECT_FALSE(window.Create(100, 100, 0, 0, u"refused", nullptr));
  ASSERT_EQ(gLog.created.size(), 1u);
  // The hook saw the record with its window in place.
  EXPECT_TRUE(::IsWindow(window.Handle()));
}

TEST_F(EngineWindowTest, AnExistingClassRegistrationStays) {
  HINSTANCE instance = ::GetModuleHandleW(nullptr);
  ::UnregisterClassW(L"Orvex Main Window", instance);
  // An earlier test in the same process may have registered the class, hence the removal above.
  // The replacement uses DefWindowProcW, so the window's procedure tells which registration Create
  // used.
  WNDCLASSEXW other = {};
  other.cbSize = sizeof(other);
  other.lpfnWndProc = &::DefWindowProcW;
  other.hInstance = instance;
  other.lpszClassName = L"Orvex Main Window";
  ASSERT_NE(::RegisterClassExW(&other), 0);
  {
    // The scope destroys the window before the class is unregistered, which fails while a window
    // of that class exists.
    EngineWindow window;
    ASSERT_TRUE(window.Create(100, 100, 0, 0, u"main window's class", nullptr));
    EXPECT_EQ(::GetWindowLongPtrW(window.Handle(), GWLP_WNDPROC),
              reinterpret_cast<LONG_PTR>(&::DefWindowProcW));
  }
  ::UnregisterClassW(L"Orvex Main Window", instance);
}

TEST_F(EngineWindowTest, MessagesGoToTheHookOfTheKernelsRecord) {
  EngineWindow main;
  main.SetMessageHook(&RecordingHook);
  ASSERT_TRUE(main.Create(400, 300, 0, 0, u"main", nullptr));
  EngineWindow game;
  game.SetMessageHook(&OtherHook);
  ASSERT_TRUE(game.Create(100, 100, 0, 0, u"game", main.Handle()));
  HWND target = game.Handle();
  // Creating the two windows already sent messages through the recording hook.
  gLog.seen.clear();

  // Handled messages answer 0, input-method requests 1.
  gLog.handle = true;
  EXPECT_EQ(::SendMessageW(target, WM_USER + 7, 11, 22), 0);
  ASSERT_EQ(gLog.seen.size(), 1u);
  EXPECT_EQ(gLog.seen[0].mWindow, target);
  EXPECT_EQ(gLog.seen[0].mMessage, static_cast<_dword>(WM_USER + 7));
  EXPECT_EQ(gLog.seen[0].mFirst, 11u);
  EXPECT_EQ(gLog.seen[0].mSecond, 22);
  EXPECT_EQ(::SendMessageW(target, WM_IME_REQUEST, 0, 0), 1);

  // The cursor over the window itself is the hook's only in the client area.
  struct Case {
    // The window under the cursor, sent as wParam. In the third case it is the parent, and the
    // hook is reached although the hit is on a caption.
    WPARAM over;
    WORD hit;
    bool reachesHook;
  } cursorCases[] = {{reinterpret_cast<WPARAM>(target), HTCLIENT, true},
                     {reinterpret_cast<WPARAM>(target), HTCAPTION, false},
                     {reinterpret_cast<WPARAM>(main.Handle()), HTCAPTION, true}};
  for (const Case& c : cursorCases) {
    gLog.seen.clear();
    const LRESULT answer = ::SendMessageW(target, WM_SETCURSOR, c.over, MAKELPARAM(c.hit, WM_MOUSEMOVE));
    EXPECT_EQ(Saw(WM_SETCURSOR, target), c.reachesHook) << c.hit;
    // In the other case the answer comes from default processing and is not pinned down.
    if (c.reachesHook) {
      EXPECT_EQ(answer, 0);
    }
  }

  // Without a record in the kernel every message gets default processing.
  SetCurrentEngineWindow(nullptr);
  gLog.seen.clear();
  ::SendMessageW(target, WM_USER + 7, 0, 0);
  EXPECT_TRUE(gLog.seen.empty());
}

TEST_F(EngineWindowTest, MouseActivationFocusesTheWindow) {
  EngineWindow main;
  main.SetMessageHook(&RecordingHook);
  ASSERT_TRUE(main.Create(400, 300, 0, 0, u"main", nullptr));
  EngineWindow game;
  ASSERT_TRUE(game.Create(100, 100, 0, 0, u"game", main.Handle()));
  ::SetFocus(main.Handle());
  // The focus starts on the parent, so finding it on the child afterwards shows that this message
  // moved it.
  EXPECT_EQ(::SendMessageW(game.Handle(), WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(main.Handle()),
                           MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN)),
            MA_ACTIVATE);
  EXPECT_EQ(::GetFocus(), game.Handle());
}

TEST_F(EngineWindowTest, ACloseTheHookLeavesEndsTheProgramsLoop) {
  EngineWindow window;
  window.SetMessageHook(&RecordingHook);
  ASSERT_TRUE(window.Create(200, 100, 0, 0, u"closing", nullptr));
  HWND handle = window.Handle();

  // A close that the hook handles goes no further: the window stays and no quit is posted.
  gLog.handle = true;
  ::SendMessageW(handle, WM_CLOSE, 0, 0);
  EXPECT_TRUE(Saw(WM_CLOSE));
  EXPECT_FALSE(QuitPosted());
  EXPECT_TRUE(::IsWindow(handle));

  // Left to the window, the same message destroys it, clears the record's handle and posts the
  // quit.
  gLog.handle = false;
  ::SendMessageW(handle, WM_CLOSE, 0, 0);
  EXPECT_TRUE(QuitPosted());
  EXPECT_FALSE(::IsWindow(handle));
  EXPECT_EQ(window.Handle(), nullptr);
}

TEST_F(EngineWindowTest, ACloseWithoutAnyHookEndsTheProgramsLoopToo) {
  EngineWindow window;
  ASSERT_TRUE(window.Create(200, 100, 0, 0, u"closing", nullptr));
  ::SendMessageW(window.Handle(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(QuitPosted());
}

TEST_F(EngineWindowTest, DestructionReleasesTheWindowAndTheSlot) {
  HWND handle;
  {
    EngineWindow window;
    window.SetDestructionHook(&DestructionHook);
    ASSERT_TRUE(window.Create(100, 100, 0, 0, u"scoped", nullptr));
    // Copied out because the record is gone when the system is asked about the window below.
    handle = window.Handle();
  }
  EXPECT_FALSE(::IsWindow(handle));
  EXPECT_EQ(CurrentEngineWindow(), nullptr);
  // Only Destroy runs the destruction hook: the owner may be gone by now.
  EXPECT_TRUE(gLog.destroyed.empty());
}
