// The memory of the exceptions in flight and the per-thread record of them, for a system with one
// thread and one small heap: an exception object is allocated on the heap, or in a room set aside
// for one exception when the heap is full (the std::bad_alloc of running out of memory, say).
#include <cstdlib>
#include <cstring>
#include <exception>

#include "unwind-cxx.h"

namespace {

// Room for one exception object with its header: a std::bad_alloc or the program's own stop.
constexpr std::size_t kSpareRoom = 256;
alignas(16) unsigned char spare_room[kSpareRoom];
bool spare_in_use = false;

__cxxabiv1::__cxa_eh_globals eh_globals;

void* allocate(std::size_t size) {
  void* block = std::malloc(size);
  if (block == nullptr && size <= kSpareRoom && !spare_in_use) {
    spare_in_use = true;
    block = spare_room;
  }
  if (block == nullptr) std::terminate();
  std::memset(block, 0, size);
  return block;
}

void release(void* block) {
  if (block == spare_room) {
    spare_in_use = false;
  } else {
    std::free(block);
  }
}

}  // namespace

extern "C" {

__cxxabiv1::__cxa_eh_globals* __cxa_get_globals() noexcept {
  return &eh_globals;
}
__cxxabiv1::__cxa_eh_globals* __cxa_get_globals_fast() noexcept {
  return &eh_globals;
}

void* __cxa_allocate_exception(std::size_t size) noexcept {
  size += sizeof(__cxxabiv1::__cxa_refcounted_exception);
  auto* header = static_cast<unsigned char*>(allocate(size));
  return header + sizeof(__cxxabiv1::__cxa_refcounted_exception);
}

void __cxa_free_exception(void* object) noexcept {
  release(static_cast<unsigned char*>(object) - sizeof(__cxxabiv1::__cxa_refcounted_exception));
}

__cxxabiv1::__cxa_dependent_exception* __cxa_allocate_dependent_exception() noexcept {
  return static_cast<__cxxabiv1::__cxa_dependent_exception*>(
      allocate(sizeof(__cxxabiv1::__cxa_dependent_exception)));
}

void __cxa_free_dependent_exception(__cxxabiv1::__cxa_dependent_exception* object) noexcept {
  release(object);
}

}  // extern "C"
