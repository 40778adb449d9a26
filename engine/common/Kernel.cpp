#include "engine/common/Kernel.h"

namespace Orvex {

namespace {
// Constant-initialised: usable from any static constructor.
Kernel sKernel;
}  // namespace

Kernel* const gKernel = &sKernel;

}  // namespace Orvex
