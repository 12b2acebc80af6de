#include "common/memory.h"

#include <cstdlib>
#include <new>

#include "common/file.h"
#include "common/sizes.h"
#include "common/stop.h"

namespace common {

namespace {

constexpr std::size_t kReserveSize = kSizes.memory_reserve;  // room to throw and unwind

void* reserve = nullptr;
// The program whose clear stop is written, or empty for the run-time stop.
std::string_view clear_stop_program;

void on_allocation_failure() {
  if (reserve != nullptr) {
    std::free(reserve);
    reserve = nullptr;
    throw std::bad_alloc();
  }
  const Stop stop(kErrorNotEnoughMemory, kPlaceMemory);
  std::_Exit(clear_stop_program.empty()
                 ? write_runtime_stop(stop, kStandardOutput)
                 : write_clear_stop(clear_stop_program, stop, kStandardError));
}

}  // namespace

void prepare_runtime_stop() {
  prepare_system();
  reserve = std::malloc(kReserveSize);
  std::set_new_handler(on_allocation_failure);
}

void prepare_clear_stop(std::string_view program) {
  clear_stop_program = program;
  prepare_runtime_stop();
}

}  // namespace common
