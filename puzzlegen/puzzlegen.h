// The jigsaw puzzle generator: a text picture cut into N x N pieces of equal size, each given
// four edge values so that neighbours fit, shuffled and written to "puzzle.in".
//
// Tables are indexed from 1, as the puzzle file counts them: piece columns and rows 1 to 10,
// columns within a piece 1 to 25, lines within a piece 1 to 12. Every index, every value stored
// into a limited range and every counter is checked, and a failure is a common::Stop with one
// of the places below.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "common/line_reader.h"
#include "common/stop.h"
#include "common/stream.h"
#include "common/text_writer.h"

namespace puzzlegen {

inline constexpr int MAX_PUZZLE_SIZE = 10;    // pieces along each side
inline constexpr int MAX_PIECE_WIDTH = 25;    // characters in a piece line
inline constexpr int MAX_PIECE_HEIGHT = 12;   // lines in a piece
inline constexpr int LINE_BUFFER_SIZE = 255;  // characters kept of a picture line
inline constexpr int MAX_PICTURE_NAME = 255;  // characters kept of the file prompt's answer
inline constexpr int MAX_EDGE = 5;            // edge values lie in -MAX_EDGE to MAX_EDGE

inline constexpr std::string_view kPuzzleFileName = "puzzle.in";
inline constexpr std::string_view kFilePrompt = "What is the puzzle file? ";
inline constexpr std::string_view kSizePrompt = "What is the puzzle size? ";
// The progress display: the title at column 1 of row 1, the row number at kRowNumberColumn and
// the column number at kColumnNumberColumn, each followed by one blank.
inline constexpr std::string_view kProgressTitle = "Generating puzzle:  row      col  ";
inline constexpr int kRowNumberColumn = 25;
inline constexpr int kColumnNumberColumn = 34;

// Places of the program's own checks.
using common::kSegmentProgram;
using common::Place;
inline constexpr Place kPlaceSize{kSegmentProgram, 0x0001};           // size beyond 16 bits
inline constexpr Place kPlacePieceSize{kSegmentProgram, 0x0002};      // division by the size
inline constexpr Place kPlaceHeightCount{kSegmentProgram, 0x0003};    // picture line counter
inline constexpr Place kPlaceLineBuffer{kSegmentProgram, 0x0004};     // position in line_buffer
inline constexpr Place kPlacePlaceColumn{kSegmentProgram, 0x0005};    // placement: piece_col
inline constexpr Place kPlacePlaceRow{kSegmentProgram, 0x0006};       // placement: piece_row
inline constexpr Place kPlacePlaceCell{kSegmentProgram, 0x0007};      // placement: col_in_piece
inline constexpr Place kPlacePlaceLine{kSegmentProgram, 0x0008};      // placement: line_in_piece
inline constexpr Place kPlacePlaceCounter{kSegmentProgram, 0x0009};   // placement counters
inline constexpr Place kPlaceEdgeColumn{kSegmentProgram, 0x000A};     // edges: piece column
inline constexpr Place kPlaceEdgeRow{kSegmentProgram, 0x000B};        // edges: piece row
inline constexpr Place kPlaceEdgeValue{kSegmentProgram, 0x000C};      // edge value beyond 5
inline constexpr Place kPlaceShuffleDraw{kSegmentProgram, 0x000D};    // drawn position
inline constexpr Place kPlaceShuffleColumn{kSegmentProgram, 0x000E};  // shuffle: piece column
inline constexpr Place kPlaceShuffleRow{kSegmentProgram, 0x000F};     // shuffle: piece row
inline constexpr Place kPlaceWriteColumn{kSegmentProgram, 0x0010};    // writer: piece column
inline constexpr Place kPlaceWriteRow{kSegmentProgram, 0x0011};       // writer: piece row
inline constexpr Place kPlaceWriteCell{kSegmentProgram, 0x0012};      // writer: cell column
inline constexpr Place kPlaceWriteLine{kSegmentProgram, 0x0013};      // writer: cell line

struct Piece {
  // cells[x - 1][y - 1] is column x, line y of the piece; use cell() for checked access.
  unsigned char cells[MAX_PIECE_WIDTH][MAX_PIECE_HEIGHT];
  std::int8_t top;
  std::int8_t left;
  std::int8_t bottom;
  std::int8_t right;
};

// The pieces, by piece column and piece row. Pieces beyond puzzle_size are spares.
struct PieceGrid {
  Piece pieces[MAX_PUZZLE_SIZE][MAX_PUZZLE_SIZE];  // [column - 1][row - 1]
};

// The last picture line read: a length and the characters; a read overwrites only the positions
// up to its length.
struct LineBuffer {
  std::int16_t length;
  unsigned char chars[LINE_BUFFER_SIZE];
};

// All state of one run, zero at start.
struct Puzzle {
  PieceGrid grid;
  std::int16_t puzzle_size;
  std::int16_t picture_width;
  std::int16_t picture_height;
  std::int16_t piece_width;
  std::int16_t piece_height;
  LineBuffer line_buffer;
};

// The answer to the file prompt.
struct PictureName {
  std::size_t length;
  char chars[MAX_PICTURE_NAME];
  std::string_view view() const { return {chars, length}; }
};

class Random {
 public:
  virtual ~Random() = default;
  // A uniformly distributed integer from 0 to n - 1 (0 when n is below 1).
  virtual int random_below(int n) = 0;
};

class Screen {
 public:
  virtual ~Screen() = default;
  // Clears the screen and puts the cursor at column 1, row 1.
  virtual void clear() = 0;
  // Moves the cursor to `column` and `row`, both counted from 1.
  virtual void move_to(int column, int row) = 0;
  virtual void write(std::string_view text) = 0;
  // The display is complete: a screen that holds text back writes it out now, so that a failure
  // to write it comes before the run goes on. Nothing to do for one that holds nothing back.
  virtual void finish() {}
  // Decimal, "-" before a negative value, no padding.
  void write_int(long value);
};

// Checked table access: each index must lie in its table's range, or the run stops with 201 at
// the given place.
Piece& piece_at(PieceGrid& grid, int column, int row, Place column_place, Place row_place);
const Piece& piece_at(const PieceGrid& grid, int column, int row, Place column_place,
                      Place row_place);
unsigned char& cell(Piece& piece, int x, int y, Place x_place, Place y_place);
unsigned char cell(const Piece& piece, int x, int y, Place x_place, Place y_place);

// The dialogue: writes the file prompt and reads `name` (the whole line, at most
// MAX_PICTURE_NAME characters), then writes the size prompt and reads the size by the integer
// convention into puzzle.puzzle_size, skipping the rest of each line. A size that is no integer
// stops with 106, one beyond the 16-bit range with 201.
void run_dialogue(common::LineReader& console, Screen& screen, PictureName& name, Puzzle& puzzle);

// Reads one picture line into line_buffer (at most LINE_BUFFER_SIZE characters; the rest of a
// longer line is skipped).
void read_picture_line(common::LineReader& picture, Puzzle& puzzle);
// Reads lines until one is not empty or the text ends (at least one read).
void skip_empty_lines(common::LineReader& picture, Puzzle& puzzle);
// The measuring pass: sets picture_width and picture_height.
void measure_picture(common::LineReader& picture, Puzzle& puzzle);
// piece_width and piece_height from the picture's size and puzzle_size (200 when it is 0).
void size_pieces(Puzzle& puzzle);
// The placement pass, from the line in line_buffer on: copies the picture into the pieces.
void place_picture(common::LineReader& picture, Puzzle& puzzle);
// The whole cut: measuring, the start over, the piece sizes and the placement.
void cut_picture(common::LineReader& picture, Puzzle& puzzle);

// Edge profiles.
int random_sign(Random& random);
bool same_edges(const Piece& a, const Piece& b);
// True when `candidate`, meant for column c and row r, has the profile of a piece that lies both
// in an earlier row and in an earlier column.
bool duplicate_profile(const PieceGrid& grid, const Piece& candidate, int c, int r);
// Gives every piece of the puzzle_size x puzzle_size puzzle its edges, with the progress display,
// which it finishes.
void generate_edges(PieceGrid& grid, std::int16_t puzzle_size, Random& random, Screen& screen);

// Exchanges every piece in turn with one drawn from the whole puzzle.
void shuffle_pieces(PieceGrid& grid, std::int16_t puzzle_size, Random& random);
// Writes the header line and one block per piece position.
void write_puzzle(const Puzzle& puzzle, common::TextWriter& out);

// The dialogue on `console`, then the picture it names cut into the puzzle, which is written to
// kPuzzleFileName, with the progress display on `screen`. Gives common::kExitSuccess.
int make_puzzle(common::Files& files, common::LineReader& console, Screen& screen, Random& random);
// The program's run (run.cpp): make_puzzle() at the console, with draws seeded from the clock.
int run(common::Files& files);

}  // namespace puzzlegen
