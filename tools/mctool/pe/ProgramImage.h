#pragma once

// A PE program file (PE32 or PE32+) as far as its resources go: the
// headers, the section table and what lies behind the sections. Writes a
// copy with another resource section and leaves every other section byte
// for byte where it was.

#include <cstdint>
#include <string>
#include <vector>

namespace Orvex {

class ProgramImage {
 public:
  struct Section {
    std::string mName;
    uint32_t mVirtualSize = 0;
    uint32_t mAddress = 0;  // relative virtual address
    uint32_t mRawSize = 0;
    uint32_t mRawPointer = 0;
  };

  // False with the reason when the bytes are no PE image this can rewrite
  // (cut short, sections outside the file, unknown optional header).
  bool Read(std::string bytes, std::string& error);

  const std::string& Bytes() const { return mBytes; }
  bool IsPe32Plus() const { return mPe32Plus; }
  const std::vector<Section>& Sections() const { return mSections; }
  uint32_t ResourceAddress() const { return mResourceAddress; }
  uint32_t ResourceSize() const { return mResourceSize; }
  bool HasCertificate() const { return mCertificateSize != 0; }

  // The file offset of size bytes at the relative virtual address, when
  // they all lie in one section's file data.
  bool FileOffset(uint32_t address, uint32_t size, size_t& offset) const;

  // Where a new resource section goes: its relative virtual address.
  uint32_t NewResourceAddress() const;

  // The copy with resources (built for NewResourceAddress()) as its
  // resource section, the certificate table dropped, any symbol table moved
  // behind the sections and the image checksum stamped.
  bool WithResources(const std::string& resources, std::string& copy, std::string& error) const;

 private:
  bool ReadOverlay(std::string& error);
  // The section that holds the resources alone and ends the image, which
  // is replaced in place; -1 when a new section is added.
  int ReplaceableSection() const;

  std::string mBytes;
  bool mPe32Plus = false;
  size_t mFileHeader = 0;      // offset of the COFF file header
  size_t mOptionalHeader = 0;  // offset of the optional header
  size_t mDirectories = 0;     // offset of the data directories
  uint32_t mDirectoryCount = 0;
  size_t mSectionTable = 0;
  uint32_t mSectionAlignment = 0;
  uint32_t mFileAlignment = 0;
  uint32_t mHeadersSize = 0;
  std::vector<Section> mSections;
  uint32_t mSectionsEnd = 0;  // file offset behind the last section's data
  uint32_t mResourceAddress = 0;
  uint32_t mResourceSize = 0;
  uint32_t mCertificateOffset = 0;
  uint32_t mCertificateSize = 0;
  uint32_t mSymbolsOffset = 0;  // 0: none behind the sections
  uint32_t mSymbolsSize = 0;
};

}  // namespace Orvex
