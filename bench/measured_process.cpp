/*
 * Runs a command with standard input from /dev/null and standard output and error written to
 * truncated files, waits for it, and reports wall time, CPU time, peak resident set and exit code.
 * CStrings turns Qt string lists into the NUL-terminated arrays posix_spawnp takes. Seconds
 * converts the timevals that wait4 fills in.
 */
#include "measured_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <vector>

namespace {

// NUL-terminated copies of the texts and the pointer array execve wants.
class CStrings {
 public:
  explicit CStrings(const QStringList& texts) {
    for (const QString& text : texts) bytes_.push_back(text.toLocal8Bit());
    // Pointers are taken in a second pass, after bytes_ has stopped growing, so each one points
    // into its final element.
    for (QByteArray& b : bytes_) pointers_.push_back(b.data());
    // The trailing null ends the array, as argv and envp require.
    pointers_.push_back(nullptr);
  }
  char** Get() { return pointers_.data(); }

 private:
  std::vector<QByteArray> bytes_;
  std::vector<char*> pointers_;
};

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

}  // namespace

ProcessCost RunMeasured(const QStringList& command, const QStringList& environment, const QString& outFile,
                        const QString& errFile) {
  ProcessCost cost;
  CStrings argv(command);
  CStrings envp(environment);
  const QByteArray out = outFile.toLocal8Bit(), err = errFile.toLocal8Bit();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, err.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The program is looked up in this process's PATH; the child gets only its own environment.
  pid_t pid = 0;
  const auto start = std::chrono::steady_clock::now();
  const int spawned = posix_spawnp(&pid, argv.Get()[0], &actions, nullptr, argv.Get(), envp.Get());
  posix_spawn_file_actions_destroy(&actions);
  // A failed spawn returns the defaults: exit code -1 and zero times.
  if (spawned != 0) return cost;
  int status = 0;
  rusage usage{};
  // Waiting is retried after a signal interrupts it; any other error gives up with the defaults.
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) return cost;
  }
  cost.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  cost.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  cost.peakRssKb = usage.ru_maxrss;
  // A child killed by a signal also reports -1.
  cost.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return cost;
}
