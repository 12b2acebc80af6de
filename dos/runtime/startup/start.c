/* The start of a DOS program: the loader enters _start with DS and ES at the program segment
   prefix and SS at the data segment (from the header); the start-up points DS and ES at the data
   segment too, so that every pointer is an offset in it. */
#include <stddef.h>
#include <string.h>

#include "dos/interrupt.h"

int main(int argc, char** argv);
void __register_frame_info(const void* begin, void* object);
void _Exit(int status) __attribute__((noreturn));
void dos_start(void) __attribute__((noreturn, used));
void dos_run_exit_functions(void);
void dos_mark_stack_bottom(void);

extern char __bss_start[], __bss_end[];
extern const char __eh_frame_start[];
extern void (*__init_array_start[])(void);
extern void (*__init_array_end[])(void);

/* Set before the zero-initialised data is cleared, so kept out of it. */
unsigned short dos_psp_segment __attribute__((section(".data.dos_psp_segment"))) = 0xFFFF;

__asm__(
    ".section .text.start,\"ax\",@progbits\n"
    ".globl _start\n"
    "_start:\n"
    "  cld\n"
    "  movw %ds, %dx\n"
    "  movw %ss, %ax\n"
    "  movw %ax, %ds\n"
    "  movw %ax, %es\n"
    "  movl $__stack_top, %esp\n"
    "  xorl %ebp, %ebp\n"
    "  movw %dx, dos_psp_segment\n"
    "  calll dos_start\n"
    ".previous\n");

/* The unwinder's record of the tables (struct object of unwind-dw2-fde.h), kept here as room. */
static void* frame_object[8];

/* The command line: its length at offset 80h of the prefix, its characters after it. */
static char command_line[128];
enum { kMaxArguments = 64 };
static char* arguments[kMaxArguments + 1];

static unsigned char prefix_byte(unsigned offset) {
  unsigned char value;
  __asm__ volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0"
                   : "=q"(value)
                   : "r"(dos_psp_segment), "r"(offset));
  return value;
}

static int split_command_line(void) {
  unsigned length = prefix_byte(0x80);
  if (length > 126) length = 126;
  for (unsigned i = 0; i < length; ++i)
    command_line[i] = (char)prefix_byte(0x81 + i);
  command_line[length] = '\0';
  static char no_name[] = "";
  int argc = 0;
  arguments[argc++] = no_name;
  char* p = command_line;
  while (argc < kMaxArguments) {
    while (*p == ' ' || *p == '\t')
      ++p;
    if (*p == '\0' || *p == '\r') break;
    arguments[argc++] = p;
    while (*p != '\0' && *p != ' ' && *p != '\t' && *p != '\r')
      ++p;
    if (*p == '\0') break;
    *p++ = '\0';
  }
  arguments[argc] = NULL;
  return argc;
}

void dos_start(void) {
  memset(__bss_start, 0, (size_t)(__bss_end - __bss_start));
  dos_mark_stack_bottom();
  /* Taken first: the command line shares its place in the prefix with the disk transfer area,
     which some of DOS's calls write. */
  int argc = split_command_line();
  __register_frame_info(__eh_frame_start, frame_object);
  for (void (**f)(void) = __init_array_start; f != __init_array_end; ++f)
    (*f)();
  int status = main(argc, arguments);
  dos_run_exit_functions();
  _Exit(status);
}
