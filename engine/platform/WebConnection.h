#pragma once

#include "engine/common/StringPtr.h"
#include "engine/common/Types.h"

namespace Orvex {

class WorkerThread;

// A connection for web downloads: one libcurl easy handle with its state
// (redirect table, extra headers, abort worker). Requests that share a
// connection reuse its kept-alive socket and its redirect table; it serves
// one transfer at a time. Owned by whoever created it.
using WebConnection = _handle;

// Null when libcurl cannot make a handle.
WebConnection CreateConnection();
// Frees the state and the handle; a null connection is ignored.
void ReleaseConnection(WebConnection connection);
// Requests over this connection without a worker of their own abort when
// this worker is asked to stop.
void SetAbortWorker(WebConnection connection, WorkerThread* worker);
// Adds a header line ("Name: value") to every later request of this
// connection; an empty text changes nothing.
void AddHeader(WebConnection connection, StringPtr text);

}  // namespace Orvex
