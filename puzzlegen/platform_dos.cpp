// The console on DOS, through the BIOS and DOS itself: the screen cleared and the cursor moved by
// the video BIOS (INT 10h), the keys read from the keyboard BIOS (INT 16h) when standard input is
// the console, Ctrl-C and Ctrl-Break as the break key, with the program's own break handlers
// (INT 23h, INT 1Bh) in place while the console is taken and put back at every way out the
// program sees. When standard input is the console, the screen is the console device CON, opened
// for the run, whatever standard output is. A standard handle that is no console (a file, NUL, or
// a pipe, which DOS makes a file) is read or written as bytes, as on any other system.
//
// The break comes in three ways. A Ctrl-C typed while the program reads a line is a key like
// any other, and the line editing takes it. A Ctrl-Break makes the keyboard BIOS call INT 1Bh
// from inside the keyboard interrupt, where nothing may be done but note it; the program looks at
// that note, and at the key the BIOS leaves for it, whenever it reads a key, clears the screen or
// moves the cursor, and when it puts the console back. And DOS itself looks for a Ctrl-C or
// Ctrl-Break whenever it writes to the console (and, with BREAK ON, at every call): it then
// writes "^C" and a line end to the screen itself and calls INT 23h, whose handler here ends the
// program with the break's status.
#include <cstdint>
#include <cstdlib>
#include <exception>

#include "common/fault_plan.h"
#include "common/file.h"
#include "common/stop.h"
#include "puzzlegen/platform.h"

// The two interrupt handlers and the note of a Ctrl-Break. The note sits in the code segment:
// the keyboard interrupt comes with any data segment loaded, but the code segment is always the
// handler's own. The INT 23h handler runs the program's code, which needs its own data segment
// in DS and ES: DOS calls it on the program's stack, and the stack segment is the data segment.
asm(R"(
    .pushsection .text
    .globl puzzlegen_break_key_pressed, puzzlegen_on_break_key, puzzlegen_on_control_c
puzzlegen_break_key_pressed:
    .byte 0
puzzlegen_on_break_key:
    movb $1, %cs:puzzlegen_break_key_pressed
    iretw
puzzlegen_on_control_c:
    sti
    cld
    movw %ss, %ax
    movw %ax, %ds
    movw %ax, %es
    calll puzzlegen_break_from_dos
    .popsection
)");

extern "C" {
void puzzlegen_on_break_key();
void puzzlegen_on_control_c();
// Called from the INT 23h handler alone, which the compiler does not see: kept, and kept by its
// name, when the whole program is optimised at once.
[[noreturn, gnu::used, gnu::externally_visible]] void puzzlegen_break_from_dos();
}

namespace puzzlegen {

namespace {

constexpr unsigned char kBreakKeyVector = 0x1B;
constexpr unsigned char kControlCVector = 0x23;
constexpr std::uint16_t kKeyOfBreak = 0x0000;  // what the BIOS puts in the keys after Ctrl-Break
constexpr unsigned char kControlC = 3;

// The bits of a handle's device information (IOCTL 4400h).
constexpr std::uint16_t kIsDevice = 0x80;
constexpr std::uint16_t kConsoleInput = 0x01;
constexpr std::uint16_t kConsoleOutput = 0x02;

struct Vector {
  std::uint16_t offset = 0;
  std::uint16_t segment = 0;
};

// What the handlers and the ways out need.
bool taken = false;           // the program's handlers are in place
bool keys_from_bios = false;  // standard input is the console: keys come from the BIOS
bool breaking = false;        // the break is under way
int screen_handle = common::kStandardOutput;  // where the screen is written, the break's echo too
int console_handle = -1;                      // CON, when the program opened it for the screen
Vector saved_break_key;
Vector saved_control_c;
std::terminate_handler saved_terminate = nullptr;

Vector get_vector(unsigned char number) {
  Vector vector;
  asm volatile(
      "pushw %%es\n\t"
      "int $0x21\n\t"
      "movw %%es, %1\n\t"
      "popw %%es"
      : "=b"(vector.offset), "=r"(vector.segment)
      : "a"(static_cast<std::uint16_t>(0x3500 | number))
      : "cc");
  return vector;
}

void set_vector(unsigned char number, Vector vector) {
  asm volatile(
      "pushw %%ds\n\t"
      "movw %%bx, %%ds\n\t"
      "int $0x21\n\t"
      "popw %%ds"
      :
      : "a"(static_cast<std::uint16_t>(0x2500 | number)), "b"(vector.segment), "d"(vector.offset)
      : "cc", "memory");
}

// The handler at `code`, a function of the program's code segment.
Vector own_vector(void (*code)()) {
  Vector vector;
  vector.offset = static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(code));
  asm("movw %%cs, %0" : "=r"(vector.segment));
  return vector;
}

bool break_key_pressed() {
  unsigned char pressed;
  asm volatile("movb %%cs:puzzlegen_break_key_pressed, %0" : "=q"(pressed) : : "memory");
  return pressed != 0;
}

void forget_break_key() {
  asm volatile("movb $0, %%cs:puzzlegen_break_key_pressed" : : : "memory");
}

// The device information of a standard handle, 0 (a file) when DOS gives none.
std::uint16_t device_info(int handle) {
  if (PLANNED_FAILURE(kInfo, nullptr) != 0) return 0;
  std::uint16_t ax = 0x4400;
  std::uint16_t dx = 0;
  bool failed;
  asm volatile("int $0x21"
               : "+a"(ax), "=d"(dx), "=@ccc"(failed)
               : "b"(static_cast<std::uint16_t>(handle))
               : "cc");
  return failed ? 0 : dx;
}

// The next key in the keyboard's buffer, left there; false when there is none.
bool peek_key(std::uint16_t& key) {
  std::uint16_t ax = 0x0100;
  bool none;
  asm volatile("int $0x16" : "+a"(ax), "=@ccz"(none) : : "cc");
  key = ax;
  return !none;
}

// Takes the next key from the keyboard's buffer, waiting for one: the character in the low byte
// (0 for a key without one), the key's scan code in the high byte.
std::uint16_t take_key() {
  std::uint16_t ax = 0x0000;
  asm volatile("int $0x16" : "+a"(ax) : : "cc");
  return ax;
}

// Gives the processor to others while the program waits for a key (a multitasking system's
// call; elsewhere it does nothing).
void idle() {
  std::uint16_t ax = 0x1680;
  asm volatile("int $0x2f" : "+a"(ax) : : "cc", "memory");
}

void put_back() {
  if (!taken) return;
  taken = false;
  set_vector(kBreakKeyVector, saved_break_key);
  set_vector(kControlCVector, saved_control_c);
  std::set_terminate(saved_terminate);
}

[[noreturn]] void break_now(bool echoed) {
  if (!breaking) {
    breaking = true;
    // A failure is ignored: the break ends the program all the same.
    if (!echoed) common::write_all(screen_handle, kBreakEcho);
  }
  put_back();
  std::_Exit(kBreakStatus);
}

// A break that came while the keys were not read: Ctrl-Break's note, or its key or a Ctrl-C at
// the head of the keyboard's buffer, which is taken; other keys stay for the next read. The
// keyboard is looked at even when the answers come from a file: it is still where the break key
// is pressed.
void break_if_pressed() {
  if (!taken) return;
  std::uint16_t key;
  bool at_head = peek_key(key) && (key == kKeyOfBreak || (key & 0xFF) == kControlC);
  if (!at_head && !break_key_pressed()) return;
  if (at_head) take_key();
  break_now(false);
}

// A crash that ends in std::terminate puts the vectors back first: DOS itself puts back INT 23h
// when the program ends, but not INT 1Bh, which would then lead into memory no longer the
// program's.
void on_terminate() {
  std::terminate_handler next = saved_terminate;
  put_back();
  if (next != nullptr) next();
  std::abort();
}

// The characters of the keys typed at the console, one a read. Keys without a character (the
// arrows, the function keys) give nothing; Ctrl-Break is the break.
std::size_t read_keys(char* buf) {
  for (;;) {
    if (break_key_pressed()) break_if_pressed();
    std::uint16_t key;
    if (!peek_key(key)) {
      idle();
      continue;
    }
    key = take_key();
    if (key == kKeyOfBreak) break_now(false);
    auto ch = static_cast<unsigned char>(key & 0xFF);
    if (ch == 0) continue;
    buf[0] = static_cast<char>(ch);
    return 1;
  }
}

// Opens the console device for writing (function 3Dh); -1 when DOS cannot.
int open_console() {
  static const char kConsole[] = "CON";
  if (PLANNED_FAILURE(kOpen, nullptr) != 0) return -1;
  std::uint16_t ax = 0x3D01;
  bool failed;
  asm volatile("int $0x21" : "+a"(ax), "=@ccc"(failed) : "d"(kConsole) : "cc", "memory");
  return failed ? -1 : ax;
}

void close_handle(int handle) {
  std::uint16_t ax = 0x3E00;
  asm volatile("int $0x21" : "+a"(ax) : "b"(static_cast<std::uint16_t>(handle)) : "cc", "memory");
}

// The video BIOS's text screen: its width, its height and the page shown.
struct ScreenSize {
  int columns = 80;
  int rows = 25;
  unsigned char page = 0;
};

ScreenSize screen_size() {
  std::uint16_t ax = 0x0F00;
  std::uint16_t bx = 0;
  asm volatile("int $0x10" : "+a"(ax), "=b"(bx) : : "cc");
  ScreenSize size;
  size.columns = ax >> 8;
  size.page = static_cast<unsigned char>(bx >> 8);
  // The BIOS keeps the rows less one in its data (0040:0084); older adapters keep nothing
  // there and have 25.
  unsigned char last_row;
  asm volatile(
      "pushw %%es\n\t"
      "movw $0x40, %w0\n\t"
      "movw %w0, %%es\n\t"
      "movb %%es:0x84, %b0\n\t"
      "popw %%es"
      : "=q"(last_row));
  if (last_row != 0) size.rows = last_row + 1;
  if (size.columns == 0) size.columns = 80;
  return size;
}

void set_cursor(unsigned char page, int column, int row) {
  auto dx = static_cast<std::uint16_t>((row << 8) | column);
  asm volatile("int $0x10"
               :
               : "a"(std::uint16_t{0x0200}), "b"(static_cast<std::uint16_t>(page << 8)), "d"(dx)
               : "cc");
}

int clamp(int value, int low, int high) {
  return value < low ? low : value > high ? high : value;
}

}  // namespace

void console_break() {
  break_now(false);
}

Terminal::Terminal() {
  std::uint16_t input = device_info(common::kStandardInput);
  std::uint16_t output = device_info(common::kStandardOutput);
  keys_from_bios = (input & kIsDevice) && (input & kConsoleInput);
  edits_lines_ = keys_from_bios;
  if (keys_from_bios) console_handle = open_console();
  if (console_handle >= 0) {
    screen_output_ = ScreenOutput(console_handle, "console");
    screen_handle = console_handle;
    draws_ = true;
  } else {
    draws_ = (output & kIsDevice) && (output & kConsoleOutput);
  }

  saved_break_key = get_vector(kBreakKeyVector);
  saved_control_c = get_vector(kControlCVector);
  forget_break_key();
  saved_terminate = std::set_terminate(on_terminate);
  taken = true;
  set_vector(kBreakKeyVector, own_vector(puzzlegen_on_break_key));
  set_vector(kControlCVector, own_vector(puzzlegen_on_control_c));
}

Terminal::~Terminal() {
  restore();
  if (console_handle >= 0) {
    screen_handle = common::kStandardOutput;
    close_handle(console_handle);
    console_handle = -1;
  }
}

// A Ctrl-Break noted but not yet acted on is the break still.
void Terminal::restore() {
  break_if_pressed();
  put_back();
}

std::size_t StandardInput::read(char* buf, std::size_t cap) {
  if (cap == 0) return 0;
  if (keys_from_bios) return read_keys(buf);
  common::File input(common::kStandardInput);
  std::size_t got = 0;
  int error = input.read(buf, cap, &got);
  input.release();
  if (error != 0) throw common::Stop(error, common::kPlaceRead, "standard input");
  return got;
}

// The screen is filled with blanks in the colours of the place where the cursor stands, and the
// cursor goes to its top-left corner.
void ConsoleScreen::draw_clear() {
  break_if_pressed();
  ScreenSize size = screen_size();
  std::uint16_t ax = 0x0800;
  asm volatile("int $0x10" : "+a"(ax) : "b"(static_cast<std::uint16_t>(size.page << 8)) : "cc");
  auto colours = static_cast<std::uint16_t>(ax & 0xFF00);
  if (colours == 0) colours = 0x0700;  // blank on blank would hide what comes
  auto corner = static_cast<std::uint16_t>(((size.rows - 1) << 8) | (size.columns - 1));
  // Some BIOSes lose BP and DS in this call.
  asm volatile(
      "pushw %%bp\n\t"
      "pushw %%ds\n\t"
      "int $0x10\n\t"
      "popw %%ds\n\t"
      "popw %%bp"
      :
      : "a"(std::uint16_t{0x0600}), "b"(colours), "c"(std::uint16_t{0}), "d"(corner)
      : "cc", "memory");
  set_cursor(size.page, 0, 0);
}

// A place beyond the screen is its edge.
void ConsoleScreen::draw_move(int column, int row) {
  break_if_pressed();
  ScreenSize size = screen_size();
  set_cursor(size.page, clamp(column, 1, size.columns) - 1, clamp(row, 1, size.rows) - 1);
}

}  // namespace puzzlegen

// DOS has found a Ctrl-C or a Ctrl-Break, written "^C" and a line end to the screen, and called
// INT 23h.
extern "C" [[gnu::used, gnu::externally_visible]] void puzzlegen_break_from_dos() {
  puzzlegen::break_now(true);
}
