// The program's stops on files that POSIX makes and Windows does not: symbolic links, a named
// pipe, a folder as the picture.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/stop.h"
#include "common/testing/run_program.h"
#include "puzzlegen/puzzlegen.h"
#include "puzzlegen/testing/answers.h"

namespace {

using namespace std::string_literals;
using common::Place;
using common::testing::ProgramInput;
using common::testing::run_program;
using puzzlegen::testing::answers;
using puzzlegen::testing::kPrompts;

// One run and the stop it must end in: `code` is compared with the exit status, and `code` and
// `place` together give the message expected at the end of the output.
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
  // `input` is a copy, so a shared one such as `two` stays as it is for the next case. The folders
  // replace those it had; the two helpers below work the same way.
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

// What is left in puzzle.in shows how far a run came: the old text when it stopped before creating
// the file, an empty file when it stopped after that but before any output reached it. With size
// 11, a line of 11 characters stops in the placement, while a line of one gets through to the
// edges. The name with a NUL byte needs the s suffix, since a plain literal would end at that
// byte.
std::vector<StopCase> stop_cases() {
  using common::kPlaceCreate;
  using common::kPlaceOpen;
  const std::string old = "old puzzle\r\n";
  const std::string picture = "ABCD\r\nEFGH\r\n";
  auto with_old = [&](std::string console, std::map<std::string, std::string> files = {}) {
    // Set last, so the old text wins over a puzzle.in in `files`.
    files["puzzle.in"] = old;
    return answers(std::move(console), std::move(files));
  };
  const ProgramInput two = answers("pic.txt\n2\n", {{"pic.txt", picture}});
  // The console text is empty because standard input is puzzle.in itself, which holds the two
  // answers and is also the file the program wants to write.
  ProgramInput answers_in_puzzle_in =
      answers("", {{"pic.txt", picture}, {"puzzle.in", "pic.txt\n2\n"}});
  answers_in_puzzle_in.stdin_path = "puzzle.in";
  // No files are needed: the run stops at its first read.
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

  // A pipe cannot be started over for the placement pass: a read fault, not a write fault.
  ProgramInput pipe = answers("pic.txt\n1\n");
  // The pipe has to be made in the folder of the run, whose path is known only here. A failed
  // ASSERT_EQ returns from this function alone.
  pipe.prepare = [](const std::string& dir) {
    std::string path = dir + "/pic.txt";
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // Opening a pipe for writing blocks until a reader opens it, so the writer must be a process
    // of its own or the test would wait for itself.
    if (::fork() == 0) {  // the writer at the other end
      int fd = ::open(path.c_str(), O_WRONLY);
      // Two lines of two characters with CR LF are 8 bytes. Closing then ends the text for the
      // reader, so the measuring pass can finish; the child leaves by _exit, without running the
      // test program's exit handlers.
      if (fd >= 0 && ::write(fd, "AB\r\nCD\r\n", 8) == 8) ::close(fd);
      ::_exit(0);
    }
  };
  // puzzle.in is expected to be empty, not missing: it is created before the picture is started
  // over.
  cases.push_back(
      {"the picture is a pipe", pipe, common::kErrorReadFault, common::kPlaceRewind, true, ""});
  return cases;
}

TEST(PuzzlegenProgram, RuntimeStops) {
  for (const StopCase& c : stop_cases()) {
    SCOPED_TRACE(c.name);
    auto run = run_program(PUZZLEGEN_PATH, c.input);
    EXPECT_EQ(run.exit_status, c.code);
    // With standard input closed the run gets no further than the file prompt; in the other cases
    // both prompts come out.
    std::string before = c.input.stdin_closed ? "What is the puzzle file? " : kPrompts;
    const auto message = common::runtime_error_message(common::Stop(c.code, c.place));
    // After the dialogue, progress text may stand between the prompts and the message, so the two
    // ends of the output are checked separately.
    EXPECT_TRUE(run.out.ends_with(message.view())) << run.out;
    EXPECT_EQ(run.out.substr(0, before.size()), before);
    // A stop within the dialogue follows it at once; the plain screen writes no clear.
    if (!c.cleared) {
      EXPECT_EQ(run.out, before + std::string(message.view()));
    }
    // An empty string still demands that the file exists; no value demands that no regular file of
    // that name is there.
    if (c.puzzle_in) {
      // Counted first, because operator[] adds an empty entry for a missing name, which would then
      // pass for an empty file.
      EXPECT_EQ(run.files.count("puzzle.in"), 1u);
      EXPECT_EQ(run.files["puzzle.in"], *c.puzzle_in);
    } else {
      EXPECT_EQ(run.files.count("puzzle.in"), 0u);
    }
    // The message belongs to standard output, so nothing may appear here.
    EXPECT_EQ(run.err, "");
  }
}

}  // namespace
