// The console on Windows, through the console API: the input's own line editing and echo turned
// off while the program edits the lines itself, the screen cleared and the cursor moved by the
// console's functions, Ctrl-C and Ctrl-Break as the break key by a console control handler, and
// the console's modes put back at every way out the program sees coming. When standard input is
// the console, the screen is the console's own screen buffer (CONOUT$) whatever standard output
// is. A standard handle that is no console (a pipe, a file) is read or written as bytes, as on any
// other system.
#include <windows.h>

#include <algorithm>
#include <csignal>

#include "common/fault_plan.h"
#include "common/file.h"
#include "common/stop.h"
#include "puzzlegen/platform.h"

namespace puzzlegen {

namespace {

// What the control handler shares with the program: it runs on a thread of its own.
HANDLE input_handle = INVALID_HANDLE_VALUE;
HANDLE output_handle = INVALID_HANDLE_VALUE;
HANDLE console_screen = INVALID_HANDLE_VALUE;  // CONOUT$, when the program opened it
volatile LONG screen_fd = common::kStandardOutput;
bool input_is_console = false;
DWORD saved_input_mode = 0;
DWORD saved_output_mode = 0;
volatile LONG input_mode_changed = 0;
volatile LONG output_mode_changed = 0;
volatile LONG breaking = 0;

// The top-left corner of the screen in the console's buffer, as it was at the last clear.
COORD screen_origin{0, 0};
bool screen_cleared = false;

void put_back_modes() {
  if (InterlockedExchange(&input_mode_changed, 0)) SetConsoleMode(input_handle, saved_input_mode);
  if (InterlockedExchange(&output_mode_changed, 0)) {
    SetConsoleMode(output_handle, saved_output_mode);
  }
}

// Puts the console back, writes the break's echo and ends the program; a second break, on the
// thread of another key, waits for the first to end it.
[[noreturn]] void break_now() {
  if (InterlockedExchange(&breaking, 1)) {
    for (;;)
      Sleep(INFINITE);
  }
  put_back_modes();
  common::write_all(static_cast<int>(screen_fd), kBreakEcho);  // a failure is ignored
  TerminateProcess(GetCurrentProcess(), kBreakStatus);
  ExitProcess(kBreakStatus);
}

BOOL WINAPI on_console_event(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      break_now();
    default:
      // The console is closed, or the user logs off: the system ends the program next.
      put_back_modes();
      return FALSE;
  }
}

// A crash still puts the console back; the system then handles it as it would.
LONG WINAPI on_unhandled_exception(EXCEPTION_POINTERS*) {
  put_back_modes();
  return EXCEPTION_CONTINUE_SEARCH;
}

extern "C" void on_abort(int) {
  put_back_modes();
}

[[noreturn]] void stop_on_error(DWORD error, common::FileOp op, const char* name,
                                common::Place place) {
  throw common::Stop(common::dos_error(static_cast<int>(error), op), place, name);
}

// The screen's size and the cursor; a failure is a write failure of standard output.
CONSOLE_SCREEN_BUFFER_INFO screen_info() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!PLANNED(kWrite, FALSE, GetConsoleScreenBufferInfo(output_handle, &info))) {
    stop_on_error(GetLastError(), common::FileOp::kWrite, "standard output", common::kPlaceWrite);
  }
  return info;
}

void set_cursor(COORD position) {
  if (!PLANNED(kWrite, FALSE, SetConsoleCursorPosition(output_handle, position))) {
    stop_on_error(GetLastError(), common::FileOp::kWrite, "standard output", common::kPlaceWrite);
  }
}

SHORT clamp_coordinate(long value, SHORT size) {
  return static_cast<SHORT>(std::clamp<long>(value, 0, std::max<long>(size - 1, 0)));
}

// The characters of the keys pressed at the console. A key that gives no character gives nothing
// but Esc, which some consoles report without its character (27). Ctrl-C never comes here: the
// system takes it and calls the control handler.
std::size_t read_keys(char* buf, DWORD size) {
  for (;;) {
    INPUT_RECORD record;
    DWORD got = 0;
    if (!PLANNED(kRead, FALSE, ReadConsoleInputA(input_handle, &record, 1, &got))) {
      stop_on_error(GetLastError(), common::FileOp::kRead, "standard input", common::kPlaceRead);
    }
    if (got == 0 || record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    char ch = key.uChar.AsciiChar;
    if (ch == 0 && key.wVirtualKeyCode == VK_ESCAPE) ch = 27;
    if (ch == 0) continue;
    DWORD count = std::clamp<DWORD>(key.wRepeatCount, 1, size);
    std::fill_n(buf, count, ch);
    return count;
  }
}

}  // namespace

void console_break() {
  break_now();
}

Terminal::Terminal() {
  input_handle = GetStdHandle(STD_INPUT_HANDLE);
  output_handle = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (GetConsoleMode(input_handle, &mode)) {
    console_screen = PLANNED(
        kOpen, INVALID_HANDLE_VALUE,
        CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr));
    if (console_screen != INVALID_HANDLE_VALUE) {
      output_handle = console_screen;
      screen_output_ = ScreenOutput(HandleToLong(console_screen), "console");
      screen_fd = HandleToLong(console_screen);
    }
  }
  SetConsoleCtrlHandler(on_console_event, TRUE);
  SetUnhandledExceptionFilter(on_unhandled_exception);
  std::signal(SIGABRT, on_abort);

  if (GetConsoleMode(output_handle, &mode)) {
    draws_ = true;
    saved_output_mode = mode;
    // Backspace, CR and LF move the cursor; nothing else of the output is interpreted.
    DWORD own = mode | ENABLE_PROCESSED_OUTPUT;
    if (own != mode && SetConsoleMode(output_handle, own)) output_mode_changed = 1;
  }
  if (GetConsoleMode(input_handle, &mode)) {
    input_is_console = true;
    saved_input_mode = mode;
    // Keys one at a time, unechoed, without the console's own editing; Ctrl-C stays the
    // system's, which calls the control handler.
    DWORD own = (mode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                            ENABLE_VIRTUAL_TERMINAL_INPUT)) |
                ENABLE_PROCESSED_INPUT;
    if (own == mode) {
      edits_lines_ = true;
    } else if (SetConsoleMode(input_handle, own)) {
      input_mode_changed = 1;
      edits_lines_ = true;
    }
  }
}

Terminal::~Terminal() {
  restore();
  if (console_screen != INVALID_HANDLE_VALUE) {
    screen_fd = common::kStandardOutput;
    output_handle = GetStdHandle(STD_OUTPUT_HANDLE);
    CloseHandle(console_screen);
    console_screen = INVALID_HANDLE_VALUE;
  }
}

void Terminal::restore() {
  put_back_modes();
}

std::size_t StandardInput::read(char* buf, std::size_t cap) {
  std::size_t asked = std::min<std::size_t>(cap, 1 << 20);
  DWORD got = 0;
  if (input_is_console) return read_keys(buf, static_cast<DWORD>(asked));
  if (PLANNED_FAILS(kRead, &asked) ||
      !ReadFile(input_handle, buf, static_cast<DWORD>(asked), &got, nullptr)) {
    DWORD error = GetLastError();
    if (error == ERROR_BROKEN_PIPE) return 0;  // the writing end is closed: the input ends
    stop_on_error(error, common::FileOp::kRead, "standard input", common::kPlaceRead);
  }
  return got;
}

// The visible part of the console's buffer is the screen: it is filled with blanks in the
// current colours, and its top-left corner becomes column 1, row 1 for the moves that follow,
// even when the window is scrolled meanwhile.
void ConsoleScreen::draw_clear() {
  CONSOLE_SCREEN_BUFFER_INFO info = screen_info();
  const SMALL_RECT& window = info.srWindow;
  DWORD width = static_cast<DWORD>(window.Right - window.Left + 1);
  for (SHORT y = window.Top; y <= window.Bottom; ++y) {
    COORD start{window.Left, y};
    DWORD done = 0;
    if (!PLANNED(kWrite, FALSE,
                 FillConsoleOutputCharacterA(output_handle, ' ', width, start, &done)) ||
        !PLANNED(
            kWrite, FALSE,
            FillConsoleOutputAttribute(output_handle, info.wAttributes, width, start, &done))) {
      stop_on_error(GetLastError(), common::FileOp::kWrite, "standard output", common::kPlaceWrite);
    }
  }
  screen_origin = {window.Left, window.Top};
  screen_cleared = true;
  set_cursor(screen_origin);
}

// Before any clear the screen is the window as it stands. A place beyond the buffer is its edge.
void ConsoleScreen::draw_move(int column, int row) {
  CONSOLE_SCREEN_BUFFER_INFO info = screen_info();
  COORD origin = screen_cleared ? screen_origin : COORD{info.srWindow.Left, info.srWindow.Top};
  set_cursor({clamp_coordinate(long{origin.X} + column - 1, info.dwSize.X),
              clamp_coordinate(long{origin.Y} + row - 1, info.dwSize.Y)});
}

}  // namespace puzzlegen
