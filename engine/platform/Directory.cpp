/*
 * Builds, removes and lists directory trees out of the single-level operations of FileSystem and
 * DirectoryListing. Creation works from the outermost prefix inwards, while removal empties a
 * directory before deleting it. The recursive steps check for links first, so neither the deletion
 * nor the file walk passes through one. Nothing is kept between calls, and each recursion level
 * holds its own entry list.
 */
#include "engine/platform/Directory.h"

#include "engine/common/String.h"
#include "engine/platform/DirectoryListing.h"
#include "engine/platform/FileSystem.h"

namespace Orvex {

namespace {

_bool IsSeparator(_char c) { return c == u'\\' || c == u'/'; }

// Another process may create the same directory at the same moment: what
// counts is that it exists afterwards.
_bool EnsureDirectory(StringPtr path) {
  return DirectoryExists(path) || CreateSingleDirectory(path) || DirectoryExists(path);
}

// The text without its trailing separators.
String TrimmedDirectory(StringPtr directory) {
  const _char* text = directory.Str();
  _dword length = directory.Length();
  while (length > 0 && IsSeparator(text[length - 1])) --length;
  return String(text, length);
}

// Always inserts a separator, so callers pass a directory already trimmed of trailing ones.
String Child(const String& directory, const String& name) {
  String child = String::Concat(directory.Str(), directory.Length(), u"\\", 1);
  child += name;
  return child;
}

// The two texts grow in step: directory is the path to read, relative the name to report. Starting
// at "d:\\data", the file a.txt in sub is read under "d:\\data\\sub" and reported as "sub\\a.txt".
_dword WalkFiles(const String& directory, const String& relative, _bool recursive, EnumerateCallback callback,
                 void* argument, void* userData) {
  Array<DirectoryEntry> entries;
  // A subdirectory that cannot be read adds 0 and the walk goes on with its siblings.
  if (!ListDirectory(directory, entries)) return 0;
  _dword count = 0;
  for (const DirectoryEntry& entry : entries) {
    if (entry.mDirectory) continue;
    // A null callback is allowed and makes the walk a pure count.
    if (callback != _null) callback(relative.IsEmpty() ? entry.mName : Child(relative, entry.mName), argument, userData);
    ++count;
  }
  if (!recursive) return count;
  for (const DirectoryEntry& entry : entries) {
    if (!entry.mDirectory || entry.mLink) continue;
    count += WalkFiles(Child(directory, entry.mName), relative.IsEmpty() ? entry.mName : Child(relative, entry.mName),
                       _true, callback, argument, userData);
  }
  return count;
}

}  // namespace

_bool MakeDirectory(StringPtr path) {
  const _char* text = path.Str();
  const _dword length = path.Length();
  if (length == 0) return _false;
  if (text[length - 1] == u':') return _true;
  if (DirectoryExists(path)) return _true;
  // "\\\\server\\share": the separators after "\\", the server and the share.
  _dword networkSeparators = IsSeparator(text[0]) && IsSeparator(text[1]) ? 3 : 0;
  String prefix;
  // Starting at 1 keeps a leading separator from giving an empty prefix. For "d:\\a\\b" the
  // separator at 2 follows the colon and is skipped, the one at 4 creates "d:\\a", and the final
  // call creates the full path.
  for (_dword i = 1; i < length; ++i) {
    if (!IsSeparator(text[i]) || text[i - 1] == u':') continue;
    if (networkSeparators > 0) {
      --networkSeparators;
      continue;
    }
    prefix.Assign(text, i);
    if (!EnsureDirectory(prefix)) return _false;
  }
  // With a trailing separator the loop has already made the directory, so the existence check
  // turns a refused creation into success.
  return CreateSingleDirectory(path) || DirectoryExists(path);
}

_bool MakeParentDirectories(StringPtr path) {
  const _char* text = path.Str();
  // Stays 0 both without a separator and with one only at the very start; neither leaves anything
  // to create. For "save\\slot\\a.bin" it ends at 9, giving "save\\slot".
  _dword last = 0;
  for (_dword i = 0; text[i] != 0; ++i) {
    if (IsSeparator(text[i])) last = i;
  }
  return last == 0 || MakeDirectory(String(text, last));
}

_bool RemoveDirectoryTree(StringPtr path) {
  if (path.IsEmpty() || !DirectoryExists(path)) return _false;
  // Must come before the listing, which would otherwise delete the files behind the link.
  if (IsDirectoryLink(path)) return RemoveSingleDirectory(path);
  const String directory = TrimmedDirectory(path);
  Array<DirectoryEntry> entries;
  // Failures here and in the loop are not returned: whatever is left inside makes the final
  // removal fail.
  ListDirectory(directory.IsEmpty() ? String(path) : directory, entries);
  for (const DirectoryEntry& entry : entries) {
    const String child = Child(directory, entry.mName);
    if (entry.mDirectory && entry.mLink) {
      // Windows refuses to remove a directory marked read-only, so the attributes go first.
      SetNormalAttributes(child);
      RemoveSingleDirectory(child);
    } else if (entry.mDirectory) {
      RemoveDirectoryTree(child);
    } else {
      RemoveFile(child);
    }
  }
  SetNormalAttributes(path);
  return RemoveSingleDirectory(path);
}

_dword EnumerateFiles(StringPtr directory, _bool recursive, EnumerateCallback callback, void* argument,
                      void* userData) {
  const String start = TrimmedDirectory(directory);
  if (start.IsEmpty()) return 0;
  return WalkFiles(start, String(), recursive, callback, argument, userData);
}

_dword EnumerateDirectories(StringPtr directory, EnumerateCallback callback, void* argument, void* userData) {
  const String start = TrimmedDirectory(directory);
  if (start.IsEmpty()) return 0;
  Array<DirectoryEntry> entries;
  if (!ListDirectory(start, entries)) return 0;
  _dword count = 0;
  // Unlike the recursive walk, this counts links to directories too, since nothing is entered.
  for (const DirectoryEntry& entry : entries) {
    if (!entry.mDirectory) continue;
    if (callback != _null) callback(entry.mName, argument, userData);
    ++count;
  }
  return count;
}

}  // namespace Orvex
