#pragma once

// Test helper: a download store whose resource manager writes into a test
// folder (each resource a file under its name).

#include <gtest/gtest.h>

#include "engine/platform/TestDirectory.h"
#include "engine/storage/DownloadRes.h"
#include "engine/storage/ResourceManager.h"

namespace Orvex::Testing {

struct StoreFixture {
  explicit StoreFixture(const TestDirectory& dir) {
    manager = new ResourceManager();
    EXPECT_NE(manager->CreateDiskArchive(u"", dir.Path().c_str()), nullptr);
    store.mManager = manager;
  }
  ~StoreFixture() { manager->Destroy(); }
  StoreFixture(const StoreFixture&) = delete;
  StoreFixture& operator=(const StoreFixture&) = delete;
  ResourceManager* manager;
  DownloadStore store;
};

}  // namespace Orvex::Testing
