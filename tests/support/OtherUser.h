// OtherUser.h — for tests that act as another user (as root, the user
// "nobody", whom file permissions bind): the switch itself, checks made as
// that user, and a scratch folder that user can reach wherever the clone
// lies.
//
// The build folder (and so a test program's TMPDIR) may lie under a folder
// only its owner may enter, as a home folder of mode 0700 does; the other
// user cannot reach anything there. The scratch folder is therefore made
// where that user can reach it, checked as that user before a test
// switches, and removed with everything in it afterwards. A test that
// cannot have one skips with the reason (Problem()), so the machine's layout
// never fails it.
#pragma once
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace sxtest {

struct TOtherUser {
  std::string Name;
  uid_t Uid = 0;
  gid_t Gid = 0;
};

// The account Name, as the system knows it; nullopt when it has none.
inline std::optional<TOtherUser> FindUser(const std::string& Name) {
  std::vector<char> Buf(16384);
  passwd Entry{};
  passwd* Found = nullptr;
  if (getpwnam_r(Name.c_str(), &Entry, Buf.data(), Buf.size(), &Found) != 0 || !Found) return std::nullopt;
  return TOtherUser{Name, Found->pw_uid, Found->pw_gid};
}

// Makes this process User for good: no supplementary groups (root's own
// would otherwise go along), then its group, then its id. For a child
// process only, about to check, exec or _exit; false when refused.
inline bool BecomeUser(const TOtherUser& User) {
  return ::setgroups(0, nullptr) == 0 && ::setgid(User.Gid) == 0 && ::setuid(User.Uid) == 0;
}

// Runs Check in a child process that has become User; its answer, false
// when the switch was refused. Check runs after fork: keep it to plain
// system calls (access, open, stat).
inline bool CheckAsUser(const TOtherUser& User, const std::function<bool()>& Check) {
  const pid_t Pid = ::fork();
  if (Pid < 0) return false;
  if (Pid == 0) _exit(BecomeUser(User) && Check() ? 0 : 1);
  int Status = 0;
  while (::waitpid(Pid, &Status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
}

// Whether User may use each of Paths with access(2)'s Mode (R_OK, W_OK,
// X_OK), checked as that user: folder modes, owners and ACLs all count.
inline bool UserCan(const TOtherUser& User, std::initializer_list<std::filesystem::path> Paths, int Mode) {
  std::vector<std::string> Names;
  for (const auto& P : Paths) Names.push_back(P.string());
  return CheckAsUser(User, [&] {
    for (const auto& N : Names) {
      if (::access(N.c_str(), Mode) != 0) return false;
    }
    return true;
  });
}

// The user of a check that needs file permissions to bind: run as anyone
// but root, that is us, and the check runs in this process on files in the
// temporary folder; as root (whom permissions do not bind) it is UserName,
// "nobody" by default, and the check runs in a child process that has
// become that user, on files in a scratch folder that user can reach.
//
// The folder (mode 0711, owned by root) lies in the first of the test
// program's temporary folder, /var/tmp and /tmp whose path the other user
// can traverse. What that user must read goes in with read permission for
// others; what must be theirs is handed over with GiveAway.
class TOtherUserScratch {
public:
  explicit TOtherUserScratch(const std::string& Tag, const std::string& UserName = "nobody") {
    if (::geteuid() != 0) return;
    FSwitches = true;
    const auto User = FindUser(UserName);
    if (!User) {
      FProblem = "the system has no user \"" + UserName + "\" to act as";
      return;
    }
    FUser = *User;
    std::string Tried;
    std::error_code Ec;
    const auto Tmp = std::filesystem::temp_directory_path(Ec);
    std::vector<std::filesystem::path> Bases;
    if (!Ec) Bases.push_back(Tmp);
    Bases.insert(Bases.end(), {"/var/tmp", "/tmp"});
    for (const auto& Base : Bases) {
      std::string Template = (Base / ("sx-" + Tag + "-XXXXXX")).string();
      if (!::mkdtemp(Template.data())) continue;
      if (::chmod(Template.c_str(), 0711) == 0 && UserCan(FUser, {Template}, X_OK)) {
        FPath = Template;
        return;
      }
      std::filesystem::remove_all(Template, Ec);
      Tried += (Tried.empty() ? "" : ", ") + Base.string();
    }
    FProblem = "no folder that \"" + UserName + "\" can reach for its files (tried " + Tried + ")";
  }
  ~TOtherUserScratch() {
    if (FPath.empty()) return;
    std::error_code Ec;
    std::filesystem::remove_all(FPath, Ec);
  }
  TOtherUserScratch(const TOtherUserScratch&) = delete;
  TOtherUserScratch& operator=(const TOtherUserScratch&) = delete;

  // Whether checks run as another user (we are root).
  bool Switches() const { return FSwitches; }
  // False only when switching, and the user or their folder could not be
  // had; Problem() says why, a test's reason to skip.
  bool Ready() const { return FProblem.empty(); }
  const std::string& Problem() const { return FProblem; }
  const TOtherUser& User() const { return FUser; }
  // Where the test's files go: the scratch folder when switching, else
  // empty (the temporary folder; see TScratchDir's Under).
  const std::filesystem::path& Path() const { return FPath; }

  // Hands the file or folder P over to the user; nothing to do when that
  // is us already.
  bool GiveAway(const std::filesystem::path& P) const {
    return !FSwitches || ::chown(P.c_str(), FUser.Uid, FUser.Gid) == 0;
  }
  // Runs Check as the user and returns its answer: what it found wrong, ""
  // when all held. Switching, a refused switch, an exception or a crash in
  // the child is an answer too.
  std::string Run(const std::function<std::string()>& Check) const {
    if (!FSwitches) return Check();
    if (!Ready()) return FProblem;
    int Fds[2];
    if (::pipe(Fds) != 0) return "no pipe to the check";
    const pid_t Pid = ::fork();
    if (Pid == 0) {
      ::close(Fds[0]);
      std::string Wrong;
      try {
        Wrong = BecomeUser(FUser) ? Check() : "could not become \"" + FUser.Name + "\"";
      } catch (...) {
        Wrong = "the check raised an exception";
      }
      for (std::size_t Done = 0; Done < Wrong.size();) {
        const ssize_t N = ::write(Fds[1], Wrong.data() + Done, Wrong.size() - Done);
        if (N <= 0) break;
        Done += std::size_t(N);
      }
      _exit(0);
    }
    ::close(Fds[1]);
    if (Pid < 0) {
      ::close(Fds[0]);
      return "could not start the check";
    }
    std::string Answer;
    char Buf[512];
    for (ssize_t N; (N = ::read(Fds[0], Buf, sizeof Buf)) != 0;) {
      if (N > 0) Answer.append(Buf, std::size_t(N));
      else if (errno != EINTR) break;
    }
    ::close(Fds[0]);
    int Status = 0;
    while (::waitpid(Pid, &Status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0) Answer += "the check did not end normally";
    return Answer;
  }

private:
  TOtherUser FUser;
  std::filesystem::path FPath;
  std::string FProblem;
  bool FSwitches = false;
};

}  // namespace sxtest
