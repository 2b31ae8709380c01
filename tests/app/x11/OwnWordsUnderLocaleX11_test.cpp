// The program's own words under a Japanese locale: the panel titles
// "» Input" and "» Output" come from its form description, written in
// windows-1252, and show the same characters as under the C locale (the
// locale's code page, 932, would read the byte of "»" as a half-width
// katakana). Every program here runs under a timeout.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/win/HeadlessDisplay.h"
#include "platform/x11/X11Session.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

// Last: it brings the X headers and their macros.
#include "app/x11/ProgramX11Support.h"

namespace {
namespace fs = std::filesystem;

constexpr int RunSeconds = 120;

// A strip of the main window: its pixels, row by row.
struct TStrip {
  int Width = 0, Height = 0;
  std::vector<std::uint32_t> Pixels;
};

class OwnWordsUnderLocaleX11Test : public ::testing::Test {
protected:
  void SetUp() override {
    Session = TX11Session::Get();
    const std::string Missing = x11test::MissingForProgram(Session, x11test::TProgramNeeds::WindowManager, false);
    if (!Missing.empty()) GTEST_SKIP() << Missing;
    Program = x11test::LayOutProgram(Scratch.Path() / "Sourcelux Own Words");
  }
  void TearDown() override { x11test::StopGroup(Pid); }

  std::string Log() { return sxtest::ReadFile(Scratch / "run.log"); }

  // Starts the program under Locale (LANG, with LC_ALL and LC_CTYPE
  // removed), keeps a picture of its window in Png and answers the strip
  // of the panel titles: the top rows of the panels below the tool bars.
  TStrip TitlesUnder(const std::string& Locale, const char* Png) {
    TStrip S;
    Pid = x11test::StartProgram(Session, Scratch.Path(), Program, {}, RunSeconds,
                                {{"LC_ALL", ""}, {"LC_CTYPE", ""}, {"LANG", Locale}});
    EXPECT_GE(Pid, 0);
    unsigned long Main = 0;
    EXPECT_TRUE(WaitUntil([&] { return (Main = Session->FindWindow("Sourcelux")) != 0 && Session->Viewable(Main); },
                          60000))
        << Log();
    // Painted once it has settled.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    int Width = 0, Height = 0;
    x11test::WindowSize(Session, Main, Width, Height);
    const std::vector<std::uint32_t> Whole = Session->Grab(Main, 0, 0, Width, Height);
    if (!Whole.empty()) WritePng(sxtest::ShotPath(Png), Width, Height, Whole.data());
    S.Width = Width;
    S.Height = TitleRows;
    if (Whole.size() == std::size_t(Width) * std::size_t(Height) && Height > TitleTop + TitleRows)
      S.Pixels.assign(Whole.begin() + std::ptrdiff_t(TitleTop) * Width,
                      Whole.begin() + std::ptrdiff_t(TitleTop + TitleRows) * Width);
    x11test::StopGroup(Pid);
    WaitUntil([&] { return Session->FindWindow("Sourcelux") == 0; }, 10000);
    return S;
  }

  // Below the menu bar and the tool bars, as the form lays them out.
  static constexpr int TitleTop = 56, TitleRows = 22;
  TX11Session* Session = nullptr;
  sxtest::TScratchDir Scratch{"x11-own-words"};
  fs::path Program;
  pid_t Pid = -1;
};

}  // namespace

TEST_F(OwnWordsUnderLocaleX11Test, PanelTitlesShowTheirOwnCharactersUnderAJapaneseLocale) {
  const TStrip Plain = TitlesUnder("C", "x11-titles-c-locale.png");
  const TStrip Japanese = TitlesUnder("ja_JP.UTF-8", "x11-titles-ja-locale.png");
  ASSERT_FALSE(Plain.Pixels.empty());
  EXPECT_EQ(Japanese.Pixels, Plain.Pixels);
}
