// Every program's test copy on its example, every call of the run failed in turn with every
// failure of the table its kind can meet (faults/sweep.h), on the system the tests run on.
#include <gtest/gtest.h>

#include <vector>

#include "common/testing/run_program.h"
#include "faults/sweep.h"

namespace {

using common::testing::ProgramInput;
using common::testing::ProgramRun;

#ifdef _WIN32
constexpr faults::System kSystem = faults::System::kWindows;
#else
// Selects the column of the failure table, both for the number a plan injects and for the stop
// expected from it.
constexpr faults::System kSystem = faults::System::kPosix;
#endif

struct Programs {
  const char* name;
  const char* shipped;
  const char* with_plan;
};

// Each name must be one that faults::example_of knows, since it throws for others, and must suit a
// gtest name, as it becomes the suffix of the test's name.
constexpr Programs kPrograms[] = {
    {"arraycalc", ARRAYCALC_PATH, ARRAYCALC_FAULTS_PATH},
    {"tabexport", TABEXPORT_PATH, TABEXPORT_FAULTS_PATH},
    {"puzzlegen", PUZZLEGEN_PATH, PUZZLEGEN_FAULTS_PATH},
    {"semigroup", SEMIGROUP_PATH, SEMIGROUP_FAULTS_PATH},
    {"cmpverdict", CMPVERDICT_PATH, CMPVERDICT_FAULTS_PATH},
};

void PrintTo(const Programs& programs, std::ostream* out) {
  *out << programs.name;
}

// Runs the program on the example's inputs, with old contents already in its outputs, and reduces
// the result to what the checks compare. An empty plan leaves DOSBATCH_FAULTS out of the input's
// environment.
faults::Outcome run(const char* program, const faults::Example& example, const std::string& plan,
                    std::string* trace = nullptr) {
  ProgramInput input = faults::input_of(example);
  if (!plan.empty()) input.env["DOSBATCH_FAULTS"] = plan;
  ProgramRun done = common::testing::run_program(program, input);
  faults::Outcome outcome{done.exit_status, done.out, done.err, {}};
  for (const std::string& name : example.outputs) {
    // An output the run left missing gets no entry, so check_run can tell a file that is gone from
    // an empty one.
    if (done.files.count(name)) outcome.files[name] = done.files[name];
  }
  // Without a FAULTS.TRC this gives an empty trace, which runs_as_shipped refuses.
  if (trace != nullptr) *trace = done.files["FAULTS.TRC"];
  return outcome;
}

class FaultSweep : public ::testing::TestWithParam<Programs> {};

TEST_P(FaultSweep, EveryCallFailsInTurn) {
  const Programs& programs = GetParam();
  const faults::Example example = faults::example_of(EXAMPLES_FOLDER, programs.name);

  // The copy with the plan runs as the program users get when nothing fails.
  const faults::Outcome shipped = run(programs.shipped, example, "");
  std::string trace;
  const faults::Outcome clean = run(programs.with_plan, example, "trace", &trace);
  // Must hold before the sweep: the failures are planned from this trace, and each failed run is
  // judged against the clean one.
  ASSERT_TRUE(faults::runs_as_shipped(shipped, clean, trace));

  // How the shipped program ends without each optional input; check_run also accepts such an
  // ending where the expected stop is error 2.
  std::vector<faults::Outcome> without;
  for (const std::string& name : example.optional_inputs) {
    faults::Example missing = example;
    missing.inputs.erase(name);
    without.push_back(run(programs.shipped, missing, ""));
  }

  // One run for each pair of a traced call and a failure of its kind that this system has: an 'x'
  // as third call gives "any:3:31" on Windows.
  const std::vector<faults::PlannedRun> runs = faults::planned_runs(trace, kSystem);
  std::vector<faults::Outcome> outcomes;
  // Keeps the order of the planned runs, because check_runs pairs the two lists by index.
  for (const faults::PlannedRun& planned : runs)
    outcomes.push_back(run(programs.with_plan, example, planned.plan));
  faults::check_runs(example, kSystem, trace, clean, without, runs, outcomes);
}

INSTANTIATE_TEST_SUITE_P(fault_sweep, FaultSweep, ::testing::ValuesIn(kPrograms),
                         [](const auto& info) { return std::string(info.param.name); });

// The plan's forms, on semigroup's example: the k-th call of one kind, any letter case, and plans
// that cannot be read, which fail nothing.
TEST(FaultPlan, Forms) {
  const faults::Example example = faults::example_of(EXAMPLES_FOLDER, "semigroup");
  // The system's number for a failure, as plan text: "disk full" is 112 on Windows. Empty when the
  // table has no such entry.
  auto number = [](const char* kind, const char* name) {
    for (const faults::Failure& failure : faults::failures())
      if (failure.kind == kind[0] && std::string(failure.name) == name)
        return std::to_string(failure.system_number[static_cast<int>(kSystem)]);
    return std::string();
  };
  const std::string full = number("w", "disk full");
  const faults::Outcome clean = run(SEMIGROUP_PATH, example, "");
  struct Case {
    std::string plan;
    std::string stop;  // empty: the run ends as without a plan
  } cases[] = {
      {"write:1:" + full, "Runtime error 101 at 0001:0004.\r\n"},
      {"WRITE:1:" + full, "Runtime error 101 at 0001:0004.\r\n"},
      {"read:2:" + number("r", "I/O error"), "Runtime error 030 at 0001:0003.\r\n"},
      {"close:1:" + number("c", "I/O error"), "Runtime error 029 at 0001:0005.\r\n"},
      {"open:2:" + number("o", "access denied"), "Runtime error 005 at 0001:0002.\r\n"},
      {"any:1:" + number("o", "not found"), "Runtime error 002 at 0001:0001.\r\n"},
      {"write:2:" + full, ""},  // the run writes once
      {"write:1:short", ""},
      {"write:0:" + full, ""},
      {"write::" + full, ""},
      {"write:1:", ""},
      {"write:1:" + full + ":1", ""},
      {"sideways:1:" + full, ""},
      {"write", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plan);
    const faults::Outcome outcome = run(SEMIGROUP_FAULTS_PATH, example, c.plan);
    if (c.stop.empty()) {
      EXPECT_EQ(outcome.exit_status, clean.exit_status);
      EXPECT_EQ(outcome.out, clean.out);
      EXPECT_EQ(outcome.files, clean.files);
    } else {
      // The whole standard output is compared, so nothing may come before the stop line.
      EXPECT_EQ(outcome.out, c.stop);
      // "Runtime error " is 14 characters long, so the three after it are the error number: "030"
      // gives exit status 30.
      EXPECT_EQ(outcome.exit_status, std::stoi(c.stop.substr(14, 3)));
    }
  }
}

}  // namespace
