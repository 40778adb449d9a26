#pragma once

#include <cstddef>

namespace Orvex {

// libcurl's memory. libcurl takes a fresh receive buffer for every transfer
// and frees it at the end; the heap hands blocks that large out as fresh
// pages, and under Wine the first socket read of a transfer touches the
// whole buffer, one page fault per page (about 3 ms per MiB on these
// machines, more than a 64 KiB range request takes otherwise). So large
// blocks are kept when freed, a few and a bounded number of bytes, and
// handed out again. Every function is safe on any thread.
namespace WebMemory {

// Blocks of at least this many bytes are kept for reuse...
constexpr std::size_t kLargeBytes = 256u << 10;
// ...up to this many blocks and bytes.
constexpr std::size_t kMaxKeptBlocks = 4;
constexpr std::size_t kMaxKeptBytes = 10u << 20;

// The functions libcurl is given (curl_global_init_mem), with the C
// library's contracts.
void* Allocate(std::size_t bytes);
void Free(void* block);
void* Reallocate(void* block, std::size_t bytes);
char* Duplicate(const char* text);
void* AllocateZeroed(std::size_t count, std::size_t bytes);

// How many blocks and bytes are kept now.
std::size_t KeptBlocks();
std::size_t KeptBytes();
// Frees every kept block.
void ReleaseKept();

}  // namespace WebMemory

// libcurl's global set-up with the functions above, once, before any other
// libcurl call (blocks from another allocator must never reach them).
void InitializeCurl();

}  // namespace Orvex
