// puzzlegen: asks at the console for a text picture file and a puzzle size N, cuts the picture
// into N x N pieces with fitting edge values, shuffles them and writes them to "puzzle.in".
#include <memory>
#include <string_view>

#include "common/args.h"
#include "common/folder_files.h"
#include "common/line_reader.h"
#include "common/memory.h"
#include "common/stop.h"
#include "common/text_writer.h"
#include "puzzlegen/platform.h"
#include "puzzlegen/puzzlegen.h"

namespace {

constexpr common::ProgramInfo kInfo{
    "puzzlegen",
    "Usage: puzzlegen\n"
    "Asks for a text picture and a size N, and writes an N x N jigsaw puzzle of it.\n"
    "Files (current folder): the picture named at the prompt (read), puzzle.in\n"
    "(written).\n"
    "Exit status: 0 done, NNN after \"Runtime error NNN at SSSS:OOOO.\", 255 Ctrl-C,\n"
    "64 an argument.\n"
    "See puzzlegen(1).\n"};

// The picture is named at the console.
constexpr std::string_view kOutputs[] = {puzzlegen::kPuzzleFileName};

// All state of the run, zero at start.
puzzlegen::Puzzle puzzle;
puzzlegen::PictureName picture_name;

// Runs the dialogue at the console, cuts the picture it names into the puzzle and writes the
// puzzle file. The terminal's settings are put back when the run ends, before a stop is
// reported.
int run(common::FolderFiles& files) {
  puzzlegen::Terminal terminal;
  puzzlegen::ConsoleScreen screen(terminal);
  puzzlegen::ConsoleSource console_input(terminal.input(), terminal.edits_lines(), screen);
  // A puzzle file that is the file the answers come from is refused, not emptied.
  files.add_standard_input();
  common::LineReader console(console_input);
  puzzlegen::run_dialogue(console, screen, picture_name, puzzle);
  puzzlegen::ClockRandom random;
  screen.clear();

  std::unique_ptr<common::Source> picture_file = files.open_input(picture_name.view());
  std::unique_ptr<common::Sink> puzzle_sink = files.create_output(puzzlegen::kPuzzleFileName);
  common::TextWriter puzzle_file(*puzzle_sink);
  common::LineReader picture(*picture_file);
  puzzlegen::cut_picture(picture, puzzle);

  puzzlegen::generate_edges(puzzle.grid, puzzle.puzzle_size, random, screen);
  puzzlegen::shuffle_pieces(puzzle.grid, puzzle.puzzle_size, random);
  puzzlegen::write_puzzle(puzzle, puzzle_file);
  picture_file->close();
  puzzle_file.close();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  common::prepare_runtime_stop();
  if (auto status = common::handle_arguments(argc, argv, kInfo)) return *status;
  common::FolderFiles files({}, kOutputs);
  try {
    return run(files);
  } catch (...) {
    return common::report_runtime_stop(files.output_failure());
  }
}
