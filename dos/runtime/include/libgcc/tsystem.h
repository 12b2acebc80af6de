/* The C library that libgcc's unwinder and helpers use, from the DOS build's own. */
#include <limits.h>
#include <stddef.h>
#include <stdint.h>
#ifdef DOS_NO_MEMORY
/* The search of the unwind tables (unwind-dw2-fde.c) allocates nothing: it reads the tables in
   order, which needs no memory, so that a program's heap is the same before and after a throw,
   and the code that sorts them is left out. */
#define malloc(size) ((void)(size), (void*)0)
#else
void* malloc(size_t);
#endif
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
