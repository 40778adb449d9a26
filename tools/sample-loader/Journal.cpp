/*
 * Appends numbered lines to a file and prepares texts for them. Write puts the prefix, the
 * caller's text and the line end in turn, then flushes. The number runs on when Open changes files
 * and stands still while none is open.
 */
#include "tools/sample-loader/Journal.h"

#include <windows.h>

#include <cstdarg>

namespace SampleLoader {

Journal::~Journal() { Open(std::wstring()); }

void Journal::Open(const std::wstring& path) {
  if (mFile != nullptr) std::fclose(mFile);
  mFile = path.empty() ? nullptr : _wfopen(path.c_str(), L"ab");
}

void Journal::Write(const char* format, ...) {
  if (mFile == nullptr) return;
  std::fprintf(mFile, "%u thread=%lu ", ++mSequence, static_cast<unsigned long>(::GetCurrentThreadId()));
  va_list args;
  va_start(args, format);
  std::vfprintf(mFile, format, args);
  va_end(args);
  std::fputs("\n", mFile);
  std::fflush(mFile);
}

std::string Quoted(const wchar_t* text) {
  std::string out = "\"";
  if (text == nullptr) return out + "\"";
  const int units = int(std::wcslen(text));
  // Three bytes per UTF-16 unit are enough: a single unit needs at most three, and a surrogate
  // pair, two units, needs four. The resize then cuts the buffer to the bytes written.
  std::string utf8(size_t(units) * 3, '\0');
  utf8.resize(size_t(::WideCharToMultiByte(CP_UTF8, 0, text, units, &utf8[0], int(utf8.size()), nullptr, nullptr)));
  for (const char c : utf8) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof(escaped), "\\x%02x", unsigned(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace SampleLoader
