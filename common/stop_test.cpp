/*
 * Checks the two texts made from a stop without writing them to a descriptor: the run-time form,
 * with a code of three digits and a place in hexadecimal, and the clear form, with the program's
 * name in front.
 */
#include "common/stop.h"

#include <gtest/gtest.h>

namespace {

using common::Place;
using common::Stop;

TEST(Stop, RuntimeErrorMessage) {
  struct Case {
    int code;
    Place place;
    const char* expected;
  } cases[] = {
      {2, common::kPlaceOpen, "Runtime error 002 at 0001:0001.\r\n"},
      {101, common::kPlaceWrite, "Runtime error 101 at 0001:0004.\r\n"},
      {106, common::kPlaceReadInteger, "Runtime error 106 at 0002:0001.\r\n"},
      {215, Place{0x0003, 0xBEEF}, "Runtime error 215 at 0003:BEEF.\r\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(common::runtime_error_message(Stop(c.code, c.place)), c.expected);
  }
}

TEST(Stop, ClearStopMessage) {
  EXPECT_EQ(common::clear_stop_message("arraycalc", Stop(2, common::kPlaceOpen, "arraymap.in")),
            "arraycalc: arraymap.in: file not found (error 2)\n");
  // A detail replaces the standard text together with its error number, so 201 does not appear.
  EXPECT_EQ(common::clear_stop_message(
                "arraycalc", Stop(201, Place{3, 1}, "arraymap.in", "dimension count 11 too large")),
            "arraycalc: arraymap.in: dimension count 11 too large\n");
  EXPECT_EQ(common::clear_stop_message("tabexport", Stop(101, common::kPlaceWrite)),
            "tabexport: disk full (error 101)\n");
}

}  // namespace
