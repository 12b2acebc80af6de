// The program end to end: the dialogue on standard input, the picture and puzzle.in in a scratch
// folder, the screen on standard output.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/stop.h"
#include "common/testing/run_program.h"
#include "puzzlegen/puzzlegen.h"
#include "puzzlegen/testing/answers.h"
#include "puzzlegen/testing/picture.h"

namespace {

using namespace std::string_literals;
using common::Place;
using common::testing::crlf;
using common::testing::ProgramInput;
using common::testing::run_program;
using puzzlegen::testing::make_picture;

using puzzlegen::testing::answers;
using puzzlegen::testing::kPrompts;
// The two blanks that follow "col" in the title are missing here, as the plain line ends right
// after the word.
const std::string kTitle = "Generating puzzle:  row      col\r\n";  // the plain screen's first line

TEST(PuzzlegenProgram, OnePieceExactly) {
  auto run = run_program(PUZZLEGEN_PATH, answers("pic.txt\n1\n", {{"pic.txt", "AB\r\n"}}));
  EXPECT_EQ(run.exit_status, common::kExitSuccess);
  EXPECT_EQ(run.out, kPrompts + kTitle + "Generating puzzle:  row 1    col 1\r\n");
  EXPECT_EQ(run.err, "");
  // The first line is the size, the piece height and the piece width. Then come the characters of
  // the piece, its edges as top, left, bottom, right, and an empty line. A single piece has four
  // rim edges, all 0.
  EXPECT_EQ(run.files["puzzle.in"], crlf("1 1 2\nAB\n0 0 0 0\n\n"));
}

TEST(PuzzlegenProgram, AnswerLineEnds) {
  const std::string picture = "ABCD\r\nEFGH\r\n";
  const std::string expected = crlf("1 2 4\nABCD\nEFGH\n0 0 0 0\n\n");
  struct Case {
    const char* console;
    // CR, LF and CR LF each end one line, and so does the end of the input. Empty lines before the
    // size are read and passed over: "pic.txt\r\r\n1\n" is the name, an empty line and the size,
    // so 3.
    int lines;  // lines read, each ending with a line end on the screen
  } cases[] = {
      {"pic.txt\n1\n", 2},
      {"pic.txt\r1\r", 2},
      {"pic.txt\r\n1\r\n", 2},
      {"pic.txt\n1", 2},
      {"pic.txt\r\n\r\n\n  1 x\r", 4},
      {"pic.txt\r\r\n1\n", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.console);
    auto run = run_program(PUZZLEGEN_PATH, answers(c.console, {{"pic.txt", picture}}));
    EXPECT_EQ(run.exit_status, common::kExitSuccess);
    EXPECT_EQ(run.files["puzzle.in"], expected);
    std::string screen = "What is the puzzle file? \r\nWhat is the puzzle size? ";
    // The line end after the file name is already in the text above, so the loop starts at 1: for
    // 4 lines it adds 3.
    for (int i = 1; i < c.lines; ++i)
      screen += "\r\n";
    EXPECT_EQ(run.out.substr(0, run.out.find(kTitle)), screen);
  }
}

// Answers that end before any size is typed: the size is 0, and the stop that follows stands on
// a line of its own below the size prompt, whether or not the answers' last line end gave it one.
TEST(PuzzlegenProgram, MissingSizeStopsBelowThePrompt) {
  const auto message = common::runtime_error_message(
      common::Stop(common::kErrorDivisionByZero, puzzlegen::kPlacePieceSize));
  for (const char* console : {"pic.txt\n", "pic.txt\r", "pic.txt", "pic.txt\n\n"}) {
    SCOPED_TRACE(console);
    auto run = run_program(PUZZLEGEN_PATH, answers(console, {{"pic.txt", "AB\r\n"}}));
    EXPECT_EQ(run.exit_status, common::kErrorDivisionByZero);
    EXPECT_EQ(run.out, kPrompts + std::string(message.view()));
    EXPECT_EQ(run.files["puzzle.in"], "");
  }
}

TEST(PuzzlegenProgram, PipedLinesKeepAt126Characters) {
  const std::string name(126, 'p');
  // The four letters past the limit are dropped, not kept for the next answer. Left over, they
  // would be read as the size and the run would not succeed.
  auto run = run_program(PUZZLEGEN_PATH, answers(name + "qqqq\n1\n", {{name, "AB\r\n"}}));
  EXPECT_EQ(run.exit_status, common::kExitSuccess);
  EXPECT_EQ(run.files["puzzle.in"], crlf("1 1 2\nAB\n0 0 0 0\n\n"));
}

// The blocks of a puzzle file: the characters (lines joined by "/") and the four edges.
struct Block {
  std::string text;
  int top, left, bottom, right;
};

TEST(PuzzlegenProgram, GeneratedPuzzlesReassemble) {
  struct Case {
    // Sizes that do not divide evenly are included: 7 x 5 cut by 2 gives pieces of 3 x 2, and the
    // last column and row of the picture are left out.
    int width, height, size;
  } cases[] = {{7, 5, 2}, {12, 9, 3}, {25, 13, 5}, {250, 120, 10}, {30, 20, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::string picture = make_picture(c.width, c.height);
    auto run = run_program(PUZZLEGEN_PATH, answers("pic.txt\n" + std::to_string(c.size) + "\n",
                                                   {{"pic.txt", picture}}));
    ASSERT_EQ(run.exit_status, common::kExitSuccess) << run.out;
    const int n = c.size, pw = c.width / n, ph = c.height / n;

    // Split the file into lines; every line ends with CR LF.
    const std::string& file = run.files["puzzle.in"];
    // The splitting loop relies on this. Without a final line end `find` would return `npos`, and
    // `end + 2` would wrap round to 1, so the loop would not finish.
    ASSERT_TRUE(file.size() >= 2 && file.substr(file.size() - 2) == "\r\n");
    std::vector<std::string> file_lines;
    for (std::size_t start = 0; start < file.size();) {
      std::size_t end = file.find("\r\n", start);
      file_lines.push_back(file.substr(start, end - start));
      start = end + 2;
    }
    // One line for the header, then for each piece its `ph` lines, the edges and an empty line.
    // For 7 x 5 and size 2 that is 1 + 4 * (2 + 2) = 17.
    ASSERT_EQ(file_lines.size(), static_cast<std::size_t>(1 + n * n * (ph + 2)));
    EXPECT_EQ(file_lines[0],
              std::to_string(n) + " " + std::to_string(ph) + " " + std::to_string(pw));

    // The pieces of the cut picture, by their characters.
    std::map<std::string, std::pair<int, int>> place_of;
    for (int r = 1; r <= n; ++r) {
      for (int col = 1; col <= n; ++col) {
        std::string text;
        for (int y = 1; y <= ph; ++y) {
          if (y > 1) text += '/';
          std::size_t line_start = static_cast<std::size_t>(((r - 1) * ph + y - 1) * (c.width + 2));
          text += picture.substr(line_start + static_cast<std::size_t>((col - 1) * pw),
                                 static_cast<std::size_t>(pw));
        }
        // The characters are the one clue to where a block belongs, so two equal pieces would make
        // the reassembly ambiguous.
        ASSERT_EQ(place_of.count(text), 0u) << "the test picture must have distinct pieces";
        place_of[text] = {col, r};
      }
    }

    // Put every block back at the place of its characters.
    std::map<std::pair<int, int>, Block> placed;
    std::size_t at = 1;
    for (int i = 0; i < n * n; ++i) {
      Block block;
      for (int y = 1; y <= ph; ++y) {
        if (y > 1) block.text += '/';
        EXPECT_EQ(file_lines[at].size(), static_cast<std::size_t>(pw));
        block.text += file_lines[at++];
      }
      ASSERT_EQ(std::sscanf(file_lines[at++].c_str(), "%d %d %d %d", &block.top, &block.left,
                            &block.bottom, &block.right),
                4);
      EXPECT_EQ(file_lines[at++], "");
      auto found = place_of.find(block.text);
      ASSERT_NE(found, place_of.end()) << block.text;
      // `emplace` leaves a taken place alone and reports false, which is how a repeated piece is
      // noticed.
      EXPECT_TRUE(placed.emplace(found->second, block).second) << "piece written twice";
    }
    // The keys are distinct and come from the n x n places, so this count means that the puzzle is
    // complete. The lookups of neighbours with `[]` below therefore find their entry and add none.
    ASSERT_EQ(placed.size(), static_cast<std::size_t>(n * n));
    for (const auto& [position, b] : placed) {
      auto [col, r] = position;
      EXPECT_EQ(b.top == 0, r == 1);
      EXPECT_EQ(b.left == 0, col == 1);
      EXPECT_EQ(b.bottom == 0, r == n);
      EXPECT_EQ(b.right == 0, col == n);
      for (int e : {b.top, b.left, b.bottom, b.right})
        EXPECT_TRUE(e >= -5 && e <= 5);
      if (r < n) {
        // Edges that meet must cancel out: a bottom of 3 needs a top of -3 on the piece below.
        // This is checked after the shuffled blocks are back in their places.
        EXPECT_EQ(b.bottom, -placed[std::make_pair(col, r + 1)].top);
      }
      if (col < n) {
        EXPECT_EQ(b.right, -placed[std::make_pair(col + 1, r)].left);
      }
    }

    std::string number = std::to_string(n);
    // The last progress line names the bottom right piece, and nothing may follow it on the plain
    // screen.
    std::string last = "Generating puzzle:  row " + number + std::string(n == 10 ? 3 : 4, ' ') +
                       "col " + number + "\r\n";
    EXPECT_TRUE(run.out.ends_with(last)) << run.out;
  }
}

TEST(PuzzlegenProgram, Arguments) {
  common::testing::expect_standard_arguments(PUZZLEGEN_PATH, "puzzlegen",
                                             answers("pic.txt\n1\n", {{"pic.txt", "AB\r\n"}}),
                                             "pic.txt", {"puzzle.in"});
}

// Out of memory, wherever it happens, is the run-time stop 8; a 1 x 1 puzzle makes every complete
// run the same.
TEST(PuzzlegenProgram, OutOfMemoryIsARuntimeStop) {
  int stops = common::testing::expect_out_of_memory_stops(
      PUZZLEGEN_FAILING_MEMORY_PATH, answers("pic.txt\n1\n", {{"pic.txt", "AB\r\nCD\r\n"}}), 8,
      "Runtime error 008 at 0001:0007.\r\n", "");
  // A count of 0 would mean that no allocation was made to fail, and the expectations about the
  // stop would have been met without being tried.
  EXPECT_GT(stops, 0);
}

}  // namespace
