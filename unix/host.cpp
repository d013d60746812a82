// The Unix host's clock and output. Terminals and files here are UTF-8, so the collection's
// code page 437 letters go out as UTF-8 unless the build asks for the stored bytes.

// A 64-bit clock on 32-bit glibc too, so that the pick goes on after 2038; glibc offers it only
// with 64-bit file offsets.
#define _FILE_OFFSET_BITS 64
#define _TIME_BITS 64

#include "cp437.h"
#include "teller.h"

#include <errno.h>
#include <string.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

// The DOS clock counts from 1899-12-31 00:00:00 UTC, Unix time from 1970-01-01.
static constexpr uint32_t DOS_EPOCH_OFFSET = 2209075200u;

uint32_t clock_seconds() { return static_cast<uint32_t>(time(nullptr)) + DOS_EPOCH_OFFSET; }

namespace {

// The output as the host writes it: UTF-8 letters take two bytes.
struct Output {
  char bytes[OUTPUT_CAPACITY];
  size_t size = 0;

  void put(char c) {
#ifdef ALLA_BARNEN_RAW_CP437
    bytes[size++] = c;
#else
    put_utf8(c, [this](char byte) { bytes[size++] = byte; });
#endif
  }
};

// A write may take only part of the bytes; what is left is retried so that a real failure, such
// as a full disk, reports its own error. A write that takes nothing sets no errno, and is taken,
// as coreutils takes it, for a device with no room left.
bool write_all(int fd, const char *bytes, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, bytes, size);
    if (written < 0 && errno == EINTR)
      continue;
    if (written == 0)
      errno = ENOSPC;
    if (written <= 0)
      return false;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

void report_write_error(int error) {
  static constexpr char prefix[] = "alla-barnen: write error: ";
  char *message = strerror(error);
  iovec parts[] = {{const_cast<char *>(prefix), sizeof prefix - 1},
                   {message, strlen(message)},
                   {const_cast<char *>("\n"), 1}};
  (void)!writev(STDERR_FILENO, parts, 3);
}

} // namespace

int print(const char *format, const char *text) {
  Output output;
  const int count = expand_format(format, text, [&output](char c) { output.put(c); });
  if (write_all(STDOUT_FILENO, output.bytes, output.size))
    return count;
  report_write_error(errno);
  return -1;
}
