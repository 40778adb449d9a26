// An operator's branded copy of the launcher, made by `mctool brand` from
// the build: it shows the operator's skin, runs the operator's default
// script instead of the carried one, and keeps to the operator's trust
// settings, which here refuse the sample loader's signer. A copy made by
// the native build's resource writer runs the same way and carries the
// same resources.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>

#include "engine/platform/win32/ProcessStart.h"
#include "launcher/delivery/win32/GameDeliveryRun.h"
#include "tools/mctool/pe/ProgramBranding.h"
#include "tools/mctool/pe/ProgramImage.h"
#include "tools/mctool/pe/ResourceTree.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

// The skin's title-bar colour (0xRRGGBB), one no other image of the launcher has.
const _dword kBrandColour = 0x7a1fa2;
const char kBrandSupport[] = "brand-support@example.test";

// A solid 24-bit BMP picture of the colour.
void WriteSolidBitmap(const std::filesystem::path& file, int width, int height, _dword rgb) {
  const int stride = (width * 3 + 3) & ~3;
  BITMAPFILEHEADER head = {};
  BITMAPINFOHEADER info = {};
  head.bfType = 0x4D42;
  head.bfOffBits = sizeof(head) + sizeof(info);
  head.bfSize = head.bfOffBits + DWORD(stride * height);
  info.biSize = sizeof(info);
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  std::string row(size_t(stride), '\0');
  for (int x = 0; x < width; ++x) {
    row[size_t(x) * 3] = char(rgb & 0xFF);
    row[size_t(x) * 3 + 1] = char((rgb >> 8) & 0xFF);
    row[size_t(x) * 3 + 2] = char((rgb >> 16) & 0xFF);
  }
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(&head), sizeof(head));
  out.write(reinterpret_cast<const char*>(&info), sizeof(info));
  for (int y = 0; y < height; ++y) out.write(row.data(), std::streamsize(row.size()));
}

// Runs a console program to its end; its exit code, or -1.
long RunToEnd(std::wstring commandLine) {
  ProcessStart start;
  start.flags = CREATE_NO_WINDOW;
  PROCESS_INFORMATION process = {};
  if (!start.Run(commandLine, process)) return -1;
  DWORD code = DWORD(-1);
  if (::WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0) ::GetExitCodeProcess(process.hProcess, &code);
  ::CloseHandle(process.hThread);
  ::CloseHandle(process.hProcess);
  return long(code);
}

std::string FileBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::u16string Ascii(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Every resource of a program file read by the resource writer's reader:
// type, name, language (names as text) and its bytes.
using ResourceList = std::map<std::tuple<std::u16string, std::u16string, int>, std::string>;
ResourceList Resources(const std::wstring& program) {
  ResourceList list;
  ProgramImage image;
  ResourceTree tree;
  std::string error;
  EXPECT_TRUE(image.Read(FileBytes(program), error) && tree.Read(image, error)) << error;
  const auto text = [](const ResourceKey& key) { return key.mIsName ? key.mName : u"#" + Ascii(std::to_string(key.mId)); };
  for (const auto& type : tree.All()) {
    for (const auto& name : type.second) {
      for (const auto& language : name.second) {
        list[{text(type.first), text(name.first), language.first.mId}] = language.second.mBytes;
      }
    }
  }
  return list;
}

class BrandedCopyProgram : public GameDeliveryProgram {
 protected:
  // The operator's kit: a skin folder, a default script and trust settings
  // that accept another publisher only.
  void MakeKit() {
    const std::filesystem::path kit = folder / "kit";
    std::filesystem::create_directories(kit / "skin");
    WriteSolidBitmap(kit / "skin" / "brand_l.bmp", 8, 30, kBrandColour);
    WriteSolidBitmap(kit / "skin" / "brand_m.bmp", 16, 30, kBrandColour);
    WriteSolidBitmap(kit / "skin" / "brand_r.bmp", 8, 30, kBrandColour);
    std::ofstream(kit / "launcher.lua", std::ios::binary)
        << "print('branded copy runs its own script')\n"
        << "_launcher.title = 'Branded Game'\n"
        << "_launcher.appName = '" << Narrow(appName) << "'\n"
        << "_launcher:setCustomTitleBarBackground('brand_l.bmp', 'brand_m.bmp', 'brand_r.bmp')\n"
        << "_launcher:setLoader('tavrine.lod', false)\n"
        << "_launcher:setQuietURLs('" << Narrow(site) << "/game/', '', '', '')\n"
        << "_launcher:startGame(_launcher.cmd:match('^[^ ]*'))\n";
    std::ofstream(kit / "trust.ini", std::ios::binary)
        << "[trust]\r\npublisher1=Orvex Other Publisher\r\nsupport=" << kBrandSupport << "\r\n";
  }

  // The kit branded into a copy of the build by `mctool brand`.
  std::wstring Brand() {
    MakeKit();
    const std::filesystem::path kit = folder / "kit";
    const std::filesystem::path branded = folder / "branded.exe";
    const long code = RunToEnd(L"\"" + BuildPath(ORVEX_BINARY_DIR "/mctool.exe") + L"\" brand \"" +
                               BuildPath(ORVEX_BINARY_DIR "/micro-client.exe") + L"\" \"" + branded.wstring() +
                               L"\" --skin \"" + (kit / "skin").wstring() + L"\" --script \"" +
                               (kit / "launcher.lua").wstring() + L"\" --trust \"" + (kit / "trust.ini").wstring() +
                               L"\"");
    EXPECT_EQ(code, 0) << "mctool brand failed";
    return branded.wstring();
  }

  // The kit branded into a copy of the build by the native build's
  // resource writer, as the native mctool brand does.
  std::wstring BrandNatively() {
    const std::filesystem::path kit = folder / "kit";
    BrandContents contents;
    for (const char* image : {"brand_l.bmp", "brand_m.bmp", "brand_r.bmp"}) {
      std::u16string name = Ascii(image);
      for (char16_t& c : name) c = c >= u'a' && c <= u'z' ? char16_t(c - 32) : c;
      contents.mResources.push_back({name, FileBytes(kit / "skin" / image)});
    }
    contents.mResources.push_back({u"LAUNCHER.LUA", FileBytes(kit / "launcher.lua")});
    contents.mResources.push_back({u"TRUST.INI", FileBytes(kit / "trust.ini")});
    BrandedProgram branded;
    std::string error;
    EXPECT_TRUE(BrandProgramImage(FileBytes(BuildPath(ORVEX_BINARY_DIR "/micro-client.exe")), contents, branded,
                                  error))
        << error;
    const std::filesystem::path copy = folder / "branded-natively.exe";
    std::ofstream(copy, std::ios::binary).write(branded.mBytes.data(), std::streamsize(branded.mBytes.size()));
    return copy.wstring();
  }
};

}  // namespace

TEST_F(BrandedCopyProgram, ShowsItsSkinRunsItsScriptAndRefusesTheLoaderItsTrustRefuses) {
  const std::wstring program = Brand();
  ASSERT_TRUE(std::filesystem::exists(program));
  LauncherRun run(Start(program, L"loader=signed"), folder.wstring());
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForLine(L"branded copy runs its own script")) << run.Tail();
  const std::wstring refusal =
      L"Invalid signature of loader, contact " + Wide(kBrandSupport);
  ASSERT_TRUE(run.WaitForLine(L"[MC] Loading screen shows: " + refusal, 90)) << run.Tail();
  EXPECT_EQ(run.Count(L"[MC] Loader created the game"), 0u);
  EXPECT_FALSE(std::filesystem::exists(journal)) << "the refused loader was called";
  // The carried script did not run: it would have built the launcher window.
  EXPECT_EQ(run.Count(L"[MC] Add page at: "), 0u);

  HWND main = run.FindWindow(kMainClass, true);
  ASSERT_NE(main, nullptr) << run.Tail();
  HWND game = FindGameWindow(main);
  ASSERT_NE(game, nullptr) << run.Tail();
  ::Sleep(300);
  // The title bar above the game window wears the operator's colour.
  const Picture window = Capture(main);
  RECT mainRect, gameRect;
  ASSERT_TRUE(::GetWindowRect(main, &mainRect) && ::GetWindowRect(game, &gameRect));
  const int barHeight = gameRect.top - mainRect.top;
  ASSERT_GT(barHeight, 10);
  size_t branded = 0;
  for (int y = 0; y < barHeight; ++y) {
    for (int x = 0; x < window.mWidth; ++x) branded += window.At(x, y) == kBrandColour ? 1 : 0;
  }
  EXPECT_GT(branded, size_t(window.mWidth) * size_t(barHeight) / 4) << "the title bar does not show the skin";
  // The game window shows the loading screen with the refusal, not a frame.
  const Picture screen = Capture(game);
  ASSERT_GT(screen.mWidth, 10);
  EXPECT_EQ(screen.At(2, 2), 0x111111u);
  EXPECT_EQ(SampleBandPixels(screen), 0u);
  Finish(run);
}

TEST_F(BrandedCopyProgram, CopyOfTheNativeWriterRunsAndCarriesWhatTheSystemWriterPuts) {
  const std::wstring bySystem = Brand();
  const std::wstring natively = BrandNatively();
  const ResourceList system = Resources(bySystem);
  EXPECT_FALSE(system.empty());
  EXPECT_TRUE(system == Resources(natively)) << "the two writers' copies carry different resources";

  // The copy passes its own start-up check, finds its script and trust
  // settings by name and runs them.
  LauncherRun run(Start(natively, L"loader=signed"), folder.wstring());
  ASSERT_TRUE(run.Started());
  ASSERT_TRUE(run.WaitForLine(L"branded copy runs its own script")) << run.Tail();
  ASSERT_TRUE(run.WaitForLine(L"[MC] Loading screen shows: Invalid signature of loader, contact " +
                              Wide(kBrandSupport), 90))
      << run.Tail();
  EXPECT_EQ(run.Count(L"[MC] Add page at: "), 0u);
  Finish(run);
}
