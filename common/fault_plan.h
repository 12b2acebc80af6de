// The fault plan of the test copies of the programs (NAME_faults, built beside each program with
// the tests): every system call that the file services make, and every read, write and open of
// the console's (not the calls that set the terminal or the console up and put it back, nor the
// BIOS's), passes through PLANNED_FAILURE (or PLANNED_FAILS, PLANNED) first, which can
// fail the k-th call of one kind, or of any kind, with a chosen number of the system's, or cut a
// read or a write short. The plan is the environment variable DOSBATCH_FAULTS (SET on DOS):
//
//   KIND:K:ERROR   the K-th call of KIND (any, open, read, write, close, cut, seek, info) fails
//                  with the system's number ERROR (errno, GetLastError(), DOS's error code);
//   KIND:K:short   the K-th call of KIND, a read or a write, moves half of the bytes asked, at
//                  least one;
//   trace          nothing fails; each call appends its kind's letter (o r w c x s i) to the file
//                  FAULTS.TRC in the current folder.
//
// `info` is a look at a file that a run does without when it fails (the identity of a file, the
// check for a folder or a device); `cut` is every call of File::cut(), `seek` of rewind() and
// seek(). The plan is read at the first call; one that cannot be read fails nothing.
//
// The programs that users get are compiled without FAULT_PLAN: PLANNED_FAILURE is then the
// constant 0, and nothing of the plan, its code, its names or its variable's name, is in them
// (the test fault_plan_absent checks the built programs). The copies link the objects of
// fault_plan.cpp and of the system's files compiled with FAULT_PLAN=1 in front of the libraries,
// which then give nothing of their own versions.
#pragma once

#if FAULT_PLAN

#include <cstddef>

namespace common::fault {

enum class Call : unsigned char { kOpen, kRead, kWrite, kClose, kCut, kSeek, kInfo };

// Before a system call of kind `call`: 0 to make it, or the system's number of the failure the
// call gives instead. For a read or a write `size` points at the bytes asked for, which a short
// plan lessens (the call is then made).
int before_call(Call call, std::size_t* size);

// The system's part, in its file services: the plan's text (null for none), a trace's letter
// appended to FAULTS.TRC without passing through the plan, and the system's last error set to a
// number (errno on POSIX, SetLastError() on Windows; DOS gives it back with the call).
const char* plan_text();
void trace_call(char letter);
void set_system_error(int error);

// True when the plan fails the call, whose failure is then the system's last error.
inline bool fails(Call call, std::size_t* size) {
  const int error = before_call(call, size);
  if (error != 0) set_system_error(error);
  return error != 0;
}

}  // namespace common::fault

#define PLANNED_FAILURE(kind, size) \
  ::common::fault::before_call(::common::fault::Call::kind, (size))
#define PLANNED_FAILS(kind, size) ::common::fault::fails(::common::fault::Call::kind, (size))

#else

#define PLANNED_FAILURE(kind, size) (static_cast<void>(size), 0)
#define PLANNED_FAILS(kind, size) (static_cast<void>(size), false)

#endif

// A call of the system, or the failure the plan gives it instead: `failed`, with the system's
// last error set.
#define PLANNED(kind, failed, call) (PLANNED_FAILS(kind, nullptr) ? (failed) : (call))
