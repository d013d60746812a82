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
    if (*t == '\n')
      out += line_end;
    else if (encoding == Encoding::Utf8)
      put_utf8(*t, [&out](char byte) { out += byte; });
    else
      out += *t;
  }
  return out + "." + line_end;
}
