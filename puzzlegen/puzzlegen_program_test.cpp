// The program end to end: the dialogue on standard input, the picture and puzzle.in in a scratch
// folder, the screen on standard output.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/stop.h"
#include "common/testing/run_program.h"
#include "puzzlegen/puzzlegen.h"
#include "puzzlegen/test_picture.h"

namespace {

using namespace std::string_literals;
using common::Place;
using common::testing::crlf;
using common::testing::ProgramInput;
using common::testing::run_program;
using puzzlegen::testing::make_picture;

const std::string kPrompts = "What is the puzzle file? \r\nWhat is the puzzle size? \r\n";
const std::string kTitle = "Generating puzzle:  row      col\r\n";  // the plain screen's first line

ProgramInput answers(const std::string& console, std::map<std::string, std::string> files = {}) {
  ProgramInput input;
  input.stdin_data = console;
  input.files = std::move(files);
  return input;
}

TEST(PuzzlegenProgram, OnePieceExactly) {
  auto run = run_program(PUZZLEGEN_PATH, answers("pic.txt\n1\n", {{"pic.txt", "AB\r\n"}}));
  EXPECT_EQ(run.exit_status, common::kExitSuccess);
  EXPECT_EQ(run.out, kPrompts + kTitle + "Generating puzzle:  row 1    col 1\r\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.files["puzzle.in"], crlf("1 1 2\nAB\n0 0 0 0\n\n"));
}

TEST(PuzzlegenProgram, AnswerLineEnds) {
  const std::string picture = "ABCD\r\nEFGH\r\n";
  const std::string expected = crlf("1 2 4\nABCD\nEFGH\n0 0 0 0\n\n");
  struct Case {
    const char* console;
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
    for (int i = 1; i < c.lines; ++i)
      screen += "\r\n";
    EXPECT_EQ(run.out.substr(0, run.out.find(kTitle)), screen);
  }
}

TEST(PuzzlegenProgram, PipedLinesKeepAt126Characters) {
  const std::string name(126, 'p');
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
    ASSERT_TRUE(file.size() >= 2 && file.substr(file.size() - 2) == "\r\n");
    std::vector<std::string> file_lines;
    for (std::size_t start = 0; start < file.size();) {
      std::size_t end = file.find("\r\n", start);
      file_lines.push_back(file.substr(start, end - start));
      start = end + 2;
    }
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
      EXPECT_TRUE(placed.emplace(found->second, block).second) << "piece written twice";
    }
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
        EXPECT_EQ(b.bottom, -placed[std::make_pair(col, r + 1)].top);
      }
      if (col < n) {
        EXPECT_EQ(b.right, -placed[std::make_pair(col + 1, r)].left);
      }
    }

    std::string number = std::to_string(n);
    std::string last = "Generating puzzle:  row " + number + std::string(n == 10 ? 3 : 4, ' ') +
                       "col " + number + "\r\n";
    EXPECT_TRUE(run.out.ends_with(last)) << run.out;
  }
}

struct StopCase {
  const char* name;
  ProgramInput input;
  int code;
  Place place;
  bool cleared;                          // the stop came after the dialogue
  std::optional<std::string> puzzle_in;  // puzzle.in afterwards (nothing: not a regular file)
};

// `input` with the given folders, symbolic links and hard links.
ProgramInput with_folders(ProgramInput input, std::vector<std::string> folders) {
  input.folders = std::move(folders);
  return input;
}
ProgramInput with_symlinks(ProgramInput input, std::map<std::string, std::string> links) {
  input.symlinks = std::move(links);
  return input;
}
ProgramInput with_hard_links(ProgramInput input, std::map<std::string, std::string> links) {
  input.hard_links = std::move(links);
  return input;
}

std::vector<StopCase> stop_cases() {
  using common::kPlaceCreate;
  using common::kPlaceOpen;
  const std::string old = "old puzzle\r\n";
  const std::string picture = "ABCD\r\nEFGH\r\n";
  auto with_old = [&](std::string console, std::map<std::string, std::string> files = {}) {
    files["puzzle.in"] = old;
    return answers(std::move(console), std::move(files));
  };
  const ProgramInput two = answers("pic.txt\n2\n", {{"pic.txt", picture}});
  ProgramInput answers_in_puzzle_in =
      answers("", {{"pic.txt", picture}, {"puzzle.in", "pic.txt\n2\n"}});
  answers_in_puzzle_in.stdin_path = "puzzle.in";
  ProgramInput closed;
  closed.stdin_closed = true;
  // clang-format off
  std::vector<StopCase> cases = {
      {"picture missing", with_old("nothing.txt\n2\n"), common::kErrorFileNotFound, kPlaceOpen, true, old},
      {"empty file name", with_old("\n2\n", {{"pic.txt", "AB\r\n"}}), common::kErrorFileNotFound, kPlaceOpen, true, old},
      {"a NUL byte in the file name", answers("pic.txt\0x\n2\n"s, {{"pic.txt", "AB\r\n"}}), common::kErrorFileNotFound, kPlaceOpen, true, std::nullopt},
      {"folder on the path missing", with_old("no/pic.txt\n2\n"), common::kErrorPathNotFound, kPlaceOpen, true, old},
      {"picture is a folder", with_folders(with_old("sub\n2\n"), {"sub"}), common::kErrorAccessDenied, kPlaceOpen, true, old},
      {"size with a letter joined", with_old("pic.txt\n4x\n", {{"pic.txt", "AB\r\n"}}), common::kErrorInvalidNumber, common::kPlaceReadInteger, false, old},
      {"size beyond 16 bits", with_old("pic.txt\n40000\n", {{"pic.txt", "AB\r\n"}}), common::kErrorRange, puzzlegen::kPlaceSize, false, old},
      {"size 0", with_old("pic.txt\n0\n", {{"pic.txt", "AB\r\n"}}), common::kErrorDivisionByZero, puzzlegen::kPlacePieceSize, true, ""},
      {"size 11", with_old("pic.txt\n11\n", {{"pic.txt", "ABCDEFGHIJK\r\n"}}), common::kErrorRange, puzzlegen::kPlacePlaceColumn, true, ""},
      {"size 11, stopped by the edges", with_old("pic.txt\n11\n", {{"pic.txt", "A\r\n"}}), common::kErrorRange, puzzlegen::kPlaceEdgeColumn, true, ""},
      {"puzzle.in on a full disk", with_symlinks(two, {{"puzzle.in", "/dev/full"}}), common::kErrorDiskFull, common::kPlaceWrite, true, std::nullopt},
      {"puzzle.in is a folder", with_folders(two, {"puzzle.in"}), common::kErrorAccessDenied, kPlaceCreate, true, std::nullopt},
      // A puzzle file that is the picture, or the file the answers come from, is refused before
      // it is emptied.
      {"the picture a symbolic link to puzzle.in", with_symlinks(answers("pic.txt\n2\n", {{"puzzle.in", picture}}), {{"pic.txt", "puzzle.in"}}), common::kErrorAccessDenied, kPlaceCreate, true, picture},
      {"puzzle.in a hard link to the picture", with_hard_links(two, {{"puzzle.in", "pic.txt"}}), common::kErrorAccessDenied, kPlaceCreate, true, picture},
      {"the picture named puzzle.in", answers("puzzle.in\n2\n", {{"puzzle.in", picture}}), common::kErrorAccessDenied, kPlaceCreate, true, picture},
      {"the answers read from puzzle.in", answers_in_puzzle_in, common::kErrorAccessDenied, kPlaceCreate, true, "pic.txt\n2\n"},
      {"standard input closed", closed, common::kErrorInvalidHandle, common::kPlaceRead, false, std::nullopt},
  };
  // clang-format on

#ifndef _WIN32  // a named pipe
  // A pipe cannot be started over for the placement pass: a read fault, not a write fault.
  ProgramInput pipe = answers("pic.txt\n1\n");
  pipe.prepare = [](const std::string& dir) {
    std::string path = dir + "/pic.txt";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    if (::fork() == 0) {  // the writer at the other end
      int fd = ::open(path.c_str(), O_WRONLY);
      if (fd >= 0 && ::write(fd, "AB\r\nCD\r\n", 8) == 8) ::close(fd);
      ::_exit(0);
    }
  };
  cases.push_back(
      {"the picture is a pipe", pipe, common::kErrorReadFault, common::kPlaceRewind, true, ""});
#endif
  return cases;
}

TEST(PuzzlegenProgram, RuntimeStops) {
  for (const StopCase& c : stop_cases()) {
    SCOPED_TRACE(c.name);
    auto run = run_program(PUZZLEGEN_PATH, c.input);
    EXPECT_EQ(run.exit_status, c.code);
    std::string before = c.input.stdin_closed ? "What is the puzzle file? " : kPrompts;
    const auto message = common::runtime_error_message(common::Stop(c.code, c.place));
    EXPECT_TRUE(run.out.ends_with(message.view())) << run.out;
    EXPECT_EQ(run.out.substr(0, before.size()), before);
    // A stop within the dialogue follows it at once; the plain screen writes no clear.
    if (!c.cleared) {
      EXPECT_EQ(run.out, before + std::string(message.view()));
    }
    if (c.puzzle_in) {
      EXPECT_EQ(run.files.count("puzzle.in"), 1u);
      EXPECT_EQ(run.files["puzzle.in"], *c.puzzle_in);
    } else {
      EXPECT_EQ(run.files.count("puzzle.in"), 0u);
    }
    EXPECT_EQ(run.err, "");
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
  EXPECT_GT(stops, 0);
}

}  // namespace
