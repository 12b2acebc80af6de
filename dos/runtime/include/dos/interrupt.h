/* The registers of a call of the system (INT 21h) or of the BIOS, for the platform layer of the
   DOS build. A call loads the registers from the structure, makes the interrupt and stores the
   registers back; it gives the carry flag, which the system sets on a failure (AX then holds the
   error number). Pointers in DX, SI and DI are offsets in the data segment, which DS and ES hold
   throughout the program. */
#ifndef DOS_INTERRUPT_H
#define DOS_INTERRUPT_H

#ifdef __cplusplus
extern "C" {
#endif

struct dos_registers {
  unsigned short ax, bx, cx, dx, si, di;
};

#define DOS_DEFINE_INTERRUPT(name, number)                                                 \
  static inline int name(struct dos_registers* r) {                                        \
    unsigned char carry;                                                                   \
    __asm__ volatile("int $" #number                                                       \
                     : "=@ccc"(carry), "+a"(r->ax), "+b"(r->bx), "+c"(r->cx), "+d"(r->dx), \
                       "+S"(r->si), "+D"(r->di)                                            \
                     :                                                                     \
                     : "memory", "cc");                                                    \
    return carry;                                                                          \
  }

/* The system's services. */
DOS_DEFINE_INTERRUPT(dos_call, 0x21)
/* The BIOS's screen and keyboard. */
DOS_DEFINE_INTERRUPT(bios_video, 0x10)
DOS_DEFINE_INTERRUPT(bios_keyboard, 0x16)

/* The segment of the program's prefix (command line, environment), kept by the start-up. */
extern unsigned short dos_psp_segment;

#ifdef __cplusplus
}
#endif

#endif
