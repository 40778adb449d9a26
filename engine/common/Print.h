#pragma once

#include <cstdarg>

#include "engine/common/Types.h"

namespace Orvex {

// A log sink receives a NUL-terminated UTF-16 line fragment, the sink data it
// was installed with, and whether to end the line.
using LogSink = _bool (*)(const _char* text, void* data, _bool newline);

// Format printf-style (the C runtime's wide conventions: "%ls" for text,
// "%d", "%.8x", "%3.2f" ...) into an 8,192-unit stack buffer and hand the
// line to the trace or error sink; without a sink the line goes to the
// debugger output. Never allocates, never fails the caller.
_bool PrintTrace(const _char* format, ...);
_bool PrintError(const _char* format, ...);
_bool PrintTraceV(const _char* format, va_list arguments);
_bool PrintErrorV(const _char* format, va_list arguments);

// True when the trace and error sinks are the same function with the same data.
_bool SameLogSinks();

// Error-class report: PrintTrace, and PrintError too when the sinks differ.
void PrintTraceAndError(const _char* format, ...);

// The print switches, all on at start: printing at all, the timestamp in
// front of each line, and the end of line after it.
void SetPrintEnabled(_bool enabled);
_bool IsPrintEnabled();
void SetPrintTimestamps(_bool enabled);
_bool IsPrintTimestamps();
void SetPrintNewline(_bool enabled);
_bool IsPrintNewline();

// The sink that writes to the process's standard output.
_bool ConsoleSink(const _char* text, void* data, _bool newline);

// Installs one sink (with its data) for both channels.
void SetLogSinks(LogSink sink, void* data);

}  // namespace Orvex
