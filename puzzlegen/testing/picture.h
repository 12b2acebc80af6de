// A picture for the tests of the cut and of the program.
#pragma once

#include <string>

namespace puzzlegen::testing {

// A picture of `width` x `height` whose characters vary with their position.
inline std::string make_picture(int width, int height) {
  std::string text;
  for (int y = 1; y <= height; ++y) {
    for (int x = 1; x <= width; ++x)
      text += static_cast<char>(33 + (x * 31 + y * 17 + x * y) % 90);
    text += "\r\n";
  }
  return text;
}

}  // namespace puzzlegen::testing
