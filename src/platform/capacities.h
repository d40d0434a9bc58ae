// The sizes of the large records, per system. On DOS the program, its data and its stack live
// in conventional memory, the data and the stack in one 64 KiB segment; everywhere else the
// sizes are the ones measured fastest. The DOS build's toolchain defines VORNEL_DOS.
#pragma once
#include <cstdint>

namespace vornel {

#if defined(VORNEL_DOS)
// The output buffer: a multiple of the sector. In DOSBox 4, 8, 16 and 24 KiB take the same time
// (N = 14, 1.5 s each); 16 KiB hands a real disk runs of whole clusters and leaves the stack
// 31 KiB.
constexpr uint32_t outputBufferCapacity = 16 * 1024;
constexpr uint32_t smallFillCapacity = 4 * 1024;
constexpr uint32_t outputPageSize = 512;  // a disk sector; there are no pages
// No completion memo: its tables of chains alone (two of 2^16 four-byte entries a side) are
// larger than the segment. The walk writes every line itself.
constexpr bool completionMemoInUse = false;
constexpr uint32_t memoPoolCapacity = 0;
// DOS paths are at most 64 characters after the drive and its root.
constexpr uint32_t folderNameCapacity = 80;
#else
constexpr uint32_t outputBufferCapacity = 512 * 1024;
constexpr uint32_t smallFillCapacity = 64 * 1024;
constexpr uint32_t outputPageSize = 4096;
constexpr bool completionMemoInUse = true;
constexpr uint32_t memoPoolCapacity = 1u << 20;
constexpr uint32_t folderNameCapacity = 4096;
#endif

}  // namespace vornel
