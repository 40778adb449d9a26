#pragma once

// Test helper for the loader source: a loader directory of the test's own,
// loader bytes and their digest text, files put on the loopback server, and
// polling a download to its end with the time held still.

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/platform/DigestText.h"
#include "engine/platform/Eventually.h"
#include "engine/platform/Md5.h"
#include "engine/platform/TestDirectory.h"
#include "engine/platform/TestHttpServer.h"
#include "launcher/delivery/LoaderSource.h"

namespace Orvex::Testing {

inline String Wide(const std::string& ascii) { return String(AsciiWide(ascii).c_str()); }
inline std::string Narrow(const String& text) { return std::string(text.Str(), text.Str() + text.Length()); }

inline std::string AsText(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The digest text the launcher compares: the engine digest of the bytes.
inline std::string DigestOf(const std::string& bytes) {
  static const _byte kNothing = 0;
  const void* data = bytes.empty() ? static_cast<const void*>(&kNothing) : bytes.data();
  return Narrow(DigestToText(Md5Stream(data, _dword(bytes.size()))));
}

inline std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  return text;
}

inline std::string ServerBase(const char* host = "127.0.0.1") {
  return "http://" + std::string(host) + ":" + std::to_string(HttpPort());
}

// Stores bytes on the server as /blob/<name>.
inline void PutBlob(const std::string& name, const std::string& bytes) {
  std::string answer;
  CURL* handle = curl_easy_init();
  const std::string url = ServerBase() + "/blob/" + name;
  curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
  curl_easy_setopt(handle, CURLOPT_CUSTOMREQUEST, "PUT");
  curl_easy_setopt(handle, CURLOPT_POSTFIELDS, bytes.data());
  curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(bytes.size()));
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, CollectText);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, &answer);
  curl_easy_setopt(handle, CURLOPT_TIMEOUT, 10L);
  const CURLcode result = curl_easy_perform(handle);
  curl_easy_cleanup(handle);
  ASSERT_EQ(result, CURLE_OK) << url;
  ASSERT_EQ(answer, "stored\n") << url;
}

// Until the server has seen `count` requests of id (answered or not).
inline bool ServerSaw(const std::string& id, size_t count) {
  return Eventually([&] {
    const ServerLog log = ReadServerLogNow(id);
    return log.requests.size() + size_t(log.active) >= count;
  }, 20);
}

// Polls at a fixed time until the loader is written or no download runs any
// more; the time standing still keeps a slow machine from counting a stall.
inline bool PollUntilWritten(LoaderSource& source, _dword now) {
  bool written = false;
  Eventually([&] {
    written = source.PollDownload(now);
    return written || !source.IsDownloading();
  }, 30);
  return written;
}

// The path text with '/' as '\\', for comparing the engine's paths.
inline std::u16string Backslashed(const String& path) {
  std::u16string text(path.Str(), path.Length());
  for (char16_t& c : text) {
    if (c == u'/') c = u'\\';
  }
  return text;
}

// Puts the process's current directory back when the test ends.
class CurrentDirectoryGuard {
 public:
  CurrentDirectoryGuard() : mSaved(std::filesystem::current_path()) {}
  ~CurrentDirectoryGuard() {
    std::error_code ignored;
    std::filesystem::current_path(mSaved, ignored);
  }
  CurrentDirectoryGuard(const CurrentDirectoryGuard&) = delete;
  CurrentDirectoryGuard& operator=(const CurrentDirectoryGuard&) = delete;

 private:
  std::filesystem::path mSaved;
};

// A loader source whose loader file is tavrine.lod in a fresh directory.
class LoaderDownloadTest : public ::testing::Test {
 protected:
  // Never asked: the current directory is the loader's.
  class NoDrives : public LoaderDrives {
   public:
    String Profile() override { return String(); }
    _qword FreeMegabytes(const String&) override { return 0; }
  };

  void UseTestDirectory(LoaderSource& source) {
    _bool chosen = _false;
    {
      CurrentDirectoryGuard guard;
      std::filesystem::current_path(dir.Root());
      NoDrives drives;
      chosen = source.ChooseDirectory(u"", 0, _true, drives);
    }
    ASSERT_TRUE(chosen);
    ASSERT_EQ(Backslashed(source.LoaderFile()), dir.Path("tavrine.lod"));
  }

  TestDirectory dir;
};

}  // namespace Orvex::Testing
