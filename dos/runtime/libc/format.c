/* snprintf and vsnprintf for the conversions the programs use: %d %i %u %x %X %c %s %%, with the
   flags '-' and '0', a width, a precision for %s, and the sizes l, z and hh/h. */
#include <stdarg.h>
#include <stddef.h>
#include <string.h>

/* Turns a format and its arguments into text in a buffer of fixed size. vsnprintf walks the format
   once: plain characters go straight to the sink, while numbers, characters and strings pass
   through put_padded, which adds the fill. All output ends in put, which drops what does not fit
   but still counts it, so the result is the full length even when the text was cut. */
int vsnprintf(char* out, size_t cap, const char* format, va_list args);
int snprintf(char* out, size_t cap, const char* format, ...);

typedef struct {
  char* out;
  size_t cap;
  size_t length;
} sink;

static void put(sink* s, char c) {
  /* The + 1 keeps a place for the NUL; with a cap of 0 nothing is stored. */
  if (s->length + 1 < s->cap) s->out[s->length] = c;
  ++s->length;
}

static void put_padded(sink* s, const char* text, size_t size, int width, int left, char pad) {
  int fill = width > (int)size ? width - (int)size : 0;
  /* The sign goes before the zeros: -7 with width 5 has a fill of 3, counted beforehand, and gives
     -0007. */
  if (!left && pad == '0' && size > 0 && text[0] == '-') {
    put(s, '-');
    ++text;
    --size;
  }
  if (!left) {
    while (fill-- > 0)
      put(s, pad);
  }
  for (size_t i = 0; i < size; ++i)
    put(s, text[i]);
  if (left) {
    while (fill-- > 0)
      put(s, ' ');
  }
}

int vsnprintf(char* out, size_t cap, const char* format, va_list args) {
  sink s = {out, cap, 0};
  for (const char* f = format; *f != '\0'; ++f) {
    if (*f != '%') {
      put(&s, *f);
      continue;
    }
    ++f;
    int left = 0;
    char pad = ' ';
    /* Zeros here are flags, so %05d sets the pad to '0' and leaves 5 as the width. */
    for (;; ++f) {
      if (*f == '-') {
        left = 1;
      } else if (*f == '0') {
        pad = '0';
      } else {
        break;
      }
    }
    int width = 0;
    while (*f >= '0' && *f <= '9')
      width = width * 10 + (*f++ - '0');
    /* A negative precision, also one taken from '*', means no limit for %s. */
    int precision = -1;
    if (*f == '.') {
      ++f;
      precision = 0;
      if (*f == '*') {
        precision = va_arg(args, int);
        ++f;
      }
      while (*f >= '0' && *f <= '9')
        precision = precision * 10 + (*f++ - '0');
    }
    while (*f == 'l' || *f == 'z' || *f == 'h')
      ++f; /* int, long and size_t are all 32 bits */
    /* Filled from the end backwards, without a NUL; the longest text, -2147483648, takes 11
       characters. */
    char digits[12];
    char* end = digits + sizeof digits;
    char* p = end;
    switch (*f) {
      case 'd':
      case 'i': {
        int value = va_arg(args, int);
        /* Negating as unsigned keeps the lowest int from overflowing. */
        unsigned magnitude = value < 0 ? 0u - (unsigned)value : (unsigned)value;
        do {
          *--p = (char)('0' + magnitude % 10);
          magnitude /= 10;
        } while (magnitude != 0);
        if (value < 0) *--p = '-';
        put_padded(&s, p, (size_t)(end - p), width, left, pad);
        break;
      }
      case 'u':
      case 'x':
      case 'X': {
        unsigned value = va_arg(args, unsigned);
        unsigned base = *f == 'u' ? 10 : 16;
        const char* names = *f == 'X' ? "0123456789ABCDEF" : "0123456789abcdef";
        do {
          *--p = names[value % base];
          value /= base;
        } while (value != 0);
        put_padded(&s, p, (size_t)(end - p), width, left, pad);
        break;
      }
      case 'c': {
        char c = (char)va_arg(args, int);
        put_padded(&s, &c, 1, width, left, ' ');
        break;
      }
      case 's': {
        const char* text = va_arg(args, const char*);
        size_t size = strlen(text);
        if (precision >= 0 && (size_t)precision < size) size = (size_t)precision;
        put_padded(&s, text, size, width, left, ' ');
        break;
      }
      case '%':
        put(&s, '%');
        break;
      default:
        /* Also reached when the format ends inside a conversion; no NUL has been written then. */
        return -1;
    }
  }
  /* With cap 4, "abcdef" leaves "abc", the NUL at index 3, and gives 6. */
  if (s.cap > 0) s.out[s.length < s.cap ? s.length : s.cap - 1] = '\0';
  return (int)s.length;
}

int snprintf(char* out, size_t cap, const char* format, ...) {
  va_list args;
  va_start(args, format);
  int n = vsnprintf(out, cap, format, args);
  va_end(args);
  return n;
}
