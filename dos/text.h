// The DOS text stream and the verdict on a write, as plain code the host tests too.
#pragma once

#include <stdint.h>

// Room for the frame and the longest text with every line feed made two bytes.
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
