// The dialogue at a terminal: puzzlegen runs on a pseudo-terminal, keys are typed into it, and
// what it shows is read back through a small screen emulator.
#include <gtest/gtest.h>

#include <string>

#include "puzzlegen/testing/pty_run.h"
#include "puzzlegen/testing/screen_emulator.h"
#include "puzzlegen/testing/screen_faults.h"

namespace {

using puzzlegen::testing::expect_dialogue;
using puzzlegen::testing::kClear;
using puzzlegen::testing::kFilePrompt;
using puzzlegen::testing::kSizePrompt;
using puzzlegen::testing::PtyRun;
using puzzlegen::testing::same_settings;
using puzzlegen::testing::ScreenEmulator;

TEST(PuzzlegenPty, EditedAnswersAndProgressDisplay) {
  PtyRun run("ABCD\r\nEFGH\r\n");
  ASSERT_TRUE(run.wait_for(kFilePrompt));
  // Backspace (DEL and BS) removes the last character, Esc the whole line.
  run.type("pxx\x7f\x7fic.tq\bxt");
  ASSERT_TRUE(run.wait_for("xt"));
  run.type("\r");
  ASSERT_TRUE(run.wait_for(kSizePrompt));
  run.type(
      "junk\x1b"
      "2");
  ASSERT_TRUE(run.wait_for("2", run.output.find(kSizePrompt) + kSizePrompt.size()));
  run.type("\r");
  EXPECT_EQ(run.wait_exit(), 0);

  expect_dialogue(run.output, "pic.txt", "2");

  ScreenEmulator screen;
  screen.feed(run.output);
  EXPECT_EQ(screen.row(1), "Generating puzzle:  row 2    col 2");
  for (int row = 2; row <= ScreenEmulator::kRows; ++row)
    EXPECT_EQ(screen.row(row), "");
  // The cursor ends below the display, where the shell's prompt comes.
  EXPECT_EQ(screen.cursor_row(), 2);
  EXPECT_EQ(screen.cursor_column(), 1);

  EXPECT_EQ(run.file("puzzle.in").substr(0, 7), "2 1 2\r\n");
  EXPECT_TRUE(same_settings(run.before, run.after));
}

// A terminal whose TERM is "dumb" gets no control sequence: the dialogue as it is typed, then the
// progress display as plain lines, and the cursor on the line below them.
TEST(PuzzlegenPty, DumbTerminalGetsPlainLines) {
  PtyRun run("ABCD\r\nEFGH\r\n", {.term = "dumb"});
  ASSERT_TRUE(run.wait_for(kFilePrompt));
  run.type("pic.tq\x7fxt\r");
  ASSERT_TRUE(run.wait_for(kSizePrompt));
  run.type("2\r");
  EXPECT_EQ(run.wait_exit(), 0);
  EXPECT_EQ(run.output.find('\x1b'), std::string::npos);
  ScreenEmulator screen;
  screen.feed(run.output);
  const char* rows[] = {
      "What is the puzzle file? pic.txt",   "What is the puzzle size? 2",
      "Generating puzzle:  row      col",   "Generating puzzle:  row 1    col 1",
      "Generating puzzle:  row 1    col 2", "Generating puzzle:  row 2    col 1",
      "Generating puzzle:  row 2    col 2", "",
  };
  for (int row = 1; row <= 8; ++row)
    EXPECT_EQ(screen.row(row), rows[row - 1]) << "row " << row;
  EXPECT_EQ(screen.cursor_row(), 8);
  EXPECT_EQ(screen.cursor_column(), 1);
  EXPECT_TRUE(same_settings(run.before, run.after));
}

// Standard input a terminal that is not the controlling one (`puzzlegen < /dev/pts/N`): the
// program edits the lines typed there, waiting for each key, and the screen, not drawn on, goes
// to standard output, here a file; the controlling terminal gets nothing.
TEST(PuzzlegenPty, InputTerminalThatIsNotTheControllingOne) {
  PtyRun run("ABCD\r\nEFGH\r\n", {.input_on_other_terminal = true, .output_file = "out.txt"});
  ASSERT_TRUE(run.wait_for_file("out.txt", kFilePrompt));
  ASSERT_TRUE(run.wait_reading_input()) << "no key typed yet";
  EXPECT_TRUE(puzzlegen::testing::program_settings(run.settings()));
  run.type("pic.tq\x7fxt\r");
  ASSERT_TRUE(run.wait_for_file("out.txt", kSizePrompt));
  ASSERT_TRUE(run.wait_reading_input()) << "no key typed yet";
  run.type("2\r");
  EXPECT_EQ(run.wait_exit(), 0);
  EXPECT_EQ(run.file("out.txt"), kFilePrompt + "pic.tq\b \bxt\r\n" + kSizePrompt +
                                     "2\r\n"
                                     "Generating puzzle:  row      col\r\n"
                                     "Generating puzzle:  row 1    col 1\r\n"
                                     "Generating puzzle:  row 1    col 2\r\n"
                                     "Generating puzzle:  row 2    col 1\r\n"
                                     "Generating puzzle:  row 2    col 2\r\n");
  EXPECT_EQ(run.output, "");
  EXPECT_EQ(run.file("puzzle.in").substr(0, 7), "2 1 2\r\n");
  EXPECT_TRUE(same_settings(run.before, run.after));
}

TEST(PuzzlegenPty, LinesHoldAtMost126Characters) {
  std::string picture_name = "pic.txt" + std::string(119, 'z');  // 126 characters
  PtyRun run("AB\r\n");
  ASSERT_TRUE(run.wait_for(kFilePrompt));
  run.type(picture_name + "more");
  ASSERT_TRUE(run.wait_for(std::string(119, 'z')));
  // Backspace after the refused characters removes the last accepted one.
  run.type(std::string("\x7f\x7f") + "\b" + "\r");
  ASSERT_TRUE(run.wait_for(kSizePrompt));
  run.type("1\r");
  EXPECT_EQ(run.wait_exit(), 2);  // no file of that name
  ScreenEmulator dialogue;
  dialogue.feed(run.output.substr(0, run.output.find(kClear)));
  std::string typed = kFilePrompt + picture_name.substr(0, 123);
  EXPECT_EQ(dialogue.row(1) + dialogue.row(2), typed);
  EXPECT_NE(run.output.find("Runtime error 002 at 0001:0001."), std::string::npos);
  EXPECT_TRUE(same_settings(run.before, run.after));
}

TEST(PuzzlegenPty, CtrlCEndsWith255AndRestoresTheTerminal) {
  struct Case {
    const char* name;
    std::string before_break;  // answers typed before Ctrl-C
    bool signal_keys;          // off: Ctrl-C reaches the program as a byte, not as SIGINT
  } cases[] = {{"at the file prompt", "", true},
               {"in the middle of the size", "pic.txt\r12", true},
               {"as a byte, the terminal's signal keys off", "pic.txt\r12", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyRun run("AB\r\n", {.signal_keys = c.signal_keys});
    ASSERT_TRUE(run.wait_for(kFilePrompt));
    run.type(c.before_break);
    if (!c.before_break.empty()) {
      ASSERT_TRUE(run.wait_for(kSizePrompt + "12"));
    }
    run.type("\x03");
    EXPECT_EQ(run.wait_exit(), 255);
    std::size_t at = run.output.find("^C");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(run.output.find("^C", at + 1), std::string::npos) << "written once";
    // The terminal turns the LF into CR LF on output.
    std::string tail = run.output.substr(at);
    EXPECT_TRUE(tail == "^C\r\n" || tail == "^C\r\r\n") << tail;
    EXPECT_FALSE(run.has("puzzle.in")) << "the break came before the files were opened";
    EXPECT_TRUE(same_settings(run.before, run.after));
  }
}

TEST(PuzzlegenPty, RuntimeStopRestoresTheTerminal) {
  PtyRun run("AB\r\n");
  ASSERT_TRUE(run.wait_for(kFilePrompt));
  run.type("pic.txt\r");
  ASSERT_TRUE(run.wait_for(kSizePrompt));
  run.type("4x\r");
  EXPECT_EQ(run.wait_exit(), 106);
  // Started on row 5, below the shell's earlier lines: the stop comes below the dialogue.
  ScreenEmulator screen;
  screen.feed("\r\n\r\n\r\n\r\n" + run.output);
  EXPECT_EQ(screen.row(5), kFilePrompt + "pic.txt");
  EXPECT_EQ(screen.row(6), kSizePrompt + "4x");
  EXPECT_EQ(screen.row(7), "Runtime error 106 at 0002:0001.");
  EXPECT_TRUE(same_settings(run.before, run.after));
}

// Standard output redirected at a terminal (`puzzlegen > out.txt`): the prompts, the echo, the
// display and the break's ^C are on the terminal all the same, and the file gets nothing but the
// run-time stop.
TEST(PuzzlegenPty, RedirectedOutputKeepsTheDialogueOnTheTerminal) {
  struct Case {
    const char* name;
    const char* term;
    std::string size;  // typed at the size prompt
    std::string end;   // the key typed after it: Enter or Ctrl-C
    int status;
    std::string file;  // what out.txt holds
  } cases[] = {
      {"a whole run", "xterm", "2", "\r", 0, ""},
      {"a run-time stop", "xterm", "4x", "\r", 106, "Runtime error 106 at 0002:0001.\r\n"},
      {"Ctrl-C", "xterm", "2", "\x03", 255, ""},
      {"a dumb terminal", "dumb", "2", "\r", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PtyRun run("ABCD\r\nEFGH\r\n", {.term = c.term, .output_file = "out.txt"});
    ASSERT_TRUE(run.wait_for(kFilePrompt));
    run.type("pic.tq\x7fxt");
    ASSERT_TRUE(run.wait_for("xt"));
    run.type("\r");
    ASSERT_TRUE(run.wait_for(kSizePrompt));
    run.type(c.size);
    ASSERT_TRUE(run.wait_for(kSizePrompt + c.size));
    run.type(c.end);
    EXPECT_EQ(run.wait_exit(), c.status);
    EXPECT_EQ(run.file("out.txt"), c.file);
    EXPECT_TRUE(same_settings(run.before, run.after));

    ScreenEmulator screen;
    screen.feed(run.output);
    if (c.status == 255) {
      EXPECT_EQ(screen.row(2), kSizePrompt + "2^C");
      continue;
    }
    EXPECT_EQ(run.output.find("Runtime error"), std::string::npos);
    if (c.status != 0) {
      expect_dialogue(run.output, "pic.txt", "4x");
      continue;
    }
    EXPECT_EQ(run.file("puzzle.in").substr(0, 7), "2 1 2\r\n");
    if (std::string(c.term) == "dumb") {
      EXPECT_EQ(run.output.find('\x1b'), std::string::npos);
      EXPECT_EQ(screen.row(1), kFilePrompt + "pic.txt");
      EXPECT_EQ(screen.row(2), kSizePrompt + "2");
      EXPECT_EQ(screen.row(7), "Generating puzzle:  row 2    col 2");
    } else {
      expect_dialogue(run.output, "pic.txt", "2");
      EXPECT_EQ(screen.row(1), "Generating puzzle:  row 2    col 2");
    }
  }
}

// The screen of a terminal, drawn on by control sequences, with the keys typed and edited: every
// write checked, the moves and the end below the display included, and none written again.
TEST(PuzzlegenTerminalScreen, EveryWriteIsChecked) {
  puzzlegen::testing::expect_every_write_checked(/*draws=*/true, "pic.tq\x7fxt\r2\r",
                                                 /*edit_lines=*/true);
}

}  // namespace
