/* Allocation in the data segment: the heap is the room between the static data and the stack
   (__heap_start to __heap_end, set by the linker script). A block is a 4-byte header holding its
   whole size (a multiple of 8, low bit set while in use) before its contents, which begin on an
   8-byte boundary. The free blocks form a list in address order; a freed block is merged with
   free neighbours, so that the heap does not fall apart into pieces too small to use. */
#include <stddef.h>
#include <stdint.h>
#include <string.h>

void* malloc(size_t size);
void free(void* block);
void* calloc(size_t count, size_t size);
void* realloc(void* block, size_t size);

extern char __heap_start[], __heap_end[];

typedef struct free_block {
  size_t size;
  struct free_block* next;
} free_block;

enum { kHeader = sizeof(size_t), kGrain = 8, kInUse = 1 };

static free_block* free_list;
static int heap_ready;

static void heap_init(void) {
  uintptr_t start = ((uintptr_t)__heap_start + kHeader + kGrain - 1) / kGrain * kGrain - kHeader;
  uintptr_t end = ((uintptr_t)__heap_end - kHeader) / kGrain * kGrain + kHeader;
  heap_ready = 1;
  if (end <= start + 2 * kGrain) return;
  free_list = (free_block*)start;
  free_list->size = end - start;
  free_list->next = NULL;
}

void* malloc(size_t size) {
  if (!heap_ready) heap_init();
  if (size > (size_t)(__heap_end - __heap_start)) return NULL;
  size_t need = (size + kHeader + kGrain - 1) / kGrain * kGrain;
  if (need < sizeof(free_block)) need = sizeof(free_block);
  for (free_block** link = &free_list; *link != NULL; link = &(*link)->next) {
    free_block* b = *link;
    if (b->size < need) continue;
    if (b->size - need >= 2 * kGrain) {
      free_block* rest = (free_block*)((char*)b + need);
      rest->size = b->size - need;
      rest->next = b->next;
      *link = rest;
      b->size = need;
    } else {
      *link = b->next;
    }
    b->size |= kInUse;
    return (char*)b + kHeader;
  }
  return NULL;
}

void free(void* block) {
  if (block == NULL) return;
  free_block* b = (free_block*)((char*)block - kHeader);
  b->size &= ~(size_t)kInUse;
  free_block* before = NULL;
  free_block* after = free_list;
  while (after != NULL && after < b) {
    before = after;
    after = after->next;
  }
  if (after != NULL && (char*)b + b->size == (char*)after) {
    b->size += after->size;
    b->next = after->next;
  } else {
    b->next = after;
  }
  if (before != NULL && (char*)before + before->size == (char*)b) {
    before->size += b->size;
    before->next = b->next;
  } else if (before != NULL) {
    before->next = b;
  } else {
    free_list = b;
  }
}

void* calloc(size_t count, size_t size) {
  if (size != 0 && count > (size_t)-1 / size) return NULL;
  void* block = malloc(count * size);
  if (block != NULL) memset(block, 0, count * size);
  return block;
}

void* realloc(void* block, size_t size) {
  if (block == NULL) return malloc(size);
  size_t old = (((free_block*)((char*)block - kHeader))->size & ~(size_t)kInUse) - kHeader;
  if (size <= old) return block;
  void* grown = malloc(size);
  if (grown == NULL) return NULL;
  memcpy(grown, block, old);
  free(block);
  return grown;
}
