// A system clock that stands still at one moment, linked into a test build of puzzlegen in place
// of the system's: the random generator then starts alike in every run, so the dialogue on a
// picture writes the same puzzle file and the same screen on every system.
#include <chrono>

std::chrono::system_clock::time_point std::chrono::system_clock::now() noexcept {
  return time_point{std::chrono::duration_cast<duration>(std::chrono::seconds{1'000'000'000} +
                                                         std::chrono::milliseconds{250})};
}
