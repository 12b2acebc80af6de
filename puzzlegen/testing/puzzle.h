// The puzzles of the tests of the cut, the edges and the shuffle: a fresh puzzle, a piece's edges
// in words, and random draws from a script.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "puzzlegen/puzzlegen.h"

namespace puzzlegen::testing {

// Draws from a script, keeping the bounds asked for.
class ScriptedRandom : public Random {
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

// A puzzle with every field zero, on the heap: it is large.
inline std::unique_ptr<Puzzle> new_puzzle() {
  return std::make_unique<Puzzle>();
}

// The edge values of a piece: top, left, bottom, right.
inline std::string edges_of(const Piece& p) {
  return std::to_string(p.top) + " " + std::to_string(p.left) + " " + std::to_string(p.bottom) +
         " " + std::to_string(p.right);
}

}  // namespace puzzlegen::testing
