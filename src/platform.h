// What the joke teller needs from the system it runs on. Each target implements these.
#pragma once

#include <stdint.h>

// Seconds since 1899-12-31 00:00:00 UTC, modulo 2^32.
uint32_t clock_seconds();

void seed_random(uint16_t seed);
// 0 to 32767.
int draw_random();

// Prints format, whose one conversion is "%s", with text on standard output in a single write.
// Returns the number of characters formatted, or -1 after reporting a failed write on standard
// error.
int print(const char *format, const char *text);
