/* The end of a program, the functions run at its end, the mark at the bottom of the stack, and
   the messages the run-time library writes itself (an abnormal end, a stack that ran over). */
#include <stddef.h>
#include <string.h>

#include "dos/interrupt.h"

void _Exit(int status) __attribute__((noreturn));
void abort(void) __attribute__((noreturn));
int __cxa_atexit(void (*function)(void*), void* argument, void* dso);
void dos_run_exit_functions(void);

void dos_mark_stack_bottom(void);

void* __dso_handle = &__dso_handle;

/* The stack grows down towards the heap: a mark in its lowest bytes, set at the start, is found
   changed at the end when the stack ran over into the heap below it. */
extern unsigned long __heap_end[];
static const unsigned long kStackMark = 0x5AA5C33CUL;
enum { kMarkWords = 4 };

void dos_mark_stack_bottom(void) {
  for (int i = 0; i < kMarkWords; ++i)
    __heap_end[i] = kStackMark;
}

static int stack_ran_over(void) {
  for (int i = 0; i < kMarkWords; ++i) {
    if (__heap_end[i] != kStackMark) return 1;
  }
  return 0;
}

static void write_error(const char* text);

/* A program whose stack ran over may have changed anything in its heap, and what it wrote is not
   to be trusted: its end says so, with the status of an abnormal end. */
void _Exit(int status) {
  if (stack_ran_over()) {
    write_error("Stack overflow\r\n");
    status = 3;
  }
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
