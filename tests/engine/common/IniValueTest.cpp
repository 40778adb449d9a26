/*
 * Checks that IniValue finds a key inside a named section of ini text and reports failure
 * otherwise. The string overload of Lookup attaches the text to a reader and passes it to the
 * other overload, which turns the outcome into one comparable string. A shared sample text holds
 * the awkward entries; the last test uses UTF-16 bytes and a reader with settings of its own.
 */
#include "engine/common/IniValue.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orvex;

namespace {

// The value found, or "<none>".
std::u16string Lookup(TextReader& reader, const char16_t* section, const char16_t* key) {
  String value(u"<untouched>");
  if (!IniValue(reader, section, key, value)) {
    return u"<none>" + std::u16string(value.Str());
  }
  return value.Str();
}

std::u16string Lookup(const std::string& text, const char16_t* section, const char16_t* key) {
  TextReader reader;
  reader.Attach(text.data(), _dword(text.size()), _true);
  return Lookup(reader, section, key);
}

// In [net], "port = =8080 " yields 8080 without the extra '=' or the blanks, while "a=b" keeps the
// '=' inside the value.
const std::string kIni =
    "; settings\r\n"
    "[Other]\r\n"
    "port=1\r\n"
    "[net]\r\n"
    "; port=2\r\n"
    "\r\n"
    "stray line without value\r\n"
    "port = =8080 \r\n"
    "\"Quoted Key\" = a=b \r\n"
    "''single'=x\r\n"
    "\"unclosed=y\r\n"
    "|bar=z\r\n"
    "empty=\r\n"
    "[[net]]\r\n"
    "late=1\r\n";

}  // namespace

TEST(IniValue, FindsEntriesOfTheWantedSection) {
  EXPECT_EQ(Lookup(kIni, u"Net", u"Port"), u"8080");
  EXPECT_EQ(Lookup(kIni, u"other", u"PORT"), u"1");
  EXPECT_EQ(Lookup(kIni, u"net", u"quoted key"), u"a=b");
  EXPECT_EQ(Lookup(kIni, u"net", u"single"), u"x");
  EXPECT_EQ(Lookup(kIni, u"net", u"|bar"), u"z");
  EXPECT_EQ(Lookup(kIni, u"net", u"empty"), u"");
}

TEST(IniValue, MissesLeaveTheValueAlone) {
  // The search ends at the next section header, even one of the same name.
  EXPECT_EQ(Lookup(kIni, u"net", u"late"), u"<none><untouched>");
  EXPECT_EQ(Lookup(kIni, u"net", u"unclosed"), u"<none><untouched>");
  EXPECT_EQ(Lookup(kIni, u"missing", u"port"), u"<none><untouched>");
  EXPECT_EQ(Lookup(kIni, u"net", u"; port"), u"<none><untouched>");
  EXPECT_EQ(Lookup(std::string(), u"net", u"port"), u"<none><untouched>");
}

TEST(IniValue, AnyEncodingAndTheReaderKeepsItsSettings) {
  // FF FE is the UTF-16LE byte order mark; each ASCII character then becomes its code followed by
  // a zero byte.
  std::string wide = "\xFF\xFE";
  for (char c : std::string("[Net]\r\nPort=9\r\n")) {
    wide += c;
    wide += '\0';
  }
  TextReader reader;
  reader.Attach(wide.data(), _dword(wide.size()), _true);
  reader.SetSeparators(u",");
  reader.SetStopAtLineEnd(_true);
  EXPECT_EQ(Lookup(reader, u"net", u"port"), u"9");
  // Looked up twice from wherever the cursor stands.
  EXPECT_EQ(Lookup(reader, u"net", u"port"), u"9");
  EXPECT_EQ(std::u16string(reader.Separators().Str()), u",");
  EXPECT_TRUE(reader.StopsAtLineEnd());
}
