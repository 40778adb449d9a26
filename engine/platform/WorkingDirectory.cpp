/*
 * Creates and enters directories, and finds a directory's full name by entering it and asking the
 * system where it is. That moves the whole process for a moment, so relative names used by other
 * threads meanwhile resolve elsewhere.
 */
#include "engine/platform/WorkingDirectory.h"

#include "engine/platform/Directory.h"
#include "engine/platform/ProcessInfo.h"

namespace Orvex {

String EnterDirectory(StringPtr path) {
  String previous = CurrentDirectory();
  if (MakeDirectory(path)) ChangeDirectory(path);
  return previous;
}

String AbsoluteDirectory(StringPtr path) {
  String result;
  if (path.IsEmpty()) {
    result = CurrentDirectory();
  } else {
    const String previous = CurrentDirectory();
    if (!MakeDirectory(path) || !ChangeDirectory(path)) return String();
    // Must be read before the way back, while path is still current.
    result = CurrentDirectory();
    ChangeDirectory(previous);
  }
  result.ToLower();
  result.TrimRight(u"\\/");
  return result;
}

}  // namespace Orvex
