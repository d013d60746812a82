// The Windows console's clock and output. A console is written in UTF-16, so the Swedish letters
// show whatever its code page; a file or pipe gets UTF-8 with CR LF line ends.
#include "cp437.h"
#include "teller.h"

#include <windows.h>

// FILETIME counts 100 ns from 1601-01-01 00:00:00 UTC, the DOS clock seconds from 1899-12-31.
static constexpr uint64_t FILETIME_SECONDS_AT_DOS_EPOCH = 9435398400u;

uint32_t clock_seconds() {
  FILETIME now;
  GetSystemTimeAsFileTime(&now);
  const uint64_t ticks = uint64_t{now.dwHighDateTime} << 32 | now.dwLowDateTime;
  return static_cast<uint32_t>(ticks / 10000000 - FILETIME_SECONDS_AT_DOS_EPOCH);
}

namespace {

// Large enough for the framed joke and for a system message after the program's prefix.
constexpr int TEXT_CAPACITY = 512;

struct Utf8Text {
  char bytes[TEXT_CAPACITY];
  int size = 0;

  void put(char c) {
    if (c == '\n')
      bytes[size++] = '\r';
    put_utf8(c, [this](char byte) { bytes[size++] = byte; });
  }
};

// Hands write what is left until all of it is written, so that a short write is retried and a real
// failure reports its own reason; a write that takes nothing counts as a failure.
template <typename Char, typename Write>
bool write_all(const Char *rest, const Char *end, Write write) {
  while (rest < end) {
    DWORD written = 0;
    if (!write(rest, static_cast<DWORD>(end - rest), &written))
      return false;
    if (written == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    rest += written;
  }
  return true;
}

// Writes text to handle, in one call where the system takes it all; false, with the reason in
// GetLastError, when it cannot.
bool write_text(HANDLE handle, const Utf8Text &text) {
  DWORD mode;
  if (GetConsoleMode(handle, &mode)) {
    static wchar_t wide[TEXT_CAPACITY];
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.bytes, text.size, wide, TEXT_CAPACITY);
    return write_all(wide, wide + length,
                     [handle](const wchar_t *chars, DWORD size, DWORD *written) {
                       return WriteConsoleW(handle, chars, size, written, nullptr);
                     });
  }
  return write_all(text.bytes, text.bytes + text.size,
                   [handle](const char *bytes, DWORD size, DWORD *written) {
                     return WriteFile(handle, bytes, size, written, nullptr);
                   });
}

void report_write_error(DWORD error) {
  Utf8Text message;
  for (const char *c = "alla-barnen: write error: "; *c; ++c)
    message.put(*c);
  wchar_t reason[256];
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                error, 0, reason, 256, nullptr);
  while (length > 0 && (reason[length - 1] == L'\r' || reason[length - 1] == L'\n' ||
                        reason[length - 1] == L' ' || reason[length - 1] == L'.'))
    --length;
  if (length == 0) {
    // No text for the code: its number, as the system's tools show it.
    for (const char *c = "system error "; *c; ++c)
      message.put(*c);
    char digits[10];
    int count = 0;
    do
      digits[count++] = static_cast<char>('0' + error % 10);
    while (error /= 10);
    while (count > 0)
      message.put(digits[--count]);
  }
  message.size += WideCharToMultiByte(CP_UTF8, 0, reason, static_cast<int>(length),
                                      message.bytes + message.size,
                                      TEXT_CAPACITY - 2 - message.size, nullptr, nullptr);
  message.put('\n');
  write_text(GetStdHandle(STD_ERROR_HANDLE), message);
}

} // namespace

int print(const char *format, const char *text) {
  Utf8Text output;
  const int count = expand_format(format, text, [&output](char c) { output.put(c); });
  if (write_text(GetStdHandle(STD_OUTPUT_HANDLE), output))
    return count;
  report_write_error(GetLastError());
  return -1;
}
