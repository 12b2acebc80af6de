// Messages on standard error: input bytes shown safely, and the one line form
// "PROGRAM: FILE: what is wrong".
#pragma once

#include <string>
#include <string_view>

namespace common {

// Appends `text` as it is shown in a message: control characters (codes 0 to 31 and 127) and
// bytes above 126 as \xNN, the backslash and the double quote behind a backslash, so that the
// message stays one readable line and no input byte reaches the terminal raw.
void append_escaped(std::string& out, std::string_view text);

// `text` escaped as append_escaped() does, in double quotes.
std::string quoted(std::string_view text);

// Writes "PROGRAM: FILE: WHAT" and an LF to `fd` (standard error) in one write; "FILE: " is left
// out when `file` is empty. A line of up to 1 KiB needs no memory; a failure is ignored, since
// there is nowhere left to report it.
void warn(std::string_view program, std::string_view file, std::string_view what, int fd = 2);

}  // namespace common
