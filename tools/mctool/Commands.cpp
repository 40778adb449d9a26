#include "tools/mctool/Commands.h"

#include <cstdio>

#include "tools/mctool/ToolText.h"

namespace Orvex {

const std::vector<ToolCommand>& ToolCommands() {
  static const std::vector<ToolCommand> kCommands = {
      {"digest", "FILE", "print the digest text of FILE (32 hexadecimal digits)", RunDigestCommand},
      {"compress", "--zip|--7z IN OUT", "write the compressed form of IN to OUT", RunCompressCommand},
      {"decompress", "IN OUT", "write the plain data of IN to OUT (plain IN is copied)", RunDecompressCommand},
      {"fetch", "URL OUT [--range BEGIN-END] [--cookie TEXT] [--timeout MS] [--cacert FILE]",
       "download URL into OUT (written only when complete); END inclusive", RunFetchCommand},
      {"pack", "DIR ARCHIVE", "write a hash archive of every file under DIR", RunPackCommand},
      {"unpack", "ARCHIVE DIR",
       "write the items of a hash archive, zip file or memory image as files under a new DIR", RunUnpackCommand},
      {"ls", "ARCHIVE", "list the items of an archive: digest text, length, name", RunListCommand},
      {"manifest", "DIR OUT [--binary] [--package FILE]",
       "write a manifest of the files under DIR; with --package, also the files one after another into FILE and "
       "the digest of each of its 64 KiB chunks into FILE.chunks",
       RunManifestCommand},
      {"sync", "MANIFEST SOURCE DIR [--jobs N] [--timeout SECONDS] [--chunks LIST] [--dry-run] [--cacert FILE]",
       "fetch the resources of MANIFEST that DIR lacks or holds damaged from SOURCE (package URL, package file or "
       "folder), each into a file under DIR, within --timeout (default 3600 s), chunks checked by LIST or "
       "SOURCE.chunks; exit 1 names what could not come and why; --dry-run lists them",
       RunSyncCommand},
      {"verify-loader", "FILE --trust TRUST.ini [--md5 TEXT]",
       "the checks the launcher makes before it loads FILE as its loader (digest against TEXT, then signer or "
       "accepted digest by the trust settings), one line each; exit 0 only when it would load it",
       RunVerifyLoaderCommand},
      {"publish", "BUILD.exe DIR",
       "write BUILD.exe into DIR and its digest text beside it as BUILD.exe.md5, as the self-upgrade reads them",
       RunPublishCommand},
      {"publish-loader", "LOADER DIR [--compress]",
       "write LOADER into DIR (compressed as LOADER.z with --compress), the digest text of the plain loader as "
       "LOADER.md5, and an empty revocation.list unless DIR has one",
       RunPublishLoaderCommand},
      {"check-site", "URL [--trust TRUST.ini] [--server SERVER.ini] [--cacert FILE]",
       "what a player's launcher meets at the game page URL: its \"param\" elements, the server data (the request "
       "and reply keys of SERVER.ini's [server] section: url, param, altParam, statusKey, statusValue, sign as "
       "setInfoServer takes them, nameField, logoutField, serverKey, nameKey, urlKey, idKey, imKey1, imKey2 as the "
       "custom menu methods name them), the loader's download, digest, trust by TRUST.ini and revocation list; one "
       "line per check, exit 0 only when every check passes",
       RunCheckSiteCommand},
      {"brand", "IN.exe OUT.exe --skin DIR --script launcher.lua --trust TRUST.ini [--icon ICON.ico]",
       "write OUT.exe, a copy of the launcher IN.exe carrying every image of DIR (as resources named after the "
       "files in upper case), the default script and the trust settings in place of its own, and optionally the "
       "program icon; its checksum stamped again (a signature of IN is dropped: re-signing is the operator's)",
       RunBrandCommand},
  };
  return kCommands;
}

// Searches the table in order for an exact match, so "LS" does not find "ls". An unknown name
// gives nullptr, which a caller passing user input has to test.
const ToolCommand* FindToolCommand(const std::u16string& name) {
  for (const ToolCommand& command : ToolCommands()) {
    // Table names are narrow text and are converted for the comparison with the UTF-16 argument.
    if (name == ToolText(command.mName)) {
      return &command;
    }
  }
  return nullptr;
}

// Expects a message without a line end, since it adds the prefix and the newline itself.
int ToolError(int code, const std::string& message) {
  std::fprintf(stderr, "mctool: %s\n", message.c_str());
  return code;
}

// For "ls" this prints "usage: mctool ls ARCHIVE".
int ToolUsageError(const ToolCommand& command) {
  std::fprintf(stderr, "usage: mctool %s %s\n", command.mName, command.mUsage);
  return kToolUsage;
}

// Goes to standard output, unlike the two error helpers, so the help can be piped.
void PrintToolHelp() {
  std::printf("usage: mctool COMMAND ARGUMENTS\n\n");
  for (const ToolCommand& command : ToolCommands()) {
    std::printf("  mctool %s %s\n      %s\n", command.mName, command.mUsage, command.mSummary);
  }
  // --help has no entry in the table, so its line is written by hand.
  std::printf("  mctool --help\n      show this text\n\n");
  // Repeats the values of kToolOk, kToolFailed and kToolUsage as text; a change to those constants
  // needs a change here.
  std::printf("Exit status: 0 done, 1 failed (OUT is left as it was), 2 wrong arguments.\n");
}

}  // namespace Orvex
