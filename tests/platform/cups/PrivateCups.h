// PrivateCups.h — a CUPS scheduler of the test program's own: cupsd on a
// free loopback port with every file in a temporary folder (never the
// machine's cupsd or /etc/cups), a backend of the test's own that keeps
// each job and its options, and the client side pointed at it. Without a
// cupsd that starts, Ready() is false and Why() says why.
//
// Facts of Debian 12's CUPS this set-up follows: FileDevice belongs in
// cups-files.conf; cupsd refuses "User root"; lpadmin answers
// "Unauthorized" unless the default policy's limits ask no
// authentication; a backend in a private ServerBin/backend (mode 0700, so
// it runs as root) receives each job and its options, the other ServerBin
// folders being links to /usr/lib/cups.
#pragma once
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cups/cups.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/ScratchDir.h"
#include "tests/support/TestFiles.h"

extern char** environ;

namespace sxtest {

namespace cupsfs = std::filesystem;

inline int FreePort() {
  const int S = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in A{};
  A.sin_family = AF_INET;
  A.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(S, reinterpret_cast<sockaddr*>(&A), sizeof(A));
  socklen_t L = sizeof(A);
  getsockname(S, reinterpret_cast<sockaddr*>(&A), &L);
  close(S);
  return ntohs(A.sin_port);
}

inline void WriteFile(const cupsfs::path& P, const std::string& Text) { std::ofstream(P) << Text; }

// One private scheduler for the whole program.
class TPrivateCups {
public:
  TPrivateCups() : FDir("cups") {
    const cupsfs::path T = FDir.Path();
    // The scheduler works as lp: it must reach its folders.
    cupsfs::permissions(T, cupsfs::perms::all);
    for (const char* D : {"etc", "etc/ppd", "spool", "spool/tmp", "cache", "run", "log", "lib", "lib/backend", "out"})
      cupsfs::create_directories(T / D);
    cupsfs::permissions(T / "out", cupsfs::perms::all);
    for (const char* D : {"daemon", "notifier", "filter", "cgi-bin", "driver", "monitor"})
      if (cupsfs::exists(cupsfs::path("/usr/lib/cups") / D)) cupsfs::create_directory_symlink(cupsfs::path("/usr/lib/cups") / D, T / "lib" / D);
    // The backend: lists one device, and writes each job with its options.
    const cupsfs::path Backend = T / "lib/backend/sxtest";
    WriteFile(Backend, "#!/bin/sh\n"
                       "if [ $# -eq 0 ]; then echo 'direct sxtest \"Unknown\" \"Sourcelux test sink\"'; exit 0; fi\n"
                       "out=" + ShellQuote((T / "out").string()) + "\n"
                       "if [ -n \"$6\" ]; then cat \"$6\" > \"$out/job-$1.part\"; else cat > \"$out/job-$1.part\"; fi\n"
                       "printf '%s\\n%s\\n%s\\n' \"$3\" \"$4\" \"$5\" > \"$out/job-$1.options\"\n"
                       "mv \"$out/job-$1.part\" \"$out/job-$1.pdf\"\n"
                       "exit 0\n");
    cupsfs::permissions(Backend, cupsfs::perms::owner_all, cupsfs::perm_options::replace);
    FPort = FreePort();
    WriteFile(T / "etc/cupsd.conf", "Listen 127.0.0.1:" + std::to_string(FPort) +
                                        "\nLogLevel warn\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                                        "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                        "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                                        "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
    WriteFile(T / "etc/cups-files.conf", "User lp\nGroup lp\nFileDevice Yes\nServerRoot " + (T / "etc").string() +
                                             "\nServerBin " + (T / "lib").string() + "\nRequestRoot " +
                                             (T / "spool").string() + "\nCacheDir " + (T / "cache").string() +
                                             "\nStateDir " + (T / "run").string() + "\nTempDir " +
                                             (T / "spool/tmp").string() + "\nErrorLog " + (T / "log/error_log").string() +
                                             "\nAccessLog " + (T / "log/access_log").string() + "\nPageLog " +
                                             (T / "log/page_log").string() + "\n");
    const std::string Conf = (T / "etc/cupsd.conf").string(), Files = (T / "etc/cups-files.conf").string();
    std::vector<std::string> Args{"/usr/sbin/cupsd", "-f", "-c", Conf, "-s", Files};
    std::vector<char*> Argv;
    for (std::string& A : Args) Argv.push_back(A.data());
    Argv.push_back(nullptr);
    if (access("/usr/sbin/cupsd", X_OK) != 0) {
      FWhy = "no /usr/sbin/cupsd (Debian cups-daemon)";
      return;
    }
    if (posix_spawn(&FPid, Argv[0], nullptr, nullptr, Argv.data(), environ) != 0) {
      FPid = 0;
      FWhy = "cupsd could not be started";
      return;
    }
    FServer = "127.0.0.1:" + std::to_string(FPort);
    setenv("CUPS_SERVER", FServer.c_str(), 1);
    // The client side reads no configuration of the machine's or the user's
    // either (client.conf, lpoptions): both places are empty folders here.
    cupsfs::create_directories(T / "client");
    Keep("CUPS_SERVERROOT", (T / "client").string());
    Keep("HOME", T.string());
    cupsSetServer(nullptr);
    const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < End) {
      int Status = 0;
      if (waitpid(FPid, &Status, WNOHANG) == FPid) {
        FPid = 0;
        FWhy = "cupsd ended at start: " + sxtest::ReadFile(T / "log/error_log");
        return;
      }
      if (http_t* H = httpConnect2("127.0.0.1", FPort, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1, 500, nullptr)) {
        httpClose(H);
        FReady = true;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    FWhy = "cupsd did not answer within 15 seconds: " + sxtest::ReadFile(T / "log/error_log");
  }
  ~TPrivateCups() {
    if (FPid > 0) {
      kill(FPid, SIGTERM);
      int Status = 0;
      for (int I = 0; I < 100 && waitpid(FPid, &Status, WNOHANG) == 0; ++I)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      if (waitpid(FPid, &Status, WNOHANG) == 0) {
        kill(FPid, SIGKILL);
        waitpid(FPid, &Status, 0);
      }
    }
    unsetenv("CUPS_SERVER");
    for (const auto& [Name, Value] : FSaved) {
      if (Value) setenv(Name.c_str(), Value->c_str(), 1);
      else unsetenv(Name.c_str());
    }
    cupsSetServer(nullptr);
  }

  bool Ready() const { return FReady; }
  const std::string& Why() const { return FWhy; }
  const std::string& Server() const { return FServer; }
  cupsfs::path Out() const { return FDir.Path() / "out"; }
  // A client tool of the scheduler, bounded in time; its status. The
  // administration tools (lpadmin, cupsdisable) live in /usr/sbin, which an
  // ordinary user's PATH leaves out.
  int Admin(const std::string& Cmd, std::string* Output = nullptr) {
    int Status = -1;
    const std::string O =
        RunCommand("PATH=/usr/sbin:/sbin:$PATH CUPS_SERVER=" + FServer + " " + Cmd + " 2>&1", &Status, 30);
    if (Output) *Output = O;
    return Status;
  }

  // Adds a queue on the test's backend.
  int AddQueue(const std::string& Name, const std::string& Ppd, const std::string& Uri = "sxtest:/sink") {
    return Admin("lpadmin -p " + Name + " -E -v " + ShellQuote(Uri) + " -P " + ShellQuote(Ppd));
  }
  cupsfs::path Folder() const { return FDir.Path(); }

private:
  // Sets an environment variable until the scheduler stops.
  void Keep(const std::string& Name, const std::string& Value) {
    const char* Old = std::getenv(Name.c_str());
    FSaved.emplace_back(Name, Old ? std::optional<std::string>(Old) : std::nullopt);
    setenv(Name.c_str(), Value.c_str(), 1);
  }
  std::vector<std::pair<std::string, std::optional<std::string>>> FSaved;
  sxtest::TScratchDir FDir;
  pid_t FPid = 0;
  int FPort = 0;
  bool FReady = false;
  std::string FWhy, FServer;
};

// Started by the first test of the suite, stopped after its last.
inline std::unique_ptr<TPrivateCups>& CupsHolder() {
  static std::unique_ptr<TPrivateCups> C;
  return C;
}

inline TPrivateCups& Cups() {
  if (!CupsHolder()) CupsHolder() = std::make_unique<TPrivateCups>();
  return *CupsHolder();
}

}  // namespace sxtest
