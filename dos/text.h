// The DOS text stream and the verdict on a write, as plain code the host tests too.
#pragma once

#include <stdint.h>

// Text as a DOS text stream writes it: each line feed after a carriage return.
template <int Capacity> struct TextModeBuffer {
  char bytes[Capacity];
  uint16_t size = 0;

  // The count is kept in a local while the bytes are stored, as a store to bytes might alias it.
  void put(char c) {
    uint16_t n = size;
    if (c == '\n')
      bytes[n++] = '\r';
    bytes[n++] = c;
    size = n;
  }
};

// What went wrong with a write of requested bytes that returned ax with the carry flag, or
// nullptr when every byte was written.
inline const char *write_error(bool carry, uint16_t ax, uint16_t requested) {
  if (carry)
    return ax == 5    ? "access denied"
           : ax == 6  ? "invalid handle"
           : ax == 19 ? "disk write-protected"
                      : "failed";
  return ax < requested ? "disk full" : nullptr;
}
