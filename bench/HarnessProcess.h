// HarnessProcess.h — runs the conversion harness as its own process, the
// way a user's shell would, and reads what it cost: CPU seconds (user and
// system), peak resident megabytes and exit status. Its stdout (the files
// it names) is dropped; its stderr (a warning naming a picture left out)
// shows above the benchmark's line.
#pragma once

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

struct THarnessCost {
  double CpuSeconds = 0;
  double PeakMB = 0;
  int Status = -1;
};

inline double Seconds(const timeval& T) { return double(T.tv_sec) + double(T.tv_usec) / 1e6; }

inline THarnessCost RunHarnessProcess(const std::vector<std::string>& Args) {
  std::vector<char*> Argv;
  for (const std::string& A : Args) Argv.push_back(const_cast<char*>(A.c_str()));
  Argv.push_back(nullptr);
  THarnessCost Cost;
  const pid_t Pid = fork();
  if (Pid == 0) {
    if (!freopen("/dev/null", "w", stdout)) _exit(127);
    execvp(Argv[0], Argv.data());
    _exit(127);
  }
  if (Pid < 0) return Cost;
  int Status = 0;
  rusage Use{};
  if (wait4(Pid, &Status, 0, &Use) != Pid) return Cost;
  Cost.CpuSeconds = Seconds(Use.ru_utime) + Seconds(Use.ru_stime);
  Cost.PeakMB = double(Use.ru_maxrss) / 1024.0;
  Cost.Status = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
  return Cost;
}

// The harness this build made, or SX_HARNESS when set (another build's, to
// measure before and after in one run).
inline std::string HarnessPath(const char* Built) {
  const char* Other = std::getenv("SX_HARNESS");
  return Other && *Other ? Other : Built;
}

// Runs the harness with Args once per iteration, each iteration timed by
// its CPU seconds; sets the counters cpu_s and peak_MB, and fails the run
// unless the harness ends with status 0.
inline void MeasureHarness(benchmark::State& State, const std::vector<std::string>& Args) {
  THarnessCost Last;
  double Cpu = 0;
  for (auto _ : State) {
    Last = RunHarnessProcess(Args);
    Cpu += Last.CpuSeconds;
    State.SetIterationTime(Last.CpuSeconds);
  }
  State.counters["cpu_s"] = Cpu / double(State.iterations());
  State.counters["peak_MB"] = Last.PeakMB;
  if (Last.Status != 0) State.SkipWithError("the harness did not end with status 0");
}

}  // namespace bench
