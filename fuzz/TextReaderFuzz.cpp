// libFuzzer target over text files from outside: the text reader in every
// reading mode, the INI lookup and the splitters must never crash, never
// read out of bounds and always make progress.
#include <cstdint>
#include <cstdlib>

#include "engine/common/IniValue.h"
#include "engine/common/Print.h"
#include "engine/common/Split.h"
#include "engine/common/TextReader.h"

using namespace Orvex;

namespace {

// Reads until the end with one kind of read; every read that answers true
// must move the cursor, and a false one may stop only on a line end.
void ReadAll(TextReader& reader, _bool (TextReader::*read)(String&)) {
  reader.SetCursor(0);
  String out;
  for (_dword turns = 0; !reader.IsAtEnd(); ++turns) {
    const _dword before = reader.CursorOffset();
    const _bool ok = (reader.*read)(out);
    if (ok && reader.CursorOffset() == before) std::abort();
    if (!ok && reader.CursorOffset() == before) {
      // A word read stops on a line end; a token read passes it.
      reader.ReadToken(out);
      if (reader.CursorOffset() == before) std::abort();
    }
    if (turns > reader.Size() + 2) std::abort();
  }
}

// Bad input logs a line each; formatted as usual, then dropped.
_bool DiscardLine(const _char*, void*, _bool) { return _true; }

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  SetLogSinks(DiscardLine, _null);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 1 || size > 0x10000) return 0;
  const _byte mode = data[0];
  TextReader reader;
  reader.Attach(data + 1, _dword(size - 1), _true);
  reader.SetName(u"fuzz.ini");
  if (mode & 1) reader.SetSeparators(u"=");
  reader.SetStopAtLineEnd((mode & 2) != 0);

  ReadAll(reader, &TextReader::ReadWord);
  ReadAll(reader, &TextReader::ReadToken);
  ReadAll(reader, &TextReader::ReadLine);

  reader.SetCursor(0);
  String out;
  for (_dword n = 1; reader.ReadUnits(out, n); n = n * 3 % 17 + 1) {
  }
  String value;
  IniValue(reader, u"net", u"port", value);
  IniValue(reader, u"", u"", value);

  reader.SetCursor(0);
  if (reader.ReadRest(out)) {
    Array<String> pieces;
    Split(out, pieces, u"|\n", u" \t");
    SplitCommandLine(out, pieces);
  }
  return 0;
}
