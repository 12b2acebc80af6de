#include "faults/sweep.h"

#include <cerrno>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace faults {

namespace {

#ifdef _WIN32
// The POSIX numbers are those of the POSIX build, which this one does not sweep.
constexpr int kENOENT = kNone, kENOTDIR = kNone, kEACCES = kNone, kETXTBSY = kNone, kEAGAIN = kNone,
              kEMFILE = kNone, kEIO = kNone, kEBADF = kNone, kENOSPC = kNone;
#else
constexpr int kENOENT = ENOENT, kENOTDIR = ENOTDIR, kEACCES = EACCES, kETXTBSY = ETXTBSY,
              kEAGAIN = EAGAIN, kEMFILE = EMFILE, kEIO = EIO, kEBADF = EBADF, kENOSPC = ENOSPC;
#endif

// Windows's and DOS's numbers: Windows has kept DOS's below 100.
constexpr int kFileNotFound = 2, kPathNotFound = 3, kTooManyOpenFiles = 4, kAccessDenied = 5,
              kInvalidHandle = 6, kErrorFileNotFound = 2, kWriteFault = 29, kReadFault = 30,
              kGeneralFailure = 31, kSharingViolation = 32, kLockViolation = 33,
              kWindowsDiskFull = 112;

const char* place_offsets(char kind) {
  switch (kind) {
    case 'o':
      return "0001 0002";  // an input opened, an output created
    case 'r':
      return "0003";
    case 'w':
      return "0004";
    case 'c':
      return "0005";
    case 'x':
      return "0002";  // an output emptied is part of its creation
    case 's':
      return "0006 0003";  // a rewind, a seek to read at
    default:
      return "";
  }
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool starts_with(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

// Whether `run` ended as `other` did: the same exit status, standard output, standard error
// (where `run`'s could be caught) and outputs.
bool ends_as(const Outcome& run, const Outcome& other) {
  return run.exit_status == other.exit_status && run.out == other.out &&
         (!run.err_seen || run.err == other.err) && run.files == other.files;
}

std::string three_digits(int n) {
  std::string s = std::to_string(n);
  return std::string(3 - std::min<std::size_t>(3, s.size()), '0') + s;
}

}  // namespace

const std::vector<Failure>& failures() {
  // clang-format off
  static const std::vector<Failure> table = {
      {'o', "not found", {kENOENT, kFileNotFound, kFileNotFound}, {2, 2, 2}, true},
      {'o', "path not found", {kENOTDIR, kPathNotFound, kPathNotFound}, {3, 3, 3}},
      {'o', "access denied", {kEACCES, kAccessDenied, kAccessDenied}, {5, 5, 5}},
      {'o', "sharing violation", {kETXTBSY, kSharingViolation, kSharingViolation}, {5, 5, 5}},
      {'o', "lock violation", {kEAGAIN, kLockViolation, kLockViolation}, {5, 5, 5}},
      {'o', "too many open files", {kEMFILE, kTooManyOpenFiles, kTooManyOpenFiles}, {4, 4, 4}},
      {'r', "short read", {kShort, kShort, kShort}, {0, 0, 0}},
      {'r', "I/O error", {kEIO, kReadFault, kReadFault}, {30, 30, 30}},
      {'r', "access denied", {kEACCES, kAccessDenied, kAccessDenied}, {5, 5, 5}},
      {'r', "invalid handle", {kEBADF, kInvalidHandle, kInvalidHandle}, {6, 6, 6}},
      // DOS tells a full disk only by a write that moves fewer bytes than asked.
      {'w', "disk full", {kENOSPC, kWindowsDiskFull, kShort}, {101, 101, 101}},
      // Elsewhere a short write is taken as part of the data, and the rest is written next.
      {'w', "short write", {kShort, kShort, kNone}, {0, 0, 0}},
      {'w', "I/O error", {kEIO, kWriteFault, kWriteFault}, {29, 29, 29}},
      {'w', "access denied", {kEACCES, kAccessDenied, kAccessDenied}, {5, 5, 5}},
      {'w', "invalid handle", {kEBADF, kInvalidHandle, kInvalidHandle}, {6, 6, 6}},
      {'c', "I/O error", {kEIO, kGeneralFailure, kGeneralFailure}, {29, 29, 29}},
      {'c', "invalid handle", {kEBADF, kInvalidHandle, kInvalidHandle}, {6, 6, 6}},
      {'x', "I/O error", {kEIO, kGeneralFailure, kGeneralFailure}, {5, 5, 5}},
      {'s', "I/O error", {kEIO, kGeneralFailure, kGeneralFailure}, {30, 30, 30}},
      // A file's identity, or the check for a folder or a device: the run does without it.
      {'i', "I/O error", {kEIO, kGeneralFailure, kGeneralFailure}, {0, 0, 0}},
  };
  // clang-format on
  return table;
}

std::string plan_for(const Failure& failure, System system, std::size_t index) {
  const int number = failure.system_number[static_cast<int>(system)];
  if (number == kNone) return {};
  return "any:" + std::to_string(index) + ":" +
         (number == kShort ? "short" : std::to_string(number));
}

std::vector<PlannedRun> planned_runs(const std::string& trace, System system) {
  std::vector<PlannedRun> runs;
  for (std::size_t at = 0; at < trace.size(); ++at) {
    for (const Failure& failure : failures()) {
      if (failure.kind != trace[at]) continue;
      std::string plan = plan_for(failure, system, at + 1);
      if (!plan.empty()) runs.push_back({at + 1, &failure, plan});
    }
  }
  return runs;
}

std::vector<Example> examples(const std::string& folder) {
  auto file = [&](const std::string& path) { return read_file(folder + "/" + path); };
  std::vector<Example> all(5);
  // arraymap.out is made at the start, whether the input can be read or not.
  all[0].name = "arraycalc";
  all[0].inputs = {{"arraymap.in", file("arraycalc/arraymap.in")}};
  all[0].outputs = {"arraymap.out"};
  all[0].style = StopStyle::kClear;
  all[0].outputs_first = true;
  all[1].name = "tabexport";
  all[1].inputs = {{"TABLES.IN", file("tabexport/TABLES.IN")},
                   {"DESCRIBE.IN", file("tabexport/DESCRIBE.IN")},
                   {"DISPATCH.IN", file("tabexport/DISPATCH.IN")}};
  all[1].outputs = {"DISPATCH.OUT", "EXPORT.OUT"};
  all[1].style = StopStyle::kClear;
  all[1].optional_inputs = {"DISPATCH.IN"};  // a missing result dump is an empty one
  // A puzzle of one piece, the same whatever the shuffle.
  all[2].name = "puzzlegen";
  all[2].inputs = {{"picture.txt", file("puzzlegen/picture.txt")}};
  all[2].standard_input = "picture.txt\r\n1\r\n";
  all[2].outputs = {"puzzle.in"};
  all[2].style = StopStyle::kRuntime;
  all[3].name = "semigroup";
  all[3].inputs = {{"semigrp.in", file("semigroup/semigrp.in")}};
  all[3].outputs = {"semigrp.out"};
  all[3].style = StopStyle::kRuntime;
  all[4].name = "cmpverdict";
  all[4].standard_input = file("cmpverdict/same.txt");
  all[4].style = StopStyle::kRuntime;
  return all;
}

Example example_of(const std::string& examples_folder, const std::string& name) {
  for (const Example& each : examples(examples_folder))
    if (each.name == name) return each;
  throw std::runtime_error("no example of " + name);
}

void check_runs(const Example& example, System system, const std::string& trace,
                const Outcome& clean, const std::vector<Outcome>& without,
                const std::vector<PlannedRun>& runs, const std::vector<Outcome>& outcomes) {
  static const char* const kSystems[] = {"POSIX", "Windows", "DOS"};
  std::map<const Failure*, std::map<std::string, std::size_t>> kept;
  std::size_t failed = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    ::testing::AssertionResult checked =
        check_run(example, system, *runs[i].failure, trace, runs[i].index, clean, without,
                  outcomes[i], &kept[runs[i].failure]);
    if (!checked) ++failed;
    EXPECT_TRUE(checked) << example.name << ", call " << runs[i].index << " of \"" << trace
                         << "\" (" << runs[i].failure->name << ", " << runs[i].plan << ")";
  }
  std::cout << example.name << " on " << kSystems[static_cast<int>(system)] << ": " << trace.size()
            << " calls (" << trace << "), " << runs.size() << " runs, " << failed << " failed\n";
}

std::string old_contents() {
  std::string old;
  while (old.size() < 4096)
    old += "an old line the run must not leave behind\r\n";
  return old;
}

common::testing::ProgramInput input_of(const Example& example) {
  common::testing::ProgramInput input;
  input.files = example.inputs;
  for (const std::string& name : example.outputs)
    input.files[name] = old_contents();
  input.stdin_data = example.standard_input;
  return input;
}

::testing::AssertionResult runs_as_shipped(const Outcome& shipped, const Outcome& clean,
                                           const std::string& trace) {
  if (!ends_as(clean, shipped)) {
    return ::testing::AssertionFailure()
           << "the copy ran otherwise: status " << clean.exit_status << " for "
           << shipped.exit_status << ", standard output \"" << clean.out << "\" for \""
           << shipped.out << "\", standard error \"" << clean.err << "\" for \"" << shipped.err
           << "\"";
  }
  if (trace.empty() || trace.find_first_not_of("orwcxsi") != std::string::npos) {
    return ::testing::AssertionFailure() << "no trace: \"" << trace << "\"";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult check_run(const Example& example, System system, const Failure& failure,
                                     const std::string& trace, std::size_t index,
                                     const Outcome& clean, const std::vector<Outcome>& without,
                                     const Outcome& run, std::map<std::string, std::size_t>* kept) {
  std::ostringstream what;
  const bool as_clean = ends_as(run, clean);
  const int stop = failure.stop[static_cast<int>(system)];
  if (stop == kErrorFileNotFound) {
    for (const Outcome& missing : without)
      if (ends_as(run, missing)) return ::testing::AssertionSuccess();
  }
  if (stop == 0 || (failure.may_pass_on_dos && system == System::kDos && as_clean)) {
    if (as_clean) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the run must end as without the failure; status " << run.exit_status
           << ", standard output \"" << run.out << "\", standard error \"" << run.err << "\"";
  }

  // The stop, naming the failure.
  if (example.style == StopStyle::kRuntime) {
    if (run.exit_status != stop)
      what << "exit status " << run.exit_status << ", not " << stop << "; ";
    const std::string head = "Runtime error " + three_digits(stop) + " at 0001:";
    const std::size_t at = run.out.rfind("Runtime error ");
    const std::string line = at == std::string::npos ? "" : run.out.substr(at);
    const std::string offset = line.size() == head.size() + 7 ? line.substr(head.size(), 4) : "";
    if (!starts_with(line, head) || line.substr(head.size() + 4) != ".\r\n" || offset.empty() ||
        std::string(place_offsets(failure.kind)).find(offset) == std::string::npos) {
      what << "stop line \"" << line << "\" is not error " << stop << " at a place of '"
           << failure.kind << "'; ";
    }
    if (!starts_with(clean.out, run.out.substr(0, at == std::string::npos ? 0 : at))) {
      what << "standard output before the stop is not the clean run's; ";
    }
    if (run.err_seen && !run.err.empty()) what << "standard error \"" << run.err << "\"; ";
  } else {
    if (run.exit_status != 1) what << "exit status " << run.exit_status << ", not 1; ";
    const std::string tail = " (error " + std::to_string(stop) + ")\n";
    const std::string head = example.name + ": ";
    if (!run.err_seen) {
      // Only the exit status and the outputs tell the stop.
    } else if (!starts_with(run.err, head) || run.err.size() < tail.size() ||
               run.err.compare(run.err.size() - tail.size(), tail.size(), tail) != 0 ||
               run.err.find('\n') != run.err.size() - 1) {
      what << "standard error \"" << run.err << "\" is not one line of error " << stop << "; ";
    } else {
      bool names_a_file = false;
      for (const auto& [name, contents] : example.inputs)
        names_a_file = names_a_file || starts_with(run.err, head + name + ": ");
      for (const std::string& name : example.outputs)
        names_a_file = names_a_file || starts_with(run.err, head + name + ": ");
      if (!names_a_file) what << "standard error \"" << run.err << "\" names none of the files; ";
    }
    if (!starts_with(clean.out, run.out)) what << "standard output is not the clean run's; ";
  }

  // The outputs: untouched while the run has not begun to empty them, then each the beginning
  // of what the clean run wrote, never shorter than at an earlier failure.
  const std::size_t first_cut = trace.find('x');
  const bool started = first_cut != std::string::npos && index > first_cut;
  for (const std::string& name : example.outputs) {
    auto found = run.files.find(name);
    if (found == run.files.end()) {
      what << name << " is gone; ";
      continue;
    }
    const std::string& contents = found->second;
    if (!started) {
      // A program that makes its outputs whatever its inputs leaves them empty.
      if (contents != old_contents() && !(example.outputs_first && contents.empty())) {
        what << name << " was changed by a run that did not start; ";
      }
      continue;
    }
    if (contents == old_contents()) continue;  // not yet emptied: the failure came before its cut
    if (!starts_with(clean.files.at(name), contents)) {
      what << name << " is not the beginning of the clean run's (" << contents.size()
           << " bytes); ";
    } else if (example.style == StopStyle::kRuntime &&
               (failure.kind == 'w' || failure.kind == 'c') && contents.size() < (*kept)[name]) {
      // The run-time stop ends the run at its failure, so a later write or close comes after
      // every byte an earlier one had handed on. (Not so for a failed read: what was read before
      // it may be used first. Nor for a clear stop, after which the other outputs are finished.)
      what << name << " keeps " << contents.size() << " bytes, fewer than the " << (*kept)[name]
           << " of a failure before; ";
    }
    (*kept)[name] = contents.size();
  }
  if (what.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << what.str();
}

}  // namespace faults
