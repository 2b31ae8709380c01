// Plain-text documents through the main window: a file in UTF-8 (with or
// without a byte-order mark), UTF-16 or the ANSI code page opens as the
// characters it holds, in any script, and the save question's Yes writes it
// back in its encoding, with its line breaks and its final break; text the
// ANSI code page cannot carry is saved as UTF-8. The clipboard's Unicode
// text pastes whole and the editor's copies carry their characters. An RTF
// document edited in every script and saved by Yes reads back whole.
#include "MainWindowFixture.h"

#include <cstring>
#include <fstream>
#include <unistd.h>

#include "editor/controls/DCMemo.h"
#include "platform/rtl/CodePages.h"
#include "support/ClipboardText.h"
#include "platform/win/Clipboard.h"
#include "platform/win/GlobalMemory.h"
#include "platform/win/HeadlessDisplay.h"
#include "support/FormInput.h"
#include "support/TestFiles.h"

namespace {
using sxtest::MainWindowTest;

// Cyrillic, Greek, Chinese, Japanese and an emoji, mixed in one line.
const std::string Mixed = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xCE\xBA\xCF\x8C\xCF\x83\xCE\xBC\xCE\xB5 "
                          "\xE4\xB8\xAD\xE6\x96\x87 \xE3\x81\xB2\xE3\x82\x89\xE3\x81\x8C\xE3\x81\xAA \xF0\x9F\x98\x80";
const std::string Cafe = "caf\xC3\xA9";

// The input editor's lines as UTF-8, joined by LF.
std::string InputChars(TDCMemo* M) {
  std::string S;
  const Integer N = M->GetSource()->GetStrings()->GetCount();
  for (Integer I = 0; I < N; ++I) {
    if (I > 0) S += '\n';
    S += UTF8Encode(M->LineUnicode(I));
  }
  return S;
}

std::string Utf16(const std::string& Utf8, bool BigEndian) {
  std::string Out = BigEndian ? "\xFE\xFF" : "\xFF\xFE";
  for (char16_t C : UTF8Decode(Utf8)) {
    const char Hi = char(C >> 8), Lo = char(C & 0xFF);
    Out += BigEndian ? Hi : Lo;
    Out += BigEndian ? Lo : Hi;
  }
  return Out;
}

void WriteBytes(const std::string& Path, const std::string& Bytes) {
  std::ofstream(Path, std::ios::binary) << Bytes;
}

// The save question's Yes, as Close File asks it.
void SaveThroughTheQuestion(TMainForm* Main) {
  Main->DCMemo->SetModified(true);
  TDialogScript Script;
  Script.Then(IDYES);
  ASSERT_TRUE(Main->CloseThisFile());
}

// Another program's Unicode text on the clipboard.
void PutForeignText(const std::string& Utf8) { ASSERT_TRUE(sxtest::PutUnicodeText(UTF8Decode(Utf8))); }

std::string ClipboardUnicode() {
  std::string Out;
  if (!OpenClipboard(nullptr)) return Out;
  if (HANDLE H = GetClipboardData(CF_UNICODETEXT)) {
    Out = UTF8Encode(WideString(static_cast<const char16_t*>(GlobalLock(H))));
    GlobalUnlock(H);
  }
  CloseClipboard();
  return Out;
}

}  // namespace

TEST_F(MainWindowTest, PlainTextOpensAsItsCharactersAndSavesBackInItsEncoding) {
  TAnsiCodePageOverride Acp(1252);
  CreateMainWindow();
  struct TCase {
    const char* What;
    std::string Bytes;
    std::string Chars;  // the editor's lines as UTF-8, joined by LF
  } Cases[] = {
      {"UTF-8, LF, final break", Mixed + "\n" + Cafe + "\n", Mixed + "\n" + Cafe},
      {"UTF-8 with a mark, CR LF, no final break", "\xEF\xBB\xBF" + Cafe + "\r\n" + Mixed, Cafe + "\n" + Mixed},
      {"UTF-8 that the ANSI code page holds", Cafe + " na\xC3\xAFve\n", Cafe + " na\xC3\xAFve"},
      {"UTF-16 LE, CR LF, final break", Utf16(Mixed + "\r\n" + Cafe + "\r\n", false), Mixed + "\n" + Cafe},
      {"UTF-16 BE, LF, no final break", Utf16(Cafe + "\n" + Mixed, true), Cafe + "\n" + Mixed},
      {"ANSI, CR LF, final break", "caf\xE9\r\nna\xEFve\r\n", Cafe + "\nna\xC3\xAFve"},
      {"ANSI, LF, no final break", "caf\xE9\nend", Cafe + "\nend"},
      {"ASCII, CR, final break", "one\rtwo\r", "one\ntwo"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    const std::string Doc = Out / "doc.txt";
    WriteBytes(Doc, C.Bytes);
    Main->LoadDocument(Doc);
    EXPECT_EQ(InputChars(Main->DCMemo), C.Chars);
    if (&C == &Cases[0]) {
      // For a look: the input editor holding every script.
      HeadlessDisplay().ProcessMessages();
      sxtest::SaveShot(Main, "mainwindow-utf8-text");
    }
    SaveThroughTheQuestion(Main);
    EXPECT_EQ(sxtest::ReadFile(Doc), C.Bytes) << "the save question's Yes writes the file as it came";
  }
}

TEST_F(MainWindowTest, AnEditedUtf8FileIsByteExactWhereItWasNotEdited) {
  TAnsiCodePageOverride Acp(1252);
  CreateMainWindow();
  const std::string Doc = Out / "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82.txt";  // Отчёт.txt
  const std::string Before = "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\n" + Mixed + "\n" + Cafe + "\n";
  WriteBytes(Doc, Before);
  Main->LoadDocument(Doc);
  TCustomMemoSource* S = Main->DCMemo->GetSource();
  S->SetCaret(0, 2);
  S->InsertTextBlock("Edited ");
  SaveThroughTheQuestion(Main);
  EXPECT_EQ(sxtest::ReadFile(Doc),
            "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\n" + Mixed + "\nEdited " + Cafe + "\n");
}

TEST_F(MainWindowTest, TextTheAnsiCodePageCannotCarryIsSavedAsUtf8) {
  TAnsiCodePageOverride Acp(1252);
  CreateMainWindow();
  const std::string Doc = Out / "ansi.txt";
  WriteBytes(Doc, "caf\xE9\r\n");
  Main->LoadDocument(Doc);
  PutForeignText(" " + Mixed);
  Main->DCMemo->GetSource()->SetCaret(4, 0);
  Main->DCMemo->SetFocus();
  Click("Paste");
  EXPECT_EQ(InputChars(Main->DCMemo), Cafe + " " + Mixed);
  SaveThroughTheQuestion(Main);
  EXPECT_EQ(sxtest::ReadFile(Doc), Cafe + " " + Mixed + "\r\n") << "UTF-8, with the file's breaks";
}

TEST_F(MainWindowTest, TheClipboardCarriesEveryScriptBothWays) {
  TAnsiCodePageOverride Acp(1252);
  CreateMainWindow();
  // Another program's text, through Paste From Clipboard into the empty editor.
  PutForeignText(Mixed + "\n" + Cafe);
  Click("PasteFromClipBoard");
  EXPECT_EQ(InputChars(Main->DCMemo), Mixed + "\n" + Cafe);
  // The editor's own copy of it carries its characters to other programs
  // and pastes back whole.
  TCustomMemoSource* S = Main->DCMemo->GetSource();
  S->SelectAll();
  Main->DCMemo->CopyToClipboard();
  EXPECT_EQ(ClipboardUnicode(), Mixed + "\r\n" + Cafe);
  S->SetSelectionType(stNotSelected);
  S->SetCaret(int(S->GetLineLength(1)), 1);
  S->InsertTextBlock(" ");
  Main->DCMemo->PasteFromClipboard();
  EXPECT_EQ(InputChars(Main->DCMemo), Mixed + "\n" + Cafe + " " + Mixed + "\n" + Cafe);
}

TEST_F(MainWindowTest, AUtf8DocumentConvertsToHtmlWhole) {
  if (sxtest::SystemTidy().empty()) GTEST_SKIP() << "no tidy";
  TAnsiCodePageOverride Acp(1252);
  CreateMainWindow();
  const std::string Doc = Out / "page.txt";
  WriteBytes(Doc, Mixed + "\n");
  Main->LoadDocument(Doc);
  Main->ConvertToHTMLClick(nullptr);
  // The page is in windows-1252, as it says; the rest are references.
  const std::string Page = Main->DCMemo1->GetText();
  EXPECT_NE(Page.find("charset=\"windows-1252\""), std::string::npos) << Page;
  for (const char* Ref : {"&#1055;&#1088;&#1080;&#1074;&#1077;&#1090;", "&#954;&#972;&#963;&#956;&#949;", "&#20013;&#25991;",
                          "&#12402;&#12425;&#12364;&#12394;", "&#128512;"})
    EXPECT_NE(Page.find(Ref), std::string::npos) << Ref << "\n" << Page;
  // Save Output writes the page's own bytes, which agree with what it says.
  const std::string Saved = Out / "page.html";
  {
    TDialogScript Script;
    Script.ThenFile(Saved);
    Main->SaveOutputClick(nullptr);
  }
  EXPECT_EQ(sxtest::ReadFile(Saved), sxtest::ReadFile(Main->PreviewFileName()));
}

// The file system names files in UTF-8; the title shows the name as its
// characters in the window's code page, not as the bytes read in it.
TEST_F(MainWindowTest, TheTitleShowsTheDocumentsNameAsItsCharacters) {
  TAnsiCodePageOverride Acp(1251);
  CreateMainWindow();
  const std::string Doc = Out / "\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82.txt";  // Отчёт.txt
  WriteBytes(Doc, "text\n");
  Main->LoadDocument(Doc);
  EXPECT_NE(Main->GetCaption().find("\xCE\xF2\xF7\xB8\xF2.txt]"), AnsiString::npos) << Main->GetCaption();
  EXPECT_EQ(Main->FCurrentFile, Doc) << "the name stays the file system's";
}

// A Russian RTF document (code page 1251) edited with every script and
// saved by the save question's Yes is RTF again: the program opens it
// with the same letters, and so does LibreOffice where it is installed.
TEST_F(MainWindowTest, AnEditedRtfDocumentSavedByYesReadsBackWhole) {
  TAnsiCodePageOverride Acp(1252);
  CreateMainWindow();
  const std::string Doc = Out / "\xD0\x9F\xD0\xBE\xD0\xBB\xD1\x82\xD0\xB0\xD0\xB2\xD0\xB0.rtf";  // Полтава.rtf
  WriteBytes(Doc, "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\froman\\fcharset204 Times New Roman;}}\\f0\\fs24 "
                  "\\'cf\\'ee\\'eb\\'f2\\'e0\\'e2\\'e0 \\endash  \\'e3\\'ee\\'f0\\'ee\\'e4.\\par}");
  Main->LoadDocument(Doc);
  const std::string Line = "\xD0\x9F\xD0\xBE\xD0\xBB\xD1\x82\xD0\xB0\xD0\xB2\xD0\xB0 \xE2\x80\x93 "
                           "\xD0\xB3\xD0\xBE\xD1\x80\xD0\xBE\xD0\xB4.";  // Полтава – город.
  // The paragraph's end leaves an empty line after it.
  ASSERT_EQ(InputChars(Main->DCMemo), Line + "\n");
  PutForeignText(Mixed + " ");
  Main->DCMemo->GetSource()->SetCaret(0, 0);
  Main->DCMemo->SetFocus();
  Click("Paste");
  const std::string After = Mixed + " " + Line;
  ASSERT_EQ(InputChars(Main->DCMemo), After + "\n");
  SaveThroughTheQuestion(Main);
  ASSERT_EQ(sxtest::ReadFile(Doc).rfind("{\\rtf1", 0), 0u) << "written as RTF again";

  Main->LoadDocument(Doc);
  EXPECT_EQ(InputChars(Main->DCMemo), After + "\n") << "the program reads its letters back";

  if (!sxtest::HaveOfficeModule("libswlo.so")) GTEST_SKIP() << "LibreOffice Writer is not installed";
  const std::string Work = Out.Path();
  // The suite runs with LC_ALL=C, where --cat writes "?" for every letter
  // past ASCII.
  std::string Text = sxtest::RunCommand("cd " + sxtest::ShellQuote(Work) + " && HOME=" + sxtest::ShellQuote(Work) +
                                            " LC_ALL=C.UTF-8 /usr/bin/soffice -env:UserInstallation=file://" + Work +
                                            "/profile --headless --norestore --cat " + sxtest::ShellQuote(Doc) +
                                            " 2>/dev/null",
                                        nullptr, 300);
  if (Text.rfind("\xEF\xBB\xBF", 0) == 0) Text.erase(0, 3);
  while (!Text.empty() && (Text.back() == '\n' || Text.back() == '\r')) Text.pop_back();
  EXPECT_EQ(Text, After) << "LibreOffice reads the same letters";
}
