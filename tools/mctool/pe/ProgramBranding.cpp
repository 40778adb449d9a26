/*
 * Puts named data and, when given, an icon into a program's resources, working wholly in memory.
 * The program is parsed first, its resource tree is read through that parsed image and changed,
 * and the tree is then laid out again and written into a copy. The first step that fails ends the
 * run, with its reason in the caller's error string.
 */
#include "tools/mctool/pe/ProgramBranding.h"

#include "tools/mctool/pe/IconGroup.h"
#include "tools/mctool/pe/ProgramImage.h"
#include "tools/mctool/pe/ResourceTree.h"

namespace Orvex {

namespace {

constexpr uint16_t kIcon = 3;
constexpr uint16_t kIconGroup = 14;
constexpr uint16_t kProgramIcon = 101;
constexpr uint16_t kNeutralLanguage = 0;

bool PutIcon(const std::string& ico, ResourceTree& tree, std::string& error) {
  std::vector<IconImage> images;
  if (!ReadIconFile(ico, images, error)) return false;
  const ResourceKey icon = ResourceKey::Id(kIcon);
  const ResourceKey group = ResourceKey::Id(kIconGroup);
  const ResourceKey program = ResourceKey::Id(kProgramIcon);
  // The group keeps its first language, as the system enumerates them.
  uint16_t language = kNeutralLanguage;
  std::string old;
  // A name in the tree holds at least one language, because Put adds one and Remove drops emptied
  // names, so begin() can be dereferenced.
  if (const ResourceTree::Languages* languages = tree.Find(group, program)) {
    language = languages->begin()->first.mId;
    old = languages->begin()->second.mBytes;
  }
  const IconGroupUpdate update = PlanIconGroup(images, IconGroupIds(old));
  for (const auto& image : update.mImages) tree.Put(icon, ResourceKey::Id(image.first), language, image.second);
  for (uint16_t id : update.mUnused) tree.Remove(icon, ResourceKey::Id(id), language);
  tree.Put(group, program, language, update.mGroup);
  return true;
}

}  // namespace

bool BrandProgramImage(const std::string& program, const BrandContents& contents, BrandedProgram& branded,
                       std::string& error) {
  ProgramImage image;
  ResourceTree tree;
  if (!image.Read(program, error) || !tree.Read(image, error)) return false;
  for (const BrandResource& resource : contents.mResources) {
    tree.Put(ResourceKey::Named(u"ORVEXRES"), ResourceKey::Named(resource.mName), kNeutralLanguage, resource.mBytes);
  }
  if (!contents.mIcon.empty() && !PutIcon(contents.mIcon, tree, error)) return false;
  branded.mSignatureDropped = image.HasCertificate();
  // Data entries hold image addresses, so the tree must be built for the address where
  // WithResources will place it.
  return image.WithResources(tree.Build(image.NewResourceAddress()), branded.mBytes, error);
}

}  // namespace Orvex
