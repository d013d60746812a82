// The DOS clock and output behind the platform interface.
#include "dos.h"
#include "clock.h"
#include "environment.h"
#include "teller.h"
#include "text.h"

namespace {

// The zone of the TZ in the environment, read where it lies; PACIFIC when there is none.
Zone zone_from_environment() {
  const uint16_t size = open_environment();
  EnvironmentText tz;
  return find_tz(EnvironmentText{0}, size, tz) ? zone_from_tz(tz) : PACIFIC;
}

using Output = TextModeBuffer<OUTPUT_CAPACITY>;

// Formats in text mode and writes it to handle in one call; returns what went wrong.
const char *write_text(uint16_t handle, const char *format, const char *text, int &count) {
  Output output;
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
                     zone_from_environment());
}

int print(const char *format, const char *text) {
  int count;
  const char *error = write_text(1, format, text, count);
  // Written to a file, the bytes may still wait in DOS's buffers, and a disk that refuses them
  // would be known only after the exit status is given.
  if (!error && !dos_is_device(1)) {
    bool carry;
    const uint16_t ax = dos_flush(1, carry);
    error = write_error(carry, ax, 0);
  }
  if (error) {
    write_text(2, "ALLABARN: write error: %s\n", error, count);
    return -1;
  }
  return count;
}
