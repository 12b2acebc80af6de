/* The target macros the unwinder needs that the compiler does not give (-fbuilding-libgcc gives
   the rest). */
#define DWARF_REG_TO_UNWIND_COLUMN(REGNO) (REGNO)
/* A word of the helpers of libgcc2.c is 32 bits. */
#define MIN_UNITS_PER_WORD 4
#define LIBGCC2_UNITS_PER_WORD 4
