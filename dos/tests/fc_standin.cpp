// FC.EXE for the tests in DOSBox, which has no FC, and under Wine, whose FC writes no report:
// `FC [/B] A B` writes the first two lines of the report of DOS's and Windows' file compare command
// on the files A and B, as the batch files of the DOS package and the Windows zip hand it to
// cmpverdict: "Comparing files A and B", then "FC: no differences encountered" when the two hold
// the same bytes, or the line that begins a difference otherwise. /B (compare the bytes, which is
// all this one does) may come first. Exit status 2 when a file cannot be read, 64 for other than
// two names.
#include <string>

#include "common/file.h"
#include "dos/tests/read_file.h"

int main(int argc, char** argv) {
  if (argc > 1 && (std::string(argv[1]) == "/B" || std::string(argv[1]) == "/b")) {
    --argc;
    ++argv;
  }
  if (argc != 3) return 64;
  std::string first;
  std::string second;
  if (!dos_tools::read_file(argv[1], first) || !dos_tools::read_file(argv[2], second)) return 2;
  std::string report = std::string("Comparing files ") + argv[1] + " and " + argv[2] + "\r\n";
  report += first == second ? "FC: no differences encountered\r\n\r\n"
                            : std::string("***** ") + argv[1] + "\r\n";
  common::write_all(common::kStandardOutput, report);
  return 0;
}
