#include "engine/storage/ManifestText.h"

#include "engine/common/Array.h"
#include "engine/common/ByteBuffer.h"
#include "engine/common/Path.h"
#include "engine/common/Print.h"
#include "engine/common/Split.h"
#include "engine/common/StringFormatter.h"
#include "engine/common/TextReader.h"
#include "engine/platform/DigestText.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/WholeFile.h"
#include "engine/storage/ArchiveName.h"

namespace Orvex {

namespace {

const _byte kByteOrderMark[2] = {0xFF, 0xFE};

_bool Damaged(_dword line) {
  PrintTraceAndError(u"[RM] Manifest line %u damaged", line);
  return _false;
}

// Undoes what PutLine does on writing, where an empty first field becomes "*".
String FirstField(const String& field) {
  String first(field);
  first.ToLower();
  if (first == u"*") first = u"";
  return first;
}

_bool ReadEntry(const Array<String>& fields, StringPtr directory, _dword line, ManifestContents& contents) {
  if (fields.Count() < 3) return Damaged(line);
  _long offset = -1;
  _dword next = 2;
  if (fields[2].StartsWith(u'#')) {
    if (fields.Count() < 4) return Damaged(line);
    offset = ManifestNumber(fields[2].Str() + 1);
    next = 3;
  }
  const _dword length = _dword(ManifestNumber(fields[next]));
  const String package = next + 1 < fields.Count() ? fields[next + 1] : String();
  // The name as written is checked too: normalising would resolve a ".."
  // that climbs out of the directory rather than refuse it.
  const String first = FirstField(fields[0]);
  const String name = CombinePath(directory, first);
  if (!IsContainedName(directory.IsEmpty() ? first : String(directory) + u"\\" + first.Str()) ||
      !IsManifestName(name) || (!package.IsEmpty() && !IsManifestPackage(package))) {
    return _false;
  }
  contents.Set(name, length, offset, DigestFromText(fields[1]), package);
  return _true;
}

void Put(ByteBuffer& out, StringPtr text) { out.WriteText(text.Str(), text.Length()); }

// An empty first field is written as "*", so the line still starts with a visible field.
void PutLine(ByteBuffer& out, StringPtr first, const _char* kind) {
  Put(out, first.IsEmpty() ? StringPtr(u"*") : first);
  Put(out, kind);
}

}  // namespace

_bool ReadTextManifest(const _byte* data, _dword size, ManifestContents& contents) {
  TextReader reader;
  if (!reader.Attach(data, size, _false)) return _false;
  reader.SetSeparators(u"\r\n");  // lines only: names may hold blanks and commas
  _dword newlines = 0;
  // Counts newline bytes without decoding the text. The result is only a reservation, so a 0x0A
  // byte inside some other UTF-16 unit does no more than make it larger.
  for (_dword i = 0; i < size; ++i) newlines += data[i] == '\n';
  contents.Reserve(newlines);
  String line, directory;
  Array<String> fields;
  for (_dword number = 1; reader.ReadLine(line); ++number) {
    Split(line, fields, u"|", u"");
    if (fields.Count() < 2) return Damaged(number);
    const String& kind = fields[1];
    if (kind == u"$") {
      contents.mBase = FirstField(fields[0]);
    } else if (kind == u"#" || kind == u"*") {
      contents.mVersion = ManifestVersion(FirstField(fields[0]));
    } else if (kind == u"[]") {
      // Stays in force until the next directory line; entries before the first one belong to no
      // directory.
      directory = FirstField(fields[0]);
    } else if (!ReadEntry(fields, directory, number, contents)) {
      return _false;
    }
  }
  return _true;
}

_bool WriteTextManifest(const ManifestContents& contents, StringPtr path) {
  ByteBuffer out;
  _char number[64];
  _bool ok = out.Write(kByteOrderMark, sizeof(kByteOrderMark));
  if (!contents.mBase.IsEmpty()) PutLine(out, contents.mBase, u"|$\r\n");
  // Version 0 needs no line, as empty contents start with it.
  if (contents.mVersion != 0) {
    PutLine(out, StringFormatter::FormatBuffer(number, 64, u"v%d", contents.mVersion), u"|#\r\n");
  }
  String directory;
  // Forces a directory line before the first entry, even when that entry has no directory and
  // would equal the empty start value.
  _bool first = _true;
  for (const auto* entry = contents.GetEntries().Head(); entry != _null; entry = entry->Next()) {
    const ManifestEntry& e = entry->mValue;
    const String entryDirectory = PathDirectory(e.mName);
    // Entries keep their insertion order, so a directory may appear more than once: a\x, b\y, a\z
    // give three directory lines.
    if (first || entryDirectory != directory) {
      PutLine(out, entryDirectory, u"|[]\r\n");
      directory = entryDirectory;
      first = _false;
    }
    Put(out, PathFileName(e.mName));
    Put(out, u"|");
    Put(out, DigestToText(e.mMd5));
    // Written unsigned, so an offset above 2 GB has no minus sign; ManifestNumber wraps it back to
    // the same value, such as 4294967040 to -256.
    if (e.mOffset != -1) Put(out, StringFormatter::FormatBuffer(number, 64, u"|#%u", _dword(e.mOffset)));
    Put(out, StringFormatter::FormatBuffer(number, 64, u"|%u", e.mLength));
    if (!e.mPackage.IsEmpty()) {
      Put(out, u"|");
      Put(out, e.mPackage);
    }
    Put(out, u"\r\n");
  }
  const String temporary = String(path) + u".tmp";
  // The target path is touched only by the final move, after the temporary file has been written
  // whole. If either step fails, the temporary file is removed.
  ok = ok && WriteWholeFile(temporary, out.Data(), out.CursorOffset()) && MoveFileTo(temporary, path);
  if (!ok) RemoveFile(temporary);
  return ok;
}

}  // namespace Orvex
