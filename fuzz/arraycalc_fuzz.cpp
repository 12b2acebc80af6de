// Any input bytes give answer lines or a stop on an out-of-limit count or name, never a crash,
// a hang or undefined behaviour.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "arraycalc/arraycalc.h"
#include "common/stop.h"
#include "common/stream.h"
#include "common/testing/memory_files.h"
#include "common/text_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  common::testing::MemorySource input(std::string_view(reinterpret_cast<const char*>(data), size));
  common::testing::StringSink sink;
  common::TextWriter output(sink);
  arraycalc::ArrayTables tables;
  try {
    arraycalc::calculate(input, output, tables);
  } catch (const common::Stop&) {
  }
  return 0;
}
