// LAUNCH.COM, for the tests on a real DOS kernel: starts ALLABARN.COM, from the current folder,
// where a shell cannot put it, and ends with its exit code.
//
//   LAUNCH E size at tz   with an environment of size bytes that holds TZ=tz at byte at, the
//                         rest filler; before that, all free memory is filled with a stale
//                         TZ=EST5EDT, as an earlier program may leave it
//   LAUNCH M paragraphs   in a memory block of that many paragraphs, with the memory above it
//                         watched
//
// Its own complaints go to handle 2, and it ends with 3 when the memory above the block changed
// and 4 when ALLABARN.COM could not be started.
#include <stdint.h>

// The end of what start-up checks this program's block holds, in paragraphs (from com.ld).
extern "C" char __memory_paragraphs[];

namespace {

uint16_t data_segment() {
  uint16_t segment;
  asm("mov %%ds, %0" : "=r"(segment));
  return segment;
}

void write_error(const char *text) {
  uint16_t ax = 0x4000, count = 0;
  while (text[count])
    ++count;
  asm volatile("int $0x21" : "+a"(ax) : "b"(2), "c"(count), "d"(text) : "memory", "cc");
}

// Copies count bytes, at most 64 KiB, between any two places in memory.
void far_copy(uint16_t to_segment, uint16_t to, uint16_t from_segment, uint16_t from,
              uint16_t count) {
  asm volatile("pushw %%ds\n\t"
               "pushw %%es\n\t"
               "mov %3, %%es\n\t"
               "mov %4, %%ds\n\t"
               "rep movsb\n\t"
               "popw %%es\n\t"
               "popw %%ds"
               : "+D"(to), "+S"(from), "+c"(count)
               : "r"(to_segment), "r"(from_segment)
               : "memory");
}

// AH=48h. Returns the segment of a new block of paragraphs, or 0; largest is then what is free.
uint16_t allocate(uint16_t paragraphs, uint16_t &largest) {
  uint16_t ax = 0x4800, bx = paragraphs;
  bool carry;
  asm volatile("int $0x21" : "+a"(ax), "+b"(bx), "=@ccc"(carry) : : "memory");
  largest = bx;
  return carry ? 0 : ax;
}

// AH=48h for all that the largest free block holds; returns its segment, or 0 when nothing is
// free.
uint16_t allocate_largest(uint16_t &paragraphs) {
  allocate(0xffff, paragraphs);
  return paragraphs ? allocate(paragraphs, paragraphs) : 0;
}

void release(uint16_t segment) { // AH=49h
  uint16_t ax = 0x4900;
  asm volatile("mov %1, %%es\n\t"
               "int $0x21\n\t"
               "pushw %%ds\n\t"
               "popw %%es"
               : "+a"(ax)
               : "r"(segment)
               : "memory", "cc");
}

// AH=4Ah: a held block made larger or smaller in place; false when it cannot be.
bool resize(uint16_t segment, uint16_t paragraphs) {
  uint32_t ax = 0x4a00, bx = paragraphs;
  bool carry;
  asm volatile("mov %3, %%es\n\t"
               "int $0x21\n\t"
               "pushw %%ds\n\t"
               "popw %%es"
               : "+a"(ax), "+b"(bx), "=@ccc"(carry)
               : "r"(segment)
               : "memory");
  return !carry;
}

// Every paragraph of the blocks from segment on filled with the same 16 bytes: the first from
// bytes, each further stretch, up to 64 KiB, copied from those already filled.
void fill(uint16_t segment, uint16_t paragraphs, const char (&bytes)[17]) {
  if (paragraphs == 0)
    return;
  far_copy(segment, 0, data_segment(), reinterpret_cast<uintptr_t>(bytes), 16);
  for (uint16_t filled = 1; filled < paragraphs;) {
    uint16_t stretch = paragraphs - filled;
    if (stretch > filled)
      stretch = filled;
    if (stretch > 0xfff)
      stretch = 0xfff;
    far_copy(segment + filled, 0, segment, 0, stretch * 16);
    filled += stretch;
  }
}

// Whether every paragraph from segment on still holds the 16 bytes.
bool holds(uint16_t segment, uint16_t paragraphs, const char (&bytes)[17]) {
  char paragraph[16];
  for (uint16_t i = 0; i < paragraphs; ++i) {
    far_copy(data_segment(), reinterpret_cast<uintptr_t>(paragraph), segment + i, 0, 16);
    for (int j = 0; j < 16; ++j)
      if (paragraph[j] != bytes[j])
        return false;
  }
  return true;
}

// The EXEC parameter block of AX=4B00h.
struct [[gnu::packed]] ExecParameters {
  uint16_t environment;
  uint16_t tail, tail_segment, fcb1, fcb1_segment, fcb2, fcb2_segment;
};

uint32_t saved_esp;

// AX=4B00h, then AH=4Dh: runs ALLABARN.COM; returns its exit code, or -1 when it could not start.
// DOS may keep no register but CS and IP across the call, so the stack is put back from CS.
int run_allabarn(uint16_t environment) {
  static const char path[] = "ALLABARN.COM", tail[] = "\0\r";
  const uint16_t ds = data_segment();
  const ExecParameters parameters = {
      environment, static_cast<uint16_t>(reinterpret_cast<uintptr_t>(tail)), ds, 0x5c, ds, 0x6c,
      ds};
  uint32_t ax = 0x4b00, bx = reinterpret_cast<uintptr_t>(&parameters),
           dx = reinterpret_cast<uintptr_t>(path);
  bool carry;
  asm volatile("pushl %%ebp\n\t"
               "pushw %%ds\n\t"
               "pushw %%es\n\t"
               "movl %%esp, %%cs:%c[saved]\n\t"
               "int $0x21\n\t"
               "mov %%cs, %%bx\n\t"
               "cli\n\t"
               "mov %%bx, %%ss\n\t"
               "movl %%cs:%c[saved], %%esp\n\t"
               "sti\n\t"
               "popw %%es\n\t"
               "popw %%ds\n\t"
               "popl %%ebp"
               : "+a"(ax), "+b"(bx), "+d"(dx), "=@ccc"(carry)
               : [saved] "i"(&saved_esp)
               : "ecx", "esi", "edi", "memory");
  if (carry) {
    char message[] = "LAUNCH: ALLABARN.COM could not be started, DOS error 00\r\n";
    message[sizeof message - 5] = static_cast<char>('0' + ax / 10 % 10);
    message[sizeof message - 4] = static_cast<char>('0' + ax % 10);
    write_error(message);
    return -1;
  }
  ax = 0x4d00;
  asm volatile("int $0x21" : "+a"(ax) : : "cc");
  return ax & 0xff;
}

const char *skip_spaces(const char *s) {
  while (*s == ' ')
    ++s;
  return s;
}

const char *read_number(const char *s, uint16_t &value) {
  for (value = 0, s = skip_spaces(s); *s >= '0' && *s <= '9'; ++s)
    value = value * 10 + (*s - '0');
  return s;
}

// A stale TZ, as an earlier program may leave it in free memory, a paragraph long.
const char stale[17] = "TZ=EST5EDT\0XY=Z";
// The largest environment DOS takes, and room past it for a TZ from the command line, whose text
// is at most 127 bytes.
constexpr uint16_t largest_environment = 32767;
alignas(16) char environment[largest_environment + 128];

int run_in_environment(const char *arguments) {
  uint16_t size, at;
  const char *tz = skip_spaces(read_number(read_number(arguments, size), at));
  if (size > largest_environment || at < 3 || at > size) {
    write_error("LAUNCH: the environment must fit in 32 KiB, TZ from byte 3 to its size\r\n");
    return 4;
  }
  uint16_t paragraphs;
  const uint16_t free_block = allocate_largest(paragraphs);
  fill(free_block, paragraphs, stale);
  release(free_block);
  // A filler variable up to TZ, TZ, another filler to the end of the block, the empty variable.
  uint16_t i = 0;
  environment[i++] = 'A';
  environment[i++] = '=';
  while (i < at - 1)
    environment[i++] = 'a';
  environment[i++] = '\0';
  for (const char *s = "TZ="; *s;)
    environment[i++] = *s++;
  while (*tz && *tz != '\r' && *tz != ' ')
    environment[i++] = *tz++;
  environment[i++] = '\0';
  if (i + 3 < size) {
    environment[i++] = 'B';
    environment[i++] = '=';
    while (i < size - 2)
      environment[i++] = 'b';
    environment[i++] = '\0';
  }
  environment[i] = '\0';
  const int code = run_allabarn(data_segment() + reinterpret_cast<uintptr_t>(environment) / 16);
  return code < 0 ? 4 : code;
}

// Every free block held, so that the kernel has only what is freed again: a block of 100h
// paragraphs for the copy of the environment, one held apart from it, the block for ALLABARN.COM,
// the largest free one, and above it the rest of memory, held and watched.
int run_in_block(const char *arguments) {
  uint16_t paragraphs, rest_paragraphs, held;
  read_number(arguments, paragraphs);
  const uint16_t for_environment = allocate_largest(held);
  while (allocate_largest(held)) {
  }
  uint16_t largest;
  const bool laid_out = resize(for_environment, 0x100);
  const uint16_t apart = allocate(1, largest), block = allocate(paragraphs, largest),
                 rest = allocate_largest(rest_paragraphs);
  if (!laid_out || apart != for_environment + 0x101 || block != apart + 2 ||
      rest != block + paragraphs + 1) {
    write_error("LAUNCH: memory could not be laid out\r\n");
    return 4;
  }
  static const char watched[17] = "watched memory.";
  char above[16], header_before[16];
  far_copy(data_segment(), reinterpret_cast<uintptr_t>(header_before), rest - 1, 0, 16);
  const uint16_t watched_paragraphs = rest_paragraphs < 0x1000 ? rest_paragraphs : 0x1000;
  fill(rest, watched_paragraphs, watched);
  release(for_environment);
  release(block);
  const int code = run_allabarn(0);
  far_copy(data_segment(), reinterpret_cast<uintptr_t>(above), rest - 1, 0, 16);
  bool intact = holds(rest, watched_paragraphs, watched);
  for (int j = 0; j < 16; ++j)
    intact = intact && above[j] == header_before[j];
  if (!intact)
    write_error("LAUNCH: the memory above the block changed\r\n");
  return code < 0 ? 4 : intact ? code : 3;
}

} // namespace

int main() {
  resize(data_segment(), reinterpret_cast<uintptr_t>(__memory_paragraphs));
  const char *tail;
  asm("mov $0x81, %0" : "=r"(tail)); // the command line, in the program segment prefix
  tail = skip_spaces(tail);
  if (*tail == 'E')
    return run_in_environment(tail + 1);
  if (*tail == 'M')
    return run_in_block(tail + 1);
  write_error("LAUNCH: E size at tz, or M paragraphs\r\n");
  return 4;
}
