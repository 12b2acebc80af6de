#include "puzzlegen/puzzlegen.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/line_reader.h"
#include "common/stop.h"
#include "common/stream.h"
#include "common/testing/expect_stop.h"
#include "common/testing/memory.h"
#include "common/testing/run_program.h"
#include "common/text_writer.h"
#include "puzzlegen/platform.h"
#include "puzzlegen/screen_emulator.h"

namespace {

using common::Place;
using common::testing::crlf;
using common::testing::ProgramInput;
using common::testing::run_program;
using common::testing::stops_with;
using puzzlegen::Piece;
using puzzlegen::Puzzle;
using puzzlegen::testing::RecordingScreen;

constexpr int kOk = 0;

// Draws from a script, keeping the bounds asked for.
class ScriptedRandom : public puzzlegen::Random {
 public:
  explicit ScriptedRandom(std::vector<int> draws) : draws_(std::move(draws)) {}
  int random_below(int n) override {
    bounds.push_back(n);
    if (next_ == draws_.size()) {
      ADD_FAILURE() << "more draws than scripted";
      return 0;
    }
    return draws_[next_++];
  }
  bool all_used() const { return next_ == draws_.size(); }
  std::vector<int> bounds;

 private:
  std::vector<int> draws_;
  std::size_t next_ = 0;
};

// The two draws that make an edge value: the sign, then the size.
void add_edge_draws(std::vector<int>& draws, int value) {
  draws.push_back(value > 0 ? 1 : 0);
  draws.push_back((value > 0 ? value : -value) - 1);
}

std::unique_ptr<Puzzle> new_puzzle() {
  return std::make_unique<Puzzle>();
}

// Lines 1 to h of columns 1 to w of a piece, joined by "/".
std::string piece_text(const Puzzle& puzzle, int c, int r, int w, int h) {
  const Piece& piece = puzzle.grid.pieces[c - 1][r - 1];
  std::string text;
  for (int y = 1; y <= h; ++y) {
    if (y > 1) text += '/';
    for (int x = 1; x <= w; ++x)
      text += static_cast<char>(piece.cells[x - 1][y - 1]);
  }
  return text;
}

std::string edges_of(const Piece& p) {
  return std::to_string(p.top) + " " + std::to_string(p.left) + " " + std::to_string(p.bottom) +
         " " + std::to_string(p.right);
}

// A picture of `width` x `height` whose characters vary with their position.
std::string make_picture(int width, int height) {
  std::string text;
  for (int y = 1; y <= height; ++y) {
    for (int x = 1; x <= width; ++x)
      text += static_cast<char>(33 + (x * 31 + y * 17 + x * y) % 90);
    text += "\r\n";
  }
  return text;
}

std::string lines(int count, const std::string& line) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += line + "\r\n";
  return text;
}

// ---------------------------------------------------------------------------------------------
// Measuring and placement.

struct ExpectedPiece {
  int c, r, w, h;
  std::string text;
};

struct CutCase {
  const char* name;
  std::string picture;
  int size;
  int code = kOk;  // or the stop's error number
  Place place{};
  int width, height, piece_width, piece_height;
  std::vector<ExpectedPiece> pieces{};
};

const std::string kSevenByFive = "abcdefg\r\nhijklmn\r\nopqrstu\r\nvwxyz01\r\n2345678\r\n";

const CutCase kCutCases[] = {
    {.name = "empty lines before, second block ignored",
     .picture = "\r\n\r\nAB\r\nCD\r\n\r\nEF\r\nGH\r\n",
     .size = 1,
     .width = 2,
     .height = 2,
     .piece_width = 2,
     .piece_height = 2,
     .pieces = {{1, 1, 2, 2, "AB/CD"}, {1, 1, 2, 3, std::string("AB/CD/\0\0", 8)}}},
    {.name = "last line without line end",
     .picture = "AB\r\nCD",
     .size = 1,
     .width = 2,
     .height = 2,
     .piece_width = 2,
     .piece_height = 2,
     .pieces = {{1, 1, 2, 2, "AB/CD"}}},
    {.name = "Ctrl-Z ends the picture",
     .picture = "AB\r\nCD\x1a"
                "EF\r\n",
     .size = 1,
     .width = 2,
     .height = 2,
     .piece_width = 2,
     .piece_height = 2,
     .pieces = {{1, 1, 2, 2, "AB/CD"}}},
    {.name = "LF alone and blanks are characters",
     .picture = "A\nB\r\n   \r\n",
     .size = 1,
     .width = 3,
     .height = 2,
     .piece_width = 3,
     .piece_height = 2,
     .pieces = {{1, 1, 3, 2, "A\nB/   "}}},
    {.name = "empty text",
     .picture = "",
     .size = 3,
     .width = 0,
     .height = 0,
     .piece_width = 0,
     .piece_height = 0,
     .pieces = {{1, 1, 1, 1, std::string(1, '\0')}}},
    {.name = "only empty lines",
     .picture = "\r\n\r\n\r\n",
     .size = 3,
     .width = 0,
     .height = 0,
     .piece_width = 0,
     .piece_height = 0},
    {.name = "one piece holds the whole picture",
     .picture = "ABC\r\nDEF\r\n",
     .size = 1,
     .width = 3,
     .height = 2,
     .piece_width = 3,
     .piece_height = 2,
     .pieces = {{1, 1, 3, 2, "ABC/DEF"}}},
    {.name = "7 x 5 into 2 x 2: the rest goes to spares",
     .picture = kSevenByFive,
     .size = 2,
     .width = 7,
     .height = 5,
     .piece_width = 3,
     .piece_height = 2,
     .pieces = {{1, 1, 3, 2, "abc/hij"},
                {2, 1, 3, 2, "def/klm"},
                {1, 2, 3, 2, "opq/vwx"},
                {2, 2, 3, 2, "rst/yz0"},
                {3, 1, 1, 2, "g/n"},
                {3, 2, 1, 2, "u/1"},
                {1, 3, 3, 1, "234"},
                {3, 3, 1, 1, "8"}}},
    {.name = "short lines are completed from the line before",
     .picture = "ABCDEF\r\nXY\r\nQ\r\n",
     .size = 1,
     .width = 6,
     .height = 3,
     .piece_width = 6,
     .piece_height = 3,
     .pieces = {{1, 1, 6, 3, "ABCDEF/XYCDEF/QYCDEF"}}},
    {.name = "longer lines are cut to the first line's width",
     .picture = "ABC\r\nDEFGH\r\n",
     .size = 1,
     .width = 3,
     .height = 2,
     .piece_width = 3,
     .piece_height = 2,
     .pieces = {{1, 1, 5, 2, std::string("ABC\0\0/DEF\0\0", 11)}}},
    {.name = "size above the width: each line whole in piece column 1",
     .picture = "ABC\r\nDEF\r\n",
     .size = 5,
     .width = 3,
     .height = 2,
     .piece_width = 0,
     .piece_height = 0,
     .pieces = {{1, 1, 3, 2, "ABC/DEF"}}},
    {.name = "size above the width only",
     .picture = "AB\r\nCD\r\nEF\r\nGH\r\n",
     .size = 3,
     .width = 2,
     .height = 4,
     .piece_width = 0,
     .piece_height = 1,
     .pieces = {{1, 1, 2, 1, "AB"}, {1, 2, 2, 1, "CD"}, {1, 3, 2, 1, "EF"}, {1, 4, 2, 1, "GH"}}},
    {.name = "negative size: everything in piece (1, 1)",
     .picture = "ABCD\r\nEFGH\r\nIJKL\r\n",
     .size = -3,
     .width = 4,
     .height = 3,
     .piece_width = -1,
     .piece_height = -1,
     .pieces = {{1, 1, 4, 3, "ABCD/EFGH/IJKL"}}},
    {.name = "size 0 divides by zero after measuring",
     .picture = "ABC\r\n",
     .size = 0,
     .code = 200,
     .place = puzzlegen::kPlacePieceSize,
     .width = 3,
     .height = 1,
     .piece_width = 0,
     .piece_height = 0},
    {.name = "size 11: the eleventh column stops",
     .picture = std::string(11, 'x') + "\r\n",
     .size = 11,
     .code = 201,
     .place = puzzlegen::kPlacePlaceColumn,
     .width = 11,
     .height = 1,
     .piece_width = 1,
     .piece_height = 0},
    {.name = "pieces wider than 25",
     .picture = std::string(26, 'x') + "\r\n",
     .size = 1,
     .code = 201,
     .place = puzzlegen::kPlacePlaceCell,
     .width = 26,
     .height = 1,
     .piece_width = 26,
     .piece_height = 1},
    {.name = "pieces higher than 12",
     .picture = lines(13, "x"),
     .size = 1,
     .code = 201,
     .place = puzzlegen::kPlacePlaceLine,
     .width = 1,
     .height = 13,
     .piece_width = 1,
     .piece_height = 13},
    {.name = "piece width 0 and a picture wider than 25",
     .picture = std::string(26, 'x') + "\r\n",
     .size = 30,
     .code = 201,
     .place = puzzlegen::kPlacePlaceCell,
     .width = 26,
     .height = 1,
     .piece_width = 0,
     .piece_height = 0},
    {.name = "piece height 0 and a picture higher than 12",
     .picture = lines(13, "x"),
     .size = 20,
     .code = 201,
     .place = puzzlegen::kPlacePlaceLine,
     .width = 1,
     .height = 13,
     .piece_width = 0,
     .piece_height = 0},
    {.name = "negative size and a picture higher than 12",
     .picture = lines(13, "x"),
     .size = -1,
     .code = 201,
     .place = puzzlegen::kPlacePlaceLine,
     .width = 1,
     .height = 13,
     .piece_width = -1,
     .piece_height = -13},
    {.name = "left-over columns beyond piece column 10",
     .picture = std::string(21, 'x') + "\r\n",
     .size = 10,
     .code = 201,
     .place = puzzlegen::kPlacePlaceColumn,
     .width = 21,
     .height = 1,
     .piece_width = 2,
     .piece_height = 0},
    {.name = "left-over lines beyond piece row 10",
     .picture = lines(21, "0123456789"),
     .size = 10,
     .code = 201,
     .place = puzzlegen::kPlacePlaceRow,
     .width = 10,
     .height = 21,
     .piece_width = 1,
     .piece_height = 2},
    {.name = "size 10 and width 251",
     .picture = make_picture(251, 120),
     .size = 10,
     .code = 201,
     .place = puzzlegen::kPlacePlaceColumn,
     .width = 251,
     .height = 120,
     .piece_width = 25,
     .piece_height = 12},
};

TEST(CutPicture, Table) {
  for (const CutCase& c : kCutCases) {
    SCOPED_TRACE(c.name);
    auto puzzle = new_puzzle();
    puzzle->puzzle_size = static_cast<std::int16_t>(c.size);
    common::testing::MemorySource source(c.picture);
    common::LineReader reader(source);
    auto cut = [&] { puzzlegen::cut_picture(reader, *puzzle); };
    if (c.code == kOk) {
      cut();
    } else {
      EXPECT_TRUE(stops_with(cut, c.code, c.place));
    }
    EXPECT_EQ(puzzle->picture_width, c.width);
    EXPECT_EQ(puzzle->picture_height, c.height);
    EXPECT_EQ(puzzle->piece_width, c.piece_width);
    EXPECT_EQ(puzzle->piece_height, c.piece_height);
    for (const ExpectedPiece& p : c.pieces) {
      EXPECT_EQ(piece_text(*puzzle, p.c, p.r, p.w, p.h), p.text) << "piece " << p.c << "," << p.r;
    }
    // Edges are not touched by the cut.
    for (const auto& column : puzzle->grid.pieces) {
      for (const Piece& piece : column)
        EXPECT_EQ(edges_of(piece), "0 0 0 0");
    }
  }
}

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
  std::string picture = std::string(255, 'a') + std::string(45, 'b') + "\r\nshort\r\n";
  common::testing::MemorySource source(picture);
  common::LineReader reader(source);
  puzzlegen::measure_picture(reader, *puzzle);
  EXPECT_EQ(puzzle->picture_width, 255);
  EXPECT_EQ(puzzle->picture_height, 2);

  std::string most = lines(32767, "x");
  common::testing::MemorySource most_source(most);
  common::LineReader most_reader(most_source);
  puzzlegen::measure_picture(most_reader, *puzzle);
  EXPECT_EQ(puzzle->picture_height, 32767);

  std::string too_many = lines(32768, "x");
  common::testing::MemorySource too_many_source(too_many);
  common::LineReader too_many_reader(too_many_source);
  EXPECT_TRUE(stops_with([&] { puzzlegen::measure_picture(too_many_reader, *puzzle); }, 215,
                         puzzlegen::kPlaceHeightCount));
}

// ---------------------------------------------------------------------------------------------
// The dialogue.

struct DialogueCase {
  const char* name;
  std::string console;
  int code;
  std::string picture_name;
  int size;
  Place place{};  // of the stop
};

const DialogueCase kDialogueCases[] = {
    {"name and size", "pic.txt\r\n4\r\n", kOk, "pic.txt", 4},
    {"the name keeps its blanks; Enter alone waits for the size", " my pic \r\n\r\n\r\n   -3  \r\n",
     kOk, " my pic ", -3},
    {"a word after the size is skipped", "p\r\n4 blocks\r\n", kOk, "p", 4},
    {"hexadecimal size", "p\r\n$A\r\n", kOk, "p", 10},
    {"lowest 16-bit size", "p\r\n-32768\r\n", kOk, "p", -32768},
    {"no size before the end", "p\r\n", kOk, "p", 0},
    {"empty name", "\r\n7\r\n", kOk, "", 7},
    {"a letter joined to the size", "p\r\n4x\r\n", 106, "p", 0, common::kPlaceReadInteger},
    {"a word for the size", "p\r\nfour\r\n", 106, "p", 0, common::kPlaceReadInteger},
    {"size beyond 16 bits", "p\r\n32768\r\n", 201, "p", 0, puzzlegen::kPlaceSize},
    {"size beyond 32 bits", "p\r\n2147483648\r\n", 106, "p", 0, common::kPlaceReadInteger},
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
    EXPECT_EQ(screen.calls,
              std::string(puzzlegen::kFilePrompt) + std::string(puzzlegen::kSizePrompt));
    EXPECT_EQ(name.view(), c.picture_name);
    EXPECT_EQ(puzzle->puzzle_size, c.size);
  }
}

TEST(RunDialogue, NameKeepsAtMost255Characters) {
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
// Edge profiles.

TEST(EdgeHelpers, RandomSignAndSameEdges) {
  ScriptedRandom random({1, 0});
  EXPECT_EQ(puzzlegen::random_sign(random), 1);
  EXPECT_EQ(puzzlegen::random_sign(random), -1);
  EXPECT_EQ(random.bounds, (std::vector<int>{2, 2}));

  Piece a{}, b{};
  a.cells[0][0] = 'x';
  a.top = b.top = -2;
  a.right = b.right = 5;
  EXPECT_TRUE(puzzlegen::same_edges(a, b));  // characters are not compared
  b.left = 1;
  EXPECT_FALSE(puzzlegen::same_edges(a, b));
}

TEST(DuplicateProfile, ComparesOnlyThePiecesAboveAndToTheLeft) {
  // The candidate is meant for (3, 3); a piece with its profile is put at one place at a time.
  struct At {
    int c, r;
    bool duplicate;
  };
  const At places[] = {{1, 1, true},  {2, 1, true},  {1, 2, true},  {2, 2, true},
                       {3, 1, false}, {3, 2, false}, {1, 3, false}, {2, 3, false},
                       {4, 1, false}, {4, 2, false}, {3, 3, false}, {4, 4, false}};
  Piece candidate{};
  candidate.top = 1;
  candidate.left = 2;
  candidate.bottom = 3;
  candidate.right = 4;
  for (const At& at : places) {
    auto puzzle = new_puzzle();
    for (auto& column : puzzle->grid.pieces) {
      for (Piece& piece : column)
        piece.top = piece.left = piece.bottom = piece.right = 5;
    }
    Piece& twin = puzzle->grid.pieces[at.c - 1][at.r - 1];
    twin.top = 1;
    twin.left = 2;
    twin.bottom = 3;
    twin.right = 4;
    EXPECT_EQ(puzzlegen::duplicate_profile(puzzle->grid, candidate, 3, 3), at.duplicate)
        << at.c << "," << at.r;
  }
}

TEST(GenerateEdges, OnePieceMakesNoDraw) {
  auto puzzle = new_puzzle();
  puzzle->grid.pieces[0][0].cells[0][0] = 'A';
  ScriptedRandom random({});
  RecordingScreen screen;
  puzzlegen::generate_edges(puzzle->grid, 1, random, screen);
  EXPECT_TRUE(random.bounds.empty());
  EXPECT_EQ(edges_of(puzzle->grid.pieces[0][0]), "0 0 0 0");
  EXPECT_EQ(puzzle->grid.pieces[0][0].cells[0][0], 'A');
  EXPECT_EQ(screen.calls, "[clear][1,1]Generating puzzle:  row      col  [25,1]1 [34,1]1 ");
}

TEST(GenerateEdges, TwoByTwoDrawsFourEdgesInOrder) {
  // (1,1): bottom +3, right -5; (2,1): bottom -1; (1,2): right +5.
  std::vector<int> draws;
  for (int value : {3, -5, -1, 5})
    add_edge_draws(draws, value);
  ScriptedRandom random(draws);
  RecordingScreen screen;
  auto puzzle = new_puzzle();
  puzzlegen::generate_edges(puzzle->grid, 2, random, screen);
  EXPECT_TRUE(random.all_used());
  EXPECT_EQ(random.bounds, (std::vector<int>{2, 5, 2, 5, 2, 5, 2, 5}));
  EXPECT_EQ(edges_of(puzzle->grid.pieces[0][0]), "0 0 3 -5");
  EXPECT_EQ(edges_of(puzzle->grid.pieces[1][0]), "0 5 -1 0");
  EXPECT_EQ(edges_of(puzzle->grid.pieces[0][1]), "-3 0 0 5");
  EXPECT_EQ(edges_of(puzzle->grid.pieces[1][1]), "1 -5 0 0");
  EXPECT_EQ(screen.calls,
            "[clear][1,1]Generating puzzle:  row      col  "
            "[25,1]1 [34,1]1 [34,1]2 [25,1]2 [34,1]1 [34,1]2 ");
  EXPECT_EQ(screen.screen.row(1), "Generating puzzle:  row 2    col 2");
}

TEST(GenerateEdges, RetriesOnlyAgainstTheRectangleAboveAndLeft) {
  // In a 4 x 4 puzzle, (3,2) gets the profile of (2,2): same row, so it stays. (3,3) first gets
  // it as well, lies below and right of (2,2), and is drawn again.
  constexpr int B = 2, R = 3;
  auto bottom = [](int c, int r) {
    return (r == 1 && (c == 2 || c == 3)) || (r == 2 && (c == 2 || c == 3)) ? B : 1;
  };
  auto right = [](int c, int r) { return (r == 2 && c <= 3) || (r == 3 && c == 2) ? R : 1; };
  std::vector<int> draws;
  for (int r = 1; r <= 4; ++r) {
    for (int c = 1; c <= 4; ++c) {
      if (r == 3 && c == 3) {
        add_edge_draws(draws, B);
        add_edge_draws(draws, R);
        add_edge_draws(draws, -4);
        add_edge_draws(draws, 4);
        continue;
      }
      if (r < 4) add_edge_draws(draws, bottom(c, r));
      if (c < 4) add_edge_draws(draws, right(c, r));
    }
  }
  ScriptedRandom random(draws);
  RecordingScreen screen;
  auto puzzle = new_puzzle();
  puzzlegen::generate_edges(puzzle->grid, 4, random, screen);
  EXPECT_TRUE(random.all_used());
  EXPECT_EQ(random.bounds.size(), 52u);
  const auto& g = puzzle->grid.pieces;
  EXPECT_EQ(edges_of(g[1][1]), "-2 -3 2 3");
  EXPECT_EQ(edges_of(g[2][1]), "-2 -3 2 3");
  EXPECT_EQ(edges_of(g[2][2]), "-2 -3 -4 4");
  EXPECT_EQ(edges_of(g[2][3]), "4 -1 0 1");
  EXPECT_EQ(edges_of(g[3][2]), "-1 -4 1 0");
  EXPECT_EQ(screen.screen.row(1), "Generating puzzle:  row 4    col 4");
}

TEST(GenerateEdges, NegativeSizeShowsTheTitleOnly) {
  auto puzzle = new_puzzle();
  puzzle->grid.pieces[0][0].top = 3;
  ScriptedRandom random({});
  RecordingScreen screen;
  puzzlegen::generate_edges(puzzle->grid, -2, random, screen);
  EXPECT_EQ(screen.calls, "[clear][1,1]Generating puzzle:  row      col  ");
  EXPECT_EQ(puzzle->grid.pieces[0][0].top, 3);
}

TEST(GenerateEdges, SizeElevenStopsAtColumnEleven) {
  std::vector<int> draws(40, 0);  // every edge -1
  ScriptedRandom random(draws);
  RecordingScreen screen;
  auto puzzle = new_puzzle();
  EXPECT_TRUE(stops_with([&] { puzzlegen::generate_edges(puzzle->grid, 11, random, screen); }, 201,
                         puzzlegen::kPlaceEdgeColumn));
  EXPECT_TRUE(random.all_used());
  EXPECT_EQ(screen.screen.row(1), "Generating puzzle:  row 1    col 10");
}

TEST(GenerateEdges, TenByTenDisplayAndProperties) {
  puzzlegen::ClockRandom random;
  for (int n : {2, 3, 7, 10}) {
    SCOPED_TRACE(n);
    auto puzzle = new_puzzle();
    RecordingScreen screen;
    puzzlegen::generate_edges(puzzle->grid, static_cast<std::int16_t>(n), random, screen);
    std::string number = std::to_string(n);
    std::string expected =
        "Generating puzzle:  row " + number + std::string(n == 10 ? 3 : 4, ' ') + "col " + number;
    EXPECT_EQ(screen.screen.row(1), expected);
    const auto& g = puzzle->grid.pieces;
    for (int c = 1; c <= n; ++c) {
      for (int r = 1; r <= n; ++r) {
        const Piece& p = g[c - 1][r - 1];
        EXPECT_EQ(p.top == 0, r == 1);
        EXPECT_EQ(p.left == 0, c == 1);
        EXPECT_EQ(p.bottom == 0, r == n);
        EXPECT_EQ(p.right == 0, c == n);
        if (r < n) {
          EXPECT_EQ(p.bottom, -g[c - 1][r].top);
        }
        if (c < n) {
          EXPECT_EQ(p.right, -g[c][r - 1].left);
        }
        for (int e : {p.top, p.left, p.bottom, p.right})
          EXPECT_LE(e < 0 ? -e : e, 5);
        for (int r2 = 1; r2 < r; ++r2) {
          for (int c2 = 1; c2 < c; ++c2)
            EXPECT_FALSE(puzzlegen::same_edges(p, g[c2 - 1][r2 - 1]));
        }
      }
    }
    // Spares keep their zero edges.
    if (n < 10) {
      EXPECT_EQ(edges_of(g[n][0]), "0 0 0 0");
    }
  }
}

TEST(ClockRandom, StaysInRange) {
  puzzlegen::ClockRandom random;
  std::map<int, int> seen;
  for (int i = 0; i < 5000; ++i)
    ++seen[random.random_below(5)];
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen.begin()->first, 0);
  EXPECT_EQ(seen.rbegin()->first, 4);
  EXPECT_EQ(random.random_below(1), 0);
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
      g[c][r].top = static_cast<std::int8_t>(labels[c][r] - 'A' + 1);
    }
  }
  g[2][0].cells[0][0] = 'S';  // a spare
  // (1,1) <-> (2,2); (2,1) <-> (1,1); (1,2) with itself; (2,2) <-> (2,1). Row first, then column.
  ScriptedRandom random({1, 1, 0, 0, 1, 0, 0, 1});
  puzzlegen::shuffle_pieces(puzzle->grid, 2, random);
  EXPECT_TRUE(random.all_used());
  EXPECT_EQ(random.bounds, std::vector<int>(8, 2));
  std::string order;
  for (int r = 0; r < 2; ++r) {
    for (int c = 0; c < 2; ++c) {
      order += static_cast<char>(g[c][r].cells[0][0]);
      EXPECT_EQ(g[c][r].top, g[c][r].cells[0][0] - 'A' + 1);
    }
  }
  EXPECT_EQ(order, "BACD");
  EXPECT_EQ(g[2][0].cells[0][0], 'S');
}

TEST(ShufflePieces, DrawOutsideThePuzzleStops) {
  auto puzzle = new_puzzle();
  ScriptedRandom random({10});
  EXPECT_TRUE(stops_with([&] { puzzlegen::shuffle_pieces(puzzle->grid, 2, random); }, 201,
                         puzzlegen::kPlaceShuffleDraw));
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
  out.close();
  return sink.text();
}

TEST(WritePuzzle, Table) {
  struct Case {
    const char* name;
    std::string picture;
    int size;
    std::string file;
  } cases[] = {
      {"one piece", "AB\r\n", 1, crlf("1 1 2\nAB\n0 0 0 0\n\n")},
      {"piece width 0: empty character lines", "AB\r\nCD\r\nEF\r\n", 3,
       crlf("3 1 0\n" +
            [] {
              std::string blocks;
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
  for (const Case& c : cases)
    EXPECT_EQ(written(c.picture, c.size), c.file) << c.name;
}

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
  cd.left = 3;
  cd.bottom = 2;
  puzzle->grid.pieces[0][0].right = -3;
  common::testing::StringSink sink;
  common::TextWriter out(sink);
  puzzlegen::write_puzzle(*puzzle, out);
  out.close();
  EXPECT_EQ(sink.text(), crlf("2 1 2\n"
                              "AB\n0 0 0 -3\n\n"
                              "CD\n0 3 2 0\n\n"
                              "EF\n0 0 0 0\n\n"
                              "GH\n0 0 0 0\n\n"));
}

// ---------------------------------------------------------------------------------------------
// The program.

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
  EXPECT_EQ(run.exit_status, 0);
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
    EXPECT_EQ(run.exit_status, 0);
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
  EXPECT_EQ(run.exit_status, 0);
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
    ASSERT_EQ(run.exit_status, 0) << run.out;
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
    ASSERT_GE(run.out.size(), last.size());
    EXPECT_EQ(run.out.substr(run.out.size() - last.size()), last);
  }
}

struct StopCase {
  const char* name;
  ProgramInput input;
  int code;
  std::string message;
  std::optional<std::string> puzzle_in;  // puzzle.in afterwards (nothing: not a regular file)
};

std::vector<StopCase> stop_cases() {
  const std::string old = "old puzzle\r\n";
  auto with_old = [&](std::string console, std::map<std::string, std::string> files = {}) {
    files["puzzle.in"] = old;
    return answers(std::move(console), std::move(files));
  };
  std::vector<StopCase> cases = {
      {"picture missing", with_old("nothing.txt\n2\n"), 2, "Runtime error 002 at 0001:0001.\r\n",
       old},
      {"empty file name", with_old("\n2\n", {{"pic.txt", "AB\r\n"}}), 2,
       "Runtime error 002 at 0001:0001.\r\n", old},
      {"folder on the path missing", with_old("no/pic.txt\n2\n"), 3,
       "Runtime error 003 at 0001:0001.\r\n", old},
      {"picture is a folder", with_old("sub\n2\n"), 5, "Runtime error 005 at 0001:0001.\r\n", old},
      {"size with a letter joined", with_old("pic.txt\n4x\n", {{"pic.txt", "AB\r\n"}}), 106,
       "Runtime error 106 at 0002:0001.\r\n", old},
      {"size beyond 16 bits", with_old("pic.txt\n40000\n", {{"pic.txt", "AB\r\n"}}), 201,
       "Runtime error 201 at 0003:0001.\r\n", old},
      {"size 0", with_old("pic.txt\n0\n", {{"pic.txt", "AB\r\n"}}), 200,
       "Runtime error 200 at 0003:0002.\r\n", ""},
      {"size 11", with_old("pic.txt\n11\n", {{"pic.txt", "ABCDEFGHIJK\r\n"}}), 201,
       "Runtime error 201 at 0003:0005.\r\n", ""},
      {"size 11, stopped by the edges", with_old("pic.txt\n11\n", {{"pic.txt", "A\r\n"}}), 201,
       "Runtime error 201 at 0003:000A.\r\n", ""},
  };
  cases[3].input.folders = {"sub"};

#ifndef _WIN32  // /dev/full; examples/windows/check_stops.sh fills a disk on Windows
  ProgramInput full = answers("pic.txt\n2\n", {{"pic.txt", "ABCD\r\nEFGH\r\n"}});
  full.symlinks = {{"puzzle.in", "/dev/full"}};
  cases.push_back(
      {"puzzle.in on a full disk", full, 101, "Runtime error 101 at 0001:0004.\r\n", std::nullopt});
#endif

  ProgramInput folder = answers("pic.txt\n2\n", {{"pic.txt", "AB\r\n"}});
  folder.folders = {"puzzle.in"};
  cases.push_back(
      {"puzzle.in is a folder", folder, 5, "Runtime error 005 at 0001:0002.\r\n", std::nullopt});

#ifndef _WIN32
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
  cases.push_back({"the picture is a pipe", pipe, 30, "Runtime error 030 at 0001:0006.\r\n", ""});
#endif

  ProgramInput closed;
  closed.stdin_closed = true;
  cases.push_back(
      {"standard input closed", closed, 6, "Runtime error 006 at 0001:0003.\r\n", std::nullopt});
  return cases;
}

TEST(PuzzlegenProgram, RuntimeStops) {
  for (const StopCase& c : stop_cases()) {
    SCOPED_TRACE(c.name);
    auto run = run_program(PUZZLEGEN_PATH, c.input);
    EXPECT_EQ(run.exit_status, c.code);
    std::string before = c.input.stdin_closed ? "What is the puzzle file? " : kPrompts;
    ASSERT_GE(run.out.size(), c.message.size());
    EXPECT_EQ(run.out.substr(run.out.size() - c.message.size()), c.message);
    EXPECT_EQ(run.out.substr(0, before.size()), before);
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
