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
    "Reads table names from TABLES.IN and, for each, the table's column description from\n"
    "DESCRIBE.IN, and writes one line per name to DISPATCH.OUT: a SELECT statement naming every\n"
    "column, tagged (CHAR) or (NUM), or <TABLE NOT FOUND>. For every described table it writes\n"
    "to EXPORT.OUT a header line NAME(COLUMNS)(ROWS) and one line per value of the table's block\n"
    "in the result dump DISPATCH.IN. A table or column name that is not a plain identifier\n"
    "(letters, digits, _ $ # . @) makes the table count as not found, with a message on standard\n"
    "error and exit status 1. Exit status 0 otherwise; a file that cannot be read or written\n"
    "ends the run with a message on standard error and exit status 1.\n"};

}  // namespace

int main(int argc, char** argv) {
  common::prepare_clear_stop(kProgram);
  if (auto status = common::handle_arguments(argc, argv, kInfo)) return *status;
  try {
    common::FolderFiles files;
    return tabexport::run(files, [](std::string_view line) { common::warn(kProgram, {}, line); });
  } catch (...) {
    return common::report_clear_stop(kProgram);
  }
}
