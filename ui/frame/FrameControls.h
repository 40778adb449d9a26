#pragma once

// Lookups of a frame's controls by id, as the launcher logic fills and
// reads them. A lookup that finds nothing does nothing (setters) or answers
// false, 0 or null (getters).

#include "engine/common/StringPtr.h"
#include "ui/frame/FrameWindow.h"

namespace Orvex {

// The first label with the id gets the text (shown at the next paint).
void SetLabelText(FrameWindow& frame, _long id, StringPtr text);
// The first progress bar with id 0 gets the fraction and is drawn at once.
void SetProgress(FrameWindow& frame, _float fraction);
// The first check box with id 0.
void SetTicked(FrameWindow& frame, _bool on);
// The first check box with the id.
_bool IsTicked(FrameWindow& frame, _long id);
// The first hot-key box with id 0.
void SetHotkey(FrameWindow& frame, _dword key);
// The first hot-key box with the id.
_dword GetHotkey(FrameWindow& frame, _long id);
// The first drop-down list with the id.
ComboBoxControl* FindComboBox(FrameWindow& frame, _long id);

}  // namespace Orvex
