// The environment block as DOS lays it out, read where it lies through a cursor: any type with
// text[i] and text + i, such as a const char * or the DOS layer's reader of another segment.
// Plain code, so the host tests it too.
#pragma once

#include <stdint.h>

// Finds TZ among the variables of an environment block of size bytes: each variable ends in a
// NUL and an empty one ends the list. True, with value at the start of TZ's value, when TZ is
// there and its value ends within the block; a variable that the end of the block cuts off ends
// the search.
template <typename Text> bool find_tz(Text block, uint16_t size, Text &value) {
  uint32_t start = 0;
  while (start < size && block[start]) {
    uint32_t end = start;
    while (block[end])
      if (++end == size)
        return false;
    if (end - start >= 3 && block[start] == 'T' && block[start + 1] == 'Z' &&
        block[start + 2] == '=') {
      value = block + (start + 3);
      return true;
    }
    start = end + 1;
  }
  return false;
}
