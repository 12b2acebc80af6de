#include <memory>

#include "common/line_reader.h"
#include "common/stream.h"
#include "common/text_writer.h"
#include "puzzlegen/platform.h"
#include "puzzlegen/puzzlegen.h"

namespace puzzlegen {

// The terminal's settings are put back when the run ends, before a stop is reported.
int run(common::Files& files) {
  Terminal terminal;
  ConsoleScreen screen(terminal);
  ConsoleSource console_input(terminal.input(), terminal.edits_lines(), screen);
  // A puzzle file that is the file the answers come from is refused, not emptied.
  files.add_standard_input();
  common::LineReader console(console_input);
  ClockRandom random;
  return make_puzzle(files, console, screen, random);
}

int make_puzzle(common::Files& files, common::LineReader& console, Screen& screen, Random& random) {
  // Too large for every system's stack.
  auto puzzle = std::make_unique<Puzzle>();
  auto picture_name = std::make_unique<PictureName>();
  run_dialogue(console, screen, *picture_name, *puzzle);
  screen.clear();

  std::unique_ptr<common::Source> picture_file = files.open_input(picture_name->view());
  std::unique_ptr<common::Sink> puzzle_sink = files.create_output(kPuzzleFileName);
  common::TextWriter puzzle_file(*puzzle_sink);
  common::LineReader picture(*picture_file);
  cut_picture(picture, *puzzle);

  generate_edges(puzzle->grid, puzzle->puzzle_size, random, screen);
  shuffle_pieces(puzzle->grid, puzzle->puzzle_size, random);
  write_puzzle(*puzzle, puzzle_file);
  picture_file->close();
  puzzle_file.close();
  return common::kExitSuccess;
}

}  // namespace puzzlegen
