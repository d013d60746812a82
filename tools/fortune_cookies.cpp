// Writes the built collection as a cookie file for fortune(6): every joke framed and in UTF-8, as
// the host program prints it, each followed by a "%" line. strfile indexes the file.
#include "cp437.h"
#include "teller.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fputs("usage: fortune_cookies OUTPUT\n", stderr);
    return 2;
  }
  std::string cookies;
  for (int i = 0; i < JOKE_COUNT; ++i) {
    expand_format(JOKE_FRAME, jokes[i],
                  [&cookies](char c) { put_utf8(c, [&cookies](char byte) { cookies += byte; }); });
    cookies += "%\n";
  }
  std::FILE *out = std::fopen(argv[1], "w");
  if (!out || std::fwrite(cookies.data(), 1, cookies.size(), out) != cookies.size() ||
      std::fclose(out) != 0) {
    std::fprintf(stderr, "%s: cannot write: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  return 0;
}
