// Four sets of two letters, one for each verdict, as semigrp.in holds them, for the tests.
#pragma once

#include <string>

namespace semigroup::testing {

inline const std::string kFourInput =
    "2\r\nab\r\nab\r\nba\r\n"
    "2\r\nab\r\naa\r\nbb\r\n"
    "2\r\nab\r\nba\r\naa\r\n"
    "2\r\nab\r\nac\r\nbb\r\n";

}  // namespace semigroup::testing
