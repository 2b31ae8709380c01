#include "HarnessTidy.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <chrono>
#include <cstring>
#include <thread>
#include "export/HtmlTidy.h"
#include "export/HtmlTidyPieces.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"

extern char** environ;

namespace {

// A started child: polled with WNOHANG, ended and reaped if still running
// when this goes out of scope.
class TChild {
public:
  explicit TChild(const std::vector<std::string>& Args) {
    std::vector<char*> Argv;
    for (const std::string& A : Args) Argv.push_back(const_cast<char*>(A.c_str()));
    Argv.push_back(nullptr);
    // Hidden: no input, and its console output goes nowhere.
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&Actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&Actions, 2, "/dev/null", O_WRONLY, 0);
    const int Rc = posix_spawn(&FPid, Argv[0], &Actions, nullptr, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    if (Rc != 0) {
      FPid = -1;
      throw Exception("the tidier " + Args[0] + " cannot be started: " + std::strerror(Rc));
    }
  }
  TChild(const TChild&) = delete;
  TChild& operator=(const TChild&) = delete;
  ~TChild() {
    if (FPid <= 0) return;
    kill(FPid, SIGKILL);
    while (waitpid(FPid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }
  // True once the child has ended (and is reaped).
  bool Ended() {
    if (FPid <= 0) return true;
    int Status = 0;
    const pid_t R = waitpid(FPid, &Status, WNOHANG);
    if (R == FPid && WIFEXITED(Status)) FExitCode = WEXITSTATUS(Status);
    if (R == FPid || (R < 0 && errno != EINTR)) FPid = -1;
    return FPid <= 0;
  }
  // Waits up to Milliseconds for the child's end; true once it has ended.
  // Wakes the moment it ends, so the road's time is the tidier's own.
  bool WaitEnd(int Milliseconds) {
    if (Ended()) return true;
    // Through syscall: this C library's header declares it without C linkage.
    const int Fd = int(syscall(SYS_pidfd_open, FPid, 0));
    if (Fd >= 0) {
      pollfd P{Fd, POLLIN, 0};
      while (poll(&P, 1, Milliseconds) < 0 && errno == EINTR) {
      }
      close(Fd);
    } else {
      // A kernel without process descriptors: a short nap instead.
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min(Milliseconds, 10)));
    }
    return Ended();
  }

  // The exit status once Ended; -1 when the child did not exit by itself.
  int ExitCode() const { return FExitCode; }

private:
  pid_t FPid = -1;
  int FExitCode = -1;
};

}  // namespace

std::string FindSystemTidy() {
  const char* Path = std::getenv("PATH");
  const std::string Dirs = Path && *Path ? Path : "/usr/bin:/bin";
  size_t Start = 0;
  while (Start <= Dirs.size()) {
    size_t End = Dirs.find(':', Start);
    if (End == std::string::npos) End = Dirs.size();
    const std::string Dir = Dirs.substr(Start, End - Start);
    const std::string Candidate = (Dir.empty() ? "." : Dir) + "/tidy";
    if (access(Candidate.c_str(), X_OK) == 0) return Candidate;
    Start = End + 1;
  }
  return "";
}

void RunTidier(const std::string& DataDir, double LimitSeconds) {
  const std::string ErrFile = DataDir + "err.txt";
  DeleteFile(ErrFile);
  // Each run of the tidier (one, or one per batch of a large page's
  // pieces) has the limit. The road waits for the error file. The tidier
  // opens it before it rewrites the page, so the file alone does not mean
  // the page is complete: the harness waits for the tidier's end, then for
  // the file, and a tidier that ends without one fails instead of hanging a
  // test.
  auto Run = [&](const std::string& CommandLine) -> DWORD {
    TChild Child(SplitCommandLine(CommandLine));
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(LimitSeconds);
    for (;;) {
      const auto Left =
          std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now());
      if (Child.WaitEnd(int(std::clamp<long long>(Left.count(), 0, 1000)))) break;
      if (std::chrono::steady_clock::now() > Deadline) {
        if (FileExists(ErrFile)) throw Exception("the tidier did not end within its time limit: " + CommandLine);
        throw Exception("the tidier wrote no " + ErrFile + " within its time limit: " + CommandLine);
      }
    }
    return DWORD(Child.ExitCode());
  };
  TidyPage(DataDir, DataDir + "tdy.html", DataDir, Run);
  if (!FileExists(ErrFile))
    throw Exception("the tidier ended without writing " + ErrFile + ": " + TidyCommandLine(DataDir, {DataDir + "tdy.html"}));
  DeleteFile(ErrFile);
}
