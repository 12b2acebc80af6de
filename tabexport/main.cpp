// tabexport: writes one SELECT line per table name of TABLES.IN to DISPATCH.OUT, from the column
// descriptions in DESCRIBE.IN, and exports each described table's block of the result dump
// DISPATCH.IN field by field to EXPORT.OUT.
#include <unistd.h>

#include <string>
#include <string_view>

#include "common/args.h"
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

void write_error_line(std::string_view text) {
  std::string line(kProgram);
  line += ": ";
  line += text;
  line += '\n';
  std::string_view rest = line;
  while (!rest.empty()) {
    ssize_t n = ::write(STDERR_FILENO, rest.data(), rest.size());
    if (n <= 0) return;  // nowhere left to report to
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (auto status = common::handle_arguments(argc, argv, kInfo)) return *status;
  try {
    tabexport::FolderFiles files;
    return tabexport::run(files, write_error_line);
  } catch (const common::Stop& stop) {
    return common::report_clear_stop(kProgram, stop);
  }
}
