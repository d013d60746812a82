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

namespace {

namespace fs = std::filesystem;

Outcome mtools(const std::vector<std::string> &argv) { return run(argv, {"MTOOLS_SKIP_CHECK=1"}); }

const LocalTime summer = {1995, 6, 15, 12, 0, 0}, winter = {1995, 1, 15, 12, 0, 0};

// One run in the guest: its name (eight letters at most), the DOS local time and TZ (empty:
// none) it runs at, and the command, which redirects its own output. What it must leave: the
// bytes of file, what the console shows, and the ERRORLEVEL.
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

// A path as a value in a QEMU -drive option, in which a comma separates options unless doubled.
std::string qemu_value(const fs::path &path) {
  std::string value;
  for (const char c : path.string())
    value += c == ',' ? std::string(",,") : std::string(1, c);
  return value;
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

  // Boots a copy of the floppy, with the programs and the batch of the runs on it and the full
  // disk as B: when there is one, and checks what each run left. QUIT.COM ends the batch and
  // QEMU through the debug exit port.
  void check_runs(const std::vector<GuestRun> &runs) {
    const fs::path floppy = dir / "a.img", second = dir / "b.img";
    fs::copy_file(FREEDOS_IMAGE, floppy);
    fs::permissions(floppy, fs::perms::owner_write, fs::perm_options::add);
    std::ofstream(dir / "AUTOEXEC.BAT", std::ios::binary) << batch_of(runs);
    // mov al, 1; out f4h, al
    std::ofstream(dir / "QUIT.COM", std::ios::binary) << std::string("\xb0\x01\xe6\xf4", 4);
    const Outcome copied =
        mtools({"mcopy", "-o", "-i", floppy.string(), (dir / "AUTOEXEC.BAT").string(),
                (dir / "QUIT.COM").string(), ALLABARN_COM, LAUNCH_COM, "::"});
    ASSERT_EQ(copied.status, 0) << copied.err;

    std::vector<std::string> qemu = {
        "timeout", "60", "qemu-system-i386", "-display", "none", "-no-reboot", "-nic", "none",
        "-cpu", GetParam(),
        // Instructions count the time, so each run is repeatable and lands in its second.
        "-icount", "shift=3,sleep=off", "-rtc", "base=1995-06-15T11:00:00,clock=vm", "-drive",
        "if=floppy,index=0,format=raw,file=" + qemu_value(floppy), "-boot", "a", "-device",
        "isa-debug-exit,iobase=0xf4,iosize=0x04", "-serial",
        "file:" + (dir / "console.txt").string()};
    if (fs::exists(second)) {
      qemu.push_back("-drive");
      qemu.push_back("if=floppy,index=1,format=raw,file=" + qemu_value(second));
    }
    const Outcome guest = run(qemu);
    // The exit port ends QEMU with the status 2 * value + 1, which QEMU's own errors (1) are not.
    EXPECT_EQ(guest.status, 3) << "QEMU did not end by itself: " << guest.err;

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
      const auto file = files.find(run.file);
      if (file == files.end())
        ADD_FAILURE() << run.name << " left no " << run.file;
      else
        EXPECT_EQ(described(file->second), described(run.output)) << run.name;
    }
  }
};

} // namespace

TEST_P(FreeDos, TellsTheJokeOfTheMoment) {
  // 1995-06-15 12:00:00 in California: the count 3,012,318,000, seed 21296, draw 4046, entry 266.
  ASSERT_EQ(pick_index(dos_seconds(summer, PACIFIC)), 266);
  const std::string pacific = joke_at(summer, "");
  ASSERT_NE(joke_at(summer, "CET-1CEST"), pacific);
  ASSERT_NE(joke_at(winter, ""), pacific);
  check_runs({
      {"PACIFIC", summer, "", "ALLABARN > PACIFIC.TXT", "PACIFIC.TXT", pacific, "", 0},
      {"ARGS", summer, "", "ALLABARN ONE TWO > ARGS.TXT", "ARGS.TXT", pacific, "", 0},
      {"CET", summer, "CET-1CEST", "ALLABARN > CET.TXT", "CET.TXT", joke_at(summer, "CET-1CEST"),
       "", 0},
      {"UNREAD", summer, "NOT A ZONE", "ALLABARN > UNREAD.TXT", "UNREAD.TXT", pacific, "", 0},
      // Values that end in a colon were once read past their end.
      {"COLON", summer, "PST8:", "ALLABARN > COLON.TXT", "COLON.TXT", pacific, "", 0},
      {"EASTCOLN", summer, "ABC-8:", "ALLABARN > EASTCOLN.TXT", "EASTCOLN.TXT", pacific, "", 0},
      {"WINTER", winter, "", "ALLABARN > WINTER.TXT", "WINTER.TXT", joke_at(winter, ""), "", 0},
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
