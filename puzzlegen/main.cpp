// puzzlegen: asks at the console for a text picture file and a puzzle size N, cuts the picture
// into N x N pieces with fitting edge values, shuffles them and writes them to "puzzle.in".
#include <unistd.h>

#include <string>

#include "common/args.h"
#include "common/line_reader.h"
#include "common/memory.h"
#include "common/stop.h"
#include "common/stream.h"
#include "common/text_writer.h"
#include "puzzlegen/platform.h"
#include "puzzlegen/puzzlegen.h"

namespace {

constexpr common::ProgramInfo kInfo{
    "puzzlegen",
    "Usage: puzzlegen\n"
    "Asks at the console for the name of a text picture file and for the puzzle size N\n"
    "(at most 10), cuts the picture into N x N pieces of equal size, gives every piece four\n"
    "edge values so that neighbours fit, shuffles the pieces and writes them to \"puzzle.in\"\n"
    "in the current folder. The answers may also be piped in, one per line.\n"
    "A failure ends the run with \"Runtime error NNN at SSSS:OOOO.\" and exit status NNN;\n"
    "Ctrl-C ends it with exit status 255.\n"};

// All state of the run, zero at start.
puzzlegen::Puzzle puzzle;
puzzlegen::PictureName picture_name;

// Opens the picture named at the console. An empty name, or one holding a NUL character, names
// no file.
common::FileSource open_picture(std::string_view name) {
  if (name.empty() || name.find('\0') != std::string_view::npos) {
    throw common::Stop(common::kErrorFileNotFound, common::kPlaceOpen, std::string(name));
  }
  return common::FileSource(std::string(name));
}

}  // namespace

int main(int argc, char** argv) {
  common::prepare_runtime_stop();
  if (auto status = common::handle_arguments(argc, argv, kInfo)) return *status;
  puzzlegen::Terminal terminal;
  try {
    puzzlegen::AnsiScreen screen(STDOUT_FILENO);
    puzzlegen::ConsoleSource console_input(STDIN_FILENO, terminal.edits_lines(), screen);
    common::LineReader console(console_input);
    puzzlegen::run_dialogue(console, screen, picture_name, puzzle);
    puzzlegen::ClockRandom random;
    screen.clear();

    common::FileSource picture_file = open_picture(picture_name.view());
    common::FileSink puzzle_sink{std::string(puzzlegen::kPuzzleFileName)};
    common::TextWriter puzzle_file(puzzle_sink);
    common::LineReader picture(picture_file);
    puzzlegen::cut_picture(picture, puzzle);

    puzzlegen::generate_edges(puzzle.grid, puzzle.puzzle_size, random, screen);
    puzzlegen::shuffle_pieces(puzzle.grid, puzzle.puzzle_size, random);
    puzzlegen::write_puzzle(puzzle, puzzle_file);
    picture_file.close();
    puzzle_file.close();
  } catch (...) {
    terminal.restore();
    return common::report_runtime_stop();
  }
  terminal.restore();
  return 0;
}
