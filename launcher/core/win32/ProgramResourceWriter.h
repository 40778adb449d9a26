#pragma once

// Changes to the resources of a launcher program file, through the
// system's resource update: an operator's copy with its own skin, script
// and trust settings. Nothing changes in the file unless Commit succeeds.
// Stamp the image checksum afterwards (StampProgramChecksum) so that the
// copy passes its own start-up check.

#include <windows.h>

#include <string>

namespace Orvex {

class ProgramResourceWriter {
 public:
  explicit ProgramResourceWriter(const std::wstring& path);
  // Discards whatever was not committed.
  ~ProgramResourceWriter();
  ProgramResourceWriter(const ProgramResourceWriter&) = delete;
  ProgramResourceWriter& operator=(const ProgramResourceWriter&) = delete;

  // False with the reason in error when the file cannot be updated.
  bool IsOpen(std::string& error) const;
  // Puts (adds or replaces) one resource; null data with size 0 removes it.
  bool Put(const wchar_t* type, const wchar_t* name, WORD language, const void* data, DWORD size,
           std::string& error);
  // A resource of type "ORVEXRES" in the neutral language, as the launcher
  // looks its skin images, script and trust settings up.
  bool PutOrvexResource(const wchar_t* name, const std::string& bytes, std::string& error);
  // Writes every change into the file.
  bool Commit(std::string& error);

 private:
  std::wstring mPath;
  HANDLE mHandle;
  DWORD mOpenError;
};

// Writes the image checksum of the file's bytes into its PE header.
bool StampProgramChecksum(const std::wstring& path, std::string& error);

}  // namespace Orvex
