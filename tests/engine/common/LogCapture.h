#pragma once

// Test helper: collects what the print routines hand to the trace and error
// sinks (or to the debugger output) and restores the kernel's sinks and the
// print switches afterwards.

#include <mutex>
#include <string>
#include <vector>

#include "engine/common/Kernel.h"
#include "engine/common/Print.h"
#include "engine/platform/DebugOutput.h"

namespace Orvex::Testing {

// One channel's captured fragments and completed lines. Workers may print
// while a test counts: the sink and Count hold the channel's lock.
struct CapturedChannel {
  std::vector<std::u16string> fragments;
  std::vector<std::u16string> lines;
  std::u16string pending;
  mutable std::mutex lock;

  static _bool Sink(const _char* text, void* data, _bool newline) {
    auto* self = static_cast<CapturedChannel*>(data);
    std::lock_guard<std::mutex> hold(self->lock);
    self->fragments.emplace_back(text);
    self->pending += text;
    if (newline) {
      self->lines.push_back(self->pending);
      self->pending.clear();
    }
    return _true;
  }
  // Lines that contain the text.
  size_t Count(const std::u16string& text) const {
    std::lock_guard<std::mutex> hold(lock);
    size_t n = 0;
    for (const auto& line : lines) n += line.find(text) != std::u16string::npos ? 1 : 0;
    return n;
  }
};

class LogCapture {
 public:
  LogCapture()
      : mTraceSink(gKernel->GetTraceSink()),
        mTraceData(gKernel->GetTraceSinkData()),
        mErrorSink(gKernel->GetErrorSink()),
        mErrorData(gKernel->GetErrorSinkData()),
        mTimestamps(IsPrintTimestamps()) {
    SetPrintTimestamps(_false);
    gKernel->SetTraceSink(CapturedChannel::Sink);
    gKernel->SetTraceSinkData(&trace);
    gKernel->SetErrorSink(CapturedChannel::Sink);
    gKernel->SetErrorSinkData(&error);
    sDebug = &debug;
    mPreviousHook = SetDebugOutputHook(DebugHook);
  }
  ~LogCapture() {
    SetDebugOutputHook(mPreviousHook);
    sDebug = nullptr;
    gKernel->SetTraceSink(mTraceSink);
    gKernel->SetTraceSinkData(mTraceData);
    gKernel->SetErrorSink(mErrorSink);
    gKernel->SetErrorSinkData(mErrorData);
    SetPrintTimestamps(mTimestamps);
    SetPrintEnabled(_true);
    SetPrintNewline(_true);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Both channels into one capture (the sinks are then the same).
  void ShareOneSink() {
    gKernel->SetErrorSink(CapturedChannel::Sink);
    gKernel->SetErrorSinkData(&trace);
  }
  // No sink at all: lines go to the debugger output.
  void RemoveSinks() { SetLogSinks(nullptr, nullptr); }

  CapturedChannel trace;
  CapturedChannel error;
  std::vector<std::u16string> debug;

 private:
  static void DebugHook(const _char* text) {
    if (sDebug != nullptr) sDebug->emplace_back(text);
  }
  static inline std::vector<std::u16string>* sDebug = nullptr;

  LogSink mTraceSink;
  void* mTraceData;
  LogSink mErrorSink;
  void* mErrorData;
  _bool mTimestamps;
  DebugOutputHook mPreviousHook = nullptr;
};

}  // namespace Orvex::Testing
