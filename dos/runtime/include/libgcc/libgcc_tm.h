/* Nothing: the target's values come from the compiler (-fbuilding-libgcc). */
