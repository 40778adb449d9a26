#include "engine/common/LogFiles.h"

#include "engine/common/Kernel.h"
#include "engine/common/Path.h"
#include "engine/common/String.h"
#include "engine/common/StringFormatter.h"
#include "engine/platform/File.h"
#include "engine/platform/ProcessInfo.h"

namespace Orvex {

namespace {

// Both files live as long as the process; a closed one makes its sink mute.
File sTraceFile;
File sErrorFile;

const _dword kNameUnits = 4 * kPathUnits;
const _byte kByteOrderMark[2] = {0xFF, 0xFE};

struct Channel {
  File* mFile;
  LogSink (Kernel::*mGetSink)() const;
  void* (Kernel::*mGetData)() const;
  void (Kernel::*mSetSink)(LogSink);
  void (Kernel::*mSetData)(void*);
};

// Reopens one channel's file. On failure a file sink left over from an
// earlier call is removed, so the channel's lines go to the debugger output
// instead of into a closed file.
_bool OpenChannel(const Channel& channel, const _char* name) {
  Kernel* kernel = gKernel;
  channel.mFile->Close();
  if (channel.mFile->Create(name) && channel.mFile->Write(kByteOrderMark, sizeof(kByteOrderMark))) {
    (kernel->*channel.mSetSink)(FileSink);
    (kernel->*channel.mSetData)(channel.mFile);
    return _true;
  }
  channel.mFile->Close();
  if ((kernel->*channel.mGetSink)() == FileSink && (kernel->*channel.mGetData)() == channel.mFile) {
    (kernel->*channel.mSetSink)(_null);
    (kernel->*channel.mSetData)(_null);
  }
  return _false;
}

}  // namespace

_bool OpenLogFiles(StringPtr suffix) {
  _char directory[kPathUnits];
  _char program[kPathUnits];
  CurrentDirectory(directory, kPathUnits);
  ProgramPath(program, kPathUnits);
  String name = PathFileName(program, _false, _false);
  const _char* dash = suffix.IsEmpty() ? u"" : u"-";

  _char traceName[kNameUnits];
  _char errorName[kNameUnits];
  StringFormatter::FormatBuffer(traceName, kNameUnits, u"%ls\\%ls-%ls%ls[Trace].log", directory, name.Str(),
                                suffix.Str(), dash);
  StringFormatter::FormatBuffer(errorName, kNameUnits, u"%ls\\%ls-%ls%ls[Error].log", directory, name.Str(),
                                suffix.Str(), dash);

  _bool trace = OpenChannel({&sTraceFile, &Kernel::GetTraceSink, &Kernel::GetTraceSinkData,
                             &Kernel::SetTraceSink, &Kernel::SetTraceSinkData},
                            traceName);
  _bool error = OpenChannel({&sErrorFile, &Kernel::GetErrorSink, &Kernel::GetErrorSinkData,
                             &Kernel::SetErrorSink, &Kernel::SetErrorSinkData},
                            errorName);
  gKernel->SetLogShutdown(CloseLogFiles);
  return trace && error;
}

void CloseLogFiles() {
  sTraceFile.Close();
  sErrorFile.Close();
}

_bool FileSink(const _char* text, void* data, _bool newline) {
  auto* file = static_cast<File*>(data);
  if (file == _null || !file->IsOpen()) return _false;
  // Engine text is UTF-16 in the machine's order, which is little-endian on
  // every target.
  _dword length = TextLength(text);
  _bool ok = file->Write(text, length * sizeof(_char));
  if (newline) ok = file->Write(u"\r\n", 2 * sizeof(_char)) && ok;
  return ok;
}

}  // namespace Orvex
