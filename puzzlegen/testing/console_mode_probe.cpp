// For the console test under Wine: prints the modes of the console's input and output, so that a
// batch line can compare them before and after a program that changes them.
#include <windows.h>

#include <cstdio>

int main() {
  DWORD input = 0, output = 0;
  GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &input);
  GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &output);
  std::printf("modes %lx %lx\n", static_cast<unsigned long>(input),
              static_cast<unsigned long>(output));
  return 0;
}
