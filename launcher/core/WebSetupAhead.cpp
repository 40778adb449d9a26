/*
 * Runs InitializeCurl on a worker from construction; the destructor's join keeps the thread from
 * outliving the object.
 */
#include "launcher/core/WebSetupAhead.h"

#include "engine/platform/WebMemory.h"

namespace Orvex {

WebSetupAhead::WebSetupAhead() : mWorker([] { InitializeCurl(); }) {}

WebSetupAhead::~WebSetupAhead() {
  if (mWorker.joinable()) mWorker.join();
}

}  // namespace Orvex
