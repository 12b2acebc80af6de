// The check that a call ends with the run-time stop: "this call stops with error N at place P".
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "common/stop.h"

namespace common::testing {

// Runs `call`; succeeds when it throws a Stop with error `code` at `place`. The stop is kept in
// `*stop` (when given) for further checks.
template <typename Call>
::testing::AssertionResult stops_with(Call&& call, int code, Place place,
                                      std::optional<Stop>* stop = nullptr) {
  try {
    std::forward<Call>(call)();
  } catch (const Stop& thrown) {
    if (stop) stop->emplace(thrown);
    if (thrown.code() == code && thrown.place() == place) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "stop " << thrown.code() << " at " << std::hex << thrown.place().segment << ":"
           << thrown.place().offset << ", expected " << std::dec << code << " at " << std::hex
           << place.segment << ":" << place.offset;
  }
  return ::testing::AssertionFailure() << "no stop, expected " << code;
}

}  // namespace common::testing
