// The DOS clock and output behind the platform interface.
#include "dos.h"
#include "clock.h"
#include "teller.h"
#include "text.h"

namespace {

// The start of the environment, NUL-terminated at its end: a TZ further on counts as none.
char environment[4096];

// The value of TZ in the environment; empty when there is none.
const char *find_tz() {
  far_copy(environment, environment_segment(), sizeof environment - 1);
  const char *s = environment;
  while (*s) {
    if (s[0] == 'T' && s[1] == 'Z' && s[2] == '=')
      return s + 3;
    while (*s++) {
    }
  }
  return s; // the empty string that ends the environment
}

using Output = TextModeBuffer<OUTPUT_CAPACITY>;

// Formats in text mode into output and writes it to handle in one call; returns what went wrong.
const char *write_text(uint16_t handle, Output &output, const char *format, const char *text,
                       int &count) {
  count = expand_format(format, text, [&output](char c) { output.put(c); });
  bool carry;
  const uint16_t ax = dos_write(handle, output.bytes, output.size, carry);
  return write_error(carry, ax, output.size);
}

} // namespace

uint32_t clock_seconds() {
  // Reading the date again after the time keeps a run at midnight from pairing the new time
  // with the old date.
  DosDate date = dos_get_date(), again;
  DosTime time;
  do {
    time = dos_get_time();
    again = date;
    date = dos_get_date();
  } while (!(date == again));
  return dos_seconds({date.year, date.month, date.day, time.hour, time.minute, time.second},
                     zone_from_tz(find_tz()));
}

int print(const char *format, const char *text) {
  Output output, message;
  int count;
  if (const char *error = write_text(1, output, format, text, count)) {
    write_text(2, message, "ALLABARN: write error: %s\n", error, count);
    return -1;
  }
  return count;
}
