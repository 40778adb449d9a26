#pragma once

// A skinned frame window (ids 0 to 6): a captionless popup that draws its
// background, image buttons, labels and progress bars itself, either pushed
// as one bitmap with per-pixel alpha (layered) or painted normally.

#include <windows.h>

#include <vector>

#include "engine/common/String.h"
#include "engine/common/StringPtr.h"
#include "engine/platform/win32/EngineWindow.h"
#include "ui/controls/CheckBoxControl.h"
#include "ui/controls/ComboBoxControl.h"
#include "ui/controls/SkinImage.h"
#include "ui/controls/HotkeyBoxControl.h"
#include "ui/controls/LabelControl.h"
#include "ui/controls/ProgressBarControl.h"
#include "ui/frame/FrameButton.h"
#include "ui/frame/FrameSurface.h"

namespace Orvex {

class FrameWindow {
 public:
  static constexpr _long kLayered = 0;
  static constexpr _long kPopup = 1;
  static constexpr _long kToolWindow = 2;

  // Sees every message of every frame window first; true consumes it.
  using MessageHook = _bool (*)(const WindowMessage& message, FrameWindow& frame);
  // A button was clicked (released over it).
  using ClickHandler = void (*)(_long kind, OrvexLauncherButton* owner, FrameWindow& frame);

  static const _char* ClassName() { return u"Orvex Frame Window"; }

  explicit FrameWindow(_long id);
  // Destroy, when it has not run.
  ~FrameWindow();
  FrameWindow(const FrameWindow&) = delete;
  FrameWindow& operator=(const FrameWindow&) = delete;

  // Creates the hidden window (kind 0 layered, 1 popup, 2 tool window) and
  // puts this record into its slot. Refused when the id is above 6 or its
  // slot is taken.
  _bool Create(_long width, _long height, StringPtr title, _long x, _long y, _long kind);
  // Frees images, controls and button references, clears the slot and
  // destroys the window.
  void Destroy();

  // Decodes the three images and appends a button in its normal state.
  void AddButton(const RECT& rect, _long kind, OrvexLauncherButton* owner, StringPtr normal, StringPtr hover,
                 StringPtr pressed, _long cursor);
  // Replaces the background (a name without resource changes nothing) and
  // repaints.
  _bool SetBackground(StringPtr image);
  // A picture of this frame's (background, buttons, controls), decoded
  // ahead in this frame's turn.
  SkinImage LoadPicture(StringPtr image) const;
  // Moves the page window to the page rectangle (on screen when it is the
  // page popup of this frame).
  void PlacePage(HWND page) const;

  // Draws the whole picture into the surface; the layered update pushes it.
  void Render();
  // Pushes the picture of a layered window; while the window is hidden the
  // push waits for it to show (PushPendingPicture).
  void UpdateLayered();
  // The push that waited, if any: the window is about to show or has shown.
  void PushPendingPicture();
  // Draws the picture that waits for the window to show, so that showing
  // only pushes it (unless the window changes before then).
  void RenderAhead();
  // Shows a button's new state.
  void RedrawButton(const FrameButton& button);
  // Shows a progress bar's new fraction at once.
  void RedrawProgressBar(const ProgressBarControl& bar);
  // Shows the current picture: the layered update, or a repaint.
  void Repaint();

  HWND Handle() const { return mHandle; }
  _bool HasBackground() const { return static_cast<bool>(mBackground); }
  _long Id() const { return mId; }
  _long Kind() const { return mKind; }
  void SetKind(_long kind) { mKind = kind; }
  _long Width() const { return mWidth; }
  _long Height() const { return mHeight; }
  const FrameSurface& Surface() const { return mSurface; }

  std::vector<FrameButton>& Buttons() { return mButtons; }
  std::vector<LabelControl>& Labels() { return mLabels; }
  std::vector<ProgressBarControl>& ProgressBars() { return mProgressBars; }
  std::vector<CheckBoxControl>& CheckBoxes() { return mCheckBoxes; }
  std::vector<ComboBoxControl>& ComboBoxes() { return mComboBoxes; }
  std::vector<HotkeyBoxControl>& HotkeyBoxes() { return mHotkeyBoxes; }

  _bool mFollowPage = 1;
  HWND mPagePopup = nullptr;
  _long mPageX = 0;
  _long mPageY = 0;
  _long mPageWidth = 0;
  _long mPageHeight = 0;

  static MessageHook sMessageHook;
  static ClickHandler sClickHandler;
  // The frame that start-up shows before any other (-1: none known): its
  // pictures are decoded ahead of the others'.
  static _long sShownFirst;

  // The frame in slot id (0..6), or null.
  static FrameWindow* Find(_long id);
  // Deletes every frame of the table.
  static void DestroyAll();
  // The frame whose window this is, or null.
  static FrameWindow* FindByWindow(HWND window);

  static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM first, LPARAM second);

 private:
  // Paints the picture of the surface to a plain window's context.
  void PaintPlain(HDC dc);
  void DrawPicture(Gdiplus::Graphics& graphics);
  void PushLayered();

  HWND mHandle = nullptr;
  _long mKind = kPopup;
  _long mWidth = 0;
  _long mHeight = 0;
  _long mId = 0;
  // Images need GDI+: the session opens first and closes last.
  GdiPlusSession mGdiPlus;
  SkinImage mBackground;
  // The records own their images, so they are move-only values.
  std::vector<FrameButton> mButtons;
  std::vector<ComboBoxControl> mComboBoxes;
  std::vector<LabelControl> mLabels;
  std::vector<CheckBoxControl> mCheckBoxes;
  std::vector<HotkeyBoxControl> mHotkeyBoxes;
  std::vector<ProgressBarControl> mProgressBars;
  FrameSurface mSurface;
  _bool mPushPending = _false;
  // The surface already holds the waiting picture.
  _bool mRenderedAhead = _false;
};

}  // namespace Orvex
