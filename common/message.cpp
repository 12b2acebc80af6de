#include "common/message.h"

#include <cstring>

#include "common/file.h"

namespace common {

void append_escaped(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (char c : text) {
    auto u = static_cast<unsigned char>(c);
    if (u == '\\' || u == '"') {
      out += '\\';
      out += c;
    } else if (u < 32 || u > 126) {
      out += "\\x";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
}

std::string quoted(std::string_view text) {
  std::string out = "\"";
  append_escaped(out, text);
  out += '"';
  return out;
}

void warn(std::string_view program, std::string_view file, std::string_view what, int fd) {
  const std::string_view parts[] = {program, ": ", file, file.empty() ? "" : ": ", what, "\n"};
  std::size_t size = 0;
  for (std::string_view part : parts)
    size += part.size();
  // Out of memory is reported here too, so a line of usual length is put together on the stack.
  char small[1024];
  std::string large;
  char* line = small;
  if (size > sizeof small) {
    large.resize(size);
    line = large.data();
  }
  std::size_t at = 0;
  for (std::string_view part : parts) {
    if (part.empty()) continue;  // an empty view may have no storage at all
    std::memcpy(line + at, part.data(), part.size());
    at += part.size();
  }
  write_all(fd, line, at);
}

}  // namespace common
