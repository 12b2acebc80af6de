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
constexpr faults::System kSystem = faults::System::kPosix;
#endif

struct Programs {
  const char* name;
  const char* shipped;
  const char* with_plan;
};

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

faults::Outcome run(const char* program, const faults::Example& example, const std::string& plan,
                    std::string* trace = nullptr) {
  ProgramInput input;
  input.files = example.inputs;
  for (const std::string& name : example.outputs)
    input.files[name] = faults::old_contents();
  input.stdin_data = example.standard_input;
  if (!plan.empty()) input.env["DOSBATCH_FAULTS"] = plan;
  ProgramRun done = common::testing::run_program(program, input);
  faults::Outcome outcome{done.exit_status, done.out, done.err, {}};
  for (const std::string& name : example.outputs) {
    if (done.files.count(name)) outcome.files[name] = done.files[name];
  }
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
  ASSERT_TRUE(faults::runs_as_shipped(shipped, clean, trace));

  std::vector<faults::Outcome> without;
  for (const std::string& name : example.optional_inputs) {
    faults::Example missing = example;
    missing.inputs.erase(name);
    without.push_back(run(programs.shipped, missing, ""));
  }

  const std::vector<faults::PlannedRun> runs = faults::planned_runs(trace, kSystem);
  std::vector<faults::Outcome> outcomes;
  for (const faults::PlannedRun& planned : runs)
    outcomes.push_back(run(programs.with_plan, example, planned.plan));
  faults::check_runs(example, kSystem, trace, clean, without, runs, outcomes);
}

INSTANTIATE_TEST_SUITE_P(fault_sweep, FaultSweep, ::testing::ValuesIn(kPrograms),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
