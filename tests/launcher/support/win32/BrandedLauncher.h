#pragma once

// Test helper: a copy of the built launcher carrying trust settings of a
// test's own, as an operator's build would. The copy's "TRUST.INI" resource
// (type "ORVEXRES", neutral language) is replaced and its image checksum
// stamped again, so that the copy passes its own start-up check.

#include <string>

namespace Orvex::Testing {

// Copies program into folder under the same file name, puts trustText in
// place of its TRUST.INI and re-stamps the checksum. The copy's path, or ""
// with the reason in error.
std::wstring MakeBrandedLauncher(const std::wstring& program, const std::wstring& folder,
                                 const std::string& trustText, std::string& error);

// Replaces (or adds) the ORVEXRES resource name of the program file with
// bytes, in the neutral language, and keeps the header's pointer to the
// symbol table right; false with the reason in error.
bool ReplaceProgramResource(const std::wstring& path, const wchar_t* name, const std::string& bytes,
                            std::string& error);

// Writes the image checksum of the file's bytes into its PE header.
bool StampImageChecksum(const std::wstring& path, std::string& error);

}  // namespace Orvex::Testing
