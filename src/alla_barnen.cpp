// Prints one joke of the collection, picked by the clock, and ends.
#include "teller.h"

int main() {
  const char *entry = *jokes + pick_index(clock_seconds()) * JOKE_WIDTH;
  return print(JOKE_FRAME, entry) < 0 ? 1 : 0;
}
