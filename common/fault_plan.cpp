// The fault plan's reading and counting, the same on every system (see fault_plan.h). Small and
// without memory of its own: the DOS copies have 64 KiB of data for everything.
#include "common/fault_plan.h"

namespace common::fault {

namespace {

// The kinds by their names, in the order of Call; `any` after them. A kind's trace letter is the
// first of `letters`.
constexpr const char* kKindNames[] = {"open", "read", "write", "close",
                                      "cut",  "seek", "info",  "any"};
constexpr char kLetters[] = "orwcxsi";
constexpr int kAnyKind = 7;
constexpr int kKinds = 7;

struct Plan {
  bool read = false;
  bool trace = false;
  int kind = -1;  // -1: nothing fails
  unsigned long index = 0;
  bool cut_short = false;
  int error = 0;
  unsigned long calls[kKinds + 1] = {};
};

Plan plan;

char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// True when `text` begins with `word` (in either case) followed by `end`; *rest is after `end`.
bool starts_with(const char* text, const char* word, char end, const char** rest) {
  while (*word != '\0') {
    if (lower(*text) != *word) return false;
    ++text;
    ++word;
  }
  if (*text != end) return false;
  *rest = text + (end != '\0');
  return true;
}

// A decimal number of at least one digit ending at `end`; false otherwise.
bool number(const char* text, char end, unsigned long* value, const char** rest) {
  *value = 0;
  const char* start = text;
  while (*text >= '0' && *text <= '9' && text - start < 9) {
    *value = *value * 10 + static_cast<unsigned long>(*text - '0');
    ++text;
  }
  if (text == start || *text != end) return false;
  *rest = text + (end != '\0');
  return true;
}

void read_plan() {
  plan.read = true;
  const char* text = plan_text();
  if (text == nullptr) return;
  const char* rest = nullptr;
  if (starts_with(text, "trace", '\0', &rest)) {
    plan.trace = true;
    return;
  }
  int kind = 0;
  while (kind <= kAnyKind && !starts_with(text, kKindNames[kind], ':', &rest))
    ++kind;
  if (kind > kAnyKind) return;
  unsigned long index = 0;
  if (!number(rest, ':', &index, &rest) || index == 0) return;
  unsigned long error = 0;
  if (starts_with(rest, "short", '\0', &rest)) {
    plan.cut_short = true;
  } else if (!number(rest, '\0', &error, &rest) || error == 0) {
    return;
  }
  plan.kind = kind;
  plan.index = index;
  plan.error = static_cast<int>(error);
}

}  // namespace

int before_call(Call call, std::size_t* size) {
  if (!plan.read) read_plan();
  const int kind = static_cast<int>(call);
  if (plan.trace) trace_call(kLetters[kind]);
  const unsigned long nth_of_kind = ++plan.calls[kind];
  const unsigned long nth = ++plan.calls[kAnyKind];
  if (plan.kind < 0 || (plan.kind == kAnyKind ? nth
                        : plan.kind == kind   ? nth_of_kind
                                              : 0) != plan.index) {
    return 0;
  }
  if (!plan.cut_short) return plan.error;
  if (size != nullptr && *size > 1) *size = (*size + 1) / 2;
  return 0;
}

}  // namespace common::fault
