// The script manager reads script files through the kernel's resource
// manager when there is one, and from disk otherwise.

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/TestDirectory.h"
#include "engine/script/ScriptTestSupport.h"
#include "engine/storage/Compression.h"
#include "engine/storage/ResourceManager.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

const char kScript[] = "return 6 * 7";

}  // namespace

// Without a resource manager the file is read from disk.
TEST_F(ScriptTest, ScriptFilesFromDiskWithoutAResourceManager) {
  ASSERT_EQ(nullptr, gKernel->GetResourceManager());
  TestDirectory dir;
  dir.Put("answer.lua", kScript);
  Variable out;
  EXPECT_EQ(42, scripts.RunFile(out, P(dir.Path("answer.lua")), _SCRIPT_RESULT_CONVERT).AsInt32());
  const _long compiled = scripts.CompileFile(P(dir.Path("answer.lua")));
  ASSERT_GT(compiled, 0);
  EXPECT_EQ(42, scripts.CallFunction0(out, nullptr, compiled).AsInt32());
}

// With a resource manager, script names are resources: found in mounted
// archives (stored compressed or not), and a name only on disk is not read
// once a disk archive decides.
TEST_F(ScriptTest, ScriptFilesThroughTheResourceManager) {
  TestDirectory dir;
  dir.Put("only-on-disk.lua", "return 'disk'");
  auto* manager = new ResourceManager();
  IDataArchive* scriptsArchive = manager->CreateMemoryArchive(u"", u"lua");
  CompressionOutput packed;
  const std::string big = std::string(kScript) + "\n" + std::string(3000, '-') + "\n";
  ASSERT_TRUE(CompressBuffer(big.data(), _dword(big.size()), kCompressZip, packed));
  scriptsArchive->WriteItem(u"ui/answer", packed.Data(), packed.Size(), kZeroDigest);
  scriptsArchive->WriteItem(u"plain", "return 'plain'", 14, kZeroDigest);

  Variable out;
  EXPECT_EQ(42, scripts.RunFile(out, u"UI/Answer.lua", _SCRIPT_RESULT_CONVERT).AsInt32());
  EXPECT_EQ(u"plain", Str(scripts.RunFile(out, u"plain.lua", _SCRIPT_RESULT_CONVERT).Text()));
  const _long compiled = scripts.CompileFile(u"ui/answer.lua");
  ASSERT_GT(compiled, 0);
  EXPECT_EQ(42, scripts.CallFunction0(out, nullptr, compiled).AsInt32());

  // Absolute names still reach the file; a mounted disk archive ends the
  // lookup for relative ones.
  EXPECT_EQ(u"disk", Str(scripts.RunFile(out, P(dir.Path("only-on-disk.lua")), _SCRIPT_RESULT_CONVERT).Text()));
  ASSERT_NE(nullptr, manager->CreateDiskArchive(u"", P(dir.Path("scripts"))));
  EXPECT_EQ(_VAR_VOID, scripts.RunFile(out, u"only-on-disk.lua", _SCRIPT_RESULT_CONVERT).Type());
  EXPECT_EQ(0, scripts.CompileFile(u"missing.lua"));
  EXPECT_EQ(1u, log.error.Count(u"[RM] Load resource failed : missing.lua"));
  manager->Destroy();
}
