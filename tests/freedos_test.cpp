// ALLABARN.COM on a real DOS kernel: the FreeDOS boot floppy booted headless in QEMU, the program
// run from AUTOEXEC.BAT with the clock set just before each run, the console (handle 2 with it)
// brought out on the serial port, and the files written read back with mtools. LAUNCH.COM starts
// it where a shell cannot: in environments and memory blocks of its making. Skipped where the
// floppy is absent.
#include "dos_expect.h"
#include "process.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

Outcome mtools(const std::vector<std::string> &argv) { return run(argv, {"MTOOLS_SKIP_CHECK=1"}); }

const LocalTime summer = {1995, 6, 15, 12, 0, 0}, winter = {1995, 1, 15, 12, 0, 0};

// One run in the guest: its name (eight letters at most), the DOS local time and TZ (empty:
// none) it runs at, and the command, which redirects its own output. What it must leave: the
// bytes of file (none to check when it is empty), what the console shows, and the ERRORLEVEL.
struct GuestRun {
  std::string name;
  LocalTime moment;
  std::string tz, command, file, output, console;
  int errorlevel;
};

std::string two_digits(int n) {
  return {static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

// The batch of the runs. On the console each lies between a line "#name" and a line
// "errorlevel n". The time is set a tenth into its second: one set to .00 reads back as the
// second before until the next tick.
std::string batch_of(const std::vector<GuestRun> &runs) {
  std::string batch = "@ECHO OFF\r\nCTTY AUX\r\n";
  for (const GuestRun &run : runs) {
    const LocalTime &t = run.moment;
    batch += "ECHO #" + run.name + "\r\nSET TZ=" + run.tz + "\r\nDATE " + two_digits(t.month) +
             "-" + two_digits(t.day) + "-" + std::to_string(t.year) + "\r\nTIME " +
             two_digits(t.hour) + ":" + two_digits(t.minute) + ":" + two_digits(t.second) +
             ".10\r\n" + run.command + "\r\nECHO errorlevel %ERRORLEVEL%\r\n";
  }
  return batch + "QUIT\r\n";
}

// How the guest boots: as DOS 2.11, as the kernel can pretend to be, and with B: write-protected,
// every "(F)ail?" of DOS's question after a failed disk access answered on the console.
struct Boot {
  bool dos_2 = false;
  bool b_write_protected = false;
};

// A path as a value in a QEMU -drive option, in which a comma separates options unless doubled.
std::string qemu_value(const fs::path &path) {
  std::string value;
  for (const char c : path.string())
    value += c == ',' ? std::string(",,") : std::string(1, c);
  return value;
}

// Runs QEMU with the serial port on the FIFOs base.in and base.out, writes what the console shows
// to console, and answers "F" each time DOS asks "(F)ail?". Returns QEMU's exit status.
int run_answering_fail(std::vector<std::string> qemu, const fs::path &base,
                       const fs::path &console) {
  for (const char *end : {".in", ".out"})
    if (mkfifo((base.string() + end).c_str(), 0600) != 0)
      return -1;
  qemu.push_back("-serial");
  qemu.push_back("pipe:" + base.string()); // taken whole, as file: is
  const pid_t pid = fork();
  if (pid == 0)
    exec(qemu);
  // Opened read and write, so that neither open waits for QEMU's.
  const int from_guest = open((base.string() + ".out").c_str(), O_RDWR | O_NONBLOCK),
            to_guest = open((base.string() + ".in").c_str(), O_RDWR);
  std::string shown;
  size_t answered = 0;
  int status = -1;
  for (;;) {
    pollfd readable = {from_guest, POLLIN, 0};
    if (poll(&readable, 1, 200) > 0) {
      char buffer[4096];
      const ssize_t n = read(from_guest, buffer, sizeof buffer);
      if (n > 0)
        shown.append(buffer, static_cast<size_t>(n));
    }
    for (size_t at; (at = shown.find("(F)ail? ", answered)) != std::string::npos;) {
      answered = at + 1;
      if (write(to_guest, "F", 1) != 1)
        break;
    }
    int wstatus;
    if (waitpid(pid, &wstatus, WNOHANG) == pid) {
      status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
      break;
    }
  }
  close(from_guest);
  close(to_guest);
  for (const char *end : {".in", ".out"})
    fs::remove(base.string() + end);
  std::ofstream(console, std::ios::binary) << shown;
  return status;
}

class FreeDos : public ::testing::TestWithParam<std::string> {
protected:
  PrivateDir private_dir;
  const fs::path &dir = private_dir.path;

  void SetUp() override {
    if (!fs::exists(FREEDOS_IMAGE))
      GTEST_SKIP() << "no FreeDOS boot floppy at " << FREEDOS_IMAGE;
  }

  // A second floppy with no free cluster: SHORT.TXT, of dots, fills it, and its last cluster has
  // 12 bytes to spare. Returns the size of SHORT.TXT.
  size_t make_full_disk() {
    const std::string image = (dir / "b.img").string();
    EXPECT_EQ(mtools({"mformat", "-C", "-i", image, "-f", "1440", "::"}).status, 0);
    const std::string listing = mtools({"mdir", "-i", image, "::"}).out;
    std::string free_bytes;
    for (const char c : listing.substr(0, listing.find(" bytes free")))
      free_bytes = c == '\n' ? "" : isdigit(c) ? free_bytes + c : free_bytes;
    const size_t size = std::stoul("0" + free_bytes) - 12;
    EXPECT_GT(size, 0u) << listing;
    std::ofstream(dir / "SHORT.TXT", std::ios::binary) << std::string(size, '.');
    EXPECT_EQ(mtools({"mcopy", "-i", image, (dir / "SHORT.TXT").string(), "::"}).status, 0);
    return size;
  }

  // A second floppy that holds JOKES.TXT, of contents.
  void make_disk_with_jokes(const std::string &contents) {
    const std::string image = (dir / "b.img").string();
    EXPECT_EQ(mtools({"mformat", "-C", "-i", image, "-f", "1440", "::"}).status, 0);
    std::ofstream(dir / "JOKES.TXT", std::ios::binary) << contents;
    EXPECT_EQ(mtools({"mcopy", "-i", image, (dir / "JOKES.TXT").string(), "::"}).status, 0);
  }

  // Boots a copy of the floppy, with the programs and the batch of the runs on it and the second
  // disk as B: when there is one, and checks what each run left. QUIT.COM ends the batch and
  // QEMU through the debug exit port.
  void check_runs(const std::vector<GuestRun> &runs, const Boot &boot = {}) {
    const fs::path floppy = dir / "a.img", second = dir / "b.img";
    fs::copy_file(FREEDOS_IMAGE, floppy);
    fs::permissions(floppy, fs::perms::owner_write, fs::perm_options::add);
    std::ofstream(dir / "AUTOEXEC.BAT", std::ios::binary) << batch_of(runs);
    // mov al, 1; out f4h, al
    std::ofstream(dir / "QUIT.COM", std::ios::binary) << std::string("\xb0\x01\xe6\xf4", 4);
    std::vector<std::string> copy = {"mcopy",
                                     "-o",
                                     "-i",
                                     floppy.string(),
                                     (dir / "AUTOEXEC.BAT").string(),
                                     (dir / "QUIT.COM").string(),
                                     ALLABARN_COM,
                                     LAUNCH_COM};
    if (boot.dos_2) {
      const std::string config = mtools({"mtype", "-i", floppy.string(), "::CONFIG.SYS"}).out;
      std::ofstream(dir / "CONFIG.SYS", std::ios::binary) << "VERSION=2.11\r\n" << config;
      copy.push_back((dir / "CONFIG.SYS").string());
    }
    copy.push_back("::");
    const Outcome copied = mtools(copy);
    ASSERT_EQ(copied.status, 0) << copied.err;

    std::vector<std::string> qemu = {"timeout",
                                     "60",
                                     "qemu-system-i386",
                                     "-display",
                                     "none",
                                     "-no-reboot",
                                     "-nic",
                                     "none",
                                     "-cpu",
                                     GetParam(),
                                     "-rtc",
                                     "base=1995-06-15T11:00:00,clock=vm",
                                     "-drive",
                                     "if=floppy,index=0,format=raw,file=" + qemu_value(floppy),
                                     "-boot",
                                     "a",
                                     "-device",
                                     "isa-debug-exit,iobase=0xf4,iosize=0x04"};
    if (fs::exists(second)) {
      qemu.push_back("-drive");
      qemu.push_back("if=floppy,index=1,format=raw,file=" + qemu_value(second) +
                     (boot.b_write_protected ? ",readonly=on" : ""));
    }
    int status;
    if (boot.b_write_protected) {
      // The answers must come while DOS waits for them, so the guest keeps to real time.
      status = run_answering_fail(qemu, dir / "serial", dir / "console.txt");
    } else {
      // Instructions count the time, so each run is repeatable and lands in its second.
      for (const char *arg : {"-icount", "shift=3,sleep=off", "-serial"})
        qemu.push_back(arg);
      qemu.push_back("file:" + (dir / "console.txt").string());
      const Outcome guest = run(qemu);
      status = guest.status;
    }
    // The exit port ends QEMU with the status 2 * value + 1, which QEMU's own errors (1) are not.
    EXPECT_EQ(status, 3) << "QEMU did not end by itself";

    std::map<std::string, std::string> files; // "B:" before the names from the second disk
    for (const auto &[disk, drive] : {std::pair{floppy, ""}, {second, "B:"}}) {
      if (!fs::exists(disk))
        continue;
      const fs::path out = dir / (*drive ? "files-b" : "files-a");
      fs::create_directories(out);
      mtools({"mcopy", "-n", "-i", disk.string(), "::*.TXT", out.string()});
      for (const fs::directory_entry &entry : fs::directory_iterator(out))
        files[drive + entry.path().filename().string()] = read_file(entry.path());
    }
    const std::string console = read_file(dir / "console.txt");
    for (const GuestRun &run : runs) {
      std::smatch section;
      if (!std::regex_search(console, section,
                             std::regex("#" + run.name + "\r\n([^]*?)errorlevel ([0-9]+)\r\n"))) {
        ADD_FAILURE() << run.name << " did not end; the console shows:\n" << console;
        continue;
      }
      EXPECT_EQ(section[1].str(), run.console) << run.name;
      EXPECT_EQ(std::stoi(section[2].str()), run.errorlevel) << run.name;
      if (run.file.empty())
        continue;
      const auto file = files.find(run.file);
      if (file == files.end())
        ADD_FAILURE() << run.name << " left no " << run.file;
      else
        EXPECT_EQ(described(file->second), described(run.output)) << run.name;
    }
  }
};

} // namespace

// The runs of the design's moment, other moments and zones, each checked first to pick a joke of
// its own. On the console and NUL, devices, nothing is flushed and nothing reported.
std::vector<GuestRun> runs_of_moments() {
  // 1995-06-15 12:00:00 in California: the count 3,012,318,000, seed 21296, draw 4046, entry 266.
  EXPECT_EQ(pick_index(dos_seconds(summer, PACIFIC)), 266);
  const std::string pacific = joke_at(summer, "");
  EXPECT_NE(joke_at(summer, "CET-1CEST"), pacific);
  EXPECT_NE(joke_at(winter, ""), pacific);
  return {
      {"PACIFIC", summer, "", "ALLABARN > PACIFIC.TXT", "PACIFIC.TXT", pacific, "", 0},
      {"CONSOLE", summer, "", "ALLABARN", "", "", pacific, 0},
      {"NUL", summer, "", "ALLABARN > NUL", "", "", "", 0},
      {"ARGS", summer, "", "ALLABARN ONE TWO > ARGS.TXT", "ARGS.TXT", pacific, "", 0},
      {"CET", summer, "CET-1CEST", "ALLABARN > CET.TXT", "CET.TXT", joke_at(summer, "CET-1CEST"),
       "", 0},
      {"UNREAD", summer, "NOT A ZONE", "ALLABARN > UNREAD.TXT", "UNREAD.TXT", pacific, "", 0},
      // Values that end in a colon were once read past their end.
      {"COLON", summer, "PST8:", "ALLABARN > COLON.TXT", "COLON.TXT", pacific, "", 0},
      {"EASTCOLN", summer, "ABC-8:", "ALLABARN > EASTCOLN.TXT", "EASTCOLN.TXT", pacific, "", 0},
      {"WINTER", winter, "", "ALLABARN > WINTER.TXT", "WINTER.TXT", joke_at(winter, ""), "", 0},
  };
}

TEST_P(FreeDos, TellsTheJokeOfTheMoment) { check_runs(runs_of_moments()); }

TEST_P(FreeDos, TellsTheJokeOfTheMomentAsDos2) { check_runs(runs_of_moments(), {true, false}); }

// TZ as DOS users write it, all read as none before: seconds in the offset, a name alone, an
// offset after the summer-time name, a rule after it. A Swedish rule gives Swedish summer time,
// which began after the United States' in March 2024.
TEST_P(FreeDos, ReadsTzInTheFormsDosUsersWrite) {
  const LocalTime march = {2024, 3, 20, 12, 0, 0};
  const std::string pacific = joke_at(summer, ""), eastern = joke_at(summer, "EST5EDT");
  const std::string swedish = joke_at(march, "CET-1CEST,M3.5.0,M10.5.0/3");
  ASSERT_NE(eastern, pacific);
  ASSERT_NE(joke_at(summer, "GMT0"), pacific);
  ASSERT_NE(swedish, joke_at(march, "CET-1CEST"));
  ASSERT_NE(swedish, joke_at(march, ""));
  ASSERT_EQ(joke_at(summer, "EST5EDT,M4.1.0,M10.5.0"), eastern);
  check_runs({
      {"SECONDS", summer, "EST5:00:00EDT", "ALLABARN > SECONDS.TXT", "SECONDS.TXT", eastern, "", 0},
      {"UTC", summer, "UTC", "ALLABARN > UTC.TXT", "UTC.TXT", joke_at(summer, "GMT0"), "", 0},
      {"OFFSET", summer, "EST5EDT4", "ALLABARN > OFFSET.TXT", "OFFSET.TXT", eastern, "", 0},
      {"RULE", summer, "EST5EDT,M4.1.0,M10.5.0", "ALLABARN > RULE.TXT", "RULE.TXT", eastern, "", 0},
      {"SWEDISH", march, "CET-1CEST,M3.5.0,M10.5.0/3", "ALLABARN > SWEDISH.TXT", "SWEDISH.TXT",
       swedish, "", 0},
  });
}

TEST_P(FreeDos, ReportsAFullDiskAndAShortWrite) {
  const size_t filled = make_full_disk();
  const std::string message = "ALLABARN: write error: disk full\r\n";
  check_runs({
      {"FULL", summer, "", "ALLABARN > B:NEW.TXT", "B:NEW.TXT", "", message, 1},
      // Only the first 12 bytes of the frame fit.
      {"SHORT", summer, "", "ALLABARN >> B:SHORT.TXT", "B:SHORT.TXT",
       std::string(filled, '.') + "Alla barnen ", message, 1},
  });
}

// Appended to a file on a write-protected disk, the joke is taken into DOS's buffers and the
// write succeeds; DOS finds the disk refuses it only when it writes them out. Answered with Fail,
// that must end the run with the message and ERRORLEVEL 1, on DOS 2 as on later versions. Before,
// the flush came after the exit: the joke was lost and ERRORLEVEL was 0.
TEST_P(FreeDos, ReportsAWriteThatOnlyTheDiskRefuses) {
  const std::string question = "Error writing to drive B: DOS area: write-protection violation "
                               "attempted\n\r(A)bort, (I)gnore, (R)etry, (F)ail? \n\r";
  const std::string message = "ALLABARN: write error: disk write-protected\r\n";
  for (const Boot boot : {Boot{false, true}, Boot{true, true}}) {
    SCOPED_TRACE(boot.dos_2 ? "DOS 2.11" : "DOS 7.10");
    make_disk_with_jokes("old\r\n");
    check_runs({{"PROTECT", summer, "", "ALLABARN >> B:JOKES.TXT", "B:JOKES.TXT", "old\r\n",
                 question + question + message + question + question, 1}},
               boot);
    fs::remove(dir / "b.img");
    fs::remove(dir / "a.img");
  }
}

TEST_P(FreeDos, FindsTzAnywhereInTheEnvironmentAndNothingBeyondIt) {
  // What was read before: a stale TZ beyond a copy of the first 4 KiB, or TZ cut at byte 4,095.
  const std::string cet = joke_at(summer, "CET-1CEST"), est = joke_at(summer, "EST10EDT");
  ASSERT_NE(joke_at(summer, "EST5EDT"), cet);
  ASSERT_NE(joke_at(summer, "CET-1"), cet);
  ASSERT_NE(joke_at(summer, "EST1"), est);
  check_runs({
      {"PAST4K", summer, "", "LAUNCH E 5000 4900 CET-1CEST > PAST4K.TXT", "PAST4K.TXT", cet, "", 0},
      {"ACROSS", summer, "", "LAUNCH E 5000 4087 CET-1CEST > ACROSS.TXT", "ACROSS.TXT", cet, "", 0},
      {"ACROSS10", summer, "", "LAUNCH E 5000 4088 EST10EDT > ACROSS10.TXT", "ACROSS10.TXT", est,
       "", 0},
      {"AT32K", summer, "", "LAUNCH E 32000 31980 CET-1CEST > AT32K.TXT", "AT32K.TXT", cet, "", 0},
  });
}

TEST_P(FreeDos, EndsCleanlyInAMemoryBlockTooSmall) {
  const int need = memory_paragraphs(ALLABARN_COM ".map");
  // The smallest block that the image and its program segment prefix fit in.
  const int smallest = static_cast<int>((fs::file_size(ALLABARN_COM) + 256 + 15) / 16);
  ASSERT_LT(smallest, need) << "no need found in " ALLABARN_COM ".map";
  const std::string message = "ALLABARN: not enough memory\r\n", joke = joke_at(summer, "");
  const auto in_block = [](int paragraphs, const std::string &file) {
    return "LAUNCH M " + std::to_string(paragraphs) + " > " + file;
  };
  check_runs({
      {"SMALLEST", summer, "", in_block(smallest, "SMALLEST.TXT"), "SMALLEST.TXT", "", message, 1},
      {"SHORT", summer, "", in_block(need - 1, "SHORT.TXT"), "SHORT.TXT", "", message, 1},
      {"NEED", summer, "", in_block(need, "NEED.TXT"), "NEED.TXT", joke, "", 0},
      {"UNDER64K", summer, "", in_block(0xfff, "UNDER64K.TXT"), "UNDER64K.TXT", joke, "", 0},
  });
}

INSTANTIATE_TEST_SUITE_P(Cpu, FreeDos, ::testing::Values("486", "pentium"));
