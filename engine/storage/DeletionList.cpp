/*
 * Loads and stores the set of deleted names as a text file in the archive's directory. Reading
 * merges into the caller's set, and writing replaces the whole file.
 */
#include "engine/storage/DeletionList.h"

#include "engine/common/ByteBuffer.h"
#include "engine/common/TextReader.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/WholeFile.h"

namespace Orvex {

namespace {

const _byte kByteOrderMark[2] = {0xFF, 0xFE};

String ListPath(StringPtr directory) { return String(directory) + u"\\" + kDeletionListName; }

}  // namespace

void ReadDeletionList(StringPtr directory, Hash<String, _byte>& names) {
  TextReader reader;
  if (!ReadWholeFile(ListPath(directory), reader)) return;
  reader.SetSeparators(u"\r\n");
  for (String name; reader.ReadLine(name);) {
    // A name already in the set, or listed twice, is inserted once.
    if (names.Find(name) == _null) names.Insert(name);
  }
}

_bool WriteDeletionList(StringPtr directory, const Hash<String, _byte>& names) {
  const String path = ListPath(directory);
  // With no names, a list that is already absent counts as success.
  if (names.Count() == 0) return !FileExists(path) || RemoveFile(path);
  ByteBuffer text;
  _bool ok = text.Write(kByteOrderMark, sizeof(kByteOrderMark));
  for (const auto* entry = names.Head(); ok && entry != _null; entry = entry->Next()) {
    ok = text.WriteText(entry->mKey.Str(), entry->mKey.Length()) && text.WriteText(u"\n", 1);
  }
  const String temporary = path + u".tmp";
  // The old list stays in place until the move, so a failure at an earlier step leaves it
  // unchanged.
  ok = ok && WriteWholeFile(temporary, text.Data(), text.CursorOffset()) && MoveFileTo(temporary, path);
  if (!ok) RemoveFile(temporary);
  return ok;
}

}  // namespace Orvex
