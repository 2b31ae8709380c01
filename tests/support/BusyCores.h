// BusyCores.h — every core of the machine kept busy while the object
// lives, as a loaded desktop is: one busy loop per core and Factor, each a
// process group of its own under a time limit, ended by its id when the
// object goes.
#pragma once
#include <algorithm>
#include <csignal>
#include <string>
#include <vector>
#include <sys/wait.h>
#include <unistd.h>

namespace sxtest {

class TBusyCores {
public:
  explicit TBusyCores(int Factor = 1, int Seconds = 120) {
    const long Cores = std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
    const std::string Limit = std::to_string(Seconds);
    for (long I = 0; I < Cores * Factor; ++I) {
      const pid_t Pid = fork();
      if (Pid == 0) {
        setpgid(0, 0);
        execl("/usr/bin/timeout", "timeout", Limit.c_str(), "/bin/sh", "-c", "while :; do :; done",
              static_cast<char*>(nullptr));
        _exit(127);
      }
      if (Pid > 0) {
        setpgid(Pid, Pid);
        FPids.push_back(Pid);
      }
    }
  }
  ~TBusyCores() {
    for (pid_t P : FPids) kill(-P, SIGKILL);
    for (pid_t P : FPids) waitpid(P, nullptr, 0);
  }
  TBusyCores(const TBusyCores&) = delete;
  TBusyCores& operator=(const TBusyCores&) = delete;

private:
  std::vector<pid_t> FPids;
};

}  // namespace sxtest
