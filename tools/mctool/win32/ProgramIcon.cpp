/*
 * Replaces a program's icon in two phases: Prepare parses the new images, reads the old group and
 * plans the change, and Apply hands the plan to a resource writer. mUpdate and mLanguage carry the
 * result from one to the other, so Prepare must succeed before Apply runs. The program is loaded
 * as data only while the old group is read, and is released again before Prepare returns.
 */
#include "tools/mctool/win32/ProgramIcon.h"

#include "launcher/core/win32/ProgramResourceWriter.h"

namespace Orvex {

namespace {

constexpr WORD kIconGroup = 101;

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

// Stores the first language through found; returning FALSE then ends the enumeration.
BOOL CALLBACK FirstLanguage(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR found) {
  *reinterpret_cast<WORD*>(found) = language;
  return FALSE;
}

// The program's icon group resource and its language.
std::string OldGroup(const std::wstring& program, WORD& language) {
  ResourceModule module(program);
  if (module.Get() == nullptr) return std::string();
  ::EnumResourceLanguagesW(module.Get(), RT_GROUP_ICON, MAKEINTRESOURCEW(kIconGroup), FirstLanguage,
                           reinterpret_cast<LONG_PTR>(&language));
  // When the program has no such group, the callback never ran and language is unchanged; this
  // lookup then finds nothing and the result is empty.
  HRSRC found = ::FindResourceExW(module.Get(), RT_GROUP_ICON, MAKEINTRESOURCEW(kIconGroup), language);
  HGLOBAL loaded = found != nullptr ? ::LoadResource(module.Get(), found) : nullptr;
  const void* data = loaded != nullptr ? ::LockResource(loaded) : nullptr;
  if (data == nullptr) return std::string();
  // Copied into a string because the resource's memory goes away with module at the end of the
  // function.
  return std::string(static_cast<const char*>(data), ::SizeofResource(module.Get(), found));
}

}  // namespace

bool ProgramIconUpdate::Prepare(const std::wstring& program, const std::string& ico, std::string& error) {
  std::vector<IconImage> images;
  if (!ReadIconFile(ico, images, error)) return false;
  // OldGroup also sets mLanguage, which Apply passes with each resource it puts.
  mUpdate = PlanIconGroup(images, IconGroupIds(OldGroup(program, mLanguage)));
  return true;
}

bool ProgramIconUpdate::Apply(ProgramResourceWriter& writer, std::string& error) const {
  for (const auto& image : mUpdate.mImages) {
    if (!writer.Put(RT_ICON, MAKEINTRESOURCEW(image.first), mLanguage, image.second.data(),
                    DWORD(image.second.size()), error)) {
      return false;
    }
  }
  // Null data with size 0 stands for removal here.
  for (WORD id : mUpdate.mUnused) {
    if (!writer.Put(RT_ICON, MAKEINTRESOURCEW(id), mLanguage, nullptr, 0, error)) return false;
  }
  return writer.Put(RT_GROUP_ICON, MAKEINTRESOURCEW(kIconGroup), mLanguage, mUpdate.mGroup.data(),
                    DWORD(mUpdate.mGroup.size()), error);
}

}  // namespace Orvex
