// A source for reader tests that hands out its text at most `step` bytes per read, so that every
// rule of a reader is also exercised across block boundaries, and counts its reads.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>

#include "common/stream.h"

namespace common::testing {

class TrickleSource : public Source {
 public:
  TrickleSource(std::string text, std::size_t step) : text_(std::move(text)), step_(step) {}
  std::size_t read(char* buf, std::size_t cap) override {
    std::size_t n = std::min({cap, step_, text_.size() - pos_});
    text_.copy(buf, n, pos_);
    pos_ += n;
    ++reads_;
    return n;
  }
  void rewind() override { pos_ = 0; }
  int reads() const { return reads_; }

 private:
  std::string text_;
  std::size_t step_;
  std::size_t pos_ = 0;
  int reads_ = 0;
};

}  // namespace common::testing
