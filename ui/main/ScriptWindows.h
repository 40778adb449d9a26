/*
 * Turns the script methods' calls into work on two kinds of target. Calls with a win argument look
 * up that frame window and answer false when it has no live window, so NewFrame has to succeed
 * before a frame can be dressed. The other calls change the single main window record, which takes
 * its settings even before its window is created.
 */
#pragma once

#include "script/launcher/LauncherWindows.h"

namespace Orvex {

class FrameWindow;

// The launcher's windows as the script methods build them: frame windows
// 0 to 6 and the main window.
class ScriptWindows : public LauncherWindows {
 public:
  // The program's instance, installed for the script methods.
  static ScriptWindows& Get();

  _bool HasFrame(_dword win) override;
  // Answers false for an id out of range or already taken.
  _bool NewFrame(_dword id, StringPtr title, const ScriptRect& rect, _dword kind) override;
  _bool ResizeFrame(const ScriptRect& rect, _dword win) override;
  _bool SetFrameBackground(StringPtr image, _dword win) override;
  _bool SetFrameRegion(StringPtr region, _dword win) override;
  _bool AddFrameButton(_long kind, const ScriptRect& rect, const ScriptImages& images, _dword cursor,
                       OrvexLauncherButton* owner, _dword win) override;
  _bool AddLabel(_dword id, const ScriptRect& rect, StringPtr text, const ScriptTextStyle& style,
                 _dword win) override;
  _bool AddProgressBar(_dword id, const ScriptRect& rect, const ScriptTextStyle& style, StringPtr filled,
                       StringPtr empty, _dword win) override;
  _bool AddCheckBox(_dword id, const ScriptRect& rect, _dword win) override;
  _bool AddListControl(_bool hotkey, _dword id, const ScriptRect& rect, const ScriptTextStyle& style,
                       _dword background, _dword win) override;

  // A rect position of 0, 0 keeps the frame's page position, and a size of 0 by 0 keeps its page
  // size.
  _bool AddWebWindow(const ScriptRect& rect, _dword mode, _bool showEarly, _dword win) override;

  // A reference to the live record: writing through it asks for no repaint.
  MainWindowSkin& Skin() override;
  void SetMinSize(_long width, _long height) override;
  _bool SetBackgroundLogo(StringPtr image) override;
  _bool SetTitleBarBackground(StringPtr left, StringPtr middle, StringPtr right) override;
  _bool SetTitleBarIcon(StringPtr image) override;
  void SetMenuBarMargins(_long top, _long left, _long right, _long gap) override;
  void SetMenuTextColors(_dword normal, _dword hover) override;
  // With button set, right is ignored, because buttons form one group.
  _bool AddTitleItem(_bool button, _bool right, const ScriptTitleItem& item) override;

 private:
  // The frame of a window id, when it exists.
  static FrameWindow* Frame(_dword win);
};

}  // namespace Orvex
