#include "common/testing/failing_allocator.h"

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// The number of the first allocation that fails, 0 for none. Read once, at the first allocation.
long first_failing_allocation() {
  const char* text = std::getenv(common::testing::kFailAllocationVariable);
  return text ? std::strtol(text, nullptr, 10) : 0;
}

// As the library's operator new does: while no memory can be had, the new handler installed is
// called, which may free some, throw or end the program; without one, bad_alloc is thrown.
void* allocate(std::size_t size) {
  static const long fail_from = first_failing_allocation();
  static long count = 0;
  const bool failing = fail_from > 0 && ++count >= fail_from;
  for (;;) {
    if (!failing) {
      if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    }
    std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

}  // namespace

// The allocation and release functions the others are built on; memory comes from malloc, so
// the sanitizers see allocation and release of one kind.
void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
