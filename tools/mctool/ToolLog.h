#pragma once

namespace Orvex {

// The engine's log lines ("[OV] Decompress(7z) Error Code : 6" ...) go to
// standard error without timestamps, so operators see why a command failed
// and standard output keeps only the command's result.
void StartToolLog();

}  // namespace Orvex
