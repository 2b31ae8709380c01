// Where the program writes: a portable copy (its data folder writable)
// keeps everything in its data folder; an install that is not the user's
// keeps its files as read-only defaults and writes the user's own changes
// and working files under $XDG_CONFIG_HOME/sourcelux.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "AppTestSupport.h"
#include "app/AppSettings.h"
#include "app/ExportSteps.h"
#include "app/public_unit.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Strings.h"
#include "support/OtherUser.h"
#include "support/ScopedEnv.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

namespace {
namespace fs = std::filesystem;

void WriteText(const fs::path& P, const std::string& Text) {
  fs::create_directories(P.parent_path());
  FILE* F = std::fopen(P.c_str(), "wb");
  std::fwrite(Text.data(), 1, Text.size(), F);
  std::fclose(F);
}

// The user of the checks below does not own the install: as root, whom its
// permissions would not bind, they run as "nobody", and the install and the
// user's own folder lie where that user can reach them; otherwise the
// install is made read-only for us.
class WorkingFolder : public ::testing::Test {
protected:
  void SetUp() override {
    WriteText(Dir.Data("Options.ini"), "[General]\nPDF Page Width=700\nDefault Config=house\n");
    WriteText(Dir.Data("HotKeys.ini"), "[HotKeys]\nConvertToPDF=Ctrl+P\n");
  }
  void TearDown() override {
    fs::permissions(Dir.Data(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(Dir.Root(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
  }
  // The install as a package leaves it: everyone reads it, nobody but its
  // owner could write it, whatever the umask of whoever runs the tests.
  void MakeInstallReadOnly() {
    const auto Readable = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    for (const char* Name : {"Options.ini", "HotKeys.ini"}) fs::permissions(Dir.Data(Name), Readable);
    const auto ReadOnly = Readable | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    fs::permissions(Dir.Data(), ReadOnly);
    fs::permissions(Dir.Root(), ReadOnly);
  }
  sxtest::TOtherUserScratch User{"working-folder"};
  sxtest::TAppDirScope Dir{"install", User.Path()};
  sxtest::TScratchDir Config{"user-config", User.Path()};
  sxtest::TEnvVar ConfigVar{"XDG_CONFIG_HOME", Config.Path().string()};
};

// What a user of a shared install does, as text naming each thing that went
// wrong ("" when all is well).
std::string UseTheInstall(const std::string& Data, const std::string& Own) {
  std::ostringstream Wrong;
  auto Check = [&](bool Ok, const char* What) {
    if (!Ok) Wrong << What << "\n";
  };
  try {
    Check(WorkDir() == Own, "the working folder is the user's");
    TGeneralOptions O = ReadGeneralOptions();
    Check(O.PdfPageWidth == 700, "the install's settings are the defaults");
    Check(ReadConvertShortCutText("ConvertToPDF") == "Ctrl+P", "the install's shortcuts are the defaults");
    O.PdfPageHeight = 900;
    WriteGeneralOptions(O);
    Check(ReadGeneralOptions().PdfPageHeight == 900, "a changed option reads back");
    Check(ReadDefaultConfig() == "house", "keys the writer does not write stay");
    Check(fs::exists(Own + "Options.ini"), "the change is in the user's folder");
    Check(sxtest::ReadFile(Data + "Options.ini").find("900") == std::string::npos, "the install is untouched");
    TStringList List;
    List.Add("mine");
    WriteConfigList(List);
    Check(fs::exists(Own + "config/rtf/config-files.txt"), "the configuration list is the user's");
    const AnsiString Rtf = PrepareIntermediateRtf();
    Check(Rtf == Own + "Printer/print.rtf", "the intermediate file is in the user's folder");
  } catch (const Exception& E) {
    Wrong << "raised: " << E.Message() << "\n";
  }
  return Wrong.str();
}
}  // namespace

TEST_F(WorkingFolder, APortableCopyWritesIntoItsDataFolder) {
  EXPECT_EQ(WorkDir(), Dir.Data());
  TGeneralOptions O = ReadGeneralOptions();
  O.PdfPageHeight = 900;
  WriteGeneralOptions(O);
  EXPECT_NE(sxtest::ReadFile(Dir.Data("Options.ini")).find("900"), std::string::npos);
  EXPECT_FALSE(fs::exists(Config.Path() / "sourcelux"));
}

TEST_F(WorkingFolder, ASharedInstallKeepsTheUsersFilesInTheirOwnFolder) {
  if (!User.Ready()) GTEST_SKIP() << User.Problem();
  MakeInstallReadOnly();
  ASSERT_TRUE(User.GiveAway(Config.Path()));
  if (User.Switches()) {
    ASSERT_TRUE(sxtest::UserCan(User.User(), {Dir.Data("Options.ini"), Dir.Data("HotKeys.ini")}, R_OK))
        << "the install is readable by others";
    ASSERT_TRUE(sxtest::UserCan(User.User(), {Config.Path()}, W_OK)) << "the user's folder is theirs";
  }
  const std::string Own = (Config.Path() / "sourcelux").string() + "/";
  EXPECT_EQ(User.Run([&] { return UseTheInstall(Dir.Data(), Own); }), "");
}
