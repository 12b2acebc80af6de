#include "puzzlegen/platform.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/line_reader.h"
#include "common/testing/memory.h"
#include "puzzlegen/puzzlegen.h"
#include "puzzlegen/screen_emulator.h"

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

}  // namespace
