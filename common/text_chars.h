// The characters that shape the text conventions, shared by both text readers and the console.
#pragma once

namespace common {

inline constexpr unsigned char kCtrlZ = 26;  // ends a text
inline constexpr unsigned char kCR = '\r';
inline constexpr unsigned char kLF = '\n';

}  // namespace common
