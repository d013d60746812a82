// Turns the readable collection (UTF-8, one joke a paragraph of two lines, "#" lines are comments)
// into the program's code page 437 array. A text that breaks the form stops the build with a
// message naming its entry and line.
#include "cp437.h"
#include "jokes.h"

#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct Entry {
  // Number of the entry's first line in the source, counted from 1, for error messages.
  int line;
  std::string text; // UTF-8, lines joined by '\n'
};

// Blank lines end an entry, and several in a row add no empty one. A "#" line is skipped without
// ending the entry around it, but still counts in the line numbers.
std::vector<Entry> read_entries(std::istream &in) {
  std::vector<Entry> entries;
  bool in_entry = false;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.starts_with('#'))
      continue;
    if (line.empty())
      in_entry = false;
    else if (in_entry)
      entries.back().text += '\n' + line;
    else {
      entries.push_back({number, line});
      in_entry = true;
    }
  }
  return entries;
}

// Returns the code page 437 bytes of text, or an empty string with the reason in error.
std::string encode(const std::string &text, std::string &error) {
  std::string bytes;
  int line_feeds = 0;
  for (size_t i = 0; i < text.size();) {
    // Unsigned, because a plain char may be negative and bytes from 0x80 up would then pass for
    // control bytes.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++line_feeds;
    } else if (c == '%') {
      error = "holds a \"%\"";
      return {};
    } else if (c < 0x20 || c == 0x7f) {
      static const char hex[] = "0123456789abcdef";
      error = std::string("holds control byte 0x") + hex[c >> 4] + hex[c & 15];
      return {};
    }
    // The line feed gets here too and is copied like any other ASCII byte.
    if (c < 0x80) {
      bytes += static_cast<char>(c);
      ++i;
      continue;
    }
    const Cp437Letter *found = nullptr;
    for (const Cp437Letter &letter : CP437_LETTERS)
      if (text.compare(i, std::strlen(letter.utf8), letter.utf8) == 0)
        found = &letter;
    if (!found) {
      // Takes in the continuation bytes (10xxxxxx), so that the message quotes a whole character:
      // for a three-byte one, end stops at i + 3.
      size_t end = i + 1;
      while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80)
        ++end;
      error = "holds \"" + text.substr(i, end - i) + "\", not one of the letters";
      for (const Cp437Letter &letter : CP437_LETTERS)
        error += std::string(" ") + letter.utf8;
      return {};
    }
    bytes += static_cast<char>(found->cp437);
    i += std::strlen(found->utf8);
  }
  // Lines are joined by line feeds, so two lines hold exactly one.
  if (line_feeds != 1) {
    error = line_feeds == 0 ? "has one line, a joke has two"
                            : "has " + std::to_string(line_feeds + 1) + " lines, a joke has two";
    return {};
  }
  // Measured after encoding, where a letter takes one byte whatever its UTF-8 length. One byte of
  // JOKE_WIDTH stays free for the terminating NUL.
  if (bytes.size() > JOKE_WIDTH - 1) {
    error = "is " + std::to_string(bytes.size()) + " bytes, at most " +
            std::to_string(JOKE_WIDTH - 1) + " fit";
    return {};
  }
  return bytes;
}

// Other bytes become three-digit octal escapes: 0x84 gives \204. Such an escape ends after its
// third digit, so a digit that follows in the text can't be drawn into it, as it could with a hex
// escape.
std::string c_literal(const std::string &bytes) {
  static const char octal[] = "01234567";
  std::string literal = "\"";
  for (const char ch : bytes) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\n')
      literal += "\\n";
    else if (c == '"' || c == '\\')
      literal += std::string("\\") + ch;
    else if (c >= 0x20 && c < 0x7f)
      literal += ch;
    else
      literal += {'\\', octal[c >> 6], octal[(c >> 3) & 7], octal[c & 7]};
  }
  return literal + '"';
}

} // namespace

int main(int argc, char **argv) {
  if (argc != 3) {
    std::cerr << "usage: encode_jokes JOKES.txt OUTPUT.cpp\n";
    return 2;
  }
  const std::string source = argv[1];
  std::ifstream in(source);
  if (!in) {
    std::cerr << source << ": cannot read: " << std::strerror(errno) << '\n';
    return 1;
  }
  const std::vector<Entry> entries = read_entries(in);

  // Errors are gathered so that one run reports every bad entry. A rejected entry adds an empty
  // literal to body, which is then never written.
  bool failed = false;
  std::string body;
  for (size_t i = 0; i < entries.size(); ++i) {
    std::string error;
    const std::string bytes = encode(entries[i].text, error);
    if (!error.empty()) {
      std::cerr << source << ':' << entries[i].line << ": entry " << i << ": text " << error
                << '\n';
      failed = true;
    }
    body += "    " + c_literal(bytes) + ",\n";
  }
  // Checked here because the compiler would quietly fill missing rows with zeros.
  if (entries.size() != JOKE_COUNT) {
    std::cerr << source << ": " << entries.size() << " entries, the collection holds " << JOKE_COUNT
              << '\n';
    failed = true;
  }
  if (failed)
    return 1;

  // Opened only once everything has passed, so bad input leaves an earlier output file untouched.
  std::ofstream out(argv[2]);
  // Without a slash, find_last_of gives npos, and adding 1 wraps to 0, which keeps the whole name.
  out << "// Made by encode_jokes from " << source.substr(source.find_last_of('/') + 1)
      << "; edit that file instead.\n"
         "#include \"jokes.h\"\n\n"
         "const char jokes[JOKE_COUNT][JOKE_WIDTH] = {\n"
      << body << "};\n";
  // Closing flushes the buffer, so a write that fails only then still shows in the check below.
  out.close();
  if (!out) {
    std::cerr << argv[2] << ": cannot write\n";
    return 1;
  }
  return 0;
}
