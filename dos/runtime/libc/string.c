/* The memory and string functions that the C++ library and the programs use. The copies and the
   fill are the processor's string instructions with 32-bit addresses (DS and ES are the one data
   segment). */
#include <stddef.h>

void* memcpy(void* restrict to, const void* restrict from, size_t size) {
  void* result = to;
  __asm__ volatile("addr32 rep movsb" : "+D"(to), "+S"(from), "+c"(size) : : "memory");
  return result;
}

void* memmove(void* to, const void* from, size_t size) {
  unsigned char* t = to;
  const unsigned char* f = from;
  if (t <= f || t >= f + size) return memcpy(to, from, size);
  t += size - 1;
  f += size - 1;
  __asm__ volatile("std\n\taddr32 rep movsb\n\tcld" : "+D"(t), "+S"(f), "+c"(size) : : "memory");
  return to;
}

void* memset(void* to, int value, size_t size) {
  void* result = to;
  __asm__ volatile("addr32 rep stosb" : "+D"(to), "+c"(size) : "a"(value) : "memory");
  return result;
}

int memcmp(const void* a, const void* b, size_t size) {
  const unsigned char* p = a;
  const unsigned char* q = b;
  for (; size > 0; --size, ++p, ++q) {
    if (*p != *q) return *p < *q ? -1 : 1;
  }
  return 0;
}

void* memchr(const void* from, int value, size_t size) {
  const unsigned char* p = from;
  for (; size > 0; --size, ++p) {
    if (*p == (unsigned char)value) return (void*)p;
  }
  return NULL;
}

size_t strlen(const char* text) {
  const char* p = text;
  while (*p != '\0')
    ++p;
  return (size_t)(p - text);
}

int strcmp(const char* a, const char* b) {
  while (*a != '\0' && *a == *b) {
    ++a;
    ++b;
  }
  return (unsigned char)*a < (unsigned char)*b ? -1 : (unsigned char)*a > (unsigned char)*b;
}

char* strchr(const char* text, int c) {
  for (;; ++text) {
    if (*text == (char)c) return (char*)text;
    if (*text == '\0') return NULL;
  }
}
