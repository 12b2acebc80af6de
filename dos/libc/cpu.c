/* The processor's features as __builtin_cpu_supports() reads them (libgcc's record): none of the
   vector extensions, which a DOS program leaves alone, so that a check of them takes the plain
   code. */
struct cpu_model {
  unsigned vendor, type, subtype;
  unsigned features[1];
};
struct cpu_model __cpu_model;
unsigned __cpu_features2[3];
