// A writer killed at random points: after every kill the archive opens and
// every item whose write had returned holds exactly its bytes.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "engine/platform/TestDirectory.h"
#include "engine/storage/HashArchive.h"
#include "engine/storage/StorageTestSupport.h"
#include "engine/storage/TestChild.h"

using namespace Orvex;
using Orvex::Testing::ReadItem;
using Orvex::Testing::TestDirectory;

namespace {

constexpr const char* kDirVariable = "ORVEX_CRASH_ARCHIVE_DIR";
constexpr int kNames = 40;

// Operation i of the writer: write, remove or compact, all fixed by i.
struct Operation {
  enum Kind { kWrite, kRemove, kCompact } kind;
  std::u16string name;
  std::string bytes;
};

Operation OperationNumber(long i) {
  Operation op;
  op.name = Testing::Numbered("item", (i * 7) % kNames);
  if (i % 40 == 39) {
    op.kind = Operation::kCompact;
  } else if (i % 5 == 4) {
    op.kind = Operation::kRemove;
  } else {
    op.kind = Operation::kWrite;
    // Mostly long writes: a stop is most likely while bytes are written.
    size_t size = (uint32_t(i) * 2654435761u) % 120000;
    if (i % 7 == 0) size %= 100;
    op.bytes.resize(size);
    uint32_t x = uint32_t(i) * 40503u + 17;
    for (char& c : op.bytes) {
      x = x * 1103515245u + 12345u;
      c = char(x >> 16);
    }
  }
  return op;
}

// The last operation the writer finished, from its journal (-1 for none).
long LastFinished(const std::string& journal) {
  long last = -1;
  size_t start = 0;
  for (size_t end; (end = journal.find('\n', start)) != std::string::npos; start = end + 1) {
    last = std::stol(journal.substr(start, end - start));
  }
  return last;
}

using State = std::map<std::u16string, std::string>;

void Apply(State& state, const Operation& op) {
  if (op.kind == Operation::kWrite) state[op.name] = op.bytes;
  if (op.kind == Operation::kRemove) state.erase(op.name);
}

}  // namespace

// The writer: resumes after the last operation in the journal and goes on
// until it is killed, noting each operation once it has returned.
TEST(DISABLED_HashArchiveCrashChild, WritesUntilKilled) {
  const char* dir = std::getenv(kDirVariable);
  ASSERT_NE(nullptr, dir);
  const std::string root = dir;
  std::ifstream in(root + "/journal", std::ios::binary);
  const long start = LastFinished(std::string(std::istreambuf_iterator<char>(in), {})) + 1;
  HashArchive archive(nullptr, u"");
  ASSERT_TRUE(archive.Open(Testing::U16(root + "/a.pak").c_str(), _true, 0, 0));
  std::FILE* journal = std::fopen((root + "/journal").c_str(), "ab");
  ASSERT_NE(nullptr, journal);
  for (long i = start; i < start + 100000; ++i) {
    const Operation op = OperationNumber(i);
    if (op.kind == Operation::kWrite) {
      ASSERT_TRUE(archive.WriteItem(op.name.c_str(), op.bytes.data(), _dword(op.bytes.size()), kZeroDigest));
    } else if (op.kind == Operation::kRemove) {
      archive.RemoveItem(op.name.c_str());
    } else {
      ASSERT_TRUE(archive.Compact());
    }
    std::fprintf(journal, "%ld\n", i);
    std::fflush(journal);
  }
}

TEST(HashArchiveCrash, KilledWritersLoseNothing) {
  TestDirectory dir;
  {
    HashArchive archive(nullptr, u"");
    ASSERT_TRUE(archive.Create(dir.Path("a.pak").c_str(), 256));
  }
  std::mt19937 random(20240613);
  int kills = 0;
  long finished = -1;
  State state;  // after every finished operation
  for (int round = 0; round < 30; ++round) {
    Testing::TestChild writer;
    const size_t journalBefore = dir.Get("journal").size();
    ASSERT_TRUE(writer.Start("DISABLED_HashArchiveCrashChild.WritesUntilKilled", kDirVariable,
                             dir.Root().string()))
        << "round " << round << ", error " << writer.StartError();
    // Once the writer is under way (its start takes long under Wine), it
    // is stopped at a random moment.
    for (int waited = 0; waited < 20000 && dir.Get("journal").size() == journalBefore; waited += 5) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(random() % 300));
    kills += writer.Kill() ? 1 : 0;

    const long last = LastFinished(dir.Get("journal"));
    ASSERT_GE(last, finished) << round;
    for (long i = finished + 1; i <= last; ++i) Apply(state, OperationNumber(i));
    finished = last;
    // The operation under way when the writer died may or may not show.
    State maybe = state;
    Apply(maybe, OperationNumber(last + 1));

    HashArchive archive(nullptr, u"");
    ASSERT_TRUE(archive.Open(dir.Path("a.pak").c_str(), _true, 0, 0)) << round;
    int present = 0;
    for (int n = 0; n < kNames; ++n) {
      const std::u16string name = Testing::Numbered("item", n);
      const std::string actual = ReadItem(archive, name);
      present += actual != "<missing>";
      const std::string before = state.count(name) ? state[name] : "<missing>";
      const std::string after = maybe.count(name) ? maybe[name] : "<missing>";
      EXPECT_TRUE(actual == before || actual == after)
          << "round " << round << ", item " << n << ", " << actual.size() << " bytes after operation " << last;
    }
    EXPECT_EQ(present, archive.Enumerate(nullptr, nullptr, nullptr)) << round;
  }
  EXPECT_GE(kills, 20);
  EXPECT_GT(finished, 200);
}
