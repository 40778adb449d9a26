#pragma once

// Decoding ahead: from start-up on, a worker thread decodes the program's
// PNG resources, those the scripts have named first (SkinImageOrder), so
// that the windows mostly copy decoded images when they first draw instead
// of decoding them one after the other. An image named twice is decoded
// once.

#include "engine/common/StringPtr.h"
#include "ui/controls/SkinImage.h"
#include "ui/controls/SkinImageOrder.h"

namespace Orvex {

// Starts the worker over every resource of type "ORVEXRES" whose name ends
// in ".PNG" and whose bytes begin as PNG data do.
void StartSkinImagePreload();
// Stops the worker and frees the decoded images; later loads decode again.
void StopSkinImagePreload();

// True when the preload runs and knows the name, so that a later take finds
// its image; its turn says how early it is decoded (SkinImageOrder).
_bool WantPreloadedSkinImage(StringPtr name, SkinImageTurn turn);

// A copy of the decoded resource while the preload runs, decoding it here
// when the worker has not reached it yet (and waiting when the worker is
// decoding it). False when the preload does not run or does not know the
// name: the caller decodes as usual. A resource that does not decode gives
// true and a null image.
_bool TakePreloadedSkinImage(StringPtr name, DecodedImage& image);

// Decodes the resource (what LoadSkinImage does without the preload).
DecodedImage DecodeSkinImage(StringPtr name);

}  // namespace Orvex
