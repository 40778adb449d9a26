#include "engine/storage/ResourceCache.h"

#include <gtest/gtest.h>

#include "engine/common/Kernel.h"
#include "engine/common/LogCapture.h"

using namespace Orvex;

// Lookups by normalised name, per type; the hit rate counts every lookup.
TEST(ResourceCache, FindAddRemoveAndHitRate) {
  ResourceCache cache;
  EXPECT_TRUE(cache.IsEnabled());
  EXPECT_EQ(0.0f, cache.GetHitRate());
  cache.Add(3, u"Data/Skin/../Bg.PNG", 77);
  cache.Add(4, u"data\\bg.png", 88);
  EXPECT_EQ(2u, cache.GetTotalCount());
  EXPECT_EQ(77u, cache.Find(3, u"DATA\\bg.png"));
  EXPECT_EQ(0u, cache.Find(3, u"data\\other.png"));
  EXPECT_EQ(0u, cache.Find(5, u"data\\bg.png"));  // a type with no table yet
  EXPECT_FLOAT_EQ(1.0f / 3.0f, cache.GetHitRate());
  cache.Add(3, u"data/bg.png", 78);
  EXPECT_EQ(78u, cache.Find(3, u"data/bg.png"));
  EXPECT_EQ(2u, cache.GetTotalCount());
  EXPECT_TRUE(cache.Remove(4, u"DATA/BG.png"));
  EXPECT_FALSE(cache.Remove(4, u"data\\bg.png"));
  EXPECT_FALSE(cache.Remove(6, u"data\\bg.png"));
  EXPECT_EQ(1u, cache.GetTotalCount());
}

// Disabled, the cache neither finds nor counts nor stores.
TEST(ResourceCache, DisabledDoesNothing) {
  ResourceCache cache;
  cache.Add(0, u"a", 1);
  cache.SetEnabled(_false);
  EXPECT_FALSE(cache.IsEnabled());
  EXPECT_EQ(0u, cache.Find(0, u"a"));
  cache.Add(0, u"b", 2);
  EXPECT_EQ(0.0f, cache.GetHitRate());
  cache.SetEnabled(_true);
  EXPECT_EQ(1u, cache.Find(0, u"a"));
  EXPECT_EQ(0u, cache.Find(0, u"b"));
  EXPECT_FLOAT_EQ(0.5f, cache.GetHitRate());
}

// A type of 16 or more is a caller error: reported, and nothing happens.
TEST(ResourceCache, TypeOutOfRangeIsReported) {
  ResourceCache cache;
  Testing::LogCapture log;
  cache.Add(_MAX_RESCACHE, u"a", 1);
  EXPECT_EQ(0u, cache.Find(_MAX_RESCACHE, u"a"));
  EXPECT_FALSE(cache.Remove(99, u"a"));
  EXPECT_EQ(3u, log.error.Count(u"Assertion Failed : type < _MAX_RESCACHE"));
  EXPECT_EQ(0u, cache.GetTotalCount());
  EXPECT_EQ(0.0f, cache.GetHitRate());
}

// Destroying the cache resets the kernel's resource counter.
TEST(ResourceCache, DestroyResetsTheKernelCounter) {
  gKernel->SetResourceCounter(5);
  IResourceCache* cache = new ResourceCache();
  cache->Destroy();
  EXPECT_EQ(0, gKernel->GetResourceCounter());
}
