// DecompressBuffer against calling zlib's uncompress or the LZMA SDK's
// LzmaDecode directly on the same data, each allocating its output, so the
// ratio shows what the engine's layer (header, bound check, allocation
// through the engine heap) costs.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include <zlib.h>

#include "BenchData.h"
#include "LzmaDec.h"
#include "RatioTimer.h"
#include "engine/storage/Compression.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Copies the form out of the local output object, so the returned vector owns its bytes and can be
// kept for the whole program.
Bytes MakeForm(size_t size, Orvex::CompressionMethod method) {
  const Bytes plain = OrvexBench::ResourceBytes(size);
  Orvex::CompressionOutput out;
  Orvex::CompressBuffer(plain.data(), Orvex::_dword(plain.size()), method, out);
  return Bytes(out.Data(), out.Data() + out.Size());
}

// Decodes the little-endian output size in header bytes 16 to 19; the payload starts at byte 20.
// Bytes 00 00 00 02 give 0x02000000, the 32 MiB of the zip benchmark. The top byte is widened
// before its shift because a promoted int could be shifted into its sign bit.
Orvex::_dword DeclaredSize(const Bytes& form) {
  return form[16] | form[17] << 8 | form[18] << 16 | Orvex::_dword(form[19]) << 24;
}

void Ours(benchmark::State& state, const Bytes& form) {
  Orvex::CompressionOutput out;
  if (!Orvex::DecompressBuffer(form.data(), Orvex::_dword(form.size()), out)) {
    state.SkipWithError("DecompressBuffer failed");
  }
  benchmark::DoNotOptimize(out.Data());
}

void BM_DecompressBufferZip_vsUncompress(benchmark::State& state) {
  // Static, because the library may call this function several times while settling on an
  // iteration count; the input is compressed on the first call only.
  static const Bytes form = MakeForm(size_t(32) << 20, Orvex::kCompressZip);
  RunAgainstReference(
      state, [&] { Ours(state, form); },
      [&] {
        // Capacity on entry and bytes written on return, so it is read afresh from the header for
        // each run.
        uLongf size = DeclaredSize(form);
        Bytef* out = static_cast<Bytef*>(std::malloc(size));
        if (uncompress(out, &size, form.data() + 20, uLong(form.size() - 20)) != Z_OK) {
          state.SkipWithError("uncompress failed");
        }
        benchmark::DoNotOptimize(out);
        std::free(out);
      });
}
BENCHMARK(BM_DecompressBufferZip_vsUncompress)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void* Allocate(void*, size_t size) { return std::malloc(size); }
void Free(void*, void* address) { std::free(address); }
// LzmaDecode takes only its probability tables from this allocator; the output buffer comes from
// the malloc in the reference run.
ISzAlloc gPlainAllocator = {Allocate, Free};

void BM_DecompressBuffer7z_vsLzmaDecode(benchmark::State& state) {
  static const Bytes form = MakeForm(size_t(8) << 20, Orvex::kCompress7z);
  RunAgainstReference(
      state, [&] { Ours(state, form); },
      [&] {
        SizeT size = DeclaredSize(form);
        SizeT consumed = form.size() - 20;
        ELzmaStatus status;
        Byte* out = static_cast<Byte*>(std::malloc(size));
        // The LZMA properties sit inside the header at byte 8, apart from the payload.
        // LZMA_FINISH_END requires the stream to end exactly where the output is full.
        if (LzmaDecode(out, &size, form.data() + 20, &consumed, form.data() + 8, LZMA_PROPS_SIZE,
                       LZMA_FINISH_END, &status, &gPlainAllocator) != SZ_OK) {
          state.SkipWithError("LzmaDecode failed");
        }
        benchmark::DoNotOptimize(out);
        std::free(out);
      });
}
BENCHMARK(BM_DecompressBuffer7z_vsLzmaDecode)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
