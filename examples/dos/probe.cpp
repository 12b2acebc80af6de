// PROBE.EXE: what the tests in DOSBox need of the machine besides the programs, each a command:
//
//   PROBE KEYS FILE   puts the bytes of FILE in the keyboard's buffer, as keys typed before the
//                     next program reads them (a byte 0 is the key that Ctrl-Break leaves); at
//                     most 15, what the buffer holds. Exit status 1 when they do not fit.
//   PROBE SCREEN      writes the text screen as lines, without their trailing blanks, and then
//                     "cursor COLUMN ROW", both counted from 1.
//   PROBE VECTORS     writes the vectors of INT 1Bh and INT 23h, "1B SSSS:OOOO" and "23 ...".
//
// Every line it writes ends with CR LF. Exit status 2 for a file it cannot read, 64 for a command
// it does not know. fc_standin.cpp is the other tool of these tests.
#include <cstdint>
#include <string>
#include <string_view>

#include "common/file.h"

namespace {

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

// The bytes of the file `path`, or false.
bool read_file(const std::string& path, std::string& bytes) {
  common::File file;
  if (common::File::open_read(path, &file) != 0) return false;
  char block[512];
  for (;;) {
    std::size_t got = 0;
    if (file.read(block, sizeof block, &got) != 0) return false;
    if (got == 0) return true;
    bytes.append(block, got);
  }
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

int vectors() {
  for (unsigned number : {0x1Bu, 0x23u}) {
    std::uint16_t ax = static_cast<std::uint16_t>(0x3500 | number);
    std::uint16_t bx;
    std::uint16_t es;
    asm volatile("pushw %%es\n\tint $0x21\n\tmovw %%es, %1\n\tpopw %%es"
                 : "=b"(bx), "=r"(es)
                 : "a"(ax)
                 : "cc");
    say(hex4(number).substr(2) + " " + hex4(es) + ":" + hex4(bx) + "\r\n");
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string_view command = argc > 1 ? argv[1] : "";
  if (command == "KEYS" && argc == 3) return keys(argv[2]);
  if (command == "SCREEN" && argc == 2) return screen();
  if (command == "VECTORS" && argc == 2) return vectors();
  say("usage: PROBE KEYS FILE | SCREEN | VECTORS\r\n");
  return 64;
}
