/* The atomic operations that code for a 386 (which has no XADD or CMPXCHG) calls as functions.
   The DOS build has one thread and no handler touches these counters, so each is the plain
   operation. */
#include <stdbool.h>

char __libc_single_threaded = 1;

unsigned __atomic_fetch_add_4(volatile void* at, unsigned value, int order) {
  (void)order;
  volatile unsigned* p = at;
  unsigned old = *p;
  *p = old + value;
  return old;
}

unsigned __atomic_add_fetch_4(volatile void* at, unsigned value, int order) {
  return __atomic_fetch_add_4(at, value, order) + value;
}

unsigned __atomic_fetch_sub_4(volatile void* at, unsigned value, int order) {
  return __atomic_fetch_add_4(at, 0u - value, order);
}

unsigned __atomic_sub_fetch_4(volatile void* at, unsigned value, int order) {
  return __atomic_fetch_add_4(at, 0u - value, order) - value;
}

unsigned __atomic_exchange_4(volatile void* at, unsigned value, int order) {
  (void)order;
  volatile unsigned* p = at;
  unsigned old = *p;
  *p = value;
  return old;
}

bool __atomic_compare_exchange_4(volatile void* at, void* expected, unsigned desired, bool weak,
                                 int success, int failure) {
  (void)weak;
  (void)success;
  (void)failure;
  volatile unsigned* p = at;
  unsigned* e = expected;
  if (*p == *e) {
    *p = desired;
    return true;
  }
  *e = *p;
  return false;
}

/* The locks of the C++ library's thread layer (POSIX threads in its headers): with one thread
   there is nothing to wait for. */
typedef struct pthread_mutex pthread_mutex_t;
int pthread_mutex_lock(pthread_mutex_t* mutex);
int pthread_mutex_unlock(pthread_mutex_t* mutex);

int pthread_mutex_lock(pthread_mutex_t* mutex) {
  (void)mutex;
  return 0;
}

int pthread_mutex_unlock(pthread_mutex_t* mutex) {
  (void)mutex;
  return 0;
}
