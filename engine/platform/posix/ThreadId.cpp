/*
 * Identifies the calling thread by its kernel thread id, through a direct system call.
 */
#include "engine/platform/ThreadId.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace Orvex {

_dword CurrentThreadId() { return static_cast<_dword>(::syscall(SYS_gettid)); }

}  // namespace Orvex
