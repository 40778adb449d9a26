// How the game is delivered and where the operator's pages and files are:
// methods of `_launcher` that store their settings in the launcher state
// for start-up, the stage loop, the commands and the delivery to read, and
// the few direct actions (loader file, shortcut, browser, launcher
// message, INI value, environment variable).

#include "engine/common/NamedByteBuffer.h"
#include "engine/common/Path.h"
#include "engine/common/Print.h"
#include "engine/common/IniValue.h"
#include "engine/common/TextReader.h"
#include "engine/platform/Directory.h"
#include "engine/platform/Environment.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/ProcessInfo.h"
#include "engine/platform/ProgramResource.h"
#include "engine/platform/UserFolders.h"
#include "engine/platform/WholeFile.h"
#include "engine/script/IScriptManager.h"
#include "engine/storage/Compression.h"
#include "engine/storage/CompressionFormat.h"
#include "launcher/core/DataDirectory.h"
#include "launcher/core/LauncherState.h"
#include "launcher/delivery/PreloadPack.h"
#include "launcher/desktop/QQGameBridge.h"
#include "script/launcher/LauncherDesktop.h"
#include "script/launcher/LauncherMethodTable.h"
#include "script/launcher/ScriptArguments.h"

namespace Orvex {

namespace {

// StartLoader reads this many parameters after the resource name, empty ones included.
const _dword kLoaderParameterCount = 9;
const _dword kPrefixArguments = 4;

// directory\name, as written (no case folding).
String InFolder(StringPtr folder, StringPtr name) {
  String path(folder);
  path += u"\\";
  path += name.Str();
  return path;
}

// Worked out afresh on each call from the current settings, so a change to mUseCurrentPath,
// mAppName or the current directory moves the result for later calls.
String DataDirectory() {
  const LauncherState& state = LauncherState::Get();
  return ScriptDataDirectory(state.mUseCurrentPath, state.mAppName, UserProfileFolder(), CurrentDirectory());
}

// Writes a loader file; a failure is logged and start-up goes on.
_bool WriteLoaderFile(StringPtr target, const _byte* data, _dword size) {
  if (WriteWholeFile(target, data, size)) return _true;
  PrintTrace(u"[MC] Failed to create loader file %ls", target.Str());
  return _false;
}

// Only raises a flag. Nothing is stopped here, and the call returns to the script in the normal
// way.
_dword Abort(IScriptManager& scripts, ScriptObject*) {
  LauncherState::Get().mAbort = _true;
  return scripts.Return();
}

// Only records the address. Mode 0 replaces the 2 that startLoader sets, so of the two methods the
// one called last decides.
_dword StartGame(IScriptManager& scripts, ScriptObject*) {
  LauncherState& state = LauncherState::Get();
  state.mStartURL = ScriptArguments(scripts).Text().Str();
  state.mMcType = 0;
  return scripts.Return();
}

// A starting copy of the loader from the program's resources: written when
// the file is missing (or when useNow asks for it), expanded when it is
// compressed; with useNow the written file becomes the loader.
_dword SetLoader(IScriptManager& scripts, ScriptObject*) {
  // Each read takes the next script argument, so the order of these reads is the order the script
  // must pass them in.
  ScriptArguments args(scripts);
  const String name = args.Text().Str();
  const _bool useNow = args.Bool();
  if (name.IsEmpty()) return scripts.Return();
  LauncherState& state = LauncherState::Get();
  // Only the current-path mode uses a "data" subfolder here. StartLoader writes straight into the
  // data directory in both modes.
  const String folder = state.mUseCurrentPath ? InFolder(DataDirectory(), u"data") : DataDirectory();
  // The resource is looked up by the whole name, while the file gets only what PathFileName
  // returns.
  const String target = InFolder(folder, PathFileName(name));
  // A directory of that name does not count as an existing loader. When the file is there and
  // useNow is false, nothing is written and mLoaderPath stays as it was.
  if (FileExists(target) && !DirectoryExists(target) && !useNow) return scripts.Return();
  NamedByteBuffer resource;
  if (!LoadProgramResource(_null, name, resource)) return scripts.Return();
  // The result is not looked at: if the folder could not be made, the write below fails and is
  // logged.
  if (state.mUseCurrentPath) MakeDirectory(folder);
  const _byte* data = resource.Data();
  _dword size = resource.Size();
  // Declared outside the block because data may point into it until the file is written; resource
  // must live as long for the same reason.
  CompressionOutput expanded;
  if (IsCompressedData(data, size)) {
    if (!DecompressBuffer(data, size, expanded)) return scripts.Return();  // logged by the decompression
    // When the decompression has put nothing in place of the input, data and size go on describing
    // the resource's own bytes.
    if (expanded.Replaced()) {
      data = expanded.Data();
      size = expanded.Size();
    }
  }
  // The path changes only after a successful write, so a failure leaves the earlier loader setting
  // in force.
  if (WriteLoaderFile(target, data, size) && useNow) state.mLoaderPath = target;
  return scripts.Return();
}

// Loader mode: the resource as the loader file (written as it is), and the
// parameters handed to the loader.
_dword StartLoader(IScriptManager& scripts, ScriptObject*) {
  ScriptArguments args(scripts);
  const String name = args.Text().Str();
  if (name.IsEmpty()) return scripts.Return();
  LauncherState& state = LauncherState::Get();
  // Set after the check for an empty name, so such a call leaves the mode alone.
  state.mMcType = 2;
  const String target = InFolder(DataDirectory(), PathFileName(name));
  NamedByteBuffer resource;
  if (LoadProgramResource(_null, name, resource)) WriteLoaderFile(target, resource.Data(), resource.Size());
  // Set even when the resource is missing or the write failed, so a loader file already at that
  // path can still be used. SetLoader, in contrast, needs a successful write.
  state.mLoaderPath = target;
  for (_dword i = 0; i < kLoaderParameterCount; ++i) {
    const StringPtr parameter = args.Text();
    // Empty parameters are dropped and later ones move up: "a", "", "b" is stored as "a", "b". The
    // list is not cleared first, so a second call adds to it.
    if (!parameter.IsEmpty()) state.mLoaderParams.Add(String(parameter));
  }
  return scripts.Return();
}

// The desktop shortcut named after the file-name part of name (appName when
// empty), working in the data directory.
_dword CreateShortcut(IScriptManager& scripts, ScriptObject*) {
  const StringPtr name = ScriptArguments(scripts).Text();
  LauncherState& state = LauncherState::Get();
  state.mShortcutWanted = _true;
  // The desktop strips directory and extension, for every shortcut alike.
  const String base = name.IsEmpty() ? String(state.mAppName) : String(name);
  LauncherDesktop* desktop = InstalledLauncherDesktop();
  if (desktop != _null && !base.IsEmpty()) desktop->CreateDesktopShortcut(base, DataDirectory());
  return scripts.Return();
}

_dword Browse(IScriptManager& scripts, ScriptObject*) {
  const StringPtr url = ScriptArguments(scripts).Text();
  LauncherDesktop* desktop = InstalledLauncherDesktop();
  if (!url.IsEmpty() && desktop != _null) desktop->Browse(url);
  return scripts.Return();
}

_dword SendMsg(IScriptManager& scripts, ScriptObject*) {
  ScriptArguments args(scripts);
  // The three reads must stay separate statements in this order, since the middle argument is read
  // as a 16-bit value and the others as 32-bit ones.
  const _dword message = args.Dword();
  const _word first = args.Word();
  const _dword second = args.Dword();
  LauncherDesktop* desktop = InstalledLauncherDesktop();
  if (desktop != _null) desktop->SendLauncherMessage(message, first, second);
  return scripts.Return();
}

_dword CleanCache(IScriptManager& scripts, ScriptObject*) {
  LauncherDesktop* desktop = InstalledLauncherDesktop();
  if (desktop != _null) desktop->AskToCleanCache();
  return scripts.Return();
}

_dword SetCleanCachePrompt(IScriptManager& scripts, ScriptObject*) {
  ScriptArguments args(scripts);
  LauncherState& state = LauncherState::Get();
  // The caption comes first, then the question. Both are overwritten, so an empty text clears the
  // earlier one, unlike in setPrompts.
  state.mPromptCaption = args.Text().Str();
  state.mCleanCachePrompt = args.Text().Str();
  return scripts.Return();
}

// An empty text means "keep what is there", so a field stored this way cannot be cleared from the
// script.
void StoreIfGiven(String& field, StringPtr text) {
  if (!text.IsEmpty()) field = text.Str();
}

_dword SetPrompts(IScriptManager& scripts, ScriptObject*) {
  ScriptArguments args(scripts);
  LauncherState& state = LauncherState::Get();
  // The position decides which prompt is meant, so a script passes "" to skip one: "", "Chat"
  // changes only mIMTitle.
  StoreIfGiven(state.mExitPrompt, args.Text());
  StoreIfGiven(state.mIMTitle, args.Text());
  StoreIfGiven(state.mBossKeyPrompt, args.Text());
  StoreIfGiven(state.mSameServerPrompt, args.Text());
  return scripts.Return();
}

_dword GetIniValue(IScriptManager& scripts, ScriptObject*) {
  ScriptArguments args(scripts);
  const String file = args.Text().Str();
  const String section = args.Text().Str();
  const String key = args.Text().Str();
  TextReader reader;
  String value;
  // An unreadable file and a missing key both give "", so the script cannot tell them apart. The
  // reset drops anything a failed lookup may have left in value.
  if (!ReadWholeFile(file, reader) || !IniValue(reader, section, key, value)) value = String();
  return scripts.ReturnString(value.Str());
}

// Connects the QQGame platform client; true on success.
_dword CreateTencentClientMethod(IScriptManager& scripts, ScriptObject*) {
  return scripts.ReturnBool(CreateTencentClient(ScriptArguments(scripts).Text()));
}

// The folder's loader and packs into the game's install directory.
_dword InstallPreloadPackMethod(IScriptManager& scripts, ScriptObject*) {
  const String folder = ScriptArguments(scripts).Text().Str();
  const LauncherState& state = LauncherState::Get();
  // Built on the startup directory, not on the current one that DataDirectory uses, so a later
  // change of the current directory does not move the install target.
  const String directory =
      GameInstallDirectory(state.mUseCurrentPath, state.mAppName, UserProfileFolder(), state.mStartupDirectory);
  return scripts.ReturnBool(InstallPreloadPack(folder, directory, state.mAppName));
}

_dword SetEnvironment(IScriptManager& scripts, ScriptObject*) {
  ScriptArguments args(scripts);
  const String name = args.Text().Str();
  const String value = args.Text().Str();
  // Only the name is checked; an empty value is passed on as it is.
  if (!name.IsEmpty()) SetEnvironmentText(name, value);
  return scripts.Return();
}

// Adds up to four prefixes per call behind those already stored, so a script can call again for a
// longer list. Empty arguments are skipped, and duplicates are kept.
void AppendPrefixes(IScriptManager& scripts, Array<String>& prefixes) {
  ScriptArguments args(scripts);
  for (_dword i = 0; i < kPrefixArguments; ++i) {
    const StringPtr prefix = args.Text();
    if (!prefix.IsEmpty()) prefixes.Add(String(prefix));
  }
}

_dword SetFrameURLs(IScriptManager& scripts, ScriptObject*) {
  AppendPrefixes(scripts, LauncherState::Get().mFrameURLs);
  return scripts.Return();
}

_dword SetQuietURLs(IScriptManager& scripts, ScriptObject*) {
  AppendPrefixes(scripts, LauncherState::Get().mQuietURLs);
  return scripts.Return();
}

// The field is a template argument, so each use becomes a plain function of its own that fits the
// method table. An empty text leaves the field unchanged.
template <String LauncherState::*Field>
_dword StoreGivenText(IScriptManager& scripts, ScriptObject*) {
  StoreIfGiven(LauncherState::Get().*Field, ScriptArguments(scripts).Text());
  return scripts.Return();
}

// Works like StoreGivenText but overwrites without a check, so an empty text clears the field.
template <String LauncherState::*Field>
_dword StoreText(IScriptManager& scripts, ScriptObject*) {
  LauncherState::Get().*Field = ScriptArguments(scripts).Text().Str();
  return scripts.Return();
}

_dword SetInfoServer(IScriptManager& scripts, ScriptObject*) {
  ScriptArguments args(scripts);
  InfoServerSettings& server = LauncherState::Get().mInfoServer;
  // The order of this list is the script's argument order; moving an entry would store texts in
  // the wrong fields. All six are overwritten, empty ones included.
  for (String* field : {&server.mUrlTemplate, &server.mParameterName, &server.mAlternativeParameterName,
                        &server.mStatusKey, &server.mStatusValue, &server.mSignatureTemplate}) {
    *field = args.Text().Str();
  }
  return scripts.Return();
}

_dword CheckMC(IScriptManager& scripts, ScriptObject*) {
  ScriptArguments args(scripts);
  LauncherState& state = LauncherState::Get();
  // Both addresses are only stored, the upgrade address first and its MD5 address second; nothing
  // is fetched here.
  state.mUpgradeURL = args.Text().Str();
  state.mUpgradeMD5URL = args.Text().Str();
  return scripts.Return();
}

// Copy (1) and delete (2) start modes, with the path trimmed of blanks.
template <_long Mode>
_dword SetStartMode(IScriptManager& scripts, ScriptObject*) {
  LauncherState& state = LauncherState::Get();
  // Both modes share these two fields, so a later copyTo or deleteFile call replaces an earlier
  // one. The mode is set even when the path is empty.
  state.mStartMode = Mode;
  state.mStartPath = ScriptArguments(scripts).Text().Str();
  state.mStartPath.Trim(u" \t");
  return scripts.Return();
}

_dword GetMACAddress(IScriptManager& scripts, ScriptObject*) {
  LauncherDesktop* desktop = InstalledLauncherDesktop();
  const String address = desktop != _null ? desktop->HardwareAddress() : String();
  return scripts.ReturnString(address.Str());
}

// The hall program is fetched only where its registry key is missing.
_dword Download(IScriptManager& scripts, ScriptObject*) {
  ScriptArguments args(scripts);
  const String url = args.Text().Str();
  const String arguments = args.Text().Str();
  const String subKey = args.Text().Str();
  LauncherDesktop* desktop = InstalledLauncherDesktop();
  // An existing key leaves earlier hall settings untouched. Without a desktop the key cannot be
  // checked, and the address is stored as if it were missing.
  if (desktop != _null && desktop->UserKeyExists(subKey)) return scripts.Return();
  LauncherState& state = LauncherState::Get();
  state.mHallURL = url;
  state.mHallArgs = arguments;
  return scripts.Return();
}

// Maps script names to functions. The null pair marks the end of the table and must stay last, so
// new methods go above it.
const NamedMethod kDeliveryMethods[] = {
    {"abort", Abort},
    {"startGame", StartGame},
    {"setLoader", SetLoader},
    {"startLoader", StartLoader},
    {"createShortcut", CreateShortcut},
    {"browse", Browse},
    {"sendMsg", SendMsg},
    {"cleanCache", CleanCache},
    {"setCleanCachePrompt", SetCleanCachePrompt},
    {"setPrompts", SetPrompts},
    {"getIniValue", GetIniValue},
    {"createTencentClient", CreateTencentClientMethod},
    {"installPreloadPack", InstallPreloadPackMethod},
    {"setEnvironment", SetEnvironment},
    {"setFrameURLs", SetFrameURLs},
    {"setExitURL", StoreGivenText<&LauncherState::mExitURL>},
    {"setLogoffURL", StoreGivenText<&LauncherState::mLogoffURL>},
    {"setKickFunc", StoreGivenText<&LauncherState::mKickFunc>},
    {"setQuietURLs", SetQuietURLs},
    {"setupPlugin", StoreText<&LauncherState::mPluginSetupURL>},
    {"setInfoServer", SetInfoServer},
    {"checkMC", CheckMC},
    {"copyTo", SetStartMode<1>},
    {"deleteFile", SetStartMode<2>},
    {"getMACAddress", GetMACAddress},
    {"reportChannel", StoreText<&LauncherState::mReportURL>},
    {"download", Download},
    {_null, _null},
};

}  // namespace

// The one way into this file's methods from outside, since the table and the functions have
// internal linkage.
ScriptFunction FindDeliveryMethod(const _chara* name) { return FindMethod(kDeliveryMethods, name); }

}  // namespace Orvex
