// tabexport: writes one SELECT line per table name of TABLES.IN to DISPATCH.OUT, from the column
// descriptions in DESCRIBE.IN, and exports each described table's block of the result dump
// DISPATCH.IN field by field to EXPORT.OUT.
#include <string_view>

#include "common/args.h"
#include "common/memory.h"
#include "common/message.h"
#include "common/stop.h"
#include "tabexport/tabexport.h"

namespace {

constexpr std::string_view kProgram = "tabexport";

constexpr common::ProgramInfo kInfo{
    kProgram,
    "Usage: tabexport\n"
    "Writes a SELECT line per table of TABLES.IN and exports the result dump.\n"
    "Files (current folder): TABLES.IN, DESCRIBE.IN, DISPATCH.IN (read),\n"
    "DISPATCH.OUT, EXPORT.OUT (written).\n"
    "Exit status: 0 done, 1 a skipped table or an error (a message on standard\n"
    "error), 2 an argument.\n"
    "See tabexport(1).\n"};

}  // namespace

int main(int argc, char** argv) {
  common::prepare_clear_stop(kProgram);
  if (auto status = common::handle_arguments(argc, argv, kInfo)) return *status;
  try {
    tabexport::FolderFiles files;
    return tabexport::run(files, [](std::string_view line) { common::warn(kProgram, {}, line); });
  } catch (...) {
    return common::report_clear_stop(kProgram);
  }
}
