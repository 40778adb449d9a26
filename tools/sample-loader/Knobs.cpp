#include "tools/sample-loader/Knobs.h"

#include <windows.h>

#include <cwchar>

namespace SampleLoader {

namespace {

std::wstring Environment(const wchar_t* name) {
  wchar_t value[4096];
  const DWORD length = ::GetEnvironmentVariableW(name, value, 4096);
  // A value that fits gives its length without the terminator, at most 4095; a longer one gives
  // the size it needs, which is above 4096.
  if (length == 0 || length >= 4096) return std::wstring();
  return std::wstring(value, length);
}

std::vector<std::wstring> Split(const std::wstring& text, wchar_t separator) {
  std::vector<std::wstring> pieces;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(separator, start);
    // Empty pieces are kept: "a,,b" gives "a", "" and "b". Even an empty text gives one piece, so
    // the result is never empty.
    pieces.push_back(text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
    if (end == std::wstring::npos) return pieces;
    start = end + 1;
  }
}

}  // namespace

Knobs ReadKnobs() {
  Knobs knobs;
  knobs.mJournal = Environment(L"ORVEX_SAMPLE_JOURNAL");
  const std::wstring fail = Environment(L"ORVEX_SAMPLE_FAIL_CREATE");
  knobs.mFailCreate = !fail.empty() && fail != L"0";
  const std::wstring ready = Environment(L"ORVEX_SAMPLE_READY_AFTER");
  if (!ready.empty()) {
    const unsigned long n = std::wcstoul(ready.c_str(), nullptr, 10);
    knobs.mReadyAfter = n == 0 ? 1 : unsigned(n);
  }
  const std::wstring consume = Environment(L"ORVEX_SAMPLE_CONSUME");
  if (!consume.empty()) {
    for (const std::wstring& piece : Split(consume, L',')) {
      wchar_t* end = nullptr;
      const unsigned long number = std::wcstoul(piece.c_str(), &end, 0);
      if (end != piece.c_str()) knobs.mConsume.push_back(unsigned(number));
    }
  }
  const std::wstring call = Environment(L"ORVEX_SAMPLE_CALL");
  if (!call.empty()) {
    std::vector<std::wstring> pieces = Split(call, L'|');
    knobs.mCallName = pieces[0];
    knobs.mCallArguments.assign(pieces.begin() + 1, pieces.end());
  }
  knobs.mFramesReport = Environment(L"ORVEX_SAMPLE_FRAMES");
  knobs.mCounts = Environment(L"ORVEX_SAMPLE_COUNTS");
  const std::wstring settle = Environment(L"ORVEX_SAMPLE_SETTLE_MS");
  if (!settle.empty()) knobs.mSettleMs = unsigned(std::wcstoul(settle.c_str(), nullptr, 10));
  return knobs;
}

}  // namespace SampleLoader
