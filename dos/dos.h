// The DOS 2.0 calls the program makes, as inline helpers around INT 21h.
#pragma once

#include <stdint.h>

struct DosDate {
  uint16_t year;
  uint8_t month, day;
  bool operator==(const DosDate &) const = default;
};

struct DosTime {
  uint8_t hour, minute, second;
};

inline DosDate dos_get_date() { // AH=2Ah
  uint16_t ax = 0x2a00, cx, dx;
  asm volatile("int $0x21" : "+a"(ax), "=c"(cx), "=d"(dx));
  return {cx, static_cast<uint8_t>(dx >> 8), static_cast<uint8_t>(dx)};
}

inline DosTime dos_get_time() { // AH=2Ch
  uint16_t ax = 0x2c00, cx, dx;
  asm volatile("int $0x21" : "+a"(ax), "=c"(cx), "=d"(dx));
  return {static_cast<uint8_t>(cx >> 8), static_cast<uint8_t>(cx), static_cast<uint8_t>(dx >> 8)};
}

// AH=40h. Returns AX: the count written, or the error code when carry is set.
inline uint16_t dos_write(uint16_t handle, const char *bytes, uint16_t count, bool &carry) {
  uint16_t ax = 0x4000;
  asm volatile("int $0x21"
               : "+a"(ax), "=@ccc"(carry)
               : "b"(handle), "c"(count), "d"(bytes)
               : "memory");
  return ax;
}

// Copies count bytes from the start of another segment, such as the environment's.
inline void far_copy(char *to, uint16_t segment, uint32_t count) {
  asm volatile("pushw %%ds\n\t"
               "mov %2, %%ds\n\t"
               "xor %%esi, %%esi\n\t"
               "addr32 rep movsb\n\t"
               "popw %%ds"
               : "+D"(to), "+c"(count)
               : "r"(segment)
               : "esi", "memory");
}

// The segment of the environment, from offset 2Ch of the program segment prefix.
inline uint16_t environment_segment() {
  uint16_t segment;
  asm volatile("movw 0x2c, %0" : "=r"(segment));
  return segment;
}
