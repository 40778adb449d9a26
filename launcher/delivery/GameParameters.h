#pragma once

// The game page's "param" elements: once the launcher has seen the game
// page's quiet address, it reads them on every idle turn until the loader's
// digest and address are there, or the wait runs out and the page loads
// again.

#include <vector>

#include "engine/common/Array.h"
#include "engine/common/String.h"

namespace Orvex {

struct PageParameter {
  String mName;
  String mValue;
};

// The page the parameters come from (the launcher's page).
class ParameterPage {
 public:
  virtual ~ParameterPage() = default;
  virtual String URL() const = 0;
  // The "param" elements' (name, value) pairs in document order.
  virtual std::vector<PageParameter> Params() const = 0;
  virtual void Reload() = 0;
};

// What the page says about the game.
struct GameParameters {
  String mLoaderMD5;  // "libmd5"
  String mLoaderURL;  // "liburl"
  _long mSizeMB = 0;  // "size"; 0 when absent
  // Every element whose name starts with "param", for the loader.
  std::vector<PageParameter> mLoaderParams;
};

enum class ParameterRead {
  kWaiting,       // too few elements yet
  kFrameTimeout,  // the wait ran out on a frame address: the game is not known
  kReloaded,      // the wait ran out: the page loads again
  kIncomplete,    // the loader's digest or address is missing
  kFound,
};

// One idle turn's read. waitStart is the start of the wait in ms (0: not
// waiting), kept by the caller between turns.
ParameterRead ReadGameParameters(ParameterPage& page, _dword now, _dword timeout, const Array<String>& frameURLs,
                                 _dword& waitStart, GameParameters& found);

}  // namespace Orvex
