// The DOS clock and output behind the platform interface.
#include "dos.h"
#include "clock.h"
#include "teller.h"
#include "text.h"

namespace {

// Copies the value of TZ from the environment into value; false when there is none that fits.
bool read_tz(char (&value)[32]) {
  const uint16_t segment = environment_segment();
  for (uint16_t offset = 0; far_peek(segment, offset) != 0;) {
    uint16_t matched = 0;
    while (matched < 3 && far_peek(segment, offset) == "TZ="[matched]) {
      ++matched;
      ++offset;
    }
    if (matched == 3) {
      for (char &c : value)
        if ((c = static_cast<char>(far_peek(segment, offset++))) == 0)
          return true;
      return false;
    }
    while (far_peek(segment, offset++) != 0) {
    }
  }
  return false;
}

using Output = TextModeBuffer<2 * (sizeof JOKE_FRAME + JOKE_WIDTH)>;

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
  char tz[32];
  const Zone zone = zone_from_tz(read_tz(tz) ? tz : nullptr);
  return dos_seconds({date.year, date.month, date.day, time.hour, time.minute, time.second}, zone);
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
