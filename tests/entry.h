// An entry of the built collection framed as a target prints it, for tests that pin a moment whose
// entry is not one of the fixed texts.
#pragma once

#include "cp437.h"
#include "jokes.h"

#include <string>

enum class Encoding { Cp437, Utf8 };

inline std::string framed_entry(int index, Encoding encoding, const std::string &line_end = "\n") {
  std::string out = "Alla barnen ";
  for (const char *t = jokes[index]; *t; ++t) {
    const unsigned char c = static_cast<unsigned char>(*t);
    if (c == '\n') {
      out += line_end;
      continue;
    }
    std::string letter(1, *t);
    if (encoding == Encoding::Utf8)
      for (const Cp437Letter &l : CP437_LETTERS)
        if (l.cp437 == c)
          letter = l.utf8;
    out += letter;
  }
  return out + "." + line_end;
}
