/*
 * Reaches a frame's controls through one linear search by id and then reads or changes the first
 * match. The setters for progress, tick and hot key take no id and address the control with id 0.
 * Of the setters, only the progress one asks the frame to redraw.
 */
#include "ui/frame/FrameControls.h"

namespace Orvex {

namespace {

// The result points into the frame's own vector, so adding or removing controls of that kind can
// invalidate it.
template <typename Control>
Control* First(std::vector<Control>& controls, _long id) {
  for (Control& control : controls) {
    if (control.mId == id) return &control;
  }
  return nullptr;
}

}  // namespace

void SetLabelText(FrameWindow& frame, _long id, StringPtr text) {
  if (LabelControl* label = First(frame.Labels(), id)) label->mText = text.Str();
}

void SetProgress(FrameWindow& frame, _float fraction) {
  ProgressBarControl* bar = First(frame.ProgressBars(), 0);
  if (bar == nullptr) return;
  bar->mFraction = fraction;
  frame.RedrawProgressBar(*bar);
}

void SetTicked(FrameWindow& frame, _bool on) {
  if (CheckBoxControl* box = First(frame.CheckBoxes(), 0)) box->SetTicked(on);
}

_bool IsTicked(FrameWindow& frame, _long id) {
  CheckBoxControl* box = First(frame.CheckBoxes(), id);
  return box != nullptr && box->IsTicked();
}

void SetHotkey(FrameWindow& frame, _dword key) {
  if (HotkeyBoxControl* box = First(frame.HotkeyBoxes(), 0)) box->SetKey(key);
}

_dword GetHotkey(FrameWindow& frame, _long id) {
  HotkeyBoxControl* box = First(frame.HotkeyBoxes(), id);
  return box != nullptr ? box->Key() : 0;
}

ComboBoxControl* FindComboBox(FrameWindow& frame, _long id) { return First(frame.ComboBoxes(), id); }

}  // namespace Orvex
