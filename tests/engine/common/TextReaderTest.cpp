#include "engine/common/TextReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/common/LogCapture.h"
#include "engine/common/Memory.h"
#include "engine/common/StringEncoding.h"

using namespace Orvex;

namespace {

using Bytes = std::string;

Bytes Utf16(const std::u16string& text, bool mark) {
  Bytes bytes = mark ? Bytes("\xFF\xFE") : Bytes();
  for (char16_t unit : text) {
    bytes += char(unit & 0xFF);
    bytes += char(unit >> 8);
  }
  return bytes;
}

Bytes Utf8(const std::u16string& text, bool mark) {
  _dword length = 0;
  _chara* utf8 = StringEncoding::WideToUtf8(_null, 0, text.c_str(), _long(text.size()), &length);
  Bytes bytes = (mark ? Bytes("\xEF\xBB\xBF") : Bytes()) + Bytes(utf8, length);
  HeapFree(utf8);
  return bytes;
}

Bytes Ansi(const std::u16string& text) {
  _dword length = 0;
  _chara* ansi = StringEncoding::WideToAnsi(_null, 0, text.c_str(), _long(text.size()), &length);
  Bytes bytes(ansi, length);
  HeapFree(ansi);
  return bytes;
}

std::u16string FromAnsi(const Bytes& bytes) {
  _dword length = 0;
  _char* text = StringEncoding::AnsiToWide(_null, 0, bytes.data(), _long(bytes.size()), &length);
  std::u16string result(text, length);
  HeapFree(text);
  return result;
}

// A reader over a copy of the bytes.
struct Reader {
  explicit Reader(const Bytes& bytes) { reader.Attach(bytes.data(), _dword(bytes.size()), _true); }
  std::u16string Word() { return Take(&TextReader::ReadWord); }
  std::u16string Token() { return Take(&TextReader::ReadToken); }
  std::u16string Line() { return Take(&TextReader::ReadLine); }
  std::u16string Rest() { return Take(&TextReader::ReadRest); }
  // What a read gave, "<false>" when it answered false.
  std::u16string Take(_bool (TextReader::*read)(String&)) {
    String out(u"<unchanged>");
    const _bool ok = (reader.*read)(out);
    return ok ? std::u16string(out.Str()) : u"<false>" + std::u16string(out.Str());
  }
  TextReader reader;
};

const std::u16string kText = u"h\u00e9llo,w\u00f6rld \u4e2d\u6587\U0001F600\r\nsecond line; here\r\n";

}  // namespace

TEST(TextReader, ReadsEveryEncodingWithAndWithoutMark) {
  struct Case {
    const char* what;
    Bytes bytes;
    _long encoding;
    _dword header;
  };
  const Case cases[] = {
      {"UTF-16LE with mark", Utf16(kText, true), _TEXT_UTF16LE, 2},
      {"UTF-16LE without mark", Utf16(kText, false), _TEXT_UTF16LE, 0},
      {"UTF-8 with mark", Utf8(kText, true), _TEXT_UTF8, 3},
      {"UTF-8 without mark", Utf8(kText, false), _TEXT_UTF8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reader r(c.bytes);
    EXPECT_EQ(r.reader.Encoding(), c.encoding);
    EXPECT_EQ(r.reader.HeaderLength(), c.header);
    EXPECT_EQ(r.Word(), u"h\u00e9llo");
    EXPECT_EQ(r.Word(), u"w\u00f6rld");
    EXPECT_EQ(r.Word(), u"\u4e2d\u6587\U0001F600");
    EXPECT_EQ(r.Line(), u"second line; here");
    EXPECT_TRUE(r.reader.IsAtEnd());
    EXPECT_EQ(r.Line(), u"<false>");
  }
}

TEST(TextReader, AnsiTextIsNotTakenForUtf8) {
  // Latin letters exist in the native build's Latin-1 and in Western code
  // pages; elsewhere the code page's own reading of the bytes is expected.
  const Bytes bytes = "caf\xE9 na\xEFve\r\n";
  Reader r(bytes);
  EXPECT_EQ(r.reader.Encoding(), _TEXT_ANSI);
  EXPECT_EQ(r.Word(), FromAnsi("caf\xE9"));
  EXPECT_EQ(r.Word(), FromAnsi("na\xEFve"));
  // Plain ASCII reads the same either way and stays ANSI.
  Reader ascii(Ansi(u"plain text"));
  EXPECT_EQ(ascii.reader.Encoding(), _TEXT_ANSI);
  EXPECT_EQ(ascii.Rest(), u"plain text");
}

TEST(TextReader, DetectionEdges) {
  // The mark is skipped whatever the cursor says before the first read.
  Reader marked(Bytes("\xFF\xFE" "A\0B\0", 6));
  EXPECT_EQ(marked.Rest(), u"AB");
  Reader unmarked(Bytes("A\0B\0", 4));
  EXPECT_EQ(unmarked.reader.Encoding(), _TEXT_UTF16LE);
  EXPECT_EQ(unmarked.Word(), u"AB");
  Reader one(Bytes("\xFF", 1));
  EXPECT_EQ(one.reader.Encoding(), _TEXT_ANSI);
  // A UTF-8 mark needs a third byte after it to count; two bytes are ANSI.
  Reader shortMark(Bytes("\xEF\xBB", 2));
  EXPECT_EQ(shortMark.reader.Encoding(), _TEXT_ANSI);
  Reader onlyMark(Bytes("\xEF\xBB\xBF", 3));
  EXPECT_EQ(onlyMark.reader.Encoding(), _TEXT_UTF8);
  EXPECT_TRUE(onlyMark.reader.IsAtEnd());
  EXPECT_EQ(onlyMark.Word(), u"<false>");

  // Other data loaded into the same reader is detected afresh.
  Reader r(Utf16(u"wide", true));
  EXPECT_EQ(r.Word(), u"wide");
  r.reader.Attach("narrow", 6, _true);
  EXPECT_EQ(r.reader.Encoding(), _TEXT_ANSI);
  EXPECT_EQ(r.Word(), u"narrow");
}

TEST(TextReader, WordsTokensAndLineEnds) {
  Reader r(Bytes("a,,b\nc |d"));
  EXPECT_EQ(r.Word(), u"a");
  EXPECT_EQ(r.Word(), u"b");
  // A word stops at the line end and leaves the output as it was.
  EXPECT_EQ(r.Word(), u"<false><unchanged>");
  EXPECT_EQ(r.Token(), u"c");
  EXPECT_EQ(r.Token(), u"d");
  EXPECT_EQ(r.Token(), u"<false>");
  EXPECT_EQ(r.Word(), u"<false>");

  Reader custom(Bytes("a b|c"));
  custom.reader.SetSeparators(u"|");
  EXPECT_EQ(custom.Word(), u"a b");
  EXPECT_EQ(custom.Word(), u"c");
}

TEST(TextReader, LinesSkipEmptyLinesUnlessStoppingAtLineEnds) {
  const Bytes text = "\r\n\r\nabc\r\n\r\ndef";
  Reader r(text);
  EXPECT_EQ(r.Line(), u"abc");
  EXPECT_EQ(r.Line(), u"def");
  EXPECT_EQ(r.Line(), u"<false>");

  Reader stop(text);
  stop.reader.SetStopAtLineEnd(_true);
  EXPECT_EQ(stop.Line(), u"<false>");
  EXPECT_EQ(stop.Line(), u"abc");
  EXPECT_EQ(stop.Line(), u"<false>");
  EXPECT_EQ(stop.Line(), u"def");
  // Separators do not end a line, but leading ones are skipped.
  Reader separators(Bytes(" ,x, y;z\n"));
  EXPECT_EQ(separators.Line(), u"x, y;z");
}

TEST(TextReader, RestAndUnits) {
  Reader r(Utf16(u"abc def", false));
  EXPECT_EQ(r.Word(), u"abc");
  String out;
  EXPECT_FALSE(r.reader.ReadUnits(out, 0));
  EXPECT_TRUE(r.reader.ReadUnits(out, 2));
  EXPECT_EQ(std::u16string(out.Str()), u" d");
  // Fewer units left than asked: what is left.
  EXPECT_TRUE(r.reader.ReadUnits(out, 10));
  EXPECT_EQ(std::u16string(out.Str()), u"ef");
  EXPECT_FALSE(r.reader.ReadUnits(out, 1));
  EXPECT_EQ(r.Rest(), u"<false>");

  Reader rest(Bytes("one two\r\nthree"));
  EXPECT_EQ(rest.Word(), u"one");
  EXPECT_EQ(rest.Rest(), u" two\r\nthree");
  EXPECT_EQ(rest.Rest(), u"<false>");
}

TEST(TextReader, IsAtEnd) {
  TextReader empty;
  EXPECT_TRUE(empty.IsAtEnd());
  String out(u"x");
  EXPECT_FALSE(empty.ReadWord(out));
  EXPECT_EQ(std::u16string(out.Str()), u"");
  EXPECT_TRUE(Reader(Bytes("\xFF\xFE")).reader.IsAtEnd());
  EXPECT_TRUE(Reader(Bytes(" ,;\r\n\t|")).reader.IsAtEnd());
  Reader r(Bytes("\r\nx\r\n"));
  EXPECT_FALSE(r.reader.IsAtEnd());
  EXPECT_EQ(r.Token(), u"x");
  EXPECT_TRUE(r.reader.IsAtEnd());
}

TEST(TextReader, BadInputIsReportedAndReadAsFarAsItGoes) {
  Testing::LogCapture log;
  // Half a UTF-16 unit at the end is never read.
  Reader odd(Utf16(u"ab", true) + "c");
  odd.reader.SetName(u"odd.txt");
  EXPECT_EQ(odd.Rest(), u"ab");
  EXPECT_EQ(odd.Rest(), u"<false>");
  EXPECT_EQ(log.trace.Count(u"[OV] Text \"odd.txt\" ends in half a UTF-16 unit"), 1u);

  // Marked UTF-8 with a broken sequence and a cut-off one: they are dropped.
  Reader broken(Bytes("\xEF\xBB\xBF" "a\xC3(b \xE4\xB8"));
  broken.reader.SetName(u"broken.txt");
  EXPECT_EQ(broken.Word(), u"a(b");
  EXPECT_EQ(broken.Word(), u"");
  EXPECT_EQ(broken.Word(), u"<false>");
  EXPECT_EQ(log.trace.Count(u"[OV] Text \"broken.txt\" holds malformed UTF-8"), 1u);

  // Without a mark, bytes that are no UTF-8 are ANSI text: nothing lost.
  Reader unmarked(Bytes("\xC3(\xE9"));
  EXPECT_EQ(unmarked.reader.Encoding(), _TEXT_ANSI);
  EXPECT_EQ(unmarked.Rest(), FromAnsi("\xC3(\xE9"));
}
