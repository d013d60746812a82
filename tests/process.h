// Runs a command as a user would and collects what it leaves behind.
#pragma once

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

struct Outcome {
  int status = -1; // exit status, or -1 when the process did not exit normally
  std::string out;
  std::string err;
};

// A folder of the test's own in TMPDIR (or /tmp), made with mkdtemp so that no other user can
// have put anything there first, and removed with all it holds.
struct PrivateDir {
  std::filesystem::path path;
  PrivateDir() {
    const char *tmpdir = std::getenv("TMPDIR");
    std::string name = std::string(tmpdir && *tmpdir ? tmpdir : "/tmp") + "/alla-barnen-XXXXXX";
    if (!mkdtemp(name.data()))
      std::abort();
    path = name;
  }
  ~PrivateDir() { std::filesystem::remove_all(path); }
  PrivateDir(const PrivateDir &) = delete;
  PrivateDir &operator=(const PrivateDir &) = delete;
};

// In a forked child: becomes argv, found on PATH, or ends with status 127 when it cannot.
[[noreturn]] inline void exec(const std::vector<std::string> &argv) {
  std::vector<char *> args;
  for (const std::string &arg : argv)
    args.push_back(const_cast<char *>(arg.c_str()));
  args.push_back(nullptr);
  execvp(args[0], args.data());
  _exit(127);
}

enum class Stdout { Pipe, Closed, DevFull };

// Runs argv with env added to the environment. Standard input is /dev/null.
inline Outcome run(const std::vector<std::string> &argv, const std::vector<std::string> &env = {},
                   Stdout stdout_mode = Stdout::Pipe) {
  int out[2], err[2];
  if (pipe(out) != 0 || pipe(err) != 0)
    std::abort();
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_RDONLY);
    dup2(null, 0);
    if (stdout_mode == Stdout::Pipe)
      dup2(out[1], 1);
    else if (stdout_mode == Stdout::DevFull)
      dup2(open("/dev/full", O_WRONLY), 1);
    else
      close(1);
    dup2(err[1], 2);
    for (int fd : {out[0], out[1], err[0], err[1], null})
      if (fd > 2)
        close(fd);
    for (const std::string &assignment : env)
      putenv(const_cast<char *>(assignment.c_str()));
    exec(argv);
  }
  close(out[1]);
  close(err[1]);
  Outcome result;
  pollfd fds[] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string *sinks[] = {&result.out, &result.err};
  for (int open_fds = 2; open_fds > 0;) {
    poll(fds, 2, -1);
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !fds[i].revents)
        continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open_fds;
      }
    }
  }
  int wstatus = 0;
  waitpid(pid, &wstatus, 0);
  if (WIFEXITED(wstatus))
    result.status = WEXITSTATUS(wstatus);
  return result;
}

#ifdef LIBFAKETIME
// Runs argv as run() does, its clock pinned at moment by libfaketime preloaded directly. The
// faketime wrapper is not used: it refuses to start when a shared-memory file that an earlier,
// killed wrapper left behind happens to bear its process id.
inline Outcome run_at(const std::string &moment, const std::vector<std::string> &argv,
                      std::vector<std::string> env = {}, Stdout stdout_mode = Stdout::Pipe) {
  env.push_back("LD_PRELOAD=" LIBFAKETIME);
  env.push_back("FAKETIME=" + moment);
  return run(argv, env, stdout_mode);
}
#endif
