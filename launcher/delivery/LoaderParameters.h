#pragma once

// The parameters the launcher hands to the loader's set-up export, in the
// order they were added, and the alternative download hosts that one of
// them ("cdnip") names.

#include <vector>

#include "engine/common/Array.h"
#include "engine/common/String.h"

namespace Orvex {

struct LoaderParameter {
  String mName;
  String mValue;
};

class LoaderParameters {
 public:
  // A text with "=" is its own name and value (split at the first "=");
  // otherwise name is the name and the whole text the value. A pair named
  // exactly "cdnip" also sets the alternative hosts: its value split at
  // "|", pieces trimmed of spaces and tabs.
  void Add(const String& name, const String& text);
  void Clear();

  const std::vector<LoaderParameter>& Pairs() const { return mPairs; }
  // The pairs up to the first one without a name, which ends the list the
  // loader is given.
  std::vector<LoaderParameter> SetupPairs() const;
  const Array<String>& Mirrors() const { return mMirrors; }

 private:
  std::vector<LoaderParameter> mPairs;
  Array<String> mMirrors;
};

}  // namespace Orvex
