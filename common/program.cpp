#include "common/program.h"

#include "common/folder_files.h"
#include "common/memory.h"
#include "common/stop.h"

namespace common {

int program_main(int argc, char** argv, const ProgramInfo& info, StopStyle stop,
                 std::span<const std::string_view> inputs,
                 std::span<const std::string_view> outputs, Run run) {
  // Before anything else: the file services need the system readied, and the report of running
  // out of memory must be ready before the first allocation.
  if (stop == StopStyle::kClear) {
    prepare_clear_stop(info.name);
  } else {
    prepare_runtime_stop();
  }
  if (auto status = handle_arguments(argc, argv, info)) return *status;
  FolderFiles files(inputs, outputs);
  try {
    return run(files);
  } catch (...) {
    return stop == StopStyle::kClear ? report_clear_stop(info.name, files.output_failure())
                                     : report_runtime_stop(files.output_failure());
  }
}

}  // namespace common
