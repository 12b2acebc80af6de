/*
 * Reads the user's answers, cuts a text picture into a table of pieces, gives them edge values,
 * shuffles them and writes them out. The steps share one Puzzle: the answers give its size, a
 * measuring pass and a placement pass over the same text fill the cells, and edges are added to
 * the pieces already cut. Edges must be set before the shuffle, because each piece takes two of
 * them from its neighbours' positions. Table access goes through piece_at and cell, which throw a
 * Stop naming the place of a bad index.
 */
#include "puzzlegen/puzzlegen.h"

#include <charconv>
#include <cstdint>
#include <limits>

namespace puzzlegen {

namespace {

using common::kErrorDivisionByZero;
using common::kErrorOverflow;
using common::kErrorRange;
using common::Stop;

// Both bounds are inclusive.
void check_range(long value, long low, long high, Place place) {
  if (value < low || value > high) throw Stop(kErrorRange, place);
}

// Adds 1 to a counter, which must not pass 32767.
void increment(std::int16_t& counter, Place place) {
  // Testing before the addition leaves the counter at 32767 when it stops, rather than wrapped.
  if (counter == std::numeric_limits<std::int16_t>::max()) throw Stop(kErrorOverflow, place);
  ++counter;
}

// Stores an edge value, which must lie in -MAX_EDGE to MAX_EDGE.
void set_edge(std::int8_t& edge, int value) {
  check_range(value, -MAX_EDGE, MAX_EDGE, kPlaceEdgeValue);
  edge = static_cast<std::int8_t>(value);
}

}  // namespace

void Screen::write_int(long value) {
  // A 64-bit long needs at most 20 characters, sign included. to_chars adds no terminator, so the
  // length comes from result.ptr.
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  write(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

// The limits are the table's capacity, not puzzle_size, so spare pieces can be reached too. The
// column is checked first and names the place when both indexes are bad.
Piece& piece_at(PieceGrid& grid, int column, int row, Place column_place, Place row_place) {
  check_range(column, 1, MAX_PUZZLE_SIZE, column_place);
  check_range(row, 1, MAX_PUZZLE_SIZE, row_place);
  return grid.pieces[column - 1][row - 1];
}

const Piece& piece_at(const PieceGrid& grid, int column, int row, Place column_place,
                      Place row_place) {
  check_range(column, 1, MAX_PUZZLE_SIZE, column_place);
  check_range(row, 1, MAX_PUZZLE_SIZE, row_place);
  return grid.pieces[column - 1][row - 1];
}

unsigned char& cell(Piece& piece, int x, int y, Place x_place, Place y_place) {
  check_range(x, 1, MAX_PIECE_WIDTH, x_place);
  check_range(y, 1, MAX_PIECE_HEIGHT, y_place);
  return piece.cells[x - 1][y - 1];
}

unsigned char cell(const Piece& piece, int x, int y, Place x_place, Place y_place) {
  check_range(x, 1, MAX_PIECE_WIDTH, x_place);
  check_range(y, 1, MAX_PIECE_HEIGHT, y_place);
  return piece.cells[x - 1][y - 1];
}

void run_dialogue(common::LineReader& console, Screen& screen, PictureName& name, Puzzle& puzzle) {
  screen.write(kFilePrompt);
  name.length = console.read_line(name.chars, MAX_PICTURE_NAME);
  console.skip_line();
  screen.write(kSizePrompt);
  std::int32_t size = console.read_integer();
  console.skip_line();
  // The check comes before the narrowing: 40000 stops here instead of turning negative. A size of
  // 0 or 11 passes; size_pieces refuses the 0, and piece_at refuses a column or row of 11.
  check_range(size, std::numeric_limits<std::int16_t>::min(),
              std::numeric_limits<std::int16_t>::max(), kPlaceSize);
  puzzle.puzzle_size = static_cast<std::int16_t>(size);
}

void read_picture_line(common::LineReader& picture, Puzzle& puzzle) {
  LineBuffer& line = puzzle.line_buffer;
  line.length = static_cast<std::int16_t>(
      picture.read_line(reinterpret_cast<char*>(line.chars), LINE_BUFFER_SIZE));
  picture.skip_line();
}

void skip_empty_lines(common::LineReader& picture, Puzzle& puzzle) {
  do {
    read_picture_line(picture, puzzle);
  } while (puzzle.line_buffer.length == 0 && !picture.at_end());
}

// The first non-empty line alone sets the width, and the next empty line ends the picture. Lines
// "abcd", "efgh", "", "xy" give width 4 and height 2. A text without a non-empty line gives 0 and
// 0.
void measure_picture(common::LineReader& picture, Puzzle& puzzle) {
  skip_empty_lines(picture, puzzle);
  puzzle.picture_width = puzzle.line_buffer.length;
  puzzle.picture_height = 0;
  if (puzzle.picture_width == 0) return;
  puzzle.picture_height = 1;
  while (!picture.at_end()) {
    read_picture_line(picture, puzzle);
    if (puzzle.line_buffer.length == 0) break;
    increment(puzzle.picture_height, kPlaceHeightCount);
  }
}

void size_pieces(Puzzle& puzzle) {
  if (puzzle.puzzle_size == 0) throw Stop(kErrorDivisionByZero, kPlacePieceSize);
  // Both quotients truncate toward zero; the width and height are never negative, so neither
  // division can overflow.
  puzzle.piece_width = static_cast<std::int16_t>(puzzle.picture_width / puzzle.puzzle_size);
  // A height of 25 with size 2 gives 12, leaving one line over for place_picture to put in the
  // next piece row.
  puzzle.piece_height = static_cast<std::int16_t>(puzzle.picture_height / puzzle.puzzle_size);
}

void place_picture(common::LineReader& picture, Puzzle& puzzle) {
  if (puzzle.line_buffer.length == 0) return;  // no non-empty line: nothing to place
  std::int16_t piece_row = 1;
  std::int16_t line_in_piece = 1;
  for (;;) {
    std::int16_t piece_col = 1;
    std::int16_t col_in_piece = 1;
    // Each line is copied to the measured width, so characters beyond it are dropped. With width
    // 21 and size 2, pieces are 10 wide and character 21 lands in piece column 3, a spare. With
    // size 10 and width 23, pieces are 2 wide and character 21 would need column 11, which stops
    // the run.
    for (int p = 1; p <= puzzle.picture_width; ++p) {
      check_range(p, 1, LINE_BUFFER_SIZE, kPlaceLineBuffer);
      Piece& piece = piece_at(puzzle.grid, piece_col, piece_row, kPlacePlaceColumn, kPlacePlaceRow);
      cell(piece, col_in_piece, line_in_piece, kPlacePlaceCell, kPlacePlaceLine) =
          puzzle.line_buffer.chars[p - 1];
      if (col_in_piece == puzzle.piece_width) {
        // After the last full piece this passes the final column, which is harmless until piece_at
        // is asked for it.
        increment(piece_col, kPlacePlaceCounter);
        col_in_piece = 1;
      } else {
        increment(col_in_piece, kPlacePlaceCounter);
      }
    }
    if (line_in_piece == puzzle.piece_height) {
      increment(piece_row, kPlacePlaceCounter);
      line_in_piece = 1;
    } else {
      increment(line_in_piece, kPlacePlaceCounter);
    }
    if (picture.at_end()) return;
    read_picture_line(picture, puzzle);
    // The same end as in measure_picture, so both passes cover the same lines.
    if (puzzle.line_buffer.length == 0) return;
  }
}

void cut_picture(common::LineReader& picture, Puzzle& puzzle) {
  measure_picture(picture, puzzle);
  picture.rewind();
  // Measuring left a later line in the buffer; this loads the first picture line again, where
  // place_picture starts.
  skip_empty_lines(picture, puzzle);
  size_pieces(puzzle);
  place_picture(picture, puzzle);
}

int random_sign(Random& random) {
  return random.random_below(2) == 1 ? 1 : -1;
}

// Sides are compared in place, so a profile that matches only after a turn counts as different.
bool same_edges(const Piece& a, const Piece& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

bool duplicate_profile(const PieceGrid& grid, const Piece& candidate, int c, int r) {
  // For column 3, row 3 this looks at columns 1 and 2 of rows 1 and 2; in the first row or column
  // it looks at nothing.
  for (int earlier_row = 1; earlier_row < r; ++earlier_row) {
    for (int earlier_col = 1; earlier_col < c; ++earlier_col) {
      const Piece& earlier =
          piece_at(grid, earlier_col, earlier_row, kPlaceEdgeColumn, kPlaceEdgeRow);
      if (same_edges(candidate, earlier)) return true;
    }
  }
  return false;
}

void generate_edges(PieceGrid& grid, std::int16_t puzzle_size, Random& random, Screen& screen) {
  const int n = puzzle_size;
  screen.clear();
  screen.move_to(1, 1);
  screen.write(kProgressTitle);
  for (int r = 1; r <= n; ++r) {
    screen.move_to(kRowNumberColumn, 1);
    screen.write_int(r);
    screen.write(" ");
    for (int c = 1; c <= n; ++c) {
      // The copy carries the cells already cut, so storing the candidate back changes the edges
      // alone.
      Piece candidate = piece_at(grid, c, r, kPlaceEdgeColumn, kPlaceEdgeRow);
      screen.move_to(kColumnNumberColumn, 1);
      screen.write_int(c);
      // The blank wipes a leftover digit: after column 10, the next row's "1 " covers both
      // characters.
      screen.write(" ");
      do {
        // Top and left negate the facing edges, so a bottom of 3 meets a top of -3. Going row by
        // row, left to right, ensures those neighbours are already final.
        set_edge(candidate.top,
                 r == 1 ? 0 : -piece_at(grid, c, r - 1, kPlaceEdgeColumn, kPlaceEdgeRow).bottom);
        set_edge(candidate.left,
                 c == 1 ? 0 : -piece_at(grid, c - 1, r, kPlaceEdgeColumn, kPlaceEdgeRow).right);
        if (r == n) {
          set_edge(candidate.bottom, 0);
        } else {
          // The sign is drawn in its own statement, which fixes the order of the two draws.
          // Together they give 1 to 5 or -1 to -5, never 0, which marks the border.
          int sign = random_sign(random);
          set_edge(candidate.bottom, sign * (random.random_below(MAX_EDGE) + 1));
        }
        if (c == n) {
          set_edge(candidate.right, 0);
        } else {
          int sign = random_sign(random);
          set_edge(candidate.right, sign * (random.random_below(MAX_EDGE) + 1));
        }
      } while (duplicate_profile(grid, candidate, c, r));
      piece_at(grid, c, r, kPlaceEdgeColumn, kPlaceEdgeRow) = candidate;
    }
  }
  screen.finish();
}

void shuffle_pieces(PieceGrid& grid, std::int16_t puzzle_size, Random& random) {
  const int n = puzzle_size;
  for (int r = 1; r <= n; ++r) {
    for (int c = 1; c <= n; ++c) {
      // Holds the piece while its position is overwritten; drawing its own position leaves it in
      // place.
      Piece spare = piece_at(grid, c, r, kPlaceShuffleColumn, kPlaceShuffleRow);
      int r2 = random.random_below(n) + 1;
      check_range(r2, 1, MAX_PUZZLE_SIZE, kPlaceShuffleDraw);
      int c2 = random.random_below(n) + 1;
      check_range(c2, 1, MAX_PUZZLE_SIZE, kPlaceShuffleDraw);
      piece_at(grid, c, r, kPlaceShuffleColumn, kPlaceShuffleRow) =
          piece_at(grid, c2, r2, kPlaceShuffleColumn, kPlaceShuffleRow);
      piece_at(grid, c2, r2, kPlaceShuffleColumn, kPlaceShuffleRow) = spare;
    }
  }
}

void write_puzzle(const Puzzle& puzzle, common::TextWriter& out) {
  // Height comes before width: size 2 with pieces 20 wide and 10 high gives "2 10 20".
  out.put_int(puzzle.puzzle_size).put(' ').put_int(puzzle.piece_height).put(' ');
  out.put_int(puzzle.piece_width).end_line();
  for (int r = 1; r <= puzzle.puzzle_size; ++r) {
    for (int c = 1; c <= puzzle.puzzle_size; ++c) {
      const Piece& piece = piece_at(puzzle.grid, c, r, kPlaceWriteColumn, kPlaceWriteRow);
      for (int y = 1; y <= puzzle.piece_height; ++y) {
        for (int x = 1; x <= puzzle.piece_width; ++x) {
          out.put(static_cast<char>(cell(piece, x, y, kPlaceWriteCell, kPlaceWriteLine)));
        }
        out.end_line();
      }
      // The edge order is top, left, bottom, right, and an empty line closes the block.
      out.put_int(piece.top).put(' ').put_int(piece.left).put(' ');
      out.put_int(piece.bottom).put(' ').put_int(piece.right).end_line();
      out.end_line();
    }
  }
}

}  // namespace puzzlegen
