// Picture bytes and a puzzle size run through the whole cut: the measuring and placement passes,
// the edges, the shuffle and the puzzle file. The first byte is the size (as a signed byte), the
// rest the picture. Any input ends in a finished puzzle or a run-time stop, never a crash; a
// finished puzzle has fitting edges and the expected number of lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "common/line_reader.h"
#include "common/stop.h"
#include "common/stream.h"
#include "common/testing/memory_files.h"
#include "common/text_writer.h"
#include "puzzlegen/puzzlegen.h"

namespace {

// A fixed sequence of draws, so every input replays the same way.
class StepRandom : public puzzlegen::Random {
 public:
  int random_below(int n) override {
    state_ = state_ * 1103515245u + 12345u;
    return n < 1 ? 0 : static_cast<int>((state_ >> 16) % static_cast<unsigned>(n));
  }

 private:
  unsigned state_ = 1;
};

class NoScreen : public puzzlegen::Screen {
 public:
  void clear() override {}
  void move_to(int, int) override {}
  void write(std::string_view) override {}
};

void check(bool holds) {
  if (!holds) std::abort();
}

puzzlegen::Puzzle puzzle;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  puzzle = puzzlegen::Puzzle{};
  puzzle.puzzle_size = static_cast<std::int8_t>(data[0]);
  common::testing::MemorySource source(
      std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  common::LineReader picture(source);
  StepRandom random;
  NoScreen screen;
  common::testing::StringSink sink;
  try {
    puzzlegen::cut_picture(picture, puzzle);
    puzzlegen::generate_edges(puzzle.grid, puzzle.puzzle_size, random, screen);
    puzzlegen::shuffle_pieces(puzzle.grid, puzzle.puzzle_size, random);
    common::TextWriter out(sink);
    puzzlegen::write_puzzle(puzzle, out);
    out.close();
  } catch (const common::Stop& stop) {
    check(stop.code() == common::kErrorRange || stop.code() == common::kErrorDivisionByZero ||
          stop.code() == common::kErrorOverflow);
    return 0;
  }
  const int n = puzzle.puzzle_size;
  check(n <= puzzlegen::MAX_PUZZLE_SIZE);
  check(puzzle.piece_width <= puzzlegen::MAX_PIECE_WIDTH);
  check(puzzle.piece_height <= puzzlegen::MAX_PIECE_HEIGHT);
  std::string_view text = sink.text();
  std::size_t lines = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string_view::npos;
       at = text.find("\r\n", at + 2)) {
    ++lines;
  }
  const int height = puzzle.piece_height > 0 ? puzzle.piece_height : 0;
  check(lines == (n >= 1 ? 1u + static_cast<std::size_t>(n * n * (height + 2)) : 1u));
  // The shuffle moves whole pieces, so the sum of all edges over the puzzle stays 0: every inner
  // edge is counted once with each sign, and the outline is 0.
  long sum = 0;
  for (int c = 0; c < n; ++c) {
    for (int r = 0; r < n; ++r) {
      const puzzlegen::Piece& p = puzzle.grid.pieces[c][r];
      sum += p.top + p.left + p.bottom + p.right;
    }
  }
  check(sum == 0);
  return 0;
}
