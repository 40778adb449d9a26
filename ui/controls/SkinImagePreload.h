#pragma once

// Decoding ahead: while start-up runs the scripts, a worker thread decodes
// the program's PNG resources, so that building the windows mostly copies
// decoded images instead of decoding them one after the other. An image the
// scripts name twice is decoded once.

#include "engine/common/StringPtr.h"
#include "ui/controls/GdiPlus.h"

namespace Orvex {

// Starts the worker over every resource of type "ORVEXRES" whose name ends
// in ".PNG".
void StartSkinImagePreload();
// Stops the worker and frees the decoded images; later loads decode again.
void StopSkinImagePreload();

// A copy of the decoded resource while the preload runs, decoding it here
// when the worker has not reached it yet (and waiting when the worker is
// decoding it). False when the preload does not run or does not know the
// name: the caller decodes as usual. A resource that does not decode gives
// true and a null image.
_bool TakePreloadedSkinImage(StringPtr name, SkinImage& image);

// Decodes the resource (what LoadSkinImage does without the preload).
SkinImage DecodeSkinImage(StringPtr name);

}  // namespace Orvex
