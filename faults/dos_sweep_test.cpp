// The sweep of faults/sweep.h for the DOS programs in DOSBox, driven from Linux: for each
// program, one DOSBox session runs the program as users get it and its test copy with the trace,
// a second one runs the copy with each planned failure in turn, each run in a folder of its own;
// the runs are then checked here. DOS's shell cannot catch standard error, so a clear stop is told
// by its exit status and the outputs alone.
//
//   DOS_DIR=build/dos DOSBOX_RUN=dos/tests/dosbox_run.sh dos_fault_sweep_test
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/testing/scratch_folder.h"
#include "faults/sweep.h"

namespace {

namespace fs = std::filesystem;

struct Program {
  const char* name;
  const char* dos_name;
};

void PrintTo(const Program& program, std::ostream* out) {
  *out << program.name;
}

constexpr Program kPrograms[] = {
    {"arraycalc", "ARRAYCLC"}, {"tabexport", "TABEXPRT"}, {"puzzlegen", "PUZZLGEN"},
    {"semigroup", "SEMIGRP"},  {"cmpverdict", "CMPVERD"},
};

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) throw std::runtime_error(std::string(name) + " is not set");
  return value;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const fs::path& path, const std::string& contents) {
  std::ofstream(path, std::ios::binary) << contents;
}

std::string upper(std::string name) {
  for (char& c : name)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

// A DOSBox session over `folder` that runs the batch file `lines`.
void run_session(const fs::path& folder, const std::string& lines) {
  write_file(folder / "SWEEP.BAT", "@ECHO OFF\r\n" + lines);
  const std::string command = "DOSBOX_TIMEOUT=900 bash '" + environment("DOSBOX_RUN") + "' '" +
                              folder.string() + "' SWEEP.BAT > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The batch lines of one run in the folder `run` of the program `exe` (S, as users get it, or P,
// the test copy) with `plan` (none when empty), without the input `dropped` when one is named.
std::string run_lines(const std::string& run, const char* exe, const std::string& plan,
                      const std::string& dropped = {}) {
  std::string lines = "MD " + run + "\r\nCOPY IN\\*.* " + run + " > NUL\r\nCD " + run + "\r\n";
  if (!dropped.empty()) lines += "DEL " + upper(dropped) + "\r\n";
  if (!plan.empty()) lines += "SET DOSBATCH_FAULTS=" + plan + "\r\n";
  lines += std::string("..\\") + exe + ".EXE < ..\\STDIN.TXT > _OUT.TXT\r\n";
  if (!plan.empty()) lines += "SET DOSBATCH_FAULTS=\r\n";
  return lines + "CALL ..\\LEVEL.BAT\r\nCD ..\r\n";
}

// Writes the exit status of the program run last to _LVL.TXT.
std::string level_batch() {
  std::string lines = "@ECHO OFF\r\n";
  for (int level = 255; level >= 0; --level)
    lines += "IF ERRORLEVEL " + std::to_string(level) + " GOTO L" + std::to_string(level) + "\r\n";
  for (int level = 255; level >= 0; --level) {
    lines += ":L" + std::to_string(level) + "\r\nECHO " + std::to_string(level) +
             ">_LVL.TXT\r\nGOTO END\r\n";
  }
  return lines + ":END\r\n";
}

// The outcome of the run in `folder`: its outputs found by their names in any letter case.
faults::Outcome outcome_of(const fs::path& folder, const faults::Example& example,
                           std::string* trace = nullptr) {
  faults::Outcome outcome;
  outcome.err_seen = false;
  const std::string level = read_file(folder / "_LVL.TXT");
  outcome.exit_status = level.empty() ? -1 : std::atoi(level.c_str());
  outcome.out = read_file(folder / "_OUT.TXT");
  if (!fs::is_directory(folder)) return outcome;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = upper(entry.path().filename().string());
    for (const std::string& output : example.outputs) {
      if (upper(output) == name) outcome.files[output] = read_file(entry.path());
    }
    if (trace != nullptr && name == "FAULTS.TRC") *trace = read_file(entry.path());
  }
  return outcome;
}

class DosFaultSweep : public ::testing::TestWithParam<Program> {};

TEST_P(DosFaultSweep, EveryCallFailsInTurn) {
  const Program& program = GetParam();
  const faults::Example example = faults::example_of(EXAMPLES_FOLDER, program.name);
  const fs::path dos_dir = environment("DOS_DIR");
  const common::testing::ScratchFolder scratch("dosfaults");
  const fs::path& folder = scratch.path();
  fs::copy_file(dos_dir / (std::string(program.dos_name) + ".EXE"), folder / "S.EXE");
  fs::copy_file(dos_dir / "faults" / (std::string(program.dos_name) + ".EXE"), folder / "P.EXE");
  fs::create_directory(folder / "IN");
  for (const auto& [name, contents] : example.inputs)
    write_file(folder / "IN" / upper(name), contents);
  for (const std::string& name : example.outputs)
    write_file(folder / "IN" / upper(name), faults::old_contents());
  write_file(folder / "STDIN.TXT", example.standard_input);
  write_file(folder / "LEVEL.BAT", level_batch());

  // The program as users get it, without each optional input, and the copy traced.
  std::string first = run_lines("S", "S", "") + run_lines("T", "P", "trace");
  for (std::size_t i = 0; i < example.optional_inputs.size(); ++i)
    first += run_lines("W" + std::to_string(i), "S", "", example.optional_inputs[i]);
  run_session(folder, first);
  const faults::Outcome shipped = outcome_of(folder / "S", example);
  std::string trace;
  faults::Outcome clean = outcome_of(folder / "T", example, &trace);
  ASSERT_NE(shipped.exit_status, -1) << "no exit status: the session did not run";
  ASSERT_TRUE(faults::runs_as_shipped(shipped, clean, trace));
  std::vector<faults::Outcome> without;
  for (std::size_t i = 0; i < example.optional_inputs.size(); ++i)
    without.push_back(outcome_of(folder / ("W" + std::to_string(i)), example));

  const std::vector<faults::PlannedRun> runs = faults::planned_runs(trace, faults::System::kDos);
  std::string second;
  for (std::size_t i = 0; i < runs.size(); ++i)
    second += run_lines("R" + std::to_string(i), "P", runs[i].plan);
  run_session(folder, second);

  std::vector<faults::Outcome> outcomes;
  for (std::size_t i = 0; i < runs.size(); ++i)
    outcomes.push_back(outcome_of(folder / ("R" + std::to_string(i)), example));
  faults::check_runs(example, faults::System::kDos, trace, clean, without, runs, outcomes);
}

INSTANTIATE_TEST_SUITE_P(fault_sweep, DosFaultSweep, ::testing::ValuesIn(kPrograms),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
