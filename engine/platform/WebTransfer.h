#pragma once

#include <curl/curl.h>

#include "engine/common/Types.h"

namespace Orvex {

class ConnectionState;
class WorkerThread;

// Runs the transfer prepared on handle to its end, through the connection's
// multi handle. A stop request on worker (if any) is seen within a few
// tens of milliseconds, also while the peer sends nothing: the transfer is
// then dropped, *aborted is set and the result is CURLE_ABORTED_BY_CALLBACK.
CURLcode RunTransfer(CURL* handle, ConnectionState& state, WorkerThread* worker, _bool* aborted);

}  // namespace Orvex
