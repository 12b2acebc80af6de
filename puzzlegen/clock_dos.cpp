// The C++ library's system clock on DOS, which the DOS runtime leaves to the program that reads
// it: the date and the time of day that DOS keeps (INT 21h 2Ah and 2Ch), to the hundredth of a
// second. DOS knows no time zone, so the local time stands for the time since 1970-01-01 00:00.
// It is a file of its own so that a test build can link a fixed clock in its place.
#include <chrono>
#include <cstdint>

namespace {

struct DosDate {
  std::uint16_t year;
  std::uint16_t month_day;  // the month in the high byte, the day in the low byte
};

DosDate dos_date() {
  std::uint16_t ax = 0x2A00;
  DosDate date;
  asm volatile("int $0x21" : "+a"(ax), "=c"(date.year), "=d"(date.month_day) : : "cc");
  return date;
}

// The hours in the high byte of `hour_minute` and the minutes in its low byte; the seconds in the
// high byte of `second_hundredth` and the hundredths in its low byte.
struct DosTime {
  std::uint16_t hour_minute;
  std::uint16_t second_hundredth;
};

DosTime dos_time() {
  std::uint16_t ax = 0x2C00;
  DosTime time;
  asm volatile("int $0x21"
               : "+a"(ax), "=c"(time.hour_minute), "=d"(time.second_hundredth)
               :
               : "cc");
  return time;
}

}  // namespace

std::chrono::system_clock::time_point std::chrono::system_clock::now() noexcept {
  // Read the date again after the time: at midnight the time may belong to the next day.
  DosDate date = dos_date();
  DosTime time = dos_time();
  DosDate after = dos_date();
  if (after.month_day != date.month_day || after.year != date.year) {
    date = after;
    time = dos_time();
  }
  using namespace std::chrono;
  sys_days day{year{date.year} / month{static_cast<unsigned>(date.month_day >> 8)} /
               std::chrono::day{static_cast<unsigned>(date.month_day & 0xFF)}};
  auto since = day.time_since_epoch() + hours{time.hour_minute >> 8} +
               minutes{time.hour_minute & 0xFF} + seconds{time.second_hundredth >> 8} +
               milliseconds{10 * (time.second_hundredth & 0xFF)};
  return time_point{duration_cast<duration>(since)};
}
