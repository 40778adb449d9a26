/*
 * Parses a PE program's headers and writes a copy that carries a different resource section. Read
 * must succeed first: it checks every header offset and section range once, and the other methods
 * rely on those checks when they index the bytes. One private choice, whether the present resource
 * section can be overwritten or a new one must be added, decides both the address handed out for
 * the new resources and the place where the copy puts them. The copy is then cut, extended and
 * patched field by field, with the checksum last.
 */
#include "tools/mctool/pe/ProgramImage.h"

#include <algorithm>

#include "engine/platform/ImageChecksum.h"
#include "tools/mctool/pe/ImageBytes.h"

namespace Orvex {

namespace {

constexpr size_t kFileHeaderSize = 20;
constexpr size_t kSectionHeaderSize = 40;
constexpr uint32_t kResourceDirectory = 2;
constexpr uint32_t kCertificateDirectory = 4;
constexpr uint32_t kSymbolSize = 18;
constexpr uint32_t kResourceCharacteristics = 0x40000040;  // initialised data, readable
// Section ends held to this limit let NewResourceAddress round up in 32 bits: even 0x80000000 plus
// the largest slack, 0x7FFFFFFF, does not wrap.
constexpr uint64_t kAddressLimit = 0x80000000u;             // an image spans less than 2 GiB

bool PowerOfTwo(uint32_t value) { return value != 0 && (value & (value - 1)) == 0; }

}  // namespace

// Fields are filled as the checks pass, so after a false return the object holds a mixture and
// must not be used until another Read succeeds.
bool ProgramImage::Read(std::string bytes, std::string& error) {
  mBytes = std::move(bytes);
  mSections.clear();
  const std::string& b = mBytes;
  // ImageField checks no bounds, so each range is tested before it is read. 0x40 bytes is the
  // least that holds the four-byte PE offset at 0x3C.
  if (b.size() < 0x40 || b.compare(0, 2, "MZ") != 0) {
    error = "no Windows program (no MZ header)";
    return false;
  }
  const uint32_t pe = ImageField(b, 0x3C, 4);
  if (!ImageSpanFits(pe, 4 + kFileHeaderSize, b.size()) || b.compare(pe, 4, std::string("PE\0\0", 4)) != 0) {
    error = "no PE header where the MZ header points";
    return false;
  }
  mFileHeader = pe + 4;
  mOptionalHeader = mFileHeader + kFileHeaderSize;
  const uint32_t sectionCount = ImageField(b, mFileHeader + 2, 2);
  const uint32_t optionalSize = ImageField(b, mFileHeader + 16, 2);
  if (!ImageSpanFits(mOptionalHeader, optionalSize, b.size()) || optionalSize < 2) {
    error = "the optional header is cut short";
    return false;
  }
  const uint32_t magic = ImageField(b, mOptionalHeader, 2);
  if (magic != 0x10B && magic != 0x20B) {
    error = "unknown optional header (magic " + std::to_string(magic) + ")";
    return false;
  }
  mPe32Plus = magic == 0x20B;
  // The count of data directories sits 16 bytes later in PE32+, where four stack and heap sizes
  // are 8 bytes wide instead of 4. The fields read below at 32, 36 and 60 lie before those and
  // have the same offsets in both formats.
  const size_t countField = mPe32Plus ? 108 : 92;
  if (optionalSize < countField + 4) {
    error = "the optional header is cut short";
    return false;
  }
  mDirectories = mOptionalHeader + countField + 4;
  mDirectoryCount = ImageField(b, mOptionalHeader + countField, 4);
  // Each directory entry is an address and a size, 8 bytes together. With 16 entries a PE32+
  // header needs 108 + 4 + 128 = 240 bytes.
  if (mDirectoryCount <= kResourceDirectory || countField + 4 + uint64_t(mDirectoryCount) * 8 > optionalSize) {
    error = "the optional header has no resource directory entry";
    return false;
  }
  mSectionAlignment = ImageField(b, mOptionalHeader + 32, 4);
  mFileAlignment = ImageField(b, mOptionalHeader + 36, 4);
  mHeadersSize = ImageField(b, mOptionalHeader + 60, 4);
  // AlignImageValue rounds with a bit mask, which works only for powers of two.
  if (!PowerOfTwo(mFileAlignment) || !PowerOfTwo(mSectionAlignment) || mFileAlignment > mSectionAlignment ||
      mFileAlignment > 0x10000) {
    error = "unusual section or file alignment";
    return false;
  }
  mSectionTable = mOptionalHeader + optionalSize;
  if (sectionCount == 0 || !ImageSpanFits(mSectionTable, uint64_t(sectionCount) * kSectionHeaderSize, b.size()) ||
      mSectionTable + sectionCount * kSectionHeaderSize > mHeadersSize || mHeadersSize > b.size()) {
    error = "the section table is cut short";
    return false;
  }
  // Starts at the headers' end so that it is meaningful even when no section has file data.
  mSectionsEnd = mHeadersSize;
  for (uint32_t i = 0; i < sectionCount; ++i) {
    const size_t at = mSectionTable + i * kSectionHeaderSize;
    Section section;
    section.mName = b.substr(at, 8);
    // The name is padded with zeros to 8 bytes; one that fills all 8 has no terminator, and find
    // then returns npos, which keeps it whole.
    section.mName = section.mName.substr(0, section.mName.find('\0'));
    section.mVirtualSize = ImageField(b, at + 8, 4);
    section.mAddress = ImageField(b, at + 12, 4);
    section.mRawSize = ImageField(b, at + 16, 4);
    section.mRawPointer = ImageField(b, at + 20, 4);
    if (uint64_t(section.mAddress) + std::max(section.mVirtualSize, section.mRawSize) > kAddressLimit) {
      error = "section '" + section.mName + "' lies beyond the image's addresses";
      return false;
    }
    // A section without file data, such as one for zeroed memory, may hold any raw pointer, so
    // that pointer is neither checked nor counted.
    if (section.mRawSize != 0) {
      if (!ImageSpanFits(section.mRawPointer, section.mRawSize, b.size()) || section.mRawPointer < mHeadersSize) {
        error = "section '" + section.mName + "' lies outside the file (cut short?)";
        return false;
      }
      mSectionsEnd = std::max(mSectionsEnd, section.mRawPointer + section.mRawSize);
    }
    mSections.push_back(section);
  }
  mResourceAddress = ImageField(b, mDirectories + 8 * kResourceDirectory, 4);
  mResourceSize = ImageField(b, mDirectories + 8 * kResourceDirectory + 4, 4);
  return ReadOverlay(error);
}

// Behind the sections a program may carry its certificate table (dropped:
// the copy's bytes differ, so the signature would not hold) and a COFF
// symbol table (moved behind the new sections). Anything else there is
// data of unknown use, so the copy is refused rather than guessed at.
bool ProgramImage::ReadOverlay(std::string& error) {
  const std::string& b = mBytes;
  mCertificateOffset = mCertificateSize = 0;
  mSymbolsOffset = mSymbolsSize = 0;
  if (mDirectoryCount > kCertificateDirectory) {
    // Unlike the other directories, this one gives a file offset and not an image address, so it
    // is compared with the file directly.
    mCertificateOffset = ImageField(b, mDirectories + 8 * kCertificateDirectory, 4);
    mCertificateSize = ImageField(b, mDirectories + 8 * kCertificateDirectory + 4, 4);
    if (mCertificateSize != 0 &&
        (mCertificateOffset < mSectionsEnd || !ImageSpanFits(mCertificateOffset, mCertificateSize, b.size()))) {
      error = "the certificate table lies outside the data behind the sections";
      return false;
    }
  }
  const uint32_t symbols = ImageField(b, mFileHeader + 8, 4);
  const uint32_t symbolCount = ImageField(b, mFileHeader + 12, 4);
  if (symbols != 0) {
    // The string table follows the symbols, and its first four bytes give its size, themselves
    // included. For 3 symbols at 0x600 it starts at 0x600 + 54 = 0x636, and a size of 4 makes the
    // whole block 58 bytes.
    const uint64_t strings = uint64_t(symbols) + uint64_t(symbolCount) * kSymbolSize;
    if (symbols < mSectionsEnd || !ImageSpanFits(strings, 4, b.size()) ||
        !ImageSpanFits(strings, ImageField(b, size_t(strings), 4), b.size())) {
      error = "the symbol table lies outside the data behind the sections";
      return false;
    }
    mSymbolsOffset = symbols;
    mSymbolsSize = uint32_t(strings - symbols) + ImageField(b, size_t(strings), 4);
  }
  // Zero bytes outside both tables count as padding and are left out of the copy; a single other
  // byte refuses the program.
  for (size_t at = mSectionsEnd; at < b.size(); ++at) {
    const bool certificate = mCertificateSize != 0 && at >= mCertificateOffset && at - mCertificateOffset < mCertificateSize;
    const bool symbolTable = mSymbolsOffset != 0 && at >= mSymbolsOffset && at - mSymbolsOffset < mSymbolsSize;
    if (!certificate && !symbolTable && b[at] != 0) {
      error = "the program carries " + std::to_string(b.size() - mSectionsEnd) +
              " bytes behind its sections that are neither a certificate nor a symbol table; a copy could not keep "
              "them in place";
      return false;
    }
  }
  return true;
}

// Measures against the raw size, so an address in the part of a section that exists only in memory
// is not found. With a section at 0x2000 whose data starts at 0x600, address 0x2010 gives offset
// 0x610.
bool ProgramImage::FileOffset(uint32_t address, uint32_t size, size_t& offset) const {
  for (const Section& section : mSections) {
    if (address >= section.mAddress && ImageSpanFits(address - section.mAddress, size, section.mRawSize)) {
      offset = section.mRawPointer + (address - section.mAddress);
      return true;
    }
  }
  return false;
}

// The new resources may be longer than the old, so the section must be last both in address and in
// the file; otherwise growing it would run into a neighbour.
int ProgramImage::ReplaceableSection() const {
  int found = -1;
  for (size_t i = 0; i < mSections.size(); ++i) {
    // The directory must start exactly at the section's address. Resources that begin further
    // inside a section get a new section instead, and the old bytes stay.
    if (mResourceSize != 0 && mSections[i].mAddress == mResourceAddress) found = int(i);
  }
  if (found < 0) return -1;
  const Section& resources = mSections[size_t(found)];
  for (const Section& other : mSections) {
    if (&other == &resources) continue;
    if (other.mAddress > resources.mAddress) return -1;
    // No other section's data may reach into the bytes that are rewritten.
    if (other.mRawSize != 0 && other.mRawPointer + other.mRawSize > resources.mRawPointer) return -1;
  }
  if (resources.mRawSize == 0) return -1;
  return found;
}

uint32_t ProgramImage::NewResourceAddress() const {
  const int replaced = ReplaceableSection();
  if (replaced >= 0) return mSections[size_t(replaced)].mAddress;
  // A new section starts at the first aligned address behind all others. One at 0x3000 of size
  // 0x1234 ends at 0x4234, which gives 0x5000 for an alignment of 0x1000.
  uint32_t end = 0;
  for (const Section& section : mSections) {
    end = std::max(end, AlignImageValue(section.mAddress + std::max(section.mVirtualSize, section.mRawSize),
                                        mSectionAlignment));
  }
  return end;
}

// Works from the unchanged mBytes, so it can be called again with other resources as long as they
// are built for the same address.
bool ProgramImage::WithResources(const std::string& resources, std::string& copy, std::string& error) const {
  const int replaced = ReplaceableSection();
  const uint32_t address = NewResourceAddress();
  const uint32_t rawSize = AlignImageValue(uint32_t(resources.size()), mFileAlignment);
  uint32_t rawPointer = 0;
  size_t header = 0;
  uint32_t oldRawSize = 0;
  if (replaced >= 0) {
    header = mSectionTable + size_t(replaced) * kSectionHeaderSize;
    rawPointer = mSections[size_t(replaced)].mRawPointer;
    oldRawSize = mSections[size_t(replaced)].mRawSize;
  } else {
    header = mSectionTable + mSections.size() * kSectionHeaderSize;
    size_t firstRaw = mHeadersSize;
    for (const Section& section : mSections) {
      if (section.mRawSize != 0) firstRaw = std::min<size_t>(firstRaw, section.mRawPointer);
    }
    // The new header needs 40 bytes after the last one, before the first section data and all
    // zero. The zeros matter twice: nothing is overwritten, and the header fields not set below
    // are already blank.
    if (header + kSectionHeaderSize > firstRaw ||
        mBytes.find_first_not_of('\0', header) < header + kSectionHeaderSize) {
      error = "the headers have no room for another section";
      return false;
    }
    rawPointer = AlignImageValue(mSectionsEnd, mFileAlignment);
  }
  // Replacing cuts at the old resource data; adding cuts at the sections' end and pads up to the
  // aligned pointer. Either way what lay behind the sections is gone from the copy here.
  copy = mBytes.substr(0, std::min(rawPointer, mSectionsEnd));
  copy.resize(rawPointer, '\0');
  copy += resources;
  copy.resize(size_t(rawPointer) + rawSize, '\0');

  // The section header.
  if (replaced < 0) {
    copy.replace(header, 8, std::string(".rsrc\0\0\0", 8));
    SetImageField(copy, header + 36, 4, kResourceCharacteristics);
    SetImageField(copy, mFileHeader + 2, 2, uint32_t(mSections.size() + 1));
  }
  // The virtual size is the exact length, while the raw size is rounded up to the file alignment:
  // 0x450 bytes with alignment 0x200 take 0x600 in the file.
  SetImageField(copy, header + 8, 4, uint32_t(resources.size()));
  SetImageField(copy, header + 12, 4, address);
  SetImageField(copy, header + 16, 4, rawSize);
  SetImageField(copy, header + 20, 4, rawPointer);

  // The optional header: initialised data, image size, the directories.
  const uint32_t initialised = ImageField(copy, mOptionalHeader + 8, 4);
  // Only the difference is applied, as other sections count in this total too. Replacing 0x400 raw
  // bytes with 0x600 raises it by 0x200; an added section has oldRawSize 0.
  SetImageField(copy, mOptionalHeader + 8, 4, initialised - oldRawSize + rawSize);
  // The resource section has the highest address in both cases, so its aligned end is the end of
  // the image.
  SetImageField(copy, mOptionalHeader + 56, 4,
                AlignImageValue(address + uint32_t(resources.size()), mSectionAlignment));
  SetImageField(copy, mDirectories + 8 * kResourceDirectory, 4, address);
  SetImageField(copy, mDirectories + 8 * kResourceDirectory + 4, 4, uint32_t(resources.size()));
  if (mDirectoryCount > kCertificateDirectory) {
    SetImageField(copy, mDirectories + 8 * kCertificateDirectory, 4, 0);
    SetImageField(copy, mDirectories + 8 * kCertificateDirectory + 4, 4, 0);
  }

  // The symbol table follows the sections again.
  if (mSymbolsOffset != 0) {
    SetImageField(copy, mFileHeader + 8, 4, uint32_t(copy.size()));
    copy += mBytes.substr(mSymbolsOffset, mSymbolsSize);
  }

  uint32_t checksum = 0;
  const auto* data = reinterpret_cast<const uint8_t*>(copy.data());
  if (!ImageChecksumOffset(data, uint32_t(copy.size()), checksum)) {
    error = "the copy has no PE header";
    return false;
  }
  // The checksum covers the whole file, so it comes after every other change, the appended symbol
  // table included.
  SetImageField(copy, checksum, 4, ImageChecksum(data, uint32_t(copy.size()), checksum));
  return true;
}

}  // namespace Orvex
