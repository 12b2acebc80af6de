#include "tabexport/testing/reference.h"

#include <gtest/gtest.h>

#include <string>

#include "common/testing/memory_files.h"
#include "common/testing/trickle_source.h"
#include "common/word_reader.h"

namespace {

TEST(FindBlock, FirstEqualLineAndCount) {
  common::testing::MemorySource source("EMPX\nEMP \nEMP\na\n\nb\n#c\nEMP\nz\n");
  common::WordReader dispatch(source);
  ASSERT_TRUE(tabexport::testing::find_block(dispatch, "EMP"));
  EXPECT_EQ(tabexport::testing::count_block_lines(dispatch), 3);
  EXPECT_FALSE(tabexport::testing::find_block(dispatch, "NOPE"));
  EXPECT_EQ(tabexport::testing::count_block_lines(dispatch), 0);
}

// The search for a word compares whole words, across block edges too, leaves the words after the
// one found unread, passes over a word as long as its limit and ends at a longer one.
TEST(FindWord, WholeWordsAcrossBlockEdges) {
  for (std::size_t step : {std::size_t{1}, std::size_t{3}, std::size_t{1} << 20}) {
    const std::string text =
        "EM EMPX\r\nxEMP E\rMP rest " + std::string(20, 'L') + " " + std::string(21, 'L') + " EMP";
    common::testing::TrickleSource source(text, step);
    common::WordReader reader(source);
    std::string word;
    ASSERT_TRUE(tabexport::testing::find_word(reader, "EMP", 20, word)) << step;
    bool went_on = false;
    ASSERT_TRUE(reader.read_word(word, 20, &went_on));
    EXPECT_EQ(word, "rest") << step;
    EXPECT_FALSE(tabexport::testing::find_word(reader, "EMP", 20, word)) << step;
    EXPECT_EQ(word, std::string(20, 'L')) << step;
    EXPECT_FALSE(tabexport::testing::find_word(reader, "NONE", 20, word)) << step;
    EXPECT_EQ(word, "") << step;
  }
}

}  // namespace
