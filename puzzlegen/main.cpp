// puzzlegen: asks at the console for a text picture file and a puzzle size N, cuts the picture
// into N x N pieces with fitting edge values, shuffles them and writes them to "puzzle.in".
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
    "Asks for a text picture and a size N, and writes an N x N jigsaw puzzle of it.\n"
    "Files (current folder): the picture named at the prompt (read), puzzle.in\n"
    "(written).\n"
    "Exit status: 0 done, NNN after \"Runtime error NNN at SSSS:OOOO.\", 255 Ctrl-C,\n"
    "2 also for an argument.\n"
    "See puzzlegen(1).\n"};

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
    puzzlegen::ConsoleScreen screen(terminal);
    puzzlegen::ConsoleSource console_input(terminal.input(), terminal.edits_lines(), screen);
    common::LineReader console(console_input);
    puzzlegen::run_dialogue(console, screen, picture_name, puzzle);
    puzzlegen::ClockRandom random;
    screen.clear();

    common::FileSource picture_file = open_picture(picture_name.view());
    // A puzzle file that is the picture, or the file the answers came from, is refused, not
    // emptied.
    const common::NamedFile inputs[] = {
        picture_file.identity(),
        {common::descriptor_identity(common::kStandardInput), "standard input"}};
    common::FileSink puzzle_sink{std::string(puzzlegen::kPuzzleFileName), inputs};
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
