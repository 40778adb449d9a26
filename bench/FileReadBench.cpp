// Reading a 256 MiB file whole: the engine's File into a named byte buffer
// against the C runtime's fread into one buffer of the file's size. Both
// include opening, sizing, allocating and freeing; the file is written once
// and then read warm from the system's cache by both.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "RatioTimer.h"
#include "engine/common/NamedByteBuffer.h"
#include "engine/platform/File.h"

namespace {

constexpr std::size_t kSize = 256u << 20;

// The test file, made on first use and removed at exit.
class BenchFile {
 public:
  BenchFile() : mPath(std::filesystem::temp_directory_path() / "orvex-file-read-bench.bin") {
    std::FILE* out = std::fopen(mPath.string().c_str(), "wb");
    if (out == nullptr) return;
    std::string block(1 << 20, '\0');
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 131 + (i >> 8));
    for (std::size_t written = 0; written < kSize; written += block.size()) std::fwrite(block.data(), 1, block.size(), out);
    mReady = std::fclose(out) == 0;
    for (char16_t c : mPath.u16string()) mEnginePath += c == u'/' ? u'\\' : c;
  }
  ~BenchFile() {
    std::error_code ignored;
    std::filesystem::remove(mPath, ignored);
  }
  bool Ready() const { return mReady; }
  std::string Native() const { return mPath.string(); }
  const char16_t* Engine() const { return mEnginePath.c_str(); }

 private:
  std::filesystem::path mPath;
  std::u16string mEnginePath;
  bool mReady = false;
};

const BenchFile& TheFile() {
  static BenchFile file;
  return file;
}

void BM_ReadWhole256MiB(benchmark::State& state) {
  const BenchFile& file = TheFile();
  if (!file.Ready()) {
    state.SkipWithError("the test file cannot be written");
    return;
  }
  bool ok = true;
  RunAgainstReference(
      state,
      [&] {
        Orvex::File in;
        Orvex::NamedByteBuffer buffer;
        ok = in.OpenForRead(file.Engine()) && in.ReadWhole(buffer) && buffer.Size() == kSize && ok;
        benchmark::DoNotOptimize(buffer.Data());
        benchmark::ClobberMemory();
      },
      [&] {
        std::FILE* in = std::fopen(file.Native().c_str(), "rb");
        if (in == nullptr) return;
        std::fseek(in, 0, SEEK_END);
        const long size = std::ftell(in);
        std::fseek(in, 0, SEEK_SET);
        void* data = std::malloc(static_cast<std::size_t>(size));
        if (data != nullptr) ok = std::fread(data, 1, static_cast<std::size_t>(size), in) == kSize && ok;
        benchmark::DoNotOptimize(data);
        benchmark::ClobberMemory();
        std::free(data);
        std::fclose(in);
      });
  if (!ok) state.SkipWithError("a read came back short");
}

}  // namespace

BENCHMARK(BM_ReadWhole256MiB)->Unit(benchmark::kMillisecond)->Iterations(8);
