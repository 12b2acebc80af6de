// For the tests: the console of a small run on a screen whose writes fail one at a time, to check
// that the first failing write of the screen is the run's stop wherever it comes, with nothing
// written again after it.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/line_reader.h"
#include "common/stop.h"
#include "common/testing/expect_stop.h"
#include "common/testing/memory_files.h"
#include "puzzlegen/platform.h"
#include "puzzlegen/puzzlegen.h"

namespace puzzlegen::testing {

// Keeps every write, but for write number `failing` (from 1): of that one it keeps the first
// half, as a disk that fills up does, and throws the full-disk stop. Later writes are kept again,
// as when the disk has room once more, so that a text written again would show.
class FailingOnceSink : public common::Sink {
 public:
  explicit FailingOnceSink(std::size_t failing = 0) : failing_(failing) {}
  void write(const char* data, std::size_t size) override {
    if (++count_ == failing_) {
      text.append(data, size / 2);
      throw common::Stop(common::kErrorDiskFull, common::kPlaceWrite, "screen");
    }
    writes.emplace_back(data, size);
    text.append(data, size);
  }
  void close() override {}

  std::vector<std::string> writes;  // the writes that did not fail
  std::string text;                 // every byte written

 private:
  std::size_t failing_;
  std::size_t count_ = 0;
};

// Every draw gives 0: the pieces of a 2 x 2 puzzle never repeat a profile.
class ZeroRandom : public Random {
 public:
  int random_below(int) override { return 0; }
};

// The console's part of a run, as the program makes it: the dialogue on `keys`, a clear, the cut
// of a 4 x 2 picture and the 2 x 2 progress display. `displayed` is set once the display is done.
inline void console_run(ConsoleScreen& screen, const std::string& keys, bool edit_lines,
                        bool& displayed) {
  common::testing::MemorySource key_source(keys);
  ConsoleSource typed(key_source, edit_lines, screen);
  common::LineReader console(typed);
  auto puzzle = std::make_unique<Puzzle>();
  PictureName name{};
  run_dialogue(console, screen, name, *puzzle);
  screen.clear();
  common::testing::MemorySource picture_source("ABCD\r\nEFGH\r\n");
  common::LineReader picture(picture_source);
  cut_picture(picture, *puzzle);
  ZeroRandom random;
  generate_edges(puzzle->grid, puzzle->puzzle_size, random, screen);
  displayed = true;
}

// Fails each write of the console's run in turn: each time the run stops with the full disk at
// that write, before the display is done; the screen holds the writes before it and the half of
// the failed one, and nothing follows, not even when the screen goes away.
inline void expect_every_write_checked(bool draws, const std::string& keys, bool edit_lines) {
  FailingOnceSink reference;
  {
    ConsoleScreen screen(reference, draws);
    bool displayed = false;
    console_run(screen, keys, edit_lines, displayed);
    ASSERT_TRUE(displayed);
  }
  ASSERT_GT(reference.writes.size(), 4u);
  for (std::size_t failing = 1; failing <= reference.writes.size(); ++failing) {
    SCOPED_TRACE("write " + std::to_string(failing) + " fails");
    FailingOnceSink out(failing);
    bool displayed = false;
    {
      ConsoleScreen screen(out, draws);
      EXPECT_TRUE(
          common::testing::stops_with([&] { console_run(screen, keys, edit_lines, displayed); },
                                      common::kErrorDiskFull, common::kPlaceWrite));
    }
    EXPECT_FALSE(displayed);
    std::string before;
    for (std::size_t i = 0; i + 1 < failing; ++i)
      before += reference.writes[i];
    const std::string& failed = reference.writes[failing - 1];
    EXPECT_EQ(out.text, before + failed.substr(0, failed.size() / 2));
  }
}

}  // namespace puzzlegen::testing
