// The letters beyond ASCII that the collection may use, as code page 437 bytes and as UTF-8.
#pragma once

struct Cp437Letter {
  unsigned char cp437;
  char utf8[3];
};

inline constexpr Cp437Letter CP437_LETTERS[] = {
    {0x86, "å"}, {0x84, "ä"}, {0x94, "ö"}, {0x8F, "Å"}, {0x99, "Ö"}, {0x82, "é"},
};

// Passes byte c to put as UTF-8: one of the letters above as its two bytes, ASCII unchanged.
template <typename Put> void put_utf8(char c, Put put) {
  for (const Cp437Letter &letter : CP437_LETTERS) {
    if (static_cast<unsigned char>(c) == letter.cp437) {
      put(letter.utf8[0]);
      put(letter.utf8[1]);
      return;
    }
  }
  put(c);
}
