// The joke teller's frame, its pick, and the expansion of the frame shared by every target.
#pragma once

#include "jokes.h"
#include "platform.h"

inline constexpr char JOKE_FRAME[] = "Alla barnen %s.\n";

// Room for the framed longest text on any target, each byte made at most two.
inline constexpr int OUTPUT_CAPACITY = 2 * (sizeof JOKE_FRAME + JOKE_WIDTH);

// Only the low 16 bits of the clock seed the generator, so readings 65,536 s apart agree.
inline int pick_index(uint32_t seconds) {
  seed_random(static_cast<uint16_t>(seconds));
  return draw_random() % JOKE_COUNT;
}

// Expands format, with text in place of its one "%s", byte by byte into put. Returns the number
// of characters formatted.
template <typename Put> int expand_format(const char *format, const char *text, Put put) {
  int count = 0;
  for (const char *f = format; *f; ++f) {
    if (f[0] == '%' && f[1] == 's') {
      for (const char *t = text; *t; ++t, ++count)
        put(*t);
      ++f;
    } else {
      put(*f);
      ++count;
    }
  }
  return count;
}
