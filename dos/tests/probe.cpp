// PROBE.EXE: what the tests in DOSBox need of the machine besides the programs, each a command:
//
//   PROBE KEYS FILE   puts the bytes of FILE in the keyboard's buffer, as keys typed before the
//                     next program reads them (a byte 0 is the key that Ctrl-Break leaves); at
//                     most 15, what the buffer holds. Exit status 1 when they do not fit.
//   PROBE SCREEN      writes the text screen as lines, without their trailing blanks, and then
//                     "cursor COLUMN ROW", both counted from 1.
//   PROBE VECTORS     writes the vectors of INT 1Bh and INT 23h, "1B SSSS:OOOO" and "23 ...".
//   PROBE TYPE FILE PROGRAM [ARGUMENT]
//                     runs PROGRAM (its file name, with .EXE) with the keyboard BIOS's reads
//                     (INT 16h, functions 0 and 1) taking their keys from the bytes of FILE, at
//                     most 1024, and ends with PROGRAM's exit status. A byte 0 is the key that
//                     Ctrl-Break leaves; 0FEh is no key, at the look that meets it; 0FFh is a
//                     press of Ctrl-Break, INT 1Bh called as the keyboard interrupt calls it,
//                     and no key; 0FDh is INT 23h called, as DOS calls it when it has seen a
//                     Ctrl-C or Ctrl-Break (and written "^C" itself, which this does not). Once the
//                     bytes are used up there is no key, until a program waiting for one has looked
//                     5000 times: then every key is Ctrl-C. Exit status 255 when PROGRAM cannot be
//                     run.
//
// Every line it writes ends with CR LF. Exit status 2 for a file it cannot read, 64 for a command
// it does not know. fc_standin.cpp is the other tool of these tests.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/file.h"
#include "dos/tests/read_file.h"

// The keyboard of PROBE TYPE: the keys and the place of the next one, and the handler of
// INT 16h that serves them, all in the code segment, which is the only one the handler can count
// on. The program run calls it on its own stack, with its own data segment.
asm(R"(
    .pushsection .text
    .globl probe_keys, probe_key_count, probe_key_pos, probe_looks_after, probe_old_keyboard
    .globl probe_on_keyboard
    .globl probe_saved_ss, probe_saved_esp, probe_saved_ebp
probe_old_keyboard: .word 0, 0
probe_key_count: .word 0
probe_key_pos: .word 0
probe_looks_after: .word 0
probe_saved_ss: .word 0
probe_saved_esp: .long 0
probe_saved_ebp: .long 0
probe_keys: .space 1024
probe_on_keyboard:
    cmpb $0x00, %ah
    je probe_read_key
    cmpb $0x01, %ah
    je probe_look_at_key
    ljmpw *%cs:probe_old_keyboard
probe_read_key:
    callw probe_head
    jc probe_read_key
    incw %cs:probe_key_pos
    iretw
probe_look_at_key:
    pushw %bp
    movw %sp, %bp
    callw probe_head
    jc 1f
    andw $0xFFBF, 6(%bp)
    popw %bp
    iretw
1:  orw $0x0040, 6(%bp)
    popw %bp
    iretw
# AX = the key at the head of the keys, left there, with the carry clear; or, at a byte 0FDh
# (after INT 23h), 0FEh or 0FFh (after INT 1Bh), the carry set and the byte passed. When no key is left, the carry set (no
# key) for 5000 calls, so that a program that looks for a break key goes on, and then Ctrl-C, so
# that one that waits for a key ends.
probe_head:
    pushw %si
    movw %cs:probe_key_pos, %si
    cmpw %cs:probe_key_count, %si
    jb 1f
    incw %cs:probe_looks_after
    cmpw $5000, %cs:probe_looks_after
    jae 5f
    stc
    popw %si
    retw
5:  movw $0x2E03, %ax
    clc
    popw %si
    retw
1:  movb %cs:probe_keys(%si), %al
    cmpb $0xFD, %al
    jb 3f
    incw %cs:probe_key_pos
    cmpb $0xFD, %al
    jne 6f
    int $0x23
6:  cmpb $0xFF, %al
    jne 2f
    int $0x1B
2:  stc
    popw %si
    retw
3:  movb $0x01, %ah
    testb %al, %al
    jnz 4f
    xorb %ah, %ah
4:  clc
    popw %si
    retw
    .popsection
)");

extern "C" void probe_on_keyboard();

namespace {

using dos_tools::read_file;

void say(std::string_view text) {
  common::write_all(common::kStandardOutput, text);
}

std::string hex4(unsigned value) {
  const char* digits = "0123456789ABCDEF";
  std::string text(4, '0');
  for (int i = 3; i >= 0; --i, value >>= 4)
    text[static_cast<std::size_t>(i)] = digits[value & 0xF];
  return text;
}

std::string decimal(unsigned value) {
  std::string text;
  do {
    text.insert(text.begin(), static_cast<char>('0' + value % 10));
    value /= 10;
  } while (value != 0);
  return text;
}

int keys(const std::string& path) {
  std::string bytes;
  if (!read_file(path, bytes)) return 2;
  for (char ch : bytes) {
    std::uint16_t ax = 0x0500;
    auto cx = static_cast<std::uint16_t>(static_cast<unsigned char>(ch));
    asm volatile("int $0x16" : "+a"(ax) : "c"(cx) : "cc");
    if ((ax & 0xFF) != 0) return 1;  // the buffer is full
  }
  return 0;
}

// A byte of the BIOS's data (segment 0040h) or of the text screen (segment B800h).
unsigned char far_byte(std::uint16_t segment, std::uint16_t offset) {
  unsigned char value;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%2), %0"
               : "=q"(value)
               : "r"(segment), "r"(static_cast<std::uint32_t>(offset)));
  return value;
}

int screen() {
  int columns = far_byte(0x40, 0x4A);
  int rows = far_byte(0x40, 0x84) + 1;
  auto page_start = static_cast<std::uint16_t>(far_byte(0x40, 0x4E) | far_byte(0x40, 0x4F) << 8);
  unsigned char page = far_byte(0x40, 0x62);
  for (int row = 0; row < rows; ++row) {
    std::string line;
    for (int column = 0; column < columns; ++column) {
      line += static_cast<char>(
          far_byte(0xB800, static_cast<std::uint16_t>(page_start + 2 * (row * columns + column))));
    }
    while (!line.empty() && line.back() == ' ')
      line.pop_back();
    say(line + "\r\n");
  }
  unsigned char column = far_byte(0x40, static_cast<std::uint16_t>(0x50 + 2 * page));
  unsigned char row = far_byte(0x40, static_cast<std::uint16_t>(0x51 + 2 * page));
  say("cursor " + decimal(column + 1u) + " " + decimal(row + 1u) + "\r\n");
  return 0;
}

struct Vector {
  std::uint16_t offset;
  std::uint16_t segment;
};

Vector get_vector(unsigned number) {
  auto ax = static_cast<std::uint16_t>(0x3500 | number);
  Vector vector;
  asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %1\n\tpopw %%es"
               : "=b"(vector.offset), "=r"(vector.segment)
               : "a"(ax)
               : "cc");
  return vector;
}

void set_vector(unsigned number, Vector vector) {
  auto ax = static_cast<std::uint16_t>(0x2500 | number);
  asm volatile("pushw %%ds\n\tmovw %%bx, %%ds\n\tint $0x21\n\tpopw %%ds"
               :
               : "a"(ax), "b"(vector.segment), "d"(vector.offset)
               : "cc", "memory");
}

int vectors() {
  for (unsigned number : {0x1Bu, 0x23u}) {
    Vector vector = get_vector(number);
    say(hex4(number).substr(2) + " " + hex4(vector.segment) + ":" + hex4(vector.offset) + "\r\n");
  }
  return 0;
}

// Stores into the code segment, at `offset`.
void store_code_byte(std::uint16_t offset, unsigned char value) {
  asm volatile("movb %0, %%cs:(%1)"
               :
               : "q"(value), "r"(static_cast<std::uint32_t>(offset))
               : "memory");
}

void store_code_word(std::uint16_t offset, std::uint16_t value) {
  asm volatile("movw %0, %%cs:(%1)"
               :
               : "r"(value), "r"(static_cast<std::uint32_t>(offset))
               : "memory");
}

extern "C" char probe_keys[], probe_key_count[], probe_key_pos[], probe_looks_after[],
    probe_old_keyboard[];

std::uint16_t offset_of(const void* symbol) {
  return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(symbol));
}

// Runs `program` with the command line `arguments` (function 4B00h) and gives its exit status
// (function 4Dh), or 255. DOS may lose every register in the call, the stack's too: they are kept
// in the code segment.
int run_program(const std::string& program, const std::string& arguments) {
  char tail[128];
  std::size_t length = arguments.size() < 125 ? arguments.size() : 125;
  tail[0] = static_cast<char>(length + (length > 0 ? 1 : 0));
  std::size_t at = 1;
  if (length > 0) tail[at++] = ' ';
  for (std::size_t i = 0; i < length; ++i)
    tail[at++] = arguments[i];
  tail[at] = '\r';
  static char no_fcb[40];
  std::uint16_t data;
  asm("movw %%ds, %0" : "=r"(data));
  std::uint16_t block[7] = {0,    offset_of(tail),   data, offset_of(no_fcb),
                            data, offset_of(no_fcb), data};
  std::string name = program;
  std::uint16_t ax = 0x4B00;
  auto bx = static_cast<std::uint16_t>(offset_of(block));
  auto dx = static_cast<std::uint16_t>(offset_of(name.c_str()));
  bool failed;
  asm volatile(
      "movw %%ss, %%cs:probe_saved_ss\n\t"
      "movl %%esp, %%cs:probe_saved_esp\n\t"
      "movl %%ebp, %%cs:probe_saved_ebp\n\t"
      "int $0x21\n\t"
      "cli\n\t"
      "movw %%cs:probe_saved_ss, %%ss\n\t"
      "movl %%cs:probe_saved_esp, %%esp\n\t"
      "sti\n\t"
      "movl %%cs:probe_saved_ebp, %%ebp\n\t"
      "pushw %%ss\n\t"
      "popw %%ds\n\t"
      "pushw %%ss\n\t"
      "popw %%es\n\t"
      "cld"
      : "+a"(ax), "+b"(bx), "+d"(dx), "=@ccc"(failed)
      :
      : "cx", "si", "di", "memory");
  if (failed) return 255;
  ax = 0x4D00;
  asm volatile("int $0x21" : "+a"(ax) : : "cc");
  return ax & 0xFF;
}

int type(const std::string& path, const std::string& program, const std::string& arguments) {
  std::string bytes;
  if (!read_file(path, bytes) || bytes.size() > 1024) return 2;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    store_code_byte(static_cast<std::uint16_t>(offset_of(probe_keys) + i),
                    static_cast<unsigned char>(bytes[i]));
  }
  store_code_word(offset_of(probe_key_count), static_cast<std::uint16_t>(bytes.size()));
  store_code_word(offset_of(probe_key_pos), 0);
  store_code_word(offset_of(probe_looks_after), 0);
  Vector old = get_vector(0x16);
  store_code_word(offset_of(probe_old_keyboard), old.offset);
  store_code_word(static_cast<std::uint16_t>(offset_of(probe_old_keyboard) + 2), old.segment);
  std::uint16_t code;
  asm("movw %%cs, %0" : "=r"(code));
  set_vector(0x16, {offset_of(reinterpret_cast<const void*>(probe_on_keyboard)), code});
  int status = run_program(program, arguments);
  set_vector(0x16, old);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  std::string_view command = argc > 1 ? argv[1] : "";
  if (command == "KEYS" && argc == 3) return keys(argv[2]);
  if (command == "SCREEN" && argc == 2) return screen();
  if (command == "VECTORS" && argc == 2) return vectors();
  if (command == "TYPE" && (argc == 4 || argc == 5)) {
    return type(argv[2], argv[3], argc == 5 ? argv[4] : "");
  }
  say("usage: PROBE KEYS FILE | SCREEN | VECTORS | TYPE FILE PROGRAM [ARGUMENT]\r\n");
  return 64;
}
