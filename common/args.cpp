#include "common/args.h"

#include <cstdio>
#include <string>

namespace common {

std::optional<int> handle_arguments(int argc, char** argv, const ProgramInfo& info) {
  if (argc <= 1) return std::nullopt;
  std::string_view arg = argv[1];
  if (argc == 2 && arg == "--help") {
    std::fwrite(info.usage.data(), 1, info.usage.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (argc == 2 && arg == "--version") {
    std::printf("%.*s %s\n", static_cast<int>(info.name.size()), info.name.data(), SUITE_VERSION);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  std::string_view bad = (arg == "--help" || arg == "--version") ? std::string_view(argv[2]) : arg;
  std::fprintf(stderr, "%.*s: unexpected argument '%.*s' (the program takes none; see --help)\n",
               static_cast<int>(info.name.size()), info.name.data(), static_cast<int>(bad.size()),
               bad.data());
  return 2;
}

}  // namespace common
