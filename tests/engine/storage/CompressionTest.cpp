#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/common/LogCapture.h"
#include "engine/storage/Compression.h"
#include "engine/storage/DecompressStream.h"

using namespace Orvex;

namespace {

using Bytes = std::vector<_byte>;

using Testing::LogCapture;

// The one error-class line of a failure: in the trace log and the error log.
void ExpectOneLine(const LogCapture& log, const std::u16string& prefix) {
  ASSERT_EQ(log.trace.lines.size(), 1u);
  EXPECT_EQ(log.trace.lines[0].rfind(prefix, 0), 0u) << std::string(log.trace.lines[0].begin(), log.trace.lines[0].end());
  EXPECT_EQ(log.error.lines, log.trace.lines);
}

Bytes Compressible(size_t n) {
  Bytes v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<_byte>("the launcher reads its packs "[i % 29] + (i / 4096) % 3);
  return v;
}

Bytes Random(size_t n, unsigned seed) {
  std::mt19937 random(seed);
  Bytes v(n);
  for (auto& b : v) b = static_cast<_byte>(random());
  return v;
}

Bytes Compress(const Bytes& plain, CompressionMethod method) {
  CompressionOutput out;
  EXPECT_TRUE(CompressBuffer(plain.data(), static_cast<_dword>(plain.size()), method, out));
  EXPECT_TRUE(out.Replaced());
  return Bytes(out.Data(), out.Data() + out.Size());
}

struct StreamResult {
  _bool mOk;
  Bytes mOutput;
};

// Feeds the input in pieces of `piece` bytes, so the windows see odd edges.
StreamResult Stream(const Bytes& input, _dword piece, _dword failWriteAfter = 0xFFFFFFFF) {
  struct Source {
    const Bytes* mInput;
    size_t mAt;
    _dword mPiece;
  } source = {&input, 0, piece};
  struct Sink {
    Bytes mOutput;
    _dword mWritesLeft;
  } sink = {{}, failWriteAfter};
  auto read = [](void* data, void* destination, _dword& length) -> _bool {
    Source& s = *static_cast<Source*>(data);
    const size_t n = std::min<size_t>({length, s.mPiece, s.mInput->size() - s.mAt});
    std::memcpy(destination, s.mInput->data() + s.mAt, n);
    s.mAt += n;
    length = static_cast<_dword>(n);
    return _true;
  };
  auto write = [](void* data, const void* bytes, _dword& length) -> _bool {
    Sink& s = *static_cast<Sink*>(data);
    if (s.mWritesLeft-- == 0) return _false;
    s.mOutput.insert(s.mOutput.end(), static_cast<const _byte*>(bytes), static_cast<const _byte*>(bytes) + length);
    return _true;
  };
  const _bool ok = DecompressStream(read, &source, write, &sink);
  return {ok, sink.mOutput};
}

_dword DeclaredSize(const Bytes& form) {
  return form[16] | form[17] << 8 | form[18] << 16 | static_cast<_dword>(form[19]) << 24;
}

void SetDeclaredSize(Bytes& form, _dword size) {
  ASSERT_GE(form.size(), 20u);
  for (int i = 0; i < 4; ++i) form.at(16 + i) = static_cast<_byte>(size >> (8 * i));
}

const char* MethodName(CompressionMethod method) { return method == kCompress7z ? "7z" : "Zip"; }

std::u16string DecompressLine(CompressionMethod method) {
  return method == kCompress7z ? u"[OV] Decompress(7z) Error Code : " : u"[OV] Decompress(Zip) Error Code : ";
}

}  // namespace

// Both methods, across the 64 KiB window edges, through the buffer and the
// stream forms.
TEST(Compression, RoundTripsBothMethodsThroughBufferAndStream) {
  const std::vector<Bytes> inputs = {Bytes(), Bytes{'h', 'e', 'l', 'l', 'o'}, Compressible(65536),
                                     Compressible(300001), Random(70000, 1)};
  for (CompressionMethod method : {kCompressZip, kCompress7z}) {
    for (const Bytes& plain : inputs) {
      SCOPED_TRACE(std::string(MethodName(method)) + " size " + std::to_string(plain.size()));
      const Bytes form = Compress(plain, method);
      ASSERT_TRUE(IsCompressedData(form.data(), static_cast<_dword>(form.size())));
      EXPECT_EQ(0, std::memcmp(form.data(), kCompressionSignature, 8));
      EXPECT_EQ(form[15] == 0, method == kCompress7z);
      EXPECT_EQ(DeclaredSize(form), plain.size());
      if (method == kCompress7z) {
        const _byte properties[8] = {93, 0, 0, 0, 1, 0, 0, 0};  // lc 3 lp 0 pb 2, 16 MiB
        EXPECT_EQ(0, std::memcmp(form.data() + 8, properties, 8));
      } else {
        EXPECT_EQ(0, std::memcmp(form.data(), kCompressionSignature, 16));
      }
      EXPECT_LE(form.size(), plain.size() + plain.size() / 3 + 148);

      CompressionOutput out;
      ASSERT_TRUE(DecompressBuffer(form.data(), static_cast<_dword>(form.size()), out));
      EXPECT_TRUE(out.Replaced());
      EXPECT_EQ(Bytes(out.Data(), out.Data() + out.Size()), plain);

      for (_dword piece : {65536u, 777u}) {
        const StreamResult streamed = Stream(form, piece);
        EXPECT_TRUE(streamed.mOk) << "piece " << piece;
        EXPECT_EQ(streamed.mOutput, plain) << "piece " << piece;
      }
    }
  }
}

TEST(Compression, DataInTheOtherFormStayAsTheyAre) {
  const Bytes text = {'h', 'e', 'l', 'l', 'o'};
  CompressionOutput out;
  EXPECT_TRUE(DecompressBuffer(text.data(), 5, out));
  EXPECT_FALSE(out.Replaced());

  const Bytes form = Compress(Compressible(1000), kCompressZip);
  EXPECT_TRUE(CompressBuffer(form.data(), static_cast<_dword>(form.size()), kCompress7z, out));
  EXPECT_FALSE(out.Replaced());

  // Fewer than 20 bytes never count as compressed, even with the signature.
  const Bytes stub(form.begin(), form.begin() + 19);
  EXPECT_FALSE(IsCompressedData(stub.data(), 19));

  // The stream passes plain data through.
  const Bytes plain = Random(100000, 2);
  const StreamResult streamed = Stream(plain, 4000);
  EXPECT_TRUE(streamed.mOk);
  EXPECT_EQ(streamed.mOutput, plain);
}

// Bad forms fail cleanly: false, the input untouched, no new contents, and
// the decompress line in the log; the stream fails the same way.
TEST(Compression, BadFormsFailWithTheDecompressLine) {
  const Bytes plain = Compressible(200000);
  for (CompressionMethod method : {kCompressZip, kCompress7z}) {
    const Bytes good = Compress(plain, method);
    struct Case {
      const char* name;
      Bytes form;
    };
    std::vector<Case> cases;
    cases.push_back({"truncated", Bytes(good.begin(), good.begin() + good.size() / 2)});
    cases.push_back({"header only", Bytes(good.begin(), good.begin() + 20)});
    Bytes longer = good;
    SetDeclaredSize(longer, DeclaredSize(good) + 1);
    cases.push_back({"declared size one too big", longer});
    Bytes huge = good;
    SetDeclaredSize(huge, 0xFFFFFFFF);
    cases.push_back({"huge declared size", huge});
    if (method == kCompress7z) {
      Bytes properties = good;
      properties[8] = 0xFF;  // lc/lp/pb out of range
      cases.push_back({"bad properties", properties});
    } else {
      Bytes shorter = good;
      SetDeclaredSize(shorter, DeclaredSize(good) - 1);
      cases.push_back({"declared size one too small", shorter});
      Bytes corrupt = good;
      for (size_t i = 100; i < 120; ++i) corrupt[i] ^= 0x5A;
      cases.push_back({"corrupt data", corrupt});
    }
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(MethodName(method)) + ": " + c.name);
      const Bytes before = c.form;
      {
        LogCapture log;
        CompressionOutput out;
        EXPECT_FALSE(DecompressBuffer(c.form.data(), static_cast<_dword>(c.form.size()), out));
        EXPECT_FALSE(out.Replaced());
        EXPECT_EQ(out.Data(), nullptr);
        EXPECT_EQ(c.form, before);
        ExpectOneLine(log, DecompressLine(method));
      }
      {
        LogCapture log;
        EXPECT_FALSE(Stream(c.form, 65536).mOk);
        ExpectOneLine(log, DecompressLine(method));
      }
    }
  }
}

// The declared size is checked before anything is allocated: no attempt at
// 4 GiB, the data error code instead of an out-of-memory report.
TEST(Compression, HugeDeclaredSizeIsRefusedBeforeAllocating) {
  for (CompressionMethod method : {kCompressZip, kCompress7z}) {
    Bytes form = Compress(Bytes(64, 'x'), method);
    SetDeclaredSize(form, 0xFFFFFFF0);
    LogCapture log;
    CompressionOutput out;
    EXPECT_FALSE(DecompressBuffer(form.data(), static_cast<_dword>(form.size()), out));
    ExpectOneLine(log, DecompressLine(method) + (method == kCompress7z ? u"1" : u"-3"));
    EXPECT_EQ(log.trace.lines[0], DecompressLine(method) + (method == kCompress7z ? u"1" : u"-3"));
  }
  // The bound is real: the best case of each coder stays under it.
  const Bytes zeros(8 << 20, 0);
  for (CompressionMethod method : {kCompressZip, kCompress7z}) {
    const Bytes form = Compress(zeros, method);
    EXPECT_LE(zeros.size(), MaxDecompressedSize(method, static_cast<_dword>(form.size() - 20)));
  }
}

TEST(Compression, EmptyDataGiveAHeaderWithSizeZero) {
  for (CompressionMethod method : {kCompressZip, kCompress7z}) {
    const Bytes form = Compress(Bytes(), method);
    EXPECT_GT(form.size(), 20u);
    EXPECT_EQ(DeclaredSize(form), 0u);
    CompressionOutput out;
    EXPECT_TRUE(DecompressBuffer(form.data(), static_cast<_dword>(form.size()), out));
    EXPECT_TRUE(out.Replaced());
    EXPECT_EQ(out.Size(), 0u);
  }
}

TEST(Compression, StreamStopsOnAFailedWrite) {
  for (CompressionMethod method : {kCompressZip, kCompress7z}) {
    const Bytes form = Compress(Compressible(300000), method);
    LogCapture log;
    const StreamResult streamed = Stream(form, 65536, 2);
    EXPECT_FALSE(streamed.mOk);
    EXPECT_LE(streamed.mOutput.size(), 2u * 65536);
    EXPECT_TRUE(log.trace.lines.empty());  // the writer's failure is the caller's to report
  }
}

// The byte-buffer forms: the buffer owns its new contents, even when it held
// the old ones by pointer only; unchanged data and failures leave it as it was.
TEST(Compression, ByteBufferTakesTheNewContents) {
  for (CompressionMethod method : {kCompressZip, kCompress7z}) {
    SCOPED_TRACE(MethodName(method));
    const Bytes plain = Compressible(300000);
    ByteBuffer buffer;
    ASSERT_TRUE(buffer.Attach(plain.data(), static_cast<_dword>(plain.size()), _false));
    ASSERT_TRUE(CompressBuffer(buffer, method));
    EXPECT_TRUE(buffer.IsOwner());
    EXPECT_TRUE(IsCompressedData(buffer.Data(), buffer.Size()));
    EXPECT_EQ(Bytes(buffer.Data(), buffer.Data() + buffer.Size()), Compress(plain, method));
    EXPECT_EQ(plain, Compressible(300000));  // the caller's bytes stay theirs

    // A second compression changes nothing.
    const _byte* form = buffer.Data();
    const _dword formSize = buffer.Size();
    EXPECT_TRUE(CompressBuffer(buffer, method));
    EXPECT_EQ(buffer.Data(), form);
    EXPECT_EQ(buffer.Size(), formSize);

    // A form cut short fails and stays as it was.
    ByteBuffer cut;
    ASSERT_TRUE(cut.Attach(form, formSize / 2, _true));
    const _byte* cutData = cut.Data();
    {
      LogCapture log;
      EXPECT_FALSE(DecompressBuffer(cut));
      ExpectOneLine(log, DecompressLine(method));
    }
    EXPECT_EQ(cut.Data(), cutData);
    EXPECT_EQ(cut.Size(), formSize / 2);
    EXPECT_TRUE(std::equal(cut.Data(), cut.Data() + cut.Size(), form));

    ASSERT_TRUE(DecompressBuffer(buffer));
    EXPECT_EQ(Bytes(buffer.Data(), buffer.Data() + buffer.Size()), plain);
    // Plain data stay as they are.
    const _byte* plainCopy = buffer.Data();
    EXPECT_TRUE(DecompressBuffer(buffer));
    EXPECT_EQ(buffer.Data(), plainCopy);

    // An empty buffer gives a header with size 0, which gives an empty buffer.
    ByteBuffer empty;
    ASSERT_TRUE(CompressBuffer(empty, method));
    EXPECT_EQ(DeclaredSize(Bytes(empty.Data(), empty.Data() + empty.Size())), 0u);
    ASSERT_TRUE(DecompressBuffer(empty));
    EXPECT_EQ(empty.Size(), 0u);
  }
}
