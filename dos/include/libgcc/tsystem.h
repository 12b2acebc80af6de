/* The C library that libgcc's unwinder and helpers use, from the DOS build's own. */
#include <limits.h>
#include <stddef.h>
#include <stdint.h>
void* malloc(size_t);
void free(void*);
void* calloc(size_t, size_t);
void abort(void) __attribute__((noreturn));
void* memcpy(void*, const void*, size_t);
void* memset(void*, int, size_t);
int memcmp(const void*, const void*, size_t);
size_t strlen(const char*);
#define alloca __builtin_alloca
#define gcc_assert(x) ((void)0)
#define gcc_unreachable() __builtin_unreachable()
#define ATTRIBUTE_UNUSED __attribute__((__unused__))
