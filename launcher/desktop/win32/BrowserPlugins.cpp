#include "launcher/desktop/win32/BrowserPlugins.h"

#include <windows.h>
#include <shlobj.h>

#include "engine/common/NamedByteBuffer.h"
#include "engine/common/Print.h"
#include "engine/common/String.h"
#include "engine/platform/Directory.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/ProgramResource.h"
#include "engine/platform/WholeFile.h"
#include "engine/platform/win32/Process.h"
#include "engine/platform/win32/RegistryKey.h"
#include "engine/platform/win32/WideText.h"
#include "engine/storage/Compression.h"
#include "launcher/core/DataDirectory.h"
#include "launcher/desktop/PluginFile.h"
#include "launcher/desktop/PluginIdentity.h"

namespace Orvex {

namespace {

struct Plugin {
  const _char* mResource;
  const _char* mFileName;
};

const Plugin kOcx = {u"ORVEXGAMEOCX", u"orvexgame.ocx"};
const Plugin kNpapi = {u"ORVEXGAMENPR", u"nporvexgame.dll"};

// The u prefix of the first literal applies to the whole joined string, which widens the narrow
// ids. All of these keys must open for the OCX to count as registered.
const _char* const kOcxKeys[] = {
    u"CLSID\\" ORVEX_OCX_CLASS_ID_1 "\\InprocServer32",
    u"CLSID\\" ORVEX_OCX_CLASS_ID_2 "\\InprocServer32",
    u"TypeLib\\" ORVEX_OCX_TYPELIB_ID "\\1.0",
};
// Relative to an open SOFTWARE key; kNpapiKeyPath names the same entry from the root of the user's
// hive.
const _char kNpapiKey[] = u"MozillaPlugins\\" ORVEX_NPAPI_PLUGIN_ID;
const _char kNpapiKeyPath[] = u"SOFTWARE\\MozillaPlugins\\" ORVEX_NPAPI_PLUGIN_ID;

// "<local application data>\\Orvex\\<file>", "" when the folder is unknown.
String InstalledPath(const Plugin& plugin) {
  wchar_t folder[MAX_PATH];
  if (FAILED(::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder))) return String();
  String path(EngineText(folder));
  path += u"\\Orvex\\";
  path += plugin.mFileName;
  return path;
}

// The carried file, decompressed; empty when the program carries none (or
// one that does not decompress).
_bool LoadCarried(const Plugin& plugin, NamedByteBuffer& carried) {
  if (!LoadProgramResource(_null, plugin.mResource, carried)) return _false;
  if (DecompressBuffer(carried)) return _true;
  PrintTraceAndError(u"[MC] Plugin resource %ls does not decompress", plugin.mResource);
  // Bytes left here would be compared with the installed file as if they were the plug-in.
  carried.Release();
  return _false;
}

_bool KeyOpens(HKEY root, StringPtr subKey) {
  RegistryKey key;
  return key.Open(root, subKey, KEY_READ);
}

_bool IsRegistered(const Plugin& plugin, _bool (*keysOpen)()) {
  NamedByteBuffer carried;
  LoadCarried(plugin, carried);
  NamedByteBuffer installed;
  const String path = InstalledPath(plugin);
  if (!path.IsEmpty()) ReadWholeFile(path, installed);
  switch (StandingOf(carried, FileExists(PluginInstallerPath()), installed)) {
    case _PLUGIN_NOTHING_TO_INSTALL:
      return _true;
    case _PLUGIN_IN_PLACE:
      return keysOpen();
    default:
      return _false;
  }
}

_bool OcxKeysOpen() {
  for (const _char* key : kOcxKeys) {
    if (!KeyOpens(HKEY_CLASSES_ROOT, key)) return _false;
  }
  return _true;
}

_bool NpapiKeyOpens() { return KeyOpens(HKEY_CURRENT_USER, kNpapiKeyPath); }

// The carried file written in place; its path, or "" when there is nothing
// to write or the write failed.
String Install(const Plugin& plugin) {
  NamedByteBuffer carried;
  // When orvexsetup.exe is present but no file is carried, the check can report a missing plug-in,
  // yet there is nothing to write, so registration ends here.
  if (!LoadCarried(plugin, carried)) return String();
  const String path = InstalledPath(plugin);
  if (path.IsEmpty() || !MakeParentDirectories(path) || !WriteWholeFile(path, carried.Data(), carried.Size())) {
    PrintTraceAndError(u"[MC] Plugin file not written: %ls", path.Str());
    return String();
  }
  return path;
}

}  // namespace

_bool OcxRegistered() { return IsRegistered(kOcx, OcxKeysOpen); }

_bool NpapiRegistered() { return IsRegistered(kNpapi, NpapiKeyOpens); }

void RegisterOcx() {
  const String path = Install(kOcx);
  if (path.IsEmpty()) return;
  // The -s keeps regsvr32 from showing message boxes, and the quotes hold a path with spaces
  // together.
  String arguments(u"-s \"");
  arguments += path;
  arguments += u"\"";
  // A bare name is the system directory's program, never one found on the
  // search path.
  const _bool started = Process::StartProgram(u"regsvr32.exe", arguments, u"");
  PrintTrace(u"[MC] Register ocx plugin %ls, %d", path.Str(), started ? 1 : 0);
}

void RegisterNpapi() {
  const String path = Install(kNpapi);
  if (path.IsEmpty()) return;
  RegistryKey software;
  if (!software.Open(HKEY_CURRENT_USER, u"SOFTWARE", KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE)) return;
  RegistryKey plugin;
  // Made only after Install has succeeded, so the entry does not name a file that was never
  // written.
  if (!plugin.Create(software.Get(), kNpapiKey, KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE)) return;
  plugin.SetString(u"Description", u"Orvex Game 1.0.0.1");
  plugin.SetString(u"ProductName", u"Orvex Game");
  plugin.SetString(u"Version", u"1.0.0.1");
  plugin.SetString(u"Vendor", u"" ORVEX_PLUGIN_COMPANY);
  plugin.SetString(u"Path", path);
  RegistryKey mimeTypes;
  mimeTypes.Create(plugin.Get(), u"MimeTypes\\" ORVEX_NPAPI_MIME_TYPE, KEY_READ);
  PrintTrace(u"[MC] Register npapi plugin %ls", path.Str());
}

void CheckBrowserPlugins() {
  if (!NpapiRegistered()) RegisterNpapi();
  if (!OcxRegistered()) RegisterOcx();
}

}  // namespace Orvex
