/* Nothing: what configure would find out about the target, the compiler gives. */
