// What the C++ library throws when a container or a string cannot do what it is asked, and its
// end of a program by an exception that nothing catches.
//
// On DOS a length past what the library can hold is also past any memory the program can have,
// so a length error is thrown as running out of memory (std::bad_alloc), which the programs stop
// with error 8. The other errors are faults of the program itself (an index out of range, an empty
// optional or function called); they end it at once, as an exception that nothing catches does.
#include <cstdlib>
#include <new>

namespace std {

void __throw_bad_alloc() {
  throw bad_alloc();
}
void __throw_bad_array_new_length() {
  throw bad_alloc();
}
void __throw_length_error(const char*) {
  throw bad_alloc();
}
void __throw_logic_error(const char*) {
  abort();
}
void __throw_out_of_range(const char*) {
  abort();
}
void __throw_out_of_range_fmt(const char*, ...) {
  abort();
}
void __throw_invalid_argument(const char*) {
  abort();
}
void __throw_bad_optional_access() {
  abort();
}
void __throw_bad_function_call() {
  abort();
}
void __throw_bad_variant_access(const char*) {
  abort();
}
void __throw_bad_variant_access(bool) {
  abort();
}
void __throw_bad_cast() {
  abort();
}
void __throw_bad_typeid() {
  abort();
}
void __throw_runtime_error(const char*) {
  abort();
}
void __throw_overflow_error(const char*) {
  abort();
}
void __throw_underflow_error(const char*) {
  abort();
}
void __throw_range_error(const char*) {
  abort();
}
void __throw_domain_error(const char*) {
  abort();
}
void __throw_system_error(int) {
  abort();
}

}  // namespace std

namespace __gnu_cxx {

void __verbose_terminate_handler() {
  std::abort();
}

}  // namespace __gnu_cxx
