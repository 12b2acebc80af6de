/*
 * Tests the puzzle generator in process: the console answers, the picture, the puzzle file, the
 * screen and the random numbers are all held in memory. Input text goes through a MemorySource and
 * a LineReader into the function under test, which fills a Puzzle; written output is collected in
 * a StringSink or MemoryFiles and compared as text. In the tables for the cut and the dialogue, a
 * case with kOk calls the function directly and any other goes through stops_with with the
 * expected error number and place; the state left in the puzzle is compared either way. Expected
 * values count pieces, columns and lines from 1, while the arrays count from 0 with the column
 * index first.
 */
#include "puzzlegen/puzzlegen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "common/line_reader.h"
#include "common/stop.h"
#include "common/stream.h"
#include "common/testing/expect_stop.h"
#include "common/testing/memory_files.h"
#include "common/testing/run_program.h"
#include "common/text_writer.h"
#include "puzzlegen/platform.h"
#include "puzzlegen/testing/picture.h"
#include "puzzlegen/testing/puzzle.h"
#include "puzzlegen/testing/screen_emulator.h"

namespace {

using common::Place;
using common::testing::crlf;
using common::testing::stops_with;
using puzzlegen::Piece;
using puzzlegen::Puzzle;
using puzzlegen::testing::edges_of;
using puzzlegen::testing::make_picture;
using puzzlegen::testing::new_puzzle;
using puzzlegen::testing::RecordingScreen;
using puzzlegen::testing::ScriptedRandom;

// Marks a table case that runs to its end; any other code sends the case through stops_with.
constexpr int kOk = 0;

// Lines 1 to h of columns 1 to w of a piece, joined by "/".
std::string piece_text(const Puzzle& puzzle, int c, int r, int w, int h) {
  // Both arrays take the column before the row. For the 7 x 5 picture cut with size 2, (c, r, w,
  // h) = (3, 1, 1, 2) reads pieces[2][0], cells [0][0] and [0][1], and gives "g/n".
  const Piece& piece = puzzle.grid.pieces[c - 1][r - 1];
  std::string text;
  for (int y = 1; y <= h; ++y) {
    // The separator comes between lines only. Cells never filled are added as NUL characters, so
    // an expected text that covers them must be built with an explicit length.
    if (y > 1) text += '/';
    for (int x = 1; x <= w; ++x)
      text += static_cast<char>(piece.cells[x - 1][y - 1]);
  }
  return text;
}

// The last line gets its CR LF too, so the picture has exactly `count` lines: lines(13, "x") is
// one line more than the 12 a piece can hold.
std::string lines(int count, const std::string& line) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += line + "\r\n";
  return text;
}

// ---------------------------------------------------------------------------------------------
// Measuring and placement.

struct ExpectedPiece {
  // The block w x h is counted from the piece's upper left cell and need not equal the piece size.
  // A larger block shows that nothing was written beyond the picture: width 5 over "ABC" must give
  // two NULs after the C.
  int c, r, w, h;
  std::string text;
};

// The picture's width and height, and the pieces' width and height, after the cut.
struct Measures {
  // Piece sizes are the picture's measures divided by the puzzle size, rounded towards zero: 7 x 5
  // with size 2 gives 3 x 2, and 4 x 3 with size -3 gives -1 x -1.
  int width, height, piece_width, piece_height;
};

// One picture and size for cut_picture, with the state expected afterwards, whether the cut ends
// or stops.
struct CutCase {
  const char* name;
  std::string picture;
  int size;
  int code;  // kOk, or the stop's error number at `place`
  // Several limits share kErrorRange, so the place tells which one was hit. Width 26 with size 1
  // stops at a cell, being wider than 25. Width 21 with size 10 gives pieces 2 wide; columns 1 to
  // 20 fill ten pieces and column 21 would need an eleventh piece column.
  Place place;
  // A quotient of 0 is a valid result: width 2 and height 4 with size 3 give 0 and 1. Each line
  // then lies whole in piece column 1, and the four lines take piece rows 1 to 4, the fourth being
  // a spare.
  Measures measures;
  // Only the pieces listed are compared; the stopping cases list none and rely on the measures.
  std::vector<ExpectedPiece> pieces;
};

const std::string kSevenByFive = "abcdefg\r\nhijklmn\r\nopqrstu\r\nvwxyz01\r\n2345678\r\n";
const std::vector<ExpectedPiece> kSevenByFivePieces = {
    {1, 1, 3, 2, "abc/hij"}, {2, 1, 3, 2, "def/klm"}, {1, 2, 3, 2, "opq/vwx"},
    {2, 2, 3, 2, "rst/yz0"}, {3, 1, 1, 2, "g/n"},     {3, 2, 1, 2, "u/1"},
    {1, 3, 3, 1, "234"},     {3, 3, 1, 1, "8"}};

// clang-format off
const CutCase kCutCases[] = {
    {"empty lines before, second block ignored", "\r\n\r\nAB\r\nCD\r\n\r\nEF\r\nGH\r\n", 1, kOk, {}, {2, 2, 2, 2}, {{1, 1, 2, 2, "AB/CD"}, {1, 1, 2, 3, std::string("AB/CD/\0\0", 8)}}},
    {"last line without line end", "AB\r\nCD", 1, kOk, {}, {2, 2, 2, 2}, {{1, 1, 2, 2, "AB/CD"}}},
    {"Ctrl-Z ends the picture", "AB\r\nCD\x1a" "EF\r\n", 1, kOk, {}, {2, 2, 2, 2}, {{1, 1, 2, 2, "AB/CD"}}},
    {"LF alone and blanks are characters", "A\nB\r\n   \r\n", 1, kOk, {}, {3, 2, 3, 2}, {{1, 1, 3, 2, "A\nB/   "}}},
    {"empty text", "", 3, kOk, {}, {0, 0, 0, 0}, {{1, 1, 1, 1, std::string(1, '\0')}}},
    {"only empty lines", "\r\n\r\n\r\n", 3, kOk, {}, {0, 0, 0, 0}, {}},
    {"one piece holds the whole picture", "ABC\r\nDEF\r\n", 1, kOk, {}, {3, 2, 3, 2}, {{1, 1, 3, 2, "ABC/DEF"}}},
    {"7 x 5 into 2 x 2: the rest goes to spares", kSevenByFive, 2, kOk, {}, {7, 5, 3, 2}, kSevenByFivePieces},
    {"short lines are completed from the line before", "ABCDEF\r\nXY\r\nQ\r\n", 1, kOk, {}, {6, 3, 6, 3}, {{1, 1, 6, 3, "ABCDEF/XYCDEF/QYCDEF"}}},
    {"longer lines are cut to the first line's width", "ABC\r\nDEFGH\r\n", 1, kOk, {}, {3, 2, 3, 2}, {{1, 1, 5, 2, std::string("ABC\0\0/DEF\0\0", 11)}}},
    {"size above the width: each line whole in piece column 1", "ABC\r\nDEF\r\n", 5, kOk, {}, {3, 2, 0, 0}, {{1, 1, 3, 2, "ABC/DEF"}}},
    {"size above the width only", "AB\r\nCD\r\nEF\r\nGH\r\n", 3, kOk, {}, {2, 4, 0, 1}, {{1, 1, 2, 1, "AB"}, {1, 2, 2, 1, "CD"}, {1, 3, 2, 1, "EF"}, {1, 4, 2, 1, "GH"}}},
    {"negative size: everything in piece (1, 1)", "ABCD\r\nEFGH\r\nIJKL\r\n", -3, kOk, {}, {4, 3, -1, -1}, {{1, 1, 4, 3, "ABCD/EFGH/IJKL"}}},
    {"size 0 divides by zero after measuring", "ABC\r\n", 0, common::kErrorDivisionByZero, puzzlegen::kPlacePieceSize, {3, 1, 0, 0}, {}},
    {"size 11: the eleventh column stops", std::string(11, 'x') + "\r\n", 11, common::kErrorRange, puzzlegen::kPlacePlaceColumn, {11, 1, 1, 0}, {}},
    {"pieces wider than 25", std::string(26, 'x') + "\r\n", 1, common::kErrorRange, puzzlegen::kPlacePlaceCell, {26, 1, 26, 1}, {}},
    {"pieces higher than 12", lines(13, "x"), 1, common::kErrorRange, puzzlegen::kPlacePlaceLine, {1, 13, 1, 13}, {}},
    {"piece width 0 and a picture wider than 25", std::string(26, 'x') + "\r\n", 30, common::kErrorRange, puzzlegen::kPlacePlaceCell, {26, 1, 0, 0}, {}},
    {"piece height 0 and a picture higher than 12", lines(13, "x"), 20, common::kErrorRange, puzzlegen::kPlacePlaceLine, {1, 13, 0, 0}, {}},
    {"negative size and a picture higher than 12", lines(13, "x"), -1, common::kErrorRange, puzzlegen::kPlacePlaceLine, {1, 13, -1, -13}, {}},
    {"left-over columns beyond piece column 10", std::string(21, 'x') + "\r\n", 10, common::kErrorRange, puzzlegen::kPlacePlaceColumn, {21, 1, 2, 0}, {}},
    {"left-over lines beyond piece row 10", lines(21, "0123456789"), 10, common::kErrorRange, puzzlegen::kPlacePlaceRow, {10, 21, 1, 2}, {}},
    {"size 10 and width 251", make_picture(251, 120), 10, common::kErrorRange, puzzlegen::kPlacePlaceColumn, {251, 120, 25, 12}, {}},
};
// clang-format on

TEST(CutPicture, Table) {
  for (const CutCase& c : kCutCases) {
    SCOPED_TRACE(c.name);
    // A new puzzle for each case: expected NULs and zero edges would fail on cells left by the
    // case before.
    auto puzzle = new_puzzle();
    puzzle->puzzle_size = static_cast<std::int16_t>(c.size);
    common::testing::MemorySource source(c.picture);
    common::LineReader reader(source);
    // The call is wrapped so that it can run here or inside stops_with. It may run only once per
    // case, since it uses up the reader's input.
    auto cut = [&] { puzzlegen::cut_picture(reader, *puzzle); };
    if (c.code == kOk) {
      cut();
    } else {
      EXPECT_TRUE(stops_with(cut, c.code, c.place));
    }
    // Compared after a stop as well, which pins down the order of the work: with size 0 the
    // picture is already measured as 3 x 1 when the division stops, and the piece sizes are still
    // 0.
    EXPECT_EQ(puzzle->picture_width, c.measures.width);
    EXPECT_EQ(puzzle->picture_height, c.measures.height);
    EXPECT_EQ(puzzle->piece_width, c.measures.piece_width);
    EXPECT_EQ(puzzle->piece_height, c.measures.piece_height);
    for (const ExpectedPiece& p : c.pieces) {
      EXPECT_EQ(piece_text(*puzzle, p.c, p.r, p.w, p.h), p.text) << "piece " << p.c << "," << p.r;
    }
    // Edges are not touched by the cut.
    for (const auto& column : puzzle->grid.pieces) {
      // Goes over the whole grid, spares included, not just the pieces the case lists.
      for (const Piece& piece : column)
        EXPECT_EQ(edges_of(piece), "0 0 0 0");
    }
  }
}

// 250 x 120 with size 10 gives pieces of 25 x 12, the largest that fit, in ten columns and ten
// rows with nothing left over. One column more, 251, is a stopping case in the table above.
TEST(CutPicture, LargestPuzzleFillsEveryCell) {
  std::string picture = make_picture(250, 120);
  auto puzzle = new_puzzle();
  puzzle->puzzle_size = 10;
  common::testing::MemorySource source(picture);
  common::LineReader reader(source);
  puzzlegen::cut_picture(reader, *puzzle);
  EXPECT_EQ(puzzle->piece_width, 25);
  EXPECT_EQ(puzzle->piece_height, 12);
  for (int x = 1; x <= 250; ++x) {
    for (int y = 1; y <= 120; ++y) {
      // The quotient picks the piece and the remainder the cell. A picture line takes 252
      // characters, 250 and its CR LF: x = 26, y = 13 is cell [0][0] of pieces[1][1] and character
      // 12 * 252 + 25 = 3049 of the text.
      const Piece& piece = puzzle->grid.pieces[(x - 1) / 25][(y - 1) / 12];
      ASSERT_EQ(
          piece.cells[(x - 1) % 25][(y - 1) % 12],
          static_cast<unsigned char>(picture[static_cast<std::size_t>((y - 1) * 252 + x - 1)]))
          << x << "," << y;
    }
  }
}

TEST(MeasurePicture, LongLinesAndLineCount) {
  // A line of 300 characters counts as its first 255; the rest of it is skipped, not read as the
  // next line.
  auto puzzle = new_puzzle();
  // If the 45 characters past the limit were read as a line of their own, the height would be 3
  // instead of 2.
  std::string picture = std::string(255, 'a') + std::string(45, 'b') + "\r\nshort\r\n";
  common::testing::MemorySource source(picture);
  common::LineReader reader(source);
  puzzlegen::measure_picture(reader, *puzzle);
  EXPECT_EQ(puzzle->picture_width, 255);
  EXPECT_EQ(puzzle->picture_height, 2);

  // 32767 is the largest signed 16-bit number, so this is the last height that can be counted.
  std::string most = lines(32767, "x");
  common::testing::MemorySource most_source(most);
  common::LineReader most_reader(most_source);
  // The puzzle still holds height 2 from the first picture, so this also shows that the count
  // starts again at each call.
  puzzlegen::measure_picture(most_reader, *puzzle);
  EXPECT_EQ(puzzle->picture_height, 32767);

  // One line more must stop with an overflow; it must not wrap round to a negative height.
  std::string too_many = lines(32768, "x");
  common::testing::MemorySource too_many_source(too_many);
  common::LineReader too_many_reader(too_many_source);
  EXPECT_TRUE(stops_with([&] { puzzlegen::measure_picture(too_many_reader, *puzzle); },
                         common::kErrorOverflow, puzzlegen::kPlaceHeightCount));
}

// ---------------------------------------------------------------------------------------------
// The dialogue.

struct DialogueCase {
  const char* name;
  std::string console;
  int code;
  // Compared even when the size is refused, because the name is read and stored before the size.
  std::string picture_name;
  // Stays 0 in the cases that stop: a refused number must not reach the puzzle.
  int size;
  // The default lets the cases that run to their end leave it out.
  Place place{};  // of the stop
};

// The name is a whole line, blanks included, while the size is a number that may come after empty
// lines. Two limits apply to it: 32768 is read as an integer but is refused as a 16-bit size,
// whereas 2147483648 already fails in the reading of the integer, with another code and place.
const DialogueCase kDialogueCases[] = {
    {"name and size", "pic.txt\r\n4\r\n", kOk, "pic.txt", 4},
    {"the name keeps its blanks; Enter alone waits for the size", " my pic \r\n\r\n\r\n   -3  \r\n",
     kOk, " my pic ", -3},
    {"a word after the size is skipped", "p\r\n4 blocks\r\n", kOk, "p", 4},
    {"hexadecimal size", "p\r\n$A\r\n", kOk, "p", 10},
    {"lowest 16-bit size", "p\r\n-32768\r\n", kOk, "p", -32768},
    {"no size before the end", "p\r\n", kOk, "p", 0},
    {"empty name", "\r\n7\r\n", kOk, "", 7},
    {"a letter joined to the size", "p\r\n4x\r\n", common::kErrorInvalidNumber, "p", 0,
     common::kPlaceReadInteger},
    {"a word for the size", "p\r\nfour\r\n", common::kErrorInvalidNumber, "p", 0,
     common::kPlaceReadInteger},
    {"size beyond 16 bits", "p\r\n32768\r\n", common::kErrorRange, "p", 0, puzzlegen::kPlaceSize},
    {"size beyond 32 bits", "p\r\n2147483648\r\n", common::kErrorInvalidNumber, "p", 0,
     common::kPlaceReadInteger},
};

TEST(RunDialogue, Table) {
  for (const DialogueCase& c : kDialogueCases) {
    SCOPED_TRACE(c.name);
    auto puzzle = new_puzzle();
    puzzlegen::PictureName name{};
    RecordingScreen screen;
    common::testing::MemorySource source(c.console);
    common::LineReader console(source);
    auto dialogue = [&] { puzzlegen::run_dialogue(console, screen, name, *puzzle); };
    if (c.code == kOk) {
      dialogue();
    } else {
      EXPECT_TRUE(stops_with(dialogue, c.code, c.place));
    }
    // The screen's record must be exactly the two prompts, so neither empty lines before the size
    // nor a refused size may bring the question up again.
    EXPECT_EQ(screen.calls,
              std::string(puzzlegen::kFilePrompt) + std::string(puzzlegen::kSizePrompt));
    EXPECT_EQ(name.view(), c.picture_name);
    EXPECT_EQ(puzzle->puzzle_size, c.size);
  }
}

TEST(RunDialogue, NameKeepsAtMost255Characters) {
  // The 45 characters that do not fit must be skipped with their line. Left in the input, they
  // would be read as the size, and letters there stop the dialogue.
  std::string text = std::string(300, 'n') + "\r\n5\r\n";
  auto puzzle = new_puzzle();
  puzzlegen::PictureName name{};
  RecordingScreen screen;
  common::testing::MemorySource source(text);
  common::LineReader console(source);
  puzzlegen::run_dialogue(console, screen, name, *puzzle);
  EXPECT_EQ(name.view(), std::string(255, 'n'));
  EXPECT_EQ(puzzle->puzzle_size, 5);
}

// ---------------------------------------------------------------------------------------------
// Shuffle and writer.

TEST(ShufflePieces, ExchangesWholePiecesWithTheDrawnPositions) {
  auto puzzle = new_puzzle();
  auto& g = puzzle->grid.pieces;
  const char labels[2][2] = {{'A', 'C'}, {'B', 'D'}};  // [column][row]
  for (int c = 0; c < 2; ++c) {
    for (int r = 0; r < 2; ++r) {
      g[c][r].cells[0][0] = static_cast<unsigned char>(labels[c][r]);
      // Gives each piece an edge number that matches its letter, A to D as 1 to 4, so that a swap
      // that moved the cells without the edges would show.
      g[c][r].top = static_cast<std::int8_t>(labels[c][r] - 'A' + 1);
    }
  }
  // Lies in column 3, outside the 2 x 2 puzzle, and must still be there after the shuffle.
  g[2][0].cells[0][0] = 'S';  // a spare
  // (1,1) <-> (2,2); (2,1) <-> (1,1); (1,2) with itself; (2,2) <-> (2,1). Row first, then column.
  ScriptedRandom random({1, 1, 0, 0, 1, 0, 0, 1});
  puzzlegen::shuffle_pieces(puzzle->grid, 2, random);
  EXPECT_TRUE(random.all_used());
  // Two draws for each of the four pieces, each bounded by the puzzle size and not by the size of
  // the grid.
  EXPECT_EQ(random.bounds, std::vector<int>(8, 2));
  std::string order;
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 2; ++c) {
      order += static_cast<char>(g[c][r].cells[0][0]);
      EXPECT_EQ(g[c][r].top, g[c][r].cells[0][0] - 'A' + 1);
    }
  }
  // Read row by row, the pieces go from ABCD to DBCA, then BDCA, stay so at the swap with itself,
  // and end as BACD.
  EXPECT_EQ(order, "BACD");
  EXPECT_EQ(g[2][0].cells[0][0], 'S');
}

TEST(ShufflePieces, DrawOutsideThePuzzleStops) {
  auto puzzle = new_puzzle();
  // Draws count from 0, so 10 means row 11, past the grid's ten. Only one number is scripted, so
  // the stop has to come at the row, before a column is drawn.
  ScriptedRandom random({10});
  EXPECT_TRUE(stops_with([&] { puzzlegen::shuffle_pieces(puzzle->grid, 2, random); },
                         common::kErrorRange, puzzlegen::kPlaceShuffleDraw));
}

// Cuts `picture` with `size` (no edges, no shuffle) and writes the puzzle file.
std::string written(const std::string& picture, int size) {
  auto puzzle = new_puzzle();
  puzzle->puzzle_size = static_cast<std::int16_t>(size);
  common::testing::MemorySource source(picture);
  common::LineReader reader(source);
  puzzlegen::cut_picture(reader, *puzzle);
  common::testing::StringSink sink;
  common::TextWriter out(sink);
  puzzlegen::write_puzzle(*puzzle, out);
  // The sink is read only after the writer is closed, so that the text compared is the finished
  // file.
  out.close();
  return sink.text();
}

// The whole run in process: the answers, the picture and the puzzle file in memory.
TEST(PuzzlegenRun, AnswersPictureAndPuzzleFile) {
  class ZeroRandom : public puzzlegen::Random {
   public:
    // 0 lies within every positive bound, and with size 1 it makes the shuffle exchange the only
    // piece with itself, so the expected file is fixed.
    int random_below(int) override { return 0; }
  } random;
  common::testing::MemoryFiles files;
  files.inputs["pic.txt"] = "AB\r\nCD\r\n";
  common::testing::MemorySource answers("pic.txt\r\n1\r\n");
  common::LineReader console(answers);
  puzzlegen::testing::RecordingScreen screen;
  EXPECT_EQ(puzzlegen::make_puzzle(files, console, screen, random), common::kExitSuccess);
  // The header gives the puzzle size, then the piece height, then the piece width.
  EXPECT_EQ(files.outputs.at("puzzle.in"), crlf("1 2 2\nAB\nCD\n0 0 0 0\n\n"));
  EXPECT_TRUE(screen.calls.starts_with("What is the puzzle file? ")) << screen.calls;

  // The answers are complete but name a picture that is not there: the run must stop at the
  // opening, with no puzzle file created.
  common::testing::MemoryFiles no_picture;
  common::testing::MemorySource missing("nothing.txt\r\n1\r\n");
  common::LineReader missing_console(missing);
  EXPECT_TRUE(
      stops_with([&] { puzzlegen::make_puzzle(no_picture, missing_console, screen, random); },
                 common::kErrorFileNotFound, common::kPlaceOpen));
  EXPECT_EQ(no_picture.outputs.count("puzzle.in"), 0u);
}

TEST(WritePuzzle, Table) {
  struct Case {
    const char* name;
    std::string picture;
    int size;
    // Expected text goes through crlf() for its line ends, except where the picture itself holds a
    // bare LF, which crlf() would change too. That case writes its CR LFs out and gives explicit
    // lengths because of the NUL.
    std::string file;
  } cases[] = {
      {"one piece", "AB\r\n", 1, crlf("1 1 2\nAB\n0 0 0 0\n\n")},
      {"piece width 0: empty character lines", "AB\r\nCD\r\nEF\r\n", 3,
       crlf("3 1 0\n" +
            [] {
              std::string blocks;
              // Size 3 makes nine blocks. Height 3 / 3 = 1 gives each one character line, which is
              // empty because the width is 2 / 3 = 0; the edge line and the closing empty line
              // follow.
              for (int i = 0; i < 9; ++i)
                blocks += "\n0 0 0 0\n\n";
              return blocks;
            }())},
      {"piece height 0: edge line and empty line only", "ABCDEF\r\n", 2,
       crlf("2 0 3\n0 0 0 0\n\n0 0 0 0\n\n0 0 0 0\n\n0 0 0 0\n\n")},
      {"negative size: the header alone", lines(3, "ABCDEFGHIJKL"), -3, crlf("-3 -1 -4\n")},
      {"any character but CR and Ctrl-Z", std::string("a\nb\0\t\x7f\xff\r\n", 9), 1,
       "1 1 7\r\n" + std::string("a\nb\0\t\x7f\xff", 7) + "\r\n0 0 0 0\r\n\r\n"},
  };
  // With size -3 the header still shows the quotients, 3 / -3 = -1 and 12 / -3 = -4, but no block
  // follows it.
  for (const Case& c : cases)
    EXPECT_EQ(written(c.picture, c.size), c.file) << c.name;
}

// Fills the puzzle by hand instead of cutting a picture, so that edges other than 0 reach the
// writer.
TEST(WritePuzzle, BlocksRowByRowWithEdgeLines) {
  auto puzzle = new_puzzle();
  puzzle->puzzle_size = 2;
  puzzle->piece_height = 1;
  puzzle->piece_width = 2;
  const char* text[2][2] = {{"AB", "EF"}, {"CD", "GH"}};  // [column][row]
  for (int c = 0; c < 2; ++c) {
    for (int r = 0; r < 2; ++r) {
      Piece& piece = puzzle->grid.pieces[c][r];
      piece.cells[0][0] = static_cast<unsigned char>(text[c][r][0]);
      piece.cells[1][0] = static_cast<unsigned char>(text[c][r][1]);
    }
  }
  Piece& cd = puzzle->grid.pieces[1][0];
  // Different numbers on different sides show their order in the edge line: top, left, bottom,
  // right. This piece gives "0 3 2 0", and the -3 on the right of its neighbour AB comes last in
  // "0 0 0 -3".
  cd.left = 3;
  cd.bottom = 2;
  puzzle->grid.pieces[0][0].right = -3;
  common::testing::StringSink sink;
  common::TextWriter out(sink);
  puzzlegen::write_puzzle(*puzzle, out);
  out.close();
  // CD comes second although it is stored in the second column: the blocks go along a row before
  // the next row starts.
  EXPECT_EQ(sink.text(), crlf("2 1 2\n"
                              "AB\n0 0 0 -3\n\n"
                              "CD\n0 3 2 0\n\n"
                              "EF\n0 0 0 0\n\n"
                              "GH\n0 0 0 0\n\n"));
}

}  // namespace
