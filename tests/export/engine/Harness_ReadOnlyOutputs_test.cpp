// An output name the user may not write, on every format's road: the
// conversion is refused with the file named, whether the name is the file
// or a link to it, and the file keeps its bytes and its mode; a file the
// user may write, and a new one, are written as ever. Root may write any
// file, so as root the harness runs as another user.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include "export/HarnessRun.h"
#include "support/OtherUser.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

namespace {

namespace fs = std::filesystem;

using sxtest::ReadFile;

// What the user had in the file before the conversion.
const std::string Kept = "the user's own bytes, which no conversion may replace";

// The file's permission bits; -1 when it cannot be seen.
int ModeOf(const std::string& Name) {
  struct stat St;
  return ::stat(Name.c_str(), &St) == 0 ? int(St.st_mode & 07777) : -1;
}

bool IsLink(const std::string& Name) {
  struct stat St;
  return ::lstat(Name.c_str(), &St) == 0 && S_ISLNK(St.st_mode);
}

// Runs the harness on In to Out, whose road writes the file Name (the
// first page's file on the picture roads): an existing file of Kept's bytes
// of mode Mode, or a link to one, Target. What it did wrong, "" when the
// answer was Want: refused with the message naming Name, or written.
enum class TWant { Refused, Written };
std::string ConvertOver(const std::string& In, const std::string& Format, const std::string& Out,
                        const std::string& Name, const std::string& Target, int Mode, TWant Want) {
  const auto R = sxtest::RunConvertHarness(In, Format, Out, sxtest::THarnessInput::Editor, 120);
  std::string Wrong;
  const std::string Refusal = "Cannot open file \"" + Name + "\". Access is denied";
  if (Want == TWant::Refused) {
    if (R.Status != 1 || R.Error.find(Refusal) == std::string::npos)
      Wrong += "not refused with \"" + Refusal + "\" (status " + std::to_string(R.Status) + ": " + R.Error + "); ";
    if (ReadFile(Target) != Kept) Wrong += "its bytes changed; ";
  } else {
    if (R.Status != 0) Wrong += "not written (status " + std::to_string(R.Status) + ": " + R.Error + "); ";
    if (ReadFile(Target) == Kept) Wrong += "its bytes stayed; ";
  }
  if (ModeOf(Target) != Mode) Wrong += "its mode became " + std::to_string(ModeOf(Target)) + "; ";
  if (Name != Target && !IsLink(Name)) Wrong += "the link is gone; ";
  return Wrong;
}

}  // namespace

TEST(HarnessReadOnlyOutputs, EveryRoadRefusesAFileTheUserMayNotWriteAndKeepsIt) {
  sxtest::TOtherUserScratch User("readonly-outputs");
  if (!User.Ready()) GTEST_SKIP() << User.Problem();
  if (User.Switches() && !(sxtest::UserCan(User.User(), {SX_CONVERT_HARNESS}, X_OK) &&
                            sxtest::UserCan(User.User(), {fs::path(SX_SOURCE_DIR) / "data/tdy_config.txt"}, R_OK)))
    GTEST_SKIP() << "the harness lies where \"" << User.User().Name << "\" cannot reach it";
  sxtest::TScratchDir Dir("readonly-outputs", User.Path());
  const fs::path Tmp = Dir.Path() / "tmp";
  fs::create_directories(Tmp);
  ASSERT_TRUE(User.GiveAway(Dir.Path()) && User.GiveAway(Tmp));
  const std::string In = Dir / "in.txt";
  std::ofstream(In, std::ios::binary) << "a line to convert\r\n";
  ASSERT_EQ(::chmod(In.c_str(), 0644), 0);

  const char* const Formats[] = {"html", "rtf", "pdf", "xls", "wk1", "wb1", "bmp", "png", "jpg", "svg"};
  for (const char* Format : Formats) {
    SCOPED_TRACE(Format);
    const fs::path Folder = Dir.Path() / Format;
    fs::create_directories(Folder);
    ASSERT_TRUE(User.GiveAway(Folder));
    EXPECT_EQ(User.Run([&]() -> std::string {
      // The harness's own folder must be the user's too.
      ::setenv("TMPDIR", Tmp.c_str(), 1);
      const std::string Out = (Folder / (std::string("out.") + Format)).string();
      const auto First = sxtest::RunConvertHarness(In, Format, Out, sxtest::THarnessInput::Editor, 120);
      if (First.Status != 0 || First.Files.size() != 1)
        return "a new file: status " + std::to_string(First.Status) + ", " + std::to_string(First.Files.size()) +
               " files: " + First.Error;
      // The road names its file (a page's file on the picture roads).
      const std::string Name = First.Files.front();
      std::string Wrong;
      const auto Keep = [&](int Mode) {
        std::ofstream(Name, std::ios::binary | std::ios::trunc) << Kept;
        ::chmod(Name.c_str(), mode_t(Mode));
      };
      Keep(0600);
      if (auto W = ConvertOver(In, Format, Out, Name, Name, 0600, TWant::Written); !W.empty())
        Wrong += "a writable file: " + W;
      Keep(0444);
      if (auto W = ConvertOver(In, Format, Out, Name, Name, 0444, TWant::Refused); !W.empty())
        Wrong += "a read-only file: " + W;
      // The same file under another name, and a link to it under the road's.
      const std::string Target = (Folder / "kept").string();
      ::rename(Name.c_str(), Target.c_str());
      ::symlink("kept", Name.c_str());
      if (auto W = ConvertOver(In, Format, Out, Name, Target, 0444, TWant::Refused); !W.empty())
        Wrong += "a link to a read-only file: " + W;
      ::chmod(Target.c_str(), 0640);
      if (auto W = ConvertOver(In, Format, Out, Name, Target, 0640, TWant::Written); !W.empty())
        Wrong += "a link to a writable file: " + W;
      for (const auto& E : fs::directory_iterator(Folder))
        if (E.path().extension() == ".part") Wrong += "a temporary is left: " + E.path().string() + "; ";
      return Wrong;
    }),
              "");
  }
}
