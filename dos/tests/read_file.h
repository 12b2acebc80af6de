// Reading a whole file, for the test tools that run in DOSBox beside the programs.
#pragma once

#include <cstddef>
#include <string>

#include "common/file.h"

namespace dos_tools {

// The bytes of the file `path`, or false.
inline bool read_file(const std::string& path, std::string& bytes) {
  common::File file;
  if (common::File::open_read(path, &file) != 0) return false;
  char block[512];
  for (;;) {
    std::size_t got = 0;
    if (file.read(block, sizeof block, &got) != 0) return false;
    if (got == 0) return true;
    bytes.append(block, got);
  }
}

}  // namespace dos_tools
