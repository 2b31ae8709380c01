// The scratch folder of tests that act as another user: reachable by that
// user wherever the test program's temporary folder lies, theirs where it
// is handed over, gone afterwards.
#include "support/OtherUser.h"

#include <gtest/gtest.h>

#include <fcntl.h>

#include <fstream>
#include <functional>
#include <stdexcept>

#include "support/ScopedEnv.h"

namespace {
namespace fs = std::filesystem;

bool Under(const fs::path& P, const fs::path& Folder) {
  const auto Rel = P.lexically_relative(Folder);
  return !Rel.empty() && *Rel.begin() != "..";
}

class OtherUserScratch : public ::testing::Test {
protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "only root can act as another user";
    if (!sxtest::FindUser("nobody")) GTEST_SKIP() << "the system has no user \"nobody\"";
    ASSERT_TRUE(Outer.Ready()) << Outer.Problem();
  }
  // Stands for the machine's temporary folders: reachable by "nobody".
  sxtest::TOtherUserScratch Outer{"outer"};
};
}  // namespace

// A build under a home folder of mode 0700 puts the test program's
// temporary folder out of the other user's reach; the scratch folder then
// goes elsewhere. Otherwise it stays in the temporary folder, where a
// forgotten one shows.
TEST_F(OtherUserScratch, LiesInTheTemporaryFolderOnlyWhenTheOtherUserReachesIt) {
  struct TCase {
    fs::perms BuildMode;
    bool InTemporaryFolder;
    const char* Why;
  };
  const TCase Cases[] = {
      {fs::perms::owner_all, false, "a private home folder above the build"},
      {fs::perms::owner_all | fs::perms::others_exec, true, "a home folder others may pass through"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    const fs::path Home = Outer.Path() / "home", Tmp = Home / "clone" / "build" / "test-tmp";
    fs::create_directories(Tmp);
    fs::permissions(Home, C.BuildMode);
    sxtest::TEnvVar TmpDir("TMPDIR", Tmp.string());
    fs::path Made;
    {
      sxtest::TOtherUserScratch S("probe");
      ASSERT_TRUE(S.Ready()) << S.Problem();
      Made = S.Path();
      EXPECT_EQ(Under(Made, Tmp), C.InTemporaryFolder) << Made;
      EXPECT_TRUE(sxtest::UserCan(S.User(), {Made}, X_OK));
      EXPECT_FALSE(sxtest::UserCan(S.User(), {Made}, R_OK | W_OK)) << "others may pass, not list or write";

      // What is handed over is the user's to write in.
      const fs::path Own = Made / "own";
      fs::create_directories(Own);
      fs::permissions(Own, fs::perms::owner_all);
      EXPECT_FALSE(sxtest::UserCan(S.User(), {Own}, W_OK));
      ASSERT_TRUE(S.GiveAway(Own));
      const std::string File = (Own / "Options.ini").string();
      EXPECT_TRUE(sxtest::CheckAsUser(S.User(), [&] {
        const int Fd = ::open(File.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        return Fd >= 0 && ::close(Fd) == 0;
      }));
      EXPECT_TRUE(fs::exists(File));
    }
    EXPECT_FALSE(fs::exists(Made)) << "removed with everything in it";
    fs::permissions(Home, fs::perms::owner_all);
    fs::remove_all(Home);
  }
}

// The switch leaves root's groups behind: a file only root's group may read
// stays closed to the other user.
TEST_F(OtherUserScratch, TheOtherUserKeepsNoneOfRootsGroups) {
  const std::string File = (Outer.Path() / "group-only").string();
  std::ofstream(File) << "secret";
  ASSERT_EQ(::chown(File.c_str(), 0, 0), 0);
  fs::permissions(File, fs::perms::group_read);
  const pid_t Pid = fork();
  if (Pid == 0) {
    const gid_t RootGroup = 0;
    if (::setgroups(1, &RootGroup) != 0 || !sxtest::BecomeUser(Outer.User())) _exit(2);
    _exit(::getgroups(0, nullptr) == 0 && ::access(File.c_str(), R_OK) != 0 ? 0 : 1);
  }
  int Status = -1;
  ASSERT_EQ(waitpid(Pid, &Status, 0), Pid);
  EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << "status " << Status;
  fs::permissions(File, fs::perms::others_read);
  EXPECT_TRUE(sxtest::UserCan(Outer.User(), {File}, R_OK));
}

// As root a check runs as the other user in a child process, and whatever
// becomes of it comes back as its answer.
TEST_F(OtherUserScratch, AChecksAnswerComesBackFromTheOtherUser) {
  const uid_t Uid = Outer.User().Uid;
  struct TCase {
    std::function<std::string()> Check;
    std::string Want;
    const char* Why;
  };
  const TCase Cases[] = {
      {[&] { return ::getuid() == Uid && ::geteuid() == Uid ? "" : "still root"; }, "", "runs as the user"},
      {[] { return std::string("the file was written"); }, "the file was written", "what went wrong"},
      {[]() -> std::string { throw std::runtime_error("boom"); }, "the check raised an exception", "an exception"},
      {[]() -> std::string { _exit(7); }, "the check did not end normally", "a check that dies"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    EXPECT_EQ(Outer.Run(C.Check), C.Want);
  }
}

// Anyone but root is bound by permissions already: the check runs here, on
// files in the temporary folder, and there is nothing to hand over.
TEST(OtherUserScratchAsAnOrdinaryUser, ChecksRunInThisProcess) {
  if (geteuid() == 0) GTEST_SKIP() << "root checks as another user";
  sxtest::TOtherUserScratch S("probe");
  EXPECT_TRUE(S.Ready());
  EXPECT_FALSE(S.Switches());
  EXPECT_TRUE(S.Path().empty());
  EXPECT_TRUE(S.GiveAway("/"));
  const pid_t Here = getpid();
  EXPECT_EQ(S.Run([&] { return getpid() == Here ? "" : "in another process"; }), "");
}
