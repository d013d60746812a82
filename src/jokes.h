// The collection: JOKE_COUNT texts in fixed slots of JOKE_WIDTH bytes, code page 437.
#pragma once

inline constexpr int JOKE_COUNT = 540;
inline constexpr int JOKE_WIDTH = 85;

// Entry i is the NUL-padded text at byte i * JOKE_WIDTH.
extern const char jokes[JOKE_COUNT][JOKE_WIDTH];
