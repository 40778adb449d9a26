// Manifests of 100,000 entries: loading the binary form against decoding the
// same bytes into a std::unordered_map of names and records (goal ratio >=
// 0.9), and the text form against the binary form.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <unordered_map>

#include "RatioTimer.h"
#include "engine/common/ByteBuffer.h"
#include "engine/common/NamedByteBuffer.h"
#include "engine/common/Print.h"
#include "engine/platform/Md5.h"
#include "engine/platform/WholeFile.h"
#include "engine/storage/ManifestBinary.h"
#include "engine/storage/ResourceManifest.h"

namespace {

using namespace Orvex;

constexpr int kEntries = 100000;

// The 28 fixed bytes of a binary entry (16 of digest, then length, offset and package name length)
// are unpacked here, with the package text owned by each record, so filling the map pays for a
// string per entry.
struct Record {
  Digest mMd5;
  _dword mLength;
  _long mOffset;
  std::u16string mPackage;
};

// The two forms of one manifest: data\ui\skinN\itemNNNNN.png entries in
// three packages.
struct Forms {
  ByteBuffer mBinary;
  NamedByteBuffer mText;
  bool mReady = false;

  // Both forms come from the same manifest, so the benchmarks compare equal content. mReady stays
  // false if any step fails, and the benchmarks then skip.
  Forms() {
    SetPrintEnabled(_false);
    ResourceManifest manifest;
    for (int i = 0; i < kEntries; ++i) {
      std::u16string name = u"data\\ui\\skin";
      name += char16_t(u'0' + i % 10);
      name += u"\\item";
      for (int d = 10000; d > 0; d /= 10) name += char16_t(u'0' + i / d % 10);
      name += u".png";
      const _char* packages[] = {u"pack1.ood", u"pack2.ood", u"pack3.ood"};
      manifest.SetEntry(name.c_str(), _dword(1000 + i), _long(i) * 4096, Digest{_dword(i), 1, 2, 3}, packages[i % 3]);
    }
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "orvex-manifest-bench.txt";
    const std::u16string path = file.u16string();
    mReady = WriteBinaryManifest(manifest.Contents(), mBinary) && manifest.SaveText(path.c_str()) &&
             ReadWholeFile(path.c_str(), mText);
    std::error_code ignored;
    // Removed whether or not the steps above worked; the text stays in mText, so no timed run
    // touches the disk.
    std::filesystem::remove(file, ignored);
  }
};

const Forms& TheForms() {
  static Forms forms;
  return forms;
}

// Copied rather than cast, because names of odd length leave later words off a four-byte boundary.
_dword Word(const _byte* at) {
  _dword value;
  std::memcpy(&value, at, 4);
  return value;
}

// The caller must have checked that units * 2 bytes can be read at this position.
std::u16string Units(const _byte* at, _dword units) {
  std::u16string text(units, u'\0');
  std::memcpy(&text[0], at, units * 2);
  return text;
}

// The binary form read into a map with only the bounds checks every reader
// needs.
void DecodeIntoMap(const ByteBuffer& bytes, std::unordered_map<std::u16string, Record>& map) {
  // Entries start after a 12-byte header whose second word is the entry count.
  const _byte* at = bytes.Data() + 12;
  const _byte* end = bytes.Data() + bytes.Size();
  const _dword count = Word(bytes.Data() + 4);
  for (_dword i = 0; i < count && end - at >= 4; ++i) {
    const _dword n = Word(at);
    // One test covers the length word, the name and the 28 fixed bytes: a name of 27 units needs 4
    // + 54 + 28 = 86.
    if (n == 0 || _dword(end - at) < 4 + 2 * n + 28) break;
    std::u16string name = Units(at + 4, n);
    at += 4 + 2 * n;
    Record record;
    std::memcpy(&record.mMd5, at, 16);
    record.mLength = Word(at + 16);
    record.mOffset = _long(Word(at + 20));
    const _dword m = Word(at + 24);
    at += 28;
    if (_dword(end - at) < 2 * m) break;
    record.mPackage = Units(at, m);
    at += 2 * m;
    // Stored last, so an entry with a cut-off package name is dropped while earlier ones stay; a
    // repeated name overwrites the earlier record.
    map[std::move(name)] = std::move(record);
  }
}

// The manifest is built and destroyed inside the call, so both costs are timed, as they are for
// the reference map.
void LoadBinary(const Forms& forms) {
  ResourceManifest manifest;
  manifest.LoadBinary(forms.mBinary);
  benchmark::DoNotOptimize(manifest.GetEntryCount());
}

void BM_ManifestLoadBinary100k(benchmark::State& state) {
  const Forms& forms = TheForms();
  if (!forms.mReady) return state.SkipWithError("the manifest cannot be written");
  RunAgainstReference(
      state, [&] { LoadBinary(forms); },
      [&] {
        std::unordered_map<std::u16string, Record> map;
        DecodeIntoMap(forms.mBinary, map);
        benchmark::DoNotOptimize(map.size());
      });
  state.counters["goal_ratio"] = 0.9;
}

// Reported: how much slower the text form loads than the binary form.
void BM_ManifestLoadTextAgainstBinary100k(benchmark::State& state) {
  const Forms& forms = TheForms();
  if (!forms.mReady) return state.SkipWithError("the manifest cannot be written");
  RunAgainstReference(
      state,
      [&] {
        ResourceManifest manifest;
        manifest.LoadText(forms.mText);
        benchmark::DoNotOptimize(manifest.GetEntryCount());
      },
      [&] { LoadBinary(forms); });
}

}  // namespace

BENCHMARK(BM_ManifestLoadBinary100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManifestLoadTextAgainstBinary100k)->Unit(benchmark::kMillisecond);
