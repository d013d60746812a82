// The DOS text stream and the verdict on a write, as plain code the host tests too.
#pragma once

#include <stdint.h>

// Text as a DOS text stream writes it: each line feed after a carriage return.
template <int Capacity> struct TextModeBuffer {
  char bytes[Capacity];
  uint16_t size = 0;

  void put(char c) {
    if (c == '\n')
      bytes[size++] = '\r';
    bytes[size++] = c;
  }
};

// What went wrong with a write of requested bytes that returned ax with the carry flag, or
// nullptr when every byte was written.
inline const char *write_error(bool carry, uint16_t ax, uint16_t requested) {
  if (carry)
    return ax == 5 ? "access denied" : ax == 6 ? "invalid handle" : "failed";
  return ax < requested ? "disk full" : nullptr;
}
