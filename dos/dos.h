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

// AX=4400h: whether handle is a device rather than a file, bit 7 of its device information.
inline bool dos_is_device(uint16_t handle) {
  uint16_t ax = 0x4400, dx;
  asm volatile("int $0x21" : "+a"(ax), "=d"(dx) : "b"(handle) : "cc");
  return dx & 0x80;
}

// AH=45h, then AH=3Eh: closing a duplicate of a file's handle makes DOS write to the disk what
// it still holds of the file, on every version. Returns AX: when carry is set, the error code,
// which for a failed close is the extended one (AH=59h, DOS 3.0 and later; it answers in AX, BX
// and CH and destroys the other registers, DS and ES among them), since the close's own code may
// not name the cause.
inline uint16_t dos_flush(uint16_t handle, bool &carry) {
  uint16_t ax = 0x4500;
  asm volatile("int $0x21" : "+a"(ax), "=@ccc"(carry) : "b"(handle) : "memory");
  if (carry)
    return ax;
  const uint16_t duplicate = ax;
  ax = 0x3e00;
  asm volatile("int $0x21" : "+a"(ax), "=@ccc"(carry) : "b"(duplicate) : "memory");
  if (carry)
    asm volatile("pushl %%ds\n\t"
                 "pushl %%es\n\t"
                 "push %%bp\n\t"
                 "int $0x21\n\t"
                 "pop %%bp\n\t"
                 "popl %%es\n\t"
                 "popl %%ds"
                 : "=a"(ax)
                 : "a"(0x5900), "b"(0)
                 : "cx", "dx", "si", "di", "memory");
  return ax;
}

// Points FS, which the compiled code leaves alone, at the environment, whose segment is at
// offset 2Ch of the program segment prefix. Returns the environment's size in bytes from its
// memory control block, the paragraph before it: the count of paragraphs at its offset 3. DOS
// keeps an environment under 32 KiB; a larger block would only wrap to a smaller size.
inline uint16_t open_environment() {
  uint16_t segment, paragraphs;
  asm volatile("movw 0x2c, %0\n\t"
               "dec %0\n\t"
               "mov %0, %%fs\n\t"
               "movw %%fs:3, %1\n\t"
               "inc %0\n\t"
               "mov %0, %%fs"
               : "=&r"(segment), "=r"(paragraphs));
  return paragraphs * 16;
}

// A cursor over the environment where it lies, once open_environment has pointed FS at it.
struct EnvironmentText {
  uint32_t offset;

  char operator[](uint32_t i) const {
    char c;
    asm volatile("movb %%fs:(%1), %0" : "=q"(c) : "r"(offset + i));
    return c;
  }
  char operator*() const { return (*this)[0]; }
  EnvironmentText &operator++() {
    ++offset;
    return *this;
  }
  EnvironmentText operator+(uint32_t n) const { return {offset + n}; }
};
