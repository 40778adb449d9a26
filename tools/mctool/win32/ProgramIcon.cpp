#include "tools/mctool/win32/ProgramIcon.h"

#include <algorithm>

#include "launcher/core/win32/ProgramResourceWriter.h"

namespace Orvex {

namespace {

constexpr WORD kIconGroup = 101;
constexpr size_t kDirectorySize = 6;
constexpr size_t kFileEntrySize = 16;   // .ico: ... size, file offset
constexpr size_t kGroupEntrySize = 14;  // group: ... size, image id

unsigned Value(const std::string& bytes, size_t offset, size_t width) {
  unsigned value = 0;
  for (size_t i = 0; i < width; ++i) value |= unsigned(static_cast<unsigned char>(bytes[offset + i])) << (8 * i);
  return value;
}

void Append(std::string& out, unsigned value, size_t width) {
  for (size_t i = 0; i < width; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A module of the program's file, for reading its resources only.
class ResourceModule {
 public:
  explicit ResourceModule(const std::wstring& path)
      : mModule(::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
  ~ResourceModule() {
    if (mModule != nullptr) ::FreeLibrary(mModule);
  }
  ResourceModule(const ResourceModule&) = delete;
  ResourceModule& operator=(const ResourceModule&) = delete;
  HMODULE Get() const { return mModule; }

 private:
  HMODULE mModule;
};

BOOL CALLBACK FirstLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR found) {
  *reinterpret_cast<WORD*>(found) = language;
  return FALSE;
}

// The image ids of the program's icon group and its language.
std::vector<WORD> OldIcon(const std::wstring& program, WORD& language) {
  std::vector<WORD> ids;
  ResourceModule module(program);
  if (module.Get() == nullptr) return ids;
  ::EnumResourceLanguagesW(module.Get(), RT_GROUP_ICON, MAKEINTRESOURCEW(kIconGroup), FirstLanguage,
                           reinterpret_cast<LONG_PTR>(&language));
  HRSRC found = ::FindResourceExW(module.Get(), RT_GROUP_ICON, MAKEINTRESOURCEW(kIconGroup), language);
  HGLOBAL loaded = found != nullptr ? ::LoadResource(module.Get(), found) : nullptr;
  const void* data = loaded != nullptr ? ::LockResource(loaded) : nullptr;
  if (data == nullptr) return ids;
  const std::string group(static_cast<const char*>(data), ::SizeofResource(module.Get(), found));
  if (group.size() < kDirectorySize) return ids;
  const size_t count = Value(group, 4, 2);
  for (size_t i = 0; i < count && kDirectorySize + (i + 1) * kGroupEntrySize <= group.size(); ++i) {
    ids.push_back(WORD(Value(group, kDirectorySize + i * kGroupEntrySize + 12, 2)));
  }
  return ids;
}

}  // namespace

bool ProgramIconUpdate::Prepare(const std::wstring& program, const std::string& ico, std::string& error) {
  mImages.clear();
  mUnused.clear();
  if (ico.size() < kDirectorySize || Value(ico, 0, 2) != 0 || Value(ico, 2, 2) != 1 || Value(ico, 4, 2) == 0) {
    error = "the icon file is no icon (.ico)";
    return false;
  }
  const size_t count = Value(ico, 4, 2);
  if (kDirectorySize + count * kFileEntrySize > ico.size()) {
    error = "the icon file is cut short";
    return false;
  }
  for (size_t i = 0; i < count; ++i) {
    const size_t entry = kDirectorySize + i * kFileEntrySize;
    const size_t size = Value(ico, entry + 8, 4);
    const size_t offset = Value(ico, entry + 12, 4);
    if (size == 0 || offset > ico.size() || size > ico.size() - offset) {
      error = "the icon file is cut short";
      return false;
    }
    mImages.push_back(Image{ico.substr(entry, 8), ico.substr(offset, size), 0});
  }
  std::vector<WORD> old = OldIcon(program, mLanguage);
  // Old ids are reused first, then new ones above every old one.
  WORD next = WORD(old.empty() ? 1 : *std::max_element(old.begin(), old.end()) + 1);
  for (size_t i = 0; i < mImages.size(); ++i) mImages[i].mId = i < old.size() ? old[i] : next++;
  if (old.size() > mImages.size()) mUnused.assign(old.begin() + long(mImages.size()), old.end());
  return true;
}

bool ProgramIconUpdate::Apply(ProgramResourceWriter& writer, std::string& error) const {
  std::string group;
  Append(group, 0, 2);
  Append(group, 1, 2);
  Append(group, unsigned(mImages.size()), 2);
  for (const Image& image : mImages) {
    group += image.mEntry;
    Append(group, unsigned(image.mBytes.size()), 4);
    Append(group, image.mId, 2);
    if (!writer.Put(RT_ICON, MAKEINTRESOURCEW(image.mId), mLanguage, image.mBytes.data(), DWORD(image.mBytes.size()),
                    error)) {
      return false;
    }
  }
  for (WORD id : mUnused) {
    if (!writer.Put(RT_ICON, MAKEINTRESOURCEW(id), mLanguage, nullptr, 0, error)) return false;
  }
  return writer.Put(RT_GROUP_ICON, MAKEINTRESOURCEW(kIconGroup), mLanguage, group.data(), DWORD(group.size()), error);
}

}  // namespace Orvex
