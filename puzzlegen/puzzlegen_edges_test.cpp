// The edge values of the pieces: each drawn as a sign and a size, drawn again while the piece has
// the profile of one in an earlier row and an earlier column, with the progress display; and the
// random numbers from the clock.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/stop.h"
#include "common/testing/expect_stop.h"
#include "puzzlegen/platform.h"
#include "puzzlegen/puzzlegen.h"
#include "puzzlegen/testing/puzzle.h"
#include "puzzlegen/testing/screen_emulator.h"

namespace {

using common::Place;
using common::testing::stops_with;
using puzzlegen::Piece;
using puzzlegen::testing::edges_of;
using puzzlegen::testing::new_puzzle;
using puzzlegen::testing::RecordingScreen;
using puzzlegen::testing::ScriptedRandom;

// The two draws that make an edge value: the sign, then the size.
void add_edge_draws(std::vector<int>& draws, int value) {
  // Sign draw 1 stands for plus and 0 for minus, and the size draw is one less than the size, so
  // -5 becomes the draws 0 and 4. A value of 0 must not be passed, as it would give the size draw
  // -1, outside the range 0 to 4.
  draws.push_back(value > 0 ? 1 : 0);
  draws.push_back((value > 0 ? value : -value) - 1);
}

TEST(EdgeHelpers, RandomSignAndSameEdges) {
  ScriptedRandom random({1, 0});
  EXPECT_EQ(puzzlegen::random_sign(random), 1);
  EXPECT_EQ(puzzlegen::random_sign(random), -1);
  // Each sign asks for one number below 2.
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
  // The first four places have both a smaller column and a smaller row than (3, 3). The others
  // share its column or row, or lie beyond it in one direction or both, and a twin there is
  // allowed.
  const At places[] = {{1, 1, true},  {2, 1, true},  {1, 2, true},  {2, 2, true},
                       {3, 1, false}, {3, 2, false}, {1, 3, false}, {2, 3, false},
                       {4, 1, false}, {4, 2, false}, {3, 3, false}, {4, 4, false}};
  Piece candidate{};
  candidate.top = 1;
  candidate.left = 2;
  candidate.bottom = 3;
  candidate.right = 4;
  for (const At& at : places) {
    // A fresh puzzle for each place, so that the twin of the previous round cannot cause a match.
    auto puzzle = new_puzzle();
    // All edges 5 keep the other pieces from matching the candidate's 1 2 3 4, so the result
    // depends on the twin alone.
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
  // A single piece touches all four borders, so its edges are 0 without a draw; the empty script
  // has nothing to give.
  EXPECT_TRUE(random.bounds.empty());
  EXPECT_EQ(edges_of(puzzle->grid.pieces[0][0]), "0 0 0 0");
  EXPECT_EQ(puzzle->grid.pieces[0][0].cells[0][0], 'A');
  EXPECT_EQ(screen.calls, "[clear][1,1]Generating puzzle:  row      col  [25,1]1 [34,1]1 ");
}

TEST(GenerateEdges, TwoByTwoDrawsFourEdgesInOrder) {
  // (1,1): bottom +3, right -5; (2,1): bottom -1; (1,2): right +5.
  std::vector<int> draws;
  // Pieces are taken row by row, bottom before right within a piece. The four values become the
  // draws 1 2, 0 4, 0 0 and 1 4.
  for (int value : {3, -5, -1, 5})
    add_edge_draws(draws, value);
  ScriptedRandom random(draws);
  RecordingScreen screen;
  auto puzzle = new_puzzle();
  puzzlegen::generate_edges(puzzle->grid, 2, random, screen);
  EXPECT_TRUE(random.all_used());
  EXPECT_EQ(random.bounds, (std::vector<int>{2, 5, 2, 5, 2, 5, 2, 5}));
  EXPECT_EQ(edges_of(puzzle->grid.pieces[0][0]), "0 0 3 -5");
  // The first index is the column, so this is (2,1): its left 5 is the negated right -5 of (1,1).
  EXPECT_EQ(edges_of(puzzle->grid.pieces[1][0]), "0 5 -1 0");
  EXPECT_EQ(edges_of(puzzle->grid.pieces[0][1]), "-3 0 0 5");
  // (2,2) draws nothing: its top and left are the negated bottom -1 of (2,1) and right 5 of (1,2).
  EXPECT_EQ(edges_of(puzzle->grid.pieces[1][1]), "1 -5 0 0");
  // The row number is written once at the start of a row, the column number again for each piece.
  EXPECT_EQ(screen.calls,
            "[clear][1,1]Generating puzzle:  row      col  "
            "[25,1]1 [34,1]1 [34,1]2 [25,1]2 [34,1]1 [34,1]2 ");
  EXPECT_EQ(screen.screen.row(1), "Generating puzzle:  row 2    col 2");
}

TEST(GenerateEdges, RetriesOnlyAgainstTheRectangleAboveAndLeft) {
  // In a 4 x 4 puzzle, (3,2) gets the profile of (2,2): same row, so it stays. (3,3) first gets
  // it as well, lies below and right of (2,2), and is drawn again.
  constexpr int B = 2, R = 3;
  // These two functions give (2,2) and (3,2) bottom 2 and right 3. Through the pieces above and to
  // the left, (2,2), (3,2) and (3,3) also get top -2 and left -3, so the three can share one
  // profile.
  auto bottom = [](int c, int r) {
    return (r == 1 && (c == 2 || c == 3)) || (r == 2 && (c == 2 || c == 3)) ? B : 1;
  };
  auto right = [](int c, int r) { return (r == 2 && c <= 3) || (r == 3 && c == 2) ? R : 1; };
  std::vector<int> draws;
  for (int r = 1; r <= 4; ++r) {
    for (int c = 1; c <= 4; ++c) {
      // The first two values complete the profile -2 -3 2 3, which (2,2) already has. The retry
      // keeps top and left, which the neighbours fix, and draws bottom and right again as -4 and
      // 4.
      if (r == 3 && c == 3) {
        add_edge_draws(draws, B);
        add_edge_draws(draws, R);
        add_edge_draws(draws, -4);
        add_edge_draws(draws, 4);
        continue;
      }
      // The last row has no bottom to draw and the last column no right.
      if (r < 4) add_edge_draws(draws, bottom(c, r));
      if (c < 4) add_edge_draws(draws, right(c, r));
    }
  }
  ScriptedRandom random(draws);
  RecordingScreen screen;
  auto puzzle = new_puzzle();
  puzzlegen::generate_edges(puzzle->grid, 4, random, screen);
  EXPECT_TRUE(random.all_used());
  // There are 12 bottoms and 12 rights, at two draws each 48, and the retry of (3,3) adds 4.
  EXPECT_EQ(random.bounds.size(), 52u);
  const auto& g = puzzle->grid.pieces;
  EXPECT_EQ(edges_of(g[1][1]), "-2 -3 2 3");
  EXPECT_EQ(edges_of(g[2][1]), "-2 -3 2 3");
  EXPECT_EQ(edges_of(g[2][2]), "-2 -3 -4 4");
  // The pieces below and to the right of (3,3) must fit its second values: here top 4 answers the
  // bottom -4, and in the next check left -4 answers the right 4.
  EXPECT_EQ(edges_of(g[2][3]), "4 -1 0 1");
  EXPECT_EQ(edges_of(g[3][2]), "-1 -4 1 0");
  EXPECT_EQ(screen.screen.row(1), "Generating puzzle:  row 4    col 4");
}

TEST(GenerateEdges, NegativeSizeShowsTheTitleOnly) {
  auto puzzle = new_puzzle();
  // A value that would be overwritten if any piece were given edges.
  puzzle->grid.pieces[0][0].top = 3;
  ScriptedRandom random({});
  RecordingScreen screen;
  puzzlegen::generate_edges(puzzle->grid, -2, random, screen);
  EXPECT_EQ(screen.calls, "[clear][1,1]Generating puzzle:  row      col  ");
  EXPECT_EQ(puzzle->grid.pieces[0][0].top, 3);
}

TEST(GenerateEdges, SizeElevenStopsAtColumnEleven) {
  // Exactly enough for ten pieces of row 1: each draws a bottom and a right, four draws. Row 1 has
  // no earlier row, so equal profiles cause no retry.
  std::vector<int> draws(40, 0);  // every edge -1
  ScriptedRandom random(draws);
  RecordingScreen screen;
  auto puzzle = new_puzzle();
  EXPECT_TRUE(stops_with([&] { puzzlegen::generate_edges(puzzle->grid, 11, random, screen); },
                         common::kErrorRange, puzzlegen::kPlaceEdgeColumn));
  // Column 11 stops before its number is shown and before it draws, so the script is used up and
  // the display stays at column 10.
  EXPECT_TRUE(random.all_used());
  EXPECT_EQ(screen.screen.row(1), "Generating puzzle:  row 1    col 10");
}

TEST(GenerateEdges, TenByTenDisplayAndProperties) {
  // These draws differ from run to run, so the test checks rules that hold whatever is drawn.
  puzzlegen::ClockRandom random;
  for (int n : {2, 3, 7, 10}) {
    SCOPED_TRACE(n);
    auto puzzle = new_puzzle();
    RecordingScreen screen;
    puzzlegen::generate_edges(puzzle->grid, static_cast<std::int16_t>(n), random, screen);
    std::string number = std::to_string(n);
    // "col" stands at a fixed column, so the two-digit row number 10 leaves one blank less before
    // it.
    std::string expected =
        "Generating puzzle:  row " + number + std::string(n == 10 ? 3 : 4, ' ') + "col " + number;
    EXPECT_EQ(screen.screen.row(1), expected);
    const auto& g = puzzle->grid.pieces;
    for (int c = 1; c <= n; ++c) {
      for (int r = 1; r <= n; ++r) {
        const Piece& p = g[c - 1][r - 1];
        // Compared both ways: a border edge is 0, and an inner edge is not.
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
        // Only pieces in an earlier row and an earlier column are compared; equal profiles
        // elsewhere are allowed.
        for (int r2 = 1; r2 < r; ++r2) {
          for (int c2 = 1; c2 < c; ++c2)
            EXPECT_FALSE(puzzlegen::same_edges(p, g[c2 - 1][r2 - 1]));
        }
      }
    }
    // Spares keep their zero edges.
    if (n < 10) {
      // Column n + 1 of row 1 is the first spare. With n = 10 there is none, and the index would
      // lie outside the table.
      EXPECT_EQ(edges_of(g[n][0]), "0 0 0 0");
    }
  }
}

TEST(ClockRandom, StaysInRange) {
  puzzlegen::ClockRandom random;
  std::map<int, int> seen;
  // With 5000 draws from five values, missing one by chance is practically impossible.
  for (int i = 0; i < 5000; ++i)
    ++seen[random.random_below(5)];
  EXPECT_EQ(seen.size(), 5u);
  // The map is sorted, so its first and last keys are the smallest and largest numbers drawn; with
  // five different keys they leave no gap.
  EXPECT_EQ(seen.begin()->first, 0);
  EXPECT_EQ(seen.rbegin()->first, 4);
  EXPECT_EQ(random.random_below(1), 0);
}

}  // namespace
