#pragma once

// Shared pieces of the Win32 platform tests: scratch directories, the helper
// program's report, and small wide-text conveniences.

#include <windows.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/common/Types.h"

namespace OrvexTest {

inline const Orvex::_char* E(const std::wstring& text) {
  return reinterpret_cast<const Orvex::_char*>(text.c_str());
}

// The directory of the running test program (the build directory).
inline std::wstring ProgramDirectory() {
  wchar_t path[MAX_PATH * 2];
  const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH * 2);
  std::wstring full(path, length);
  return full.substr(0, full.find_last_of(L'\\'));
}

inline std::wstring HelperProgram() { return ProgramDirectory() + L"\\orvex_platform_helper.exe"; }

inline void RemoveTree(const std::wstring& path) {
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileW((path + L"\\*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring child = path + L"\\" + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(child);
      } else {
        ::SetFileAttributesW(child.c_str(), FILE_ATTRIBUTE_NORMAL);
        ::DeleteFileW(child.c_str());
      }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
  }
  ::RemoveDirectoryW(path.c_str());
}

// A fresh directory under the temporary folder, removed with its content.
// The name may hold blanks and characters outside the ANSI code page.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(const std::wstring& name) {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    mPath = std::wstring(temp) + L"orvex " + std::to_wstring(::GetCurrentProcessId()) + L" " + name;
    RemoveTree(mPath);
    ::CreateDirectoryW(mPath.c_str(), nullptr);
  }
  ~ScratchDirectory() { RemoveTree(mPath); }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

  const std::wstring& Path() const { return mPath; }
  std::wstring operator/(const std::wstring& name) const { return mPath + L"\\" + name; }

 private:
  std::wstring mPath;
};

// Sets an environment variable of this process for the scope's duration.
class ScopedVariable {
 public:
  ScopedVariable(const wchar_t* name, const std::wstring& value) : mName(name) {
    ::SetEnvironmentVariableW(name, value.c_str());
  }
  ~ScopedVariable() { ::SetEnvironmentVariableW(mName, nullptr); }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  const wchar_t* mName;
};

// Keeps the current directory across a test that changes it.
class CurrentDirectoryKeeper {
 public:
  CurrentDirectoryKeeper() {
    wchar_t path[MAX_PATH * 2];
    mPath.assign(path, ::GetCurrentDirectoryW(MAX_PATH * 2, path));
  }
  ~CurrentDirectoryKeeper() { ::SetCurrentDirectoryW(mPath.c_str()); }
  const std::wstring& Path() const { return mPath; }

 private:
  std::wstring mPath;
};

inline std::wstring CurrentDirectory() {
  wchar_t path[MAX_PATH * 2];
  return std::wstring(path, ::GetCurrentDirectoryW(MAX_PATH * 2, path));
}

inline bool FileExists(const std::wstring& path) {
  return ::GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// What the helper program wrote: key → values in order.
using Report = std::map<std::wstring, std::vector<std::wstring>>;

// The whole report file, or empty while it is not there, cannot be opened
// yet or does not end with the helper's closing line. Right after the
// helper's rename makes it appear, an open can still meet a sharing
// violation.
inline std::wstring ReadWholeReport(const std::wstring& path) {
  static const std::wstring kEnd = L"end=\n";
  HANDLE file = ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::wstring();
  std::wstring text(::GetFileSize(file, nullptr) / sizeof(wchar_t), L'\0');
  DWORD read = 0;
  const BOOL ok = text.empty() ||
                  ::ReadFile(file, &text[0], static_cast<DWORD>(text.size() * sizeof(wchar_t)), &read, nullptr);
  ::CloseHandle(file);
  if (!ok || read != text.size() * sizeof(wchar_t) || text.size() < kEnd.size() ||
      text.compare(text.size() - kEnd.size(), kEnd.size(), kEnd) != 0) {
    return std::wstring();
  }
  return text.substr(0, text.size() - kEnd.size());
}

// Waits (up to 30 s: Wine starts programs slowly) until the helper's report
// file can be read whole, and parses it; empty when it never came.
inline Report WaitForReport(const std::wstring& path, int timeoutMs = 30000) {
  Report report;
  std::wstring text;
  for (int waited = 0;; waited += 20) {
    text = ReadWholeReport(path);
    if (!text.empty() || waited >= timeoutMs) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  size_t start = 0;
  for (size_t end; (end = text.find(L'\n', start)) != std::wstring::npos; start = end + 1) {
    const std::wstring line = text.substr(start, end - start);
    const size_t equals = line.find(L'=');
    if (equals != std::wstring::npos) report[line.substr(0, equals)].push_back(line.substr(equals + 1));
  }
  return report;
}

// Copies the helper program into a directory under a name of its own.
inline std::wstring PlaceHelper(const std::wstring& directory, const std::wstring& name) {
  const std::wstring target = directory + L"\\" + name;
  ::CopyFileW(HelperProgram().c_str(), target.c_str(), FALSE);
  return target;
}

}  // namespace OrvexTest
