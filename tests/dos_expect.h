// What the tests that run ALLABARN.COM, under DOSBox and on FreeDOS, expect of it: the joke of a
// moment from the built collection, the memory it needs from the linker's map, and failures
// shown as the entry they are.
#pragma once

#include "clock.h"
#include "entry.h"
#include "teller.h"

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

inline std::string read_file(const std::filesystem::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// What it prints at a DOS local time in the zone of a TZ value (empty: none).
inline std::string joke_at(const LocalTime &moment, const char *tz) {
  return framed_entry(pick_index(dos_seconds(moment, zone_from_tz(tz))), Encoding::Cp437, "\r\n");
}

// Output as a failure shows it: the entry it is, or its last bytes.
inline std::string described(const std::string &output) {
  for (int i = 0; i < JOKE_COUNT; ++i)
    if (output == framed_entry(i, Encoding::Cp437, "\r\n"))
      return "the joke of entry " + std::to_string(i);
  const std::string shown = output.size() > 80 ? "..." + output.substr(output.size() - 80) : output;
  return '"' + shown + "\" (" + std::to_string(output.size()) + " bytes)";
}

// What its memory block must hold, in paragraphs, from the linker's map; 0 when it is not there.
inline int memory_paragraphs(const std::string &map_path) {
  std::smatch found;
  const std::string map = read_file(map_path);
  if (!std::regex_search(map, found, std::regex("0x([0-9a-f]+) +__memory_paragraphs =")))
    return 0;
  return std::stoi(found[1].str(), nullptr, 16);
}
