// The sizes that a system's memory decides: the blocks the programs read and write in, and the
// memory set aside for the out-of-memory stop. A small-memory build (DOS: a program's data, heap
// and stack share one 64 KiB segment) takes the small ones; every other build the large ones,
// which read and write a file in few calls. The build says which (SMALL_MEMORY, 1 or 0).
#pragma once

#include <cstddef>

namespace common {

struct MemorySizes {
  std::size_t read_block;      // a text reader's block (LineReader, WordReader)
  std::size_t skip_buffer;     // on the stack of Source::seek(), which reads its way forward
  std::size_t write_buffer;    // a text writer's buffer
  std::size_t memory_reserve;  // set aside at the start, given back to throw and report running out
  std::size_t input_block;     // semigroup: the block its input is read in
  std::size_t output_piece;    // semigroup: its verdicts gathered before they are written
  std::size_t describe_read;   // tabexport: DESCRIBE.IN's reads
  std::size_t dispatch_read;   // tabexport: DISPATCH.IN's reads
  std::size_t field_buffer;    // tabexport: the field lines gathered before EXPORT.OUT's writer
  std::size_t name_window;     // tabexport: the names of TABLES.IN read ahead, with what is found
};

inline constexpr MemorySizes kLargeMemory{
    .read_block = std::size_t{1} << 16,
    .skip_buffer = 4096,
    .write_buffer = std::size_t{1} << 16,
    .memory_reserve = 32 * 1024,
    .input_block = std::size_t{1} << 20,
    .output_piece = std::size_t{1} << 20,
    .describe_read = std::size_t{1} << 16,
    .dispatch_read = std::size_t{1} << 16,
    .field_buffer = std::size_t{1} << 18,
    // 100,000 names of up to 18 bytes in one window, so one scan of each input: a distinct name
    // takes 44 bytes and its own, a repeat 4, after a hash table of a seventh of the window.
    .name_window = std::size_t{7} << 20,
};

// The stack of a DOS program; one whose deepest calls needed more would have a line
// kDosStack<Program> of its own. The DOS link takes them from these lines (dos/toolchain/dos.cmake
// reads them). The deepest, tabexport's, takes 7 KiB (a table's description of 100 columns is on
// it).
inline constexpr std::size_t kDosStack = 9 * 1024;

// What a program's static data (14 to 19 KiB) and its stack leave of the 64 KiB is its heap: 36 to
// 41 KiB.
inline constexpr MemorySizes kSmallMemory{
    .read_block = 1024,
    .skip_buffer = 1024,
    .write_buffer = 1024,
    .memory_reserve = 2048,
    .input_block = 4096,
    .output_piece = 2048,
    .describe_read = 2048,
    .dispatch_read = 2048,
    .field_buffer = 4096,
    // 60 or so names of a few bytes a window; the blocks and buffers above take most of the rest
    // of the heap.
    .name_window = 4096,
};

inline constexpr MemorySizes kSizes = SMALL_MEMORY ? kSmallMemory : kLargeMemory;

}  // namespace common
