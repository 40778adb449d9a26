// Hash archives: looking 65,536 items up by name against a
// std::unordered_map of the same names, reading every item of a 256 MiB
// archive against reading the same bytes from one plain file with File
// (items of 64 KiB and of 1 MiB), and opening an archive of 65,536 items.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "RatioTimer.h"
#include "engine/common/Print.h"
#include "engine/platform/File.h"
#include "engine/storage/DataStream.h"
#include "engine/storage/HashArchive.h"

namespace {

using namespace Orvex;

constexpr int kLookupItems = 65536;
constexpr _dword kReadTotal = 256u << 20;

std::u16string EnginePath(const std::filesystem::path& path) {
  std::u16string text;
  for (char16_t c : path.u16string()) text += c == u'/' ? u'\\' : c;
  return text;
}

// Resource-like names: "data\ui\skin7\item01234.png".
std::u16string ItemName(int i) {
  std::u16string name = u"data\\ui\\skin";
  name += char16_t(u'0' + i % 10);
  name += u"\\item";
  for (int d = 10000; d > 0; d /= 10) name += char16_t(u'0' + i / d % 10);
  return name + u".png";
}

// A folder of bench files, removed at exit.
class BenchFolder {
 public:
  BenchFolder() : mPath(std::filesystem::temp_directory_path() / "orvex-hash-archive-bench") {
    SetPrintEnabled(_false);
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
    std::filesystem::create_directories(mPath, ignored);
  }
  ~BenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
  }
  std::filesystem::path operator/(const char* name) const { return mPath / name; }

 private:
  std::filesystem::path mPath;
};

const BenchFolder& TheFolder() {
  static BenchFolder folder;
  return folder;
}

// 65,536 small items with their names in a shuffled lookup order.
struct LookupSet {
  std::vector<std::u16string> mNames;
  std::vector<int> mOrder;
  std::u16string mPath = EnginePath(TheFolder() / "lookup.pak");
  bool mReady = false;

  LookupSet() {
    HashArchive archive(_null, u"");
    if (!archive.Create(mPath.c_str(), kLookupItems)) return;
    for (int i = 0; i < kLookupItems; ++i) {
      mNames.push_back(ItemName(i));
      mOrder.push_back(i);
      if (!archive.WriteItem(mNames.back().c_str(), mNames.back().data(), _dword(i % 61), Digest{_dword(i), 0, 0, 0})) {
        return;
      }
    }
    std::shuffle(mOrder.begin(), mOrder.end(), std::mt19937(42));
    mReady = true;
  }
};

const LookupSet& TheLookupSet() {
  static LookupSet set;
  return set;
}

// Copies two files piece by piece in turn, so that the system's cache holds
// both in the same state: how and when a file's cached pages were made
// changes how fast they read (measured: whichever of two files is copied
// second reads up to a third faster), which would swamp the comparison.
bool CopyInTurn(const std::filesystem::path (&from)[2], const std::filesystem::path (&to)[2]) {
  File in[2], out[2];
  for (int f = 0; f < 2; ++f) {
    if (!in[f].OpenForRead(EnginePath(from[f]).c_str()) || !out[f].Create(EnginePath(to[f]).c_str())) return false;
  }
  std::vector<_byte> piece(1 << 20);
  for (bool more = true; more;) {
    more = false;
    for (int f = 0; f < 2; ++f) {
      _dword got = 0;
      if (!in[f].Read(piece.data(), _dword(piece.size()), &got) || !out[f].Write(piece.data(), got)) return false;
      more = more || got != 0;
    }
  }
  return true;
}

// 256 MiB as items of one size, and the same bytes as one plain file, both
// written and then copied in turn (CopyInTurn).
struct ReadSet {
  std::vector<std::u16string> mNames;
  std::u16string mArchive;
  std::u16string mPlain;
  _dword mItemSize;
  bool mReady = false;

  explicit ReadSet(_dword itemSize) : mItemSize(itemSize) {
    const std::string tag = std::to_string(itemSize);
    const std::filesystem::path made = TheFolder() / ("made-" + tag + ".pak").c_str();
    const std::filesystem::path plainMade = TheFolder() / ("made-" + tag + ".bin").c_str();
    const std::filesystem::path archive = TheFolder() / ("read-" + tag + ".pak").c_str();
    const std::filesystem::path plain = TheFolder() / ("read-" + tag + ".bin").c_str();
    {
      HashArchive writer(_null, u"");
      File plainWriter;
      const int count = int(kReadTotal / itemSize);
      const bool created =
          writer.Create(EnginePath(made).c_str(), _dword(count)) && plainWriter.Create(EnginePath(plainMade).c_str());
      if (!created) return;
      std::vector<_byte> item(itemSize);
      for (int i = 0; i < count; ++i) {
        for (_dword k = 0; k < itemSize; ++k) item[k] = _byte(k * 131 + _dword(i));
        mNames.push_back(u"pack\\" + ItemName(i));
        if (!writer.WriteItem(mNames.back().c_str(), item.data(), itemSize, kZeroDigest) ||
            !plainWriter.Write(item.data(), itemSize)) {
          return;
        }
      }
    }
    const bool copied = CopyInTurn({made, plainMade}, {archive, plain});
    std::error_code ignored;
    std::filesystem::remove(made, ignored);
    std::filesystem::remove(plainMade, ignored);
    mArchive = EnginePath(archive);
    mPlain = EnginePath(plain);
    mReady = copied;
  }
};

const ReadSet& TheReadSet(_dword itemSize) {
  static std::map<_dword, std::unique_ptr<ReadSet>> sets;
  auto& set = sets[itemSize];
  if (set == nullptr) set.reset(new ReadSet(itemSize));
  return *set;
}

struct Record {
  _dword mLength;
  Digest mChecksum;
};

// The archive computes a key per name (normalising it first); the map
// hashes the text.
void BM_HashArchiveLookup65536(benchmark::State& state) {
  const LookupSet& data = TheLookupSet();
  if (!data.mReady) return state.SkipWithError("the archive cannot be written");
  HashArchive archive(_null, u"");
  archive.Open(data.mPath.c_str(), _false, 0, 0);
  std::unordered_map<std::u16string, Record> reference;
  for (int i = 0; i < kLookupItems; ++i) reference.emplace(data.mNames[size_t(i)], Record{_dword(i % 61), {}});
  RunAgainstReference(
      state,
      [&] {
        _dword sum = 0;
        for (int i : data.mOrder) {
          _dword length = 0;
          Digest checksum;
          archive.GetItemInfo(data.mNames[size_t(i)].c_str(), length, checksum);
          sum += length;
        }
        benchmark::DoNotOptimize(sum);
      },
      [&] {
        _dword sum = 0;
        for (int i : data.mOrder) sum += reference.find(data.mNames[size_t(i)])->second.mLength;
        benchmark::DoNotOptimize(sum);
      });
}

// Every item through its own stream against the same bytes read from one
// file in the same pieces, both warm in the system's cache. Each item costs
// the archive a lookup, a stream and a positional read (under Wine a read
// and a move of the file position), which small items feel. Goal: 0.8 for
// 64 KiB items, 0.9 for 1 MiB items.
void BM_HashArchiveReadAll256MiB(benchmark::State& state) {
  const ReadSet& data = TheReadSet(_dword(state.range(0)) << 10);
  if (!data.mReady) return state.SkipWithError("the files cannot be written");
  HashArchive archive(_null, u"");
  archive.Open(data.mArchive.c_str(), _false, 0, 0);
  std::vector<_byte> buffer(data.mItemSize);
  bool ok = true;
  RunAgainstReference(
      state,
      [&] {
        for (const std::u16string& name : data.mNames) {
          IDataStream* stream = archive.OpenStream(name.c_str());
          ok = stream != _null && stream->Read(buffer.data(), data.mItemSize, 0) && ok;
          ReleaseStream(stream);
          benchmark::DoNotOptimize(buffer.data());
        }
      },
      [&] {
        File plain;
        ok = plain.OpenForRead(data.mPlain.c_str()) && ok;
        for (size_t i = 0; i < data.mNames.size(); ++i) {
          ok = plain.Read(buffer.data(), data.mItemSize) && ok;
          benchmark::DoNotOptimize(buffer.data());
        }
      });
  state.counters["goal_ratio"] = data.mItemSize < (1u << 20) ? 0.8 : 0.9;
  if (!ok) state.SkipWithError("a read failed");
}

// Opening reads the table in one piece and builds the key map.
void BM_HashArchiveOpen65536(benchmark::State& state) {
  const LookupSet& data = TheLookupSet();
  if (!data.mReady) return state.SkipWithError("the archive cannot be written");
  for (auto _ : state) {
    HashArchive archive(_null, u"");
    if (!archive.Open(data.mPath.c_str(), _false, 0, 0)) return state.SkipWithError("open failed");
    benchmark::DoNotOptimize(archive.Enumerate(_null, _null, _null));
  }
}

}  // namespace

BENCHMARK(BM_HashArchiveLookup65536)->Unit(benchmark::kMillisecond);
// Item sizes in KiB.
BENCHMARK(BM_HashArchiveReadAll256MiB)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_HashArchiveOpen65536)->Unit(benchmark::kMillisecond);
