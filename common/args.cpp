#include "common/args.h"

#include <string>

#include "common/file.h"
#include "common/message.h"
#include "common/stop.h"

namespace common {

namespace {

constexpr std::string_view kEndOfOptions = "--";

// On DOS and Windows (a constant of the build, see common/CMakeLists.txt) the answers end their
// lines CR LF, as every text of those systems does, and "/?" asks for the usage as well.
constexpr bool kDosConventions = DOS_CONVENTIONS;
constexpr std::string_view kDosHelp = "/?";

// A standard output that cannot take the answer is the one failure left to report, on standard
// error.
int answer(const ProgramInfo& info, std::string_view text) {
  std::string lines;
  for (char c : text) {
    if (kDosConventions && c == '\n') lines += '\r';
    lines += c;
  }
  if (int err = write_all(kStandardOutput, lines)) {
    warn(info.name, {}, std::string("write error: ") + system_error_text(err));
    return kExitFailure;
  }
  return kExitSuccess;
}

// The argument is shown escaped, as input is in every message.
int refuse(const ProgramInfo& info, std::string_view arg) {
  std::string what = "unexpected argument '";
  append_escaped(what, arg);
  warn(info.name, {}, what + "' (the program takes none; see --help)");
  return kExitUsage;
}

}  // namespace

std::optional<int> handle_arguments(int argc, char** argv, const ProgramInfo& info) {
  if (argc <= 1) return std::nullopt;
  std::string_view arg = argv[1];
  if (arg == kEndOfOptions) {
    // The end of the options, with no operand after it, is no argument at all.
    if (argc == 2) return std::nullopt;
    return refuse(info, argv[2]);
  }
  const bool help = arg == "--help" || (kDosConventions && arg == kDosHelp);
  if (help || arg == "--version") {
    if (argc > 2) return refuse(info, argv[2]);
    if (help) return answer(info, info.usage);
    return answer(info, std::string(info.name) + " " + SUITE_VERSION + "\n");
  }
  return refuse(info, arg);
}

}  // namespace common
