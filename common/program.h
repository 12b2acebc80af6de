// The main routine every program shares: a program is its usage, its stop style, the names of
// its files and its run; main.cpp hands those to program_main() and returns what it gives.
#pragma once

#include <span>
#include <string_view>

#include "common/args.h"
#include "common/stream.h"

namespace common {

// How a stop is reported (see common/stop.h): the run-time stop line on standard output and its
// error number as the exit status, or the clear message on standard error and exit status 1.
enum class StopStyle { kRuntime, kClear };

// A program's whole run over its files: gives the exit status; a failure that ends it is a Stop.
// Takes no state but the files, so that a test runs it on files in memory.
using Run = int (*)(Files& files);

// `inputs` and `outputs` are the fixed names of the files the program reads and writes, for
// FolderFiles to tell an output from an input before anything is emptied.
int program_main(int argc, char** argv, const ProgramInfo& info, StopStyle stop,
                 std::span<const std::string_view> inputs,
                 std::span<const std::string_view> outputs, Run run);

}  // namespace common
