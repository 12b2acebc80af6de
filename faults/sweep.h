// The sweep of the fault plan (common/fault_plan.h) over every program on its example, the same on
// every system: a clean run traced gives the calls the run makes; then each call in turn fails
// with each failure of the table that its kind can meet, in the system's own numbers, and every
// such run must end as the table says.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/testing/run_program.h"

namespace faults {

enum class System { kPosix, kWindows, kDos };

// A number of the table's that is no system's error: the call moves half of the bytes asked.
inline constexpr int kShort = -1;
// The failure does not exist on that system.
inline constexpr int kNone = -2;

// One failure a call of `kind` (its letter in a trace) can meet, in each system's numbers
// (System's order), and the error number of the stop that must end the run; 0 when the run must
// end as it does without the failure.
struct Failure {
  char kind;
  const char* name;
  int system_number[3];
  int stop[3];
  // The run may also end as without the failure: on DOS an output that cannot be opened for
  // writing because it is not there is created instead.
  bool may_pass_on_dos = false;
};

// The table.
const std::vector<Failure>& failures();

// The value of DOSBATCH_FAULTS that fails the `index`-th call (counted from 1) with `failure`, in
// the numbers of `system`; empty when the failure does not exist there.
std::string plan_for(const Failure& failure, System system, std::size_t index);

enum class StopStyle { kRuntime, kClear };

// A program on its example: the files it is given, what it reads on standard input, the files it
// writes (each present beforehand with old contents), how it reports a stop.
struct Example {
  std::string name;
  std::map<std::string, std::string> inputs;
  std::string standard_input;
  std::vector<std::string> outputs;
  StopStyle style = StopStyle::kRuntime;
  // The outputs are made even when an input cannot be opened, and are then left empty.
  bool outputs_first = false;
  // Inputs whose absence is no failure: a run that cannot find one may end as a run without it.
  std::vector<std::string> optional_inputs;
};

// The examples of the five programs, with their inputs read from `examples` (the source tree's
// examples folder).
std::vector<Example> examples(const std::string& examples_folder);

// The example of the program `name`.
Example example_of(const std::string& examples_folder, const std::string& name);

// The contents each output holds before every run: longer than any output of the examples, so
// that an output left uncut shows.
std::string old_contents();

// What the run of `example` is given: its inputs, its outputs with their old contents, its
// standard input.
common::testing::ProgramInput input_of(const Example& example);

// What a run gave.
struct Outcome {
  int exit_status = -1;
  std::string out;
  std::string err;
  std::map<std::string, std::string> files;  // the outputs after the run (missing: absent)
  bool err_seen = true;  // false where standard error cannot be caught (DOS's shell)
};

// Holds when the test copy's traced run without failures (`clean`) ran as the program users get
// (`shipped`) and its trace is one.
::testing::AssertionResult runs_as_shipped(const Outcome& shipped, const Outcome& clean,
                                           const std::string& trace);

// Checks a run with `failure` at call `index` of `trace` against the clean run, and, for a file
// not found, the runs without each optional input (`without`). `kept` holds,
// per output, the length it held after the previous run of the same failure (at an earlier call),
// and is brought up to date: a failure that comes later never keeps fewer bytes.
::testing::AssertionResult check_run(const Example& example, System system, const Failure& failure,
                                     const std::string& trace, std::size_t index,
                                     const Outcome& clean, const std::vector<Outcome>& without,
                                     const Outcome& run, std::map<std::string, std::size_t>* kept);

// The plans of one sweep: every call of `trace` with every failure its kind meets on `system`.
struct PlannedRun {
  std::size_t index;  // the call, counted from 1
  const Failure* failure;
  std::string plan;
};
std::vector<PlannedRun> planned_runs(const std::string& trace, System system);

// Checks each of `runs`, which gave `outcomes`, by check_run() as a failure of the test, and
// writes the sweep's figures: the calls of the trace, the runs, the runs that failed.
void check_runs(const Example& example, System system, const std::string& trace,
                const Outcome& clean, const std::vector<Outcome>& without,
                const std::vector<PlannedRun>& runs, const std::vector<Outcome>& outcomes);

}  // namespace faults
