#pragma once

// What the window-building methods of `_launcher` ask of the launcher's
// windows. The Windows program installs its windows here at start-up;
// without them (the native build) the methods read their arguments and
// change nothing.

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

class OrvexLauncherButton;
struct MainWindowSkin;

// A rectangle as the scripts give it.
struct ScriptRect {
  _long mX = 0;
  _long mY = 0;
  _long mWidth = 0;
  _long mHeight = 0;
};

// A label or the percentage text of a progress bar.
struct ScriptTextStyle {
  StringPtr mFont;
  _dword mColor = 0;
  _dword mSize = 0;
  _dword mAlign = 0;
};

// Three state images by resource name.
struct ScriptImages {
  StringPtr mNormal;
  StringPtr mHover;
  StringPtr mPressed;
};

// A drawn item of the main window's title bar.
struct ScriptTitleItem {
  _long mId = 0;
  _word mOrder = 0;
  _byte mVisibility = 255;
  ScriptImages mImages;
  StringPtr mAddress;
  StringPtr mText;
  _long mTextY = 0;
  StringPtr mBlur;
  StringPtr mBlurHover;
};

class LauncherWindows {
 public:
  virtual ~LauncherWindows() = default;

  // Frame windows: `win` selects frame 0..6; another id or an empty slot
  // makes each call do nothing (false).
  virtual _bool HasFrame(_dword win) = 0;
  virtual _bool NewFrame(_dword id, StringPtr title, const ScriptRect& rect, _dword kind) = 0;
  virtual _bool ResizeFrame(const ScriptRect& rect, _dword win) = 0;
  virtual _bool SetFrameBackground(StringPtr image, _dword win) = 0;
  virtual _bool SetFrameRegion(StringPtr region, _dword win) = 0;
  // kind 0 close, 1 minimise, 2 user (with its owner).
  virtual _bool AddFrameButton(_long kind, const ScriptRect& rect, const ScriptImages& images, _dword cursor,
                               OrvexLauncherButton* owner, _dword win) = 0;
  virtual _bool AddLabel(_dword id, const ScriptRect& rect, StringPtr text, const ScriptTextStyle& style,
                         _dword win) = 0;
  virtual _bool AddProgressBar(_dword id, const ScriptRect& rect, const ScriptTextStyle& style, StringPtr filled,
                               StringPtr empty, _dword win) = 0;
  virtual _bool AddCheckBox(_dword id, const ScriptRect& rect, _dword win) = 0;
  // A drop-down list (hotkey false) or a hot-key box (hotkey true).
  virtual _bool AddListControl(_bool hotkey, _dword id, const ScriptRect& rect, const ScriptTextStyle& style,
                               _dword background, _dword win) = 0;

  // A web window of the mode on frame `win` (mode 2 a popup that follows
  // the frame, any other a child window), hidden and not yet navigated,
  // joining the pages under id -1; showEarly lets it show once its scripts
  // start.
  virtual _bool AddWebWindow(const ScriptRect& rect, _dword mode, _bool showEarly, _dword win) {
    return _false;
  }

  // The main window's title and border settings (its record holds them).
  virtual MainWindowSkin& Skin() = 0;

  // The main window's skin.
  virtual void SetMinSize(_long width, _long height) = 0;
  virtual _bool SetBackgroundLogo(StringPtr image) = 0;
  virtual _bool SetTitleBarBackground(StringPtr left, StringPtr middle, StringPtr right) = 0;
  virtual _bool SetTitleBarIcon(StringPtr image) = 0;
  virtual void SetMenuBarMargins(_long top, _long left, _long right, _long gap) = 0;
  virtual void SetMenuTextColors(_dword normal, _dword hover) = 0;
  // A menu item of the left (right false) or right group; a title-bar
  // button when button is true (refused unless its three images load).
  virtual _bool AddTitleItem(_bool button, _bool right, const ScriptTitleItem& item) = 0;
};

// The installed windows, or null.
LauncherWindows* InstalledLauncherWindows();
void InstallLauncherWindows(LauncherWindows* windows);

}  // namespace Orvex
