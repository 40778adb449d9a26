/*
 * Formats log lines and routes them to the sink of the trace or error channel, with the debugger
 * output as fallback. The variadic functions wrap the va_list ones, which fetch sink and data from
 * the kernel and meet in one common routine, so gKernel must be set before anything is printed.
 * Three process-wide switches steer that routine for both channels.
 */
#include "engine/common/Print.h"

#include "engine/common/Kernel.h"
#include "engine/common/StringFormatter.h"
#include "engine/platform/DebugOutput.h"
#include "engine/platform/LocalTime.h"

namespace Orvex {

namespace {

_byte sPrintEnabled = 1;
_byte sPrintTimestamps = 1;
_byte sPrintNewline = 1;

void FormatTimestamp(_char* buffer, _dword size) {
  LocalTime now = ReadLocalTime();
  StringFormatter::FormatBuffer(buffer, size, u"%.4d/%.2d/%.2d-%.2d:%.2d:%.2d ", now.mYear, now.mMonth,
                                now.mDay, now.mHour, now.mMinute, now.mSecond);
}

// Formats into a stack buffer and hands the line to the sink, or to the
// debugger output when there is none. Each call owns its buffers, so any
// thread may print; fragments of concurrent lines may interleave.
_bool PrintTo(LogSink sink, void* data, const _char* format, va_list arguments) {
  if (sPrintEnabled == 0) return _false;
  _char message[StringFormatter::_FORMAT_BUFFER_SIZE];
  StringFormatter::FormatCount(message, StringFormatter::_FORMAT_BUFFER_SIZE, format, arguments);

  _char stamp[64];
  // The switch is read once, so the stamp is sent exactly when it was filled, even if the setting
  // changes during the call.
  _bool timestamps = sPrintTimestamps != 0;
  if (timestamps) FormatTimestamp(stamp, sizeof(stamp) / sizeof(stamp[0]));

  if (sink != _null) {
    // The stamp goes out as a fragment without a line end; the message call finishes the line, and
    // its result is the one returned.
    if (timestamps) sink(stamp, data, _false);
    return sink(message, data, sPrintNewline != 0);
  }
  if (timestamps) DebugOutput(stamp);
  DebugOutput(message);
  if (sPrintNewline != 0) DebugOutput(u"\r\n");
  return _true;
}

}  // namespace

_bool PrintTraceV(const _char* format, va_list arguments) {
  return PrintTo(gKernel->GetTraceSink(), gKernel->GetTraceSinkData(), format, arguments);
}

_bool PrintErrorV(const _char* format, va_list arguments) {
  return PrintTo(gKernel->GetErrorSink(), gKernel->GetErrorSinkData(), format, arguments);
}

_bool PrintTrace(const _char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  _bool result = PrintTraceV(format, arguments);
  va_end(arguments);
  return result;
}

_bool PrintError(const _char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  _bool result = PrintErrorV(format, arguments);
  va_end(arguments);
  return result;
}

_bool SameLogSinks() {
  // The data counts as well: one function writing to two different files makes two sinks.
  return gKernel->GetTraceSink() == gKernel->GetErrorSink() &&
         gKernel->GetTraceSinkData() == gKernel->GetErrorSinkData();
}

void PrintTraceAndError(const _char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  PrintTraceV(format, arguments);
  va_end(arguments);
  if (!SameLogSinks()) {
    // The first pass has used up the argument list, so it must be started afresh before it is
    // formatted again.
    va_start(arguments, format);
    PrintErrorV(format, arguments);
    va_end(arguments);
  }
}

void SetPrintEnabled(_bool enabled) { sPrintEnabled = enabled ? 1 : 0; }
_bool IsPrintEnabled() { return sPrintEnabled != 0; }
void SetPrintTimestamps(_bool enabled) { sPrintTimestamps = enabled ? 1 : 0; }
_bool IsPrintTimestamps() { return sPrintTimestamps != 0; }
void SetPrintNewline(_bool enabled) { sPrintNewline = enabled ? 1 : 0; }
_bool IsPrintNewline() { return sPrintNewline != 0; }

void SetLogSinks(LogSink sink, void* data) {
  gKernel->SetTraceSink(sink);
  gKernel->SetTraceSinkData(data);
  gKernel->SetErrorSink(sink);
  gKernel->SetErrorSinkData(data);
}

}  // namespace Orvex
