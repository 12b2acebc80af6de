#include "puzzlegen/platform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/line_reader.h"
#include "common/testing/memory_files.h"
#include "puzzlegen/puzzlegen.h"
#include "puzzlegen/testing/screen_emulator.h"
#include "puzzlegen/testing/screen_faults.h"

namespace {

// Keys typed at a terminal, edited by the console (as when standard input is a terminal), and
// what the dialogue makes of them.
struct EditCase {
  const char* name;
  std::string keys;
  std::string picture_name;
  int size;
  std::string name_echo;  // what the screen shows after the file prompt
  std::string size_echo;  // and after the size prompt
};

const EditCase kEditCases[] = {
    {"Enter is CR", "pic\r7\r", "pic", 7, "pic\r\n", "7\r\n"},
    {"Enter is LF", "pic\n7\n", "pic", 7, "pic\r\n", "7\r\n"},
    {"Backspace removes the last character", "pix\bc\r7\r", "pic", 7, "pix\b \bc\r\n", "7\r\n"},
    {"DEL is Backspace too",
     "pix\x7f"
     "c\r7\r",
     "pic", 7, "pix\b \bc\r\n", "7\r\n"},
    {"Backspace on an empty line does nothing", "\b\x7fp\r7\r", "p", 7, "p\r\n", "7\r\n"},
    {"Esc removes the whole line", "abc\x1bpic\r7\r", "pic", 7, "abc\b\b\b   \b\b\bpic\r\n",
     "7\r\n"},
    {"Esc, then Backspace on the empty line", "ab\x1b\bq\r1\r", "q", 1, "ab\b\b  \b\bq\r\n",
     "1\r\n"},
    {"a line holds at most 126 characters; the rest is refused", std::string(130, 'n') + "\b\r5\r",
     std::string(125, 'n'), 5, std::string(126, 'n') + "\b \b\r\n", "5\r\n"},
    {"Enter alone at the size prompt keeps the dialogue waiting for the number", "pic\r\r\r7\r",
     "pic", 7, "pic\r\n", "\r\n\r\n7\r\n"},
    {"an edited size", "p\r12\b3\r", "p", 13, "p\r\n", "12\b \b3\r\n"},
    {"the input ends before the size", "pic\r", "pic", 0, "pic\r\n", ""},
    {"a line typed without Enter before the end is an answer", "pic", "pic", 0, "pic", ""},
};

TEST(ConsoleLineEditing, Table) {
  for (const EditCase& c : kEditCases) {
    SCOPED_TRACE(c.name);
    common::testing::MemorySource keys(c.keys);
    puzzlegen::testing::RecordingScreen screen;
    puzzlegen::ConsoleSource typed(keys, /*edit_lines=*/true, screen);
    common::LineReader console(typed);
    puzzlegen::PictureName name{};
    auto puzzle = std::make_unique<puzzlegen::Puzzle>();
    puzzlegen::run_dialogue(console, screen, name, *puzzle);

    EXPECT_EQ(name.view(), c.picture_name);
    EXPECT_EQ(puzzle->puzzle_size, c.size);
    EXPECT_EQ(screen.calls, std::string(puzzlegen::kFilePrompt) + c.name_echo +
                                std::string(puzzlegen::kSizePrompt) + c.size_echo);
  }
}

using puzzlegen::testing::ZeroRandom;

// What a plain screen writes for the screen operations of the program.
struct PlainCase {
  const char* name;
  void (*draw)(puzzlegen::Screen& screen);
  std::string out;
};

const PlainCase kPlainCases[] = {
    {"the prompts and the answers' line ends pass; a clear at the start of a line adds nothing",
     [](puzzlegen::Screen& screen) {
       screen.write(puzzlegen::kFilePrompt);
       screen.write("pic\r\n");
       screen.clear();
     },
     "What is the puzzle file? pic\r\n"},
    {"a clear ends a line that text has begun",
     [](puzzlegen::Screen& screen) {
       screen.write(puzzlegen::kSizePrompt);
       screen.clear();
     },
     "What is the puzzle size? \r\n"},
    {"the progress display: its title, then one line per piece",
     [](puzzlegen::Screen& screen) {
       puzzlegen::PieceGrid grid{};
       ZeroRandom random;
       screen.clear();
       puzzlegen::generate_edges(grid, 2, random, screen);
     },
     "Generating puzzle:  row      col\r\n"
     "Generating puzzle:  row 1    col 1\r\n"
     "Generating puzzle:  row 1    col 2\r\n"
     "Generating puzzle:  row 2    col 1\r\n"
     "Generating puzzle:  row 2    col 2\r\n"},
    {"a negative size: the title alone",
     [](puzzlegen::Screen& screen) {
       puzzlegen::PieceGrid grid{};
       ZeroRandom random;
       puzzlegen::generate_edges(grid, -3, random, screen);
     },
     "Generating puzzle:  row      col\r\n"},
    {"a line is written out when the cursor leaves it and when it moves back over new text",
     [](puzzlegen::Screen& screen) {
       screen.move_to(3, 1);
       screen.write("ab");
       screen.move_to(1, 2);
       screen.write("cd\r\nef");
       screen.move_to(2, 3);
       screen.write("X");
     },
     "  ab\r\ncd\r\nef\r\neX\r\n"},
    {"nothing written since the last time: no line again",
     [](puzzlegen::Screen& screen) {
       screen.move_to(1, 1);
       screen.write("abc");
       screen.move_to(1, 1);
       screen.move_to(1, 1);
       screen.clear();
     },
     "abc\r\n"},
};

TEST(PlainScreen, Table) {
  for (const PlainCase& c : kPlainCases) {
    SCOPED_TRACE(c.name);
    common::testing::StringSink out;
    puzzlegen::PlainScreen screen(out);
    c.draw(screen);
    screen.finish();
    EXPECT_EQ(out.text(), c.out);
    EXPECT_EQ(out.text().find('\x1b'), std::string::npos);
  }
}

// The plain screen of a run, with the answers piped in and with them typed at a dumb terminal:
// every write checked, the last line of the display included, and none written again.
TEST(ConsoleScreen, EveryPlainWriteIsChecked) {
  puzzlegen::testing::expect_every_write_checked(/*draws=*/false, "pic.txt\n2\n",
                                                 /*edit_lines=*/false);
  puzzlegen::testing::expect_every_write_checked(/*draws=*/false, "pic.tq\bxt\r2\r",
                                                 /*edit_lines=*/true);
}

// Before the first clear the dialogue's line can be shown again from its start: the prompt and
// the text typed so far as the screen shows them, edits applied.
TEST(ConsoleScreen, ShowsTheDialoguesLineAgain) {
  struct Case {
    const char* name;
    bool draws;
    std::string written;  // before show_line_again()
    std::string again;    // what it writes
  } cases[] = {
      {"the prompt alone", true, "What is the puzzle file? ", "\rWhat is the puzzle file? "},
      {"the second line, edited", true,
       "What is the puzzle file? p\r\nWhat is the puzzle size? 12\b \b3",
       "\rWhat is the puzzle size? 13"},
      {"Esc's erasure", false, "What is the puzzle file? ab\b\b  \b\bq",
       "\rWhat is the puzzle file? q"},
      {"at the start of a line: nothing", true, "What is the puzzle file? p\r\n", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    common::testing::StringSink out;
    puzzlegen::ConsoleScreen screen(out, c.draws);
    screen.write(c.written);
    screen.show_line_again();
    EXPECT_EQ(out.text(), c.written + c.again);
  }
  // Once the display has begun there is no dialogue to show again.
  common::testing::StringSink out;
  puzzlegen::ConsoleScreen screen(out, false);
  screen.write("What is the puzzle size? 2\r\n");
  screen.clear();
  screen.write("Generating");
  screen.show_line_again();
  screen.finish();
  EXPECT_EQ(out.text(), "What is the puzzle size? 2\r\nGenerating\r\n");
}

}  // namespace
