/*
 * Sets up the state that archives share and writes their memory image, holding the lock for the
 * whole pass.
 */
#include "engine/storage/DataArchive.h"

#include "engine/storage/ArchiveName.h"
#include "engine/storage/MemoryImage.h"

namespace Orvex {

DataArchive::DataArchive(ResourceLock* lock, StringPtr name, StringPtr extension)
    : mLock(lock), mName(MountName(name)), mExtension(extension) {}

void DataArchive::Serialize(ByteBuffer& image) {
  LockScope hold(mLock);
  WriteMemoryImage(*this, image);
}

}  // namespace Orvex
