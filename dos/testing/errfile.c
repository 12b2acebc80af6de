/* ERRFILE FILE PROGRAM [ARGUMENTS]: runs PROGRAM (its file name with .EXE or .COM) with its
   standard error written to FILE, and ends with PROGRAM's exit status. DOS's shell cannot send
   standard error anywhere but the screen; the tests in DOSBox compare it byte for byte this way.
   A failure of its own (FILE not made, PROGRAM not started) is status 255 and a line on the
   screen. */
#include <stddef.h>
#include <string.h>

#include "dos/interrupt.h"

static char command_tail[128];
static unsigned char empty_fcb[16];

/* The parameter block of EXEC (function 4Bh): the environment (0: a copy of this one), the
   command tail and the two FCBs, as segment:offset pointers. */
static struct __attribute__((packed)) {
  unsigned short environment;
  unsigned short tail_offset, tail_segment;
  unsigned short fcb1_offset, fcb1_segment;
  unsigned short fcb2_offset, fcb2_segment;
} exec_block;

static int fail(const char* what) {
  struct dos_registers r = {0};
  r.ax = 0x4000;
  r.bx = 1;
  r.cx = (unsigned short)strlen(what);
  r.dx = (unsigned short)(size_t)what;
  dos_call(&r);
  return 255;
}

int main(int argc, char** argv) {
  if (argc < 3) return fail("usage: ERRFILE FILE PROGRAM [ARGUMENTS]\r\n");
  struct dos_registers r = {0};
  r.ax = 0x3C00;
  r.dx = (unsigned short)(size_t)argv[1];
  if (dos_call(&r)) return fail("ERRFILE: cannot create the file\r\n");
  const unsigned short file = r.ax;
  r = (struct dos_registers){0};
  r.ax = 0x4600; /* handle 2 becomes a copy of the file's */
  r.bx = file;
  r.cx = 2;
  if (dos_call(&r)) return fail("ERRFILE: cannot redirect standard error\r\n");
  r = (struct dos_registers){0};
  r.ax = 0x3E00;
  r.bx = file;
  dos_call(&r);

  size_t length = 0;
  for (int i = 3; i < argc; ++i) {
    size_t size = strlen(argv[i]);
    if (length + 1 + size > 126) return fail("ERRFILE: arguments too long\r\n");
    command_tail[1 + length++] = ' ';
    memcpy(command_tail + 1 + length, argv[i], size);
    length += size;
  }
  command_tail[0] = (char)length;
  command_tail[1 + length] = '\r';

  unsigned short data_segment;
  __asm__("movw %%ds, %0" : "=r"(data_segment));
  exec_block.tail_offset = (unsigned short)(size_t)command_tail;
  exec_block.tail_segment = data_segment;
  exec_block.fcb1_offset = exec_block.fcb2_offset = (unsigned short)(size_t)empty_fcb;
  exec_block.fcb1_segment = exec_block.fcb2_segment = data_segment;

  /* DOS 3 and later keep SS:SP through EXEC; DS and ES are put back from the stack. */
  unsigned char carry;
  unsigned short ax = 0x4B00;
  __asm__ volatile(
      "pushl %%ebp\n\tpushw %%ds\n\tpushw %%es\n\tint $0x21\n\tpopw %%es\n\t"
      "popw %%ds\n\tpopl %%ebp"
      : "=@ccc"(carry), "+a"(ax)
      : "d"((unsigned short)(size_t)argv[2]), "b"((unsigned short)(size_t)&exec_block)
      : "ecx", "esi", "edi", "memory");
  if (carry) return fail("ERRFILE: cannot start the program\r\n");
  r = (struct dos_registers){0};
  r.ax = 0x4D00;
  dos_call(&r);
  return r.ax & 0xFF;
}
