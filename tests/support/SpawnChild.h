// SpawnChild.h — a child program started from a test that runs threads of
// its own (a key reader, an X connection's watcher). A forked child of such
// a process holds a copy of every lock another thread held at the fork,
// the memory allocator's among them, and none is ever let go: a child that
// allocates before it execs may wait for ever. So everything the child
// needs (arguments, environment, folder, log, user) is made before the
// fork, and the child makes nothing but system calls until it execs.
#pragma once
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace sxtest {

struct TChildSpec {
  // The program (a full path) and its arguments.
  std::vector<std::string> Argv;
  // Variables set beside this process's own; an empty value removes one.
  std::vector<std::pair<std::string, std::string>> Env;
  // The folder it starts in; "" keeps this process's.
  std::string Dir;
  // Where its output and errors go ("" discards them), made with LogMode.
  std::string Log;
  mode_t LogMode = 0600;
  // Whether it leads a process group of its own (ended as one).
  bool OwnGroup = true;
  // An open descriptor it keeps (all others above 2 are closed); -1: none.
  int KeepFd = -1;
  // The user it runs as, with no supplementary groups, when SwitchUser.
  bool SwitchUser = false;
  uid_t Uid = 0;
  gid_t Gid = 0;
};

// Starts the child; its id, -1 when it could not be forked. A child that
// cannot set itself up or exec ends with status 126 or 127.
inline pid_t SpawnChild(const TChildSpec& Spec) {
  if (Spec.Argv.empty()) return -1;
  // A variable named twice takes its last value, as setenv in turn would.
  std::vector<std::pair<std::string, std::string>> Changes;
  for (const auto& C : Spec.Env) {
    std::erase_if(Changes, [&](const auto& Earlier) { return Earlier.first == C.first; });
    Changes.push_back(C);
  }
  std::vector<std::string> Vars;
  for (char** E = environ; E && *E; ++E) {
    const std::string V = *E;
    bool Changed = false;
    for (const auto& [Name, Value] : Changes) Changed = Changed || V.compare(0, Name.size() + 1, Name + "=") == 0;
    if (!Changed) Vars.push_back(V);
  }
  for (const auto& [Name, Value] : Changes)
    if (!Value.empty()) Vars.push_back(Name + "=" + Value);
  std::vector<char*> Envp, Argv;
  for (std::string& V : Vars) Envp.push_back(V.data());
  Envp.push_back(nullptr);
  std::vector<std::string> Args = Spec.Argv;
  for (std::string& A : Args) Argv.push_back(A.data());
  Argv.push_back(nullptr);
  const char* Log = Spec.Log.empty() ? "/dev/null" : Spec.Log.c_str();
  const int LogFlags = Spec.Log.empty() ? O_WRONLY : O_WRONLY | O_CREAT | O_TRUNC;

  const pid_t Pid = fork();
  if (Pid != 0) {
    if (Pid > 0 && Spec.OwnGroup) setpgid(Pid, Pid);
    return Pid;
  }
  // The child: system calls only, up to the exec.
  if (Spec.OwnGroup) setpgid(0, 0);
  const int In = open("/dev/null", O_RDONLY), Out = open(Log, LogFlags, Spec.LogMode);
  if (In < 0 || Out < 0) _exit(126);
  dup2(In, 0);
  dup2(Out, 1);
  dup2(Out, 2);
  for (int Fd = 3; Fd < 256; ++Fd)
    if (Fd != Spec.KeepFd) close(Fd);
  if (!Spec.Dir.empty() && chdir(Spec.Dir.c_str()) != 0) _exit(126);
  if (Spec.SwitchUser && (setgroups(0, nullptr) != 0 || setgid(Spec.Gid) != 0 || setuid(Spec.Uid) != 0)) _exit(126);
  execve(Argv[0], Argv.data(), Envp.data());
  _exit(127);
}

}  // namespace sxtest
