// The main window's caption for a document named in other scripts: under a
// code page that has none of its characters (1252), the title keeps the
// name's own characters, the ANSI text holds its ANSI form, and the caption
// the window draws shows them.
#include "MainWindowFixture.h"

#include <filesystem>

#include "platform/rtl/CodePages.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Window.h"
#include "support/TestFiles.h"

namespace {
using sxtest::MainWindowTest;
}  // namespace

TEST_F(MainWindowTest, TheTitleKeepsADocumentsNameInOtherScripts) {
  TAnsiCodePageOverride Acp(1252);
  CreateMainWindow();
  // Отчёт 東京 élève.rtf: Cyrillic, Chinese and accented Latin in one name.
  const WideString Name = u"\u041E\u0442\u0447\u0451\u0442 \u6771\u4EAC \u00E9l\u00E8ve.rtf";
  const std::string Doc = Out / UTF8Encode(Name);
  std::filesystem::copy_file(SX_SOURCE_DIR "/data/sample.rtf", Doc);
  Main->LoadDocument(Doc);
  const WideString Want = AnsiToWide(AnsiString(AppTitle) + " - [") + UTF8Decode(Doc) + u"]";
  EXPECT_EQ(UTF8Encode(Main->GetWideText()), UTF8Encode(Want));
  // What the window system holds and hands to the window manager.
  EXPECT_EQ(UTF8Encode(WindowWideTextOf(Main->Handle())), UTF8Encode(Want));
  char16_t Buffer[512] = {};
  EXPECT_EQ(GetWindowTextW(Main->Handle(), Buffer, 512), int(Want.size()));
  EXPECT_EQ(UTF8Encode(Buffer), UTF8Encode(Want));
  // The ANSI text is that name in the code page: what it lacks is "?".
  EXPECT_NE(Main->GetCaption().find("????? ?? \xE9l\xE8ve.rtf]"), AnsiString::npos) << Main->GetCaption();
  EXPECT_EQ(Main->FCurrentFile, Doc) << "the name stays the file system's";
  // A name set again through the ANSI calls reads back as ANSI text.
  SetWindowTextA(Main->Handle(), "plain");
  EXPECT_EQ(UTF8Encode(WindowWideTextOf(Main->Handle())), "plain");
  Main->LoadDocument(Doc);
  HeadlessDisplay().ProcessMessages();
  TRect R;
  GetWindowRect(Main->Handle(), &R);
  R.Bottom = R.Top + 40;
  HeadlessDisplay().SaveScreenshot(sxtest::TmpPath("app-title-other-scripts.png"), &R);
}
