// The linear congruential generator of the DOS C run-time, so that a given second picks the
// same joke on every target.
#include "platform.h"

static uint32_t random_state;

void seed_random(uint16_t seed) { random_state = seed; }

int draw_random() {
  random_state = random_state * 214013u + 2531011u;
  return static_cast<int>((random_state >> 16) & 0x7fff);
}
