#include "launcher/core/ProgramIntegrity.h"

#include "engine/common/NamedByteBuffer.h"
#include "engine/platform/WholeFile.h"

namespace Orvex {

_bool ProgramFileIntact(StringPtr path) {
  NamedByteBuffer image;
  return ReadWholeFile(path, image) && ImageChecksumHolds(image.Data(), image.Size());
}

// mThread is the last member declared, so mPath and mIntact are initialised before the worker uses
// them.
ProgramIntegrityCheck::ProgramIntegrityCheck(StringPtr path)
    : mPath(path), mThread([this] { mIntact = ProgramFileIntact(mPath); }) {}

ProgramIntegrityCheck::~ProgramIntegrityCheck() {
  if (mThread.joinable()) mThread.join();
}

_bool ProgramIntegrityCheck::Intact() {
  // The join puts the worker's write to mIntact before this read; later calls skip it and return
  // the kept answer.
  if (mThread.joinable()) mThread.join();
  return mIntact;
}

}  // namespace Orvex
