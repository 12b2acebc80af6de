/* The end of a program, the functions run at its end, and the one message the run-time library
   writes itself (an abnormal end). */
#include <stddef.h>
#include <string.h>

#include "dos/interrupt.h"

void _Exit(int status) __attribute__((noreturn));
void abort(void) __attribute__((noreturn));
int __cxa_atexit(void (*function)(void*), void* argument, void* dso);
void dos_run_exit_functions(void);

void* __dso_handle = &__dso_handle;

void _Exit(int status) {
  for (;;) {
    struct dos_registers r = {0};
    r.ax = (unsigned short)(0x4C00 | (status & 0xFF));
    dos_call(&r);
  }
}

/* Writes a message to the standard error handle (the screen). */
static void write_error(const char* text) {
  struct dos_registers r = {0};
  r.ax = 0x4000;
  r.bx = 2;
  r.cx = (unsigned short)strlen(text);
  r.dx = (unsigned short)(size_t)text;
  dos_call(&r);
}

/* What reaches here is a fault of the program itself (an exception nothing catches, a call that
   cannot be made): it ends at once with status 3, as the C library of DOS compilers does. */
void abort(void) {
  write_error("Abnormal program termination\r\n");
  _Exit(3);
}

/* The destructors of static objects, run in the reverse order of their construction. */
enum { kMaxExitFunctions = 32 };
static struct {
  void (*function)(void*);
  void* argument;
} exit_functions[kMaxExitFunctions];
static int exit_function_count;

int __cxa_atexit(void (*function)(void*), void* argument, void* dso) {
  (void)dso;
  if (exit_function_count == kMaxExitFunctions) return -1;
  exit_functions[exit_function_count].function = function;
  exit_functions[exit_function_count].argument = argument;
  ++exit_function_count;
  return 0;
}

void dos_run_exit_functions(void) {
  while (exit_function_count > 0) {
    --exit_function_count;
    exit_functions[exit_function_count].function(exit_functions[exit_function_count].argument);
  }
}
