/*
 * Brands the program file in place through one resource update. An icon is planned first, then the
 * named resources and the icon's own are put, and the commit comes last. Any failing step returns
 * false at once, before the commit; an empty mIcon leaves the icon alone.
 */
#include "tools/mctool/ToolBranding.h"

#include <windows.h>

#include "engine/platform/win32/WideText.h"
#include "launcher/core/win32/ProgramResourceWriter.h"
#include "tools/mctool/win32/ProgramIcon.h"

namespace Orvex {

bool BrandProgramFile(const std::u16string& path, const BrandContents& contents, std::string& error) {
  const std::wstring file = Wide(path.c_str());
  ProgramIconUpdate icon;
  // The old icon is read before the update opens the file.
  if (!contents.mIcon.empty() && !icon.Prepare(file, contents.mIcon, error)) return false;
  ProgramResourceWriter writer(file);
  if (!writer.IsOpen(error)) return false;
  for (const BrandResource& resource : contents.mResources) {
    if (!writer.PutOrvexResource(Wide(resource.mName.c_str()), resource.mBytes, error)) return false;
  }
  if (!contents.mIcon.empty() && !icon.Apply(writer, error)) return false;
  // The checksum is computed over the finished file, so it is stamped only after a successful
  // commit.
  return writer.Commit(error) && StampProgramChecksum(file, error);
}

}  // namespace Orvex
