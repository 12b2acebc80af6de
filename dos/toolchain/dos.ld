/* A small-model DOS program: the code in a segment of its own (CS), offsets from 0; the data,
   the zero-initialised data, the heap and the stack in one other segment (DS = ES = SS), offsets
   from 0 too. In the file the data follows the code on the next 16-byte boundary; dosexe turns
   the two into an .EXE. Each segment holds at most 64 KiB, which the assertions check. */
OUTPUT_FORMAT("elf32-i386")
OUTPUT_ARCH(i386)
ENTRY(_start)

/* The stack below the top of the data segment; the heap takes what is left between the data and
   the stack. The top leaves the high half of the 32-bit stack pointer zero. The stack's size,
   __stack_size, is given by the link (dos.cmake). */
__stack_top = 0xFFF0;

PHDRS {
  code PT_LOAD;
  data PT_LOAD;
}

SECTIONS {
  .text 0 : AT(0) {
    KEEP(*(.text.start))
    *(.text .text.*)
  } :code
  __code_end = .;
  ASSERT(__code_end <= 0x10000, "the code is larger than a 64 KiB segment")

  .data 0 : AT(ALIGN(LOADADDR(.text) + SIZEOF(.text), 16)) {
    LONG(0)  /* no object at offset 0: a null pointer points at nothing */
    *(.rodata .rodata.*)
    . = ALIGN(4);
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array .ctors))
    __init_array_end = .;
    *(.data .data.*)
    *(.gcc_except_table .gcc_except_table.*)
    . = ALIGN(4);
    __eh_frame_start = .;
    KEEP(*(.eh_frame))
    LONG(0)  /* the end of the unwind tables */
  } :data
  .bss (NOLOAD) : {
    . = ALIGN(4);
    __bss_start = .;
    *(.bss .bss.* COMMON)
    . = ALIGN(4);
    __bss_end = .;
  } :data
  __heap_start = .;
  __heap_end = __stack_top - __stack_size;
  ASSERT(__heap_start <= __heap_end, "the data and the stack are larger than a 64 KiB segment")

  /DISCARD/ : {
    *(.comment) *(.note .note.*) *(.eh_frame_hdr) *(.interp) *(.dynsym) *(.dynstr) *(.hash)
    *(.gnu.hash) *(.rel.*)
  }
}
