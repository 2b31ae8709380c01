// The main window's single-document Convert To for every engine format with
// documents in other scripts (Cyrillic, Greek, Chinese and Japanese, and all
// of them in one line): the engines get the letters the input editor shows,
// the same text the batch page gives them for the same document, and the
// outside readers (pdftotext, xlrd, gnumeric's ssconvert, an XML parser)
// read those letters back. A spreadsheet format says what it could not
// carry in the same box as the batch dialog. After an engine conversion the
// HTML page is still titled after the document, not after the intermediate
// file.
#include "MainWindowFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>

#include "app/ExportSteps.h"
#include "app/Wait.h"
#include "editor/controls/DCMemo.h"
#include "export/engine/DocumentEngine.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/ListCtrls.h"
#include "platform/forms/Screen.h"
#include "platform/richedit/RichEdit.h"
#include "platform/rtl/CodePages.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Resources.h"
#include "platform/win/Timers.h"
#include "platform/win/Win.h"
#include "support/FormInput.h"

namespace {
namespace fs = std::filesystem;
using sxtest::MainWindowTest;
using sxtest::RunCommand;
using sxtest::ShellQuote;

// Non-ASCII characters of Utf8 as RTF hex escapes of their bytes in
// CodePage, each character whole (a double-byte character's trail byte may
// be a brace or a backslash).
std::string InCodePage(const std::string& Utf8, UINT CodePage) {
  const WideString W = UTF8Decode(Utf8);
  std::string R;
  static const char Hex[] = "0123456789abcdef";
  for (char16_t C : W) {
    if (C < 0x80) {
      R += char(C);
      continue;
    }
    for (unsigned char B : WideToAnsi(std::u16string_view(&C, 1), CodePage)) {
      R += "\\'";
      R += Hex[B >> 4];
      R += Hex[B & 15];
    }
  }
  return R;
}

// Non-ASCII characters of Utf8 as \uN with a "?" for readers without
// Unicode, in a document of code page 1252.
std::string AsUnicode(const std::string& Utf8) {
  std::string R;
  for (char16_t C : UTF8Decode(Utf8))
    R += C < 0x80 ? std::string(1, char(C)) : "\\u" + std::to_string(int16_t(C)) + "?";
  return R;
}

struct TDocument {
  const char* Name;
  std::string Rtf;
  std::string Text;  // what every reader must find, UTF-8; "" where only the batch road's text is known
};

std::vector<TDocument> Documents() {
  const std::string Russian = "Полтава — город на Украине.";
  const std::string Greek = "Η Αθήνα είναι η πρωτεύουσα.";
  const std::string Chinese = "北京是中国的首都。";
  const std::string Japanese = "カタカナとひらがな";
  const std::string Mixed = "Київ Αθήνα 東京 café";
  return {
      {"russian",
       "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\froman\\fcharset204 Times New Roman;}}\\f0\\fs24 " +
           InCodePage(Russian, 1251) + "\\par}",
       Russian},
      {"greek",
       "{\\rtf1\\ansi\\ansicpg1253\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset161 Arial;}}\\f0\\fs24 " +
           InCodePage(Greek, 1253) + "\\par}",
       Greek},
      {"cjk",
       "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}{\\f1\\fnil\\fcharset128 "
       "MS Gothic;}}\\f0\\fs24 " +
           InCodePage(Chinese, 936) + "\\par\\f1 " + InCodePage(Japanese, 932) + "\\par}",
       Chinese + Japanese},
      {"mixed", "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs24 " + AsUnicode(Mixed) +
                    "\\par}",
       Mixed},
      // Armenian is in no ANSI code page: whatever the editor holds of it
      // reaches the engines as on the batch page.
      {"armenian", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs24 " + AsUnicode("Երևան Yerevan") +
                       "\\par}",
       ""},
  };
}

struct TFormat {
  TBatchKind Kind;
  const char* Command;
  const char* Ext;
};
const TFormat Formats[] = {
    {bkPDF, "ConvertToPDF", "pdf"},       {bkExcel, "ConvertToExcel", "xls"}, {bkLotus, "ConvertToLotus", "wk1"},
    {bkQuattroPro, "ConvertToQuattroPro", "wb1"}, {bkSVG, "ConvertToSVG", "svg"},
    {bkBitmap, "ConvertToBitmap", "bmp"}, {bkPNG, "ConvertToPNG", "png"},   {bkJPG, "ConvertToJPG", "jpg"},
};

// Without blanks and line ends: readers break lines and cells where the
// layout does.
std::string Squeezed(const std::string& Utf8) {
  std::string R;
  for (char C : Utf8)
    if (!(C == ' ' || C == '\t' || C == '\r' || C == '\n' || C == '\f' || C == '\v')) R += C;
  return R;
}

std::string Python(const std::string& Script, const std::string& File) {
  return RunCommand("/usr/bin/python3 -c " + ShellQuote(Script) + " " + ShellQuote(File) + " 2>&1");
}

const char* const SheetReader = SX_SOURCE_DIR "/tests/export/sheet/sheet_reader.py";

// The labels a sheet_reader.py view printed ("row col L text[|font=…]"), in
// the reader's order.
std::string SheetLabels(const std::string& Kind, const std::string& File) {
  int Status = -1;
  const std::string Out =
      RunCommand("/usr/bin/python3 " + ShellQuote(SheetReader) + " " + Kind + " " + ShellQuote(File) + " 2>&1", &Status);
  if (Status != 0) return "READER FAILED: " + Out;
  std::string R;
  std::istringstream Lines(Out);
  for (std::string L; std::getline(Lines, L);) {
    const std::size_t At = L.find(" L ");
    if (At == std::string::npos) continue;
    std::string Text = L.substr(At + 3);
    if (const std::size_t Font = Text.rfind("|font="); Font != std::string::npos) Text.erase(Font);
    R += Text + "\n";
  }
  return R;
}

// What the outside readers take from one output file, by reader.
std::map<std::string, std::string> ReadBack(const std::string& Ext, const std::string& File) {
  if (Ext == "pdf") return {{"pdftotext", RunCommand("pdftotext -enc UTF-8 " + ShellQuote(File) + " - 2>&1")}};
  if (Ext == "xls") return {{"xlrd", SheetLabels("xls", File)}, {"ssconvert", SheetLabels("gnumeric", File)}};
  if (Ext == "wk1" || Ext == "wb1") return {{"ssconvert", SheetLabels("gnumeric", File)}};
  if (Ext == "svg")
    return {{"xml", Python("import sys, xml.etree.ElementTree as E\n"
                           "r = E.parse(sys.argv[1]).getroot()\n"
                           "sys.stdout.write(''.join(''.join(t.itertext()) for t in r.iter('{http://www.w3.org/2000/svg}text')))",
                           File)}};
  return {};
}

// Records the hidden rich edit's text when an engine is about to write its
// file: what the engine rendered.
class TRichEditWitness : public TObject {
public:
  TRichEdit* RichEdit = nullptr;
  WideString Text;
  void BeforeEndDoc(TObject*) { Text = RichEdit ? RichEdit->Document().GetText() : WideString(); }
};

// One conversion's outcome: the engine's files, what the rich edit held,
// the warning boxes shown and (the main window's road) what the readers
// read.
struct TOutcome {
  std::vector<std::string> Files;
  std::string RichText;  // UTF-8
  std::vector<TDialogRequest> Boxes;
  std::map<std::string, std::string> Read;
};

class MainWindowScriptsTest : public MainWindowTest {
protected:
  std::string Write(const fs::path& Folder, const TDocument& D) {
    fs::create_directories(Folder);
    const std::string File = Folder / (std::string(D.Name) + ".rtf");
    std::ofstream(File, std::ios::binary) << D.Rtf;
    return File;
  }

  void Watch(TBatchKind Kind, TRichEdit* RichEdit) {
    Witness.RichEdit = RichEdit;
    Witness.Text.clear();
    Main->Engine(Kind)->OnBeforeEndDoc = TgtNotifyEvent(&Witness, &TRichEditWitness::BeforeEndDoc);
  }

  TOutcome Finish(const TFormat& F, const std::vector<std::string>& Files, const TDialogScript& Script,
                  std::size_t FirstBox) {
    TOutcome O;
    O.Files = Files;
    O.RichText = UTF8Encode(Witness.Text);
    for (std::size_t I = FirstBox; I < Script.Asked().size(); ++I) O.Boxes.push_back(Script.Asked()[I]);
    Main->Engine(F.Kind)->OnBeforeEndDoc = nullptr;
    return O;
  }

  // The main window's road: the document opened, Convert To, the save
  // dialog answered; a warning box is answered with OK.
  TOutcome Single(const std::string& Doc, const TFormat& F) {
    Main->LoadDocument(Doc);
    Watch(F.Kind, Main->RichEdit);
    const std::string Name = Out / ("single/" + fs::path(Doc).stem().string() + "." + F.Ext);
    fs::create_directories(Out / "single");
    TDialogScript Script;
    Script.ThenFile(Name).Then(IDOK);
    Click(F.Command);
    std::vector<std::string> Files;
    for (const AnsiString& File : Main->EngineOutputFiles(F.Kind)) Files.push_back(File);
    TOutcome O = Finish(F, Files, Script, 1);
    if (!Files.empty()) O.Read = ReadBack(F.Ext, Files.front());
    return O;
  }

  // The batch dialog as the batch page's Convert To makes it, over the one
  // file; its start timer held, so the test runs the batch itself.
  std::unique_ptr<TWaitDlg> BatchDialog(const std::string& Doc, TBatchKind Kind) {
    Main->ListBox->GetItems()->Clear();
    TStringList List;
    List.Add(Doc);
    Main->AddFilesFromList(&List);
    auto D = std::make_unique<TWaitDlg>(Main);
    D->Timer->SetEnabled(false);
    D->Kind = Kind;
    return D;
  }

  // The batch page's road for the same file.
  TOutcome Batch(const std::string& Doc, const TFormat& F) {
    auto D = BatchDialog(Doc, F.Kind);
    Watch(F.Kind, D->RichEdit);
    TDialogScript Script;
    Script.Then(IDOK);
    D->ExportFiles();
    std::vector<std::string> Files;
    for (const AnsiString& File : D->Written()) Files.push_back(File);
    return Finish(F, Files, Script, 0);
  }

  // Shows the warning box for real while Run runs: its picture goes to
  // Shot, then Enter answers it.
  void Shoot(const std::function<void()>& Run, const std::string& Shot) {
    bool Shown = false;
    int Idles = 0;
    HeadlessDisplay().SetIdleHandler([&] {
      if (++Idles > 20) return false;
      auto* Box = dynamic_cast<TForm*>(Screen->ActiveForm());
      if (!Box || Box->GetCaption() != ConversionWarningCaption(clCharacters)) return true;
      if (!Shown) {
        Shown = true;
        sxtest::SaveShot(Box, Shot);
      }
      HeadlessDisplay().KeyPress(VK_RETURN);
      return true;
    });
    struct TVirtualTime {
      TVirtualTime() { UseVirtualClock(); }
      ~TVirtualTime() {
        UseRealClock();
        HeadlessDisplay().SetIdleHandler(nullptr);
      }
    } Time;
    Run();
    EXPECT_TRUE(Shown) << Shot;
  }

  TRichEditWitness Witness;
};

// How many characters a warning box says were replaced; 0 without one.
int Replaced(const std::vector<TDialogRequest>& Boxes) {
  static const std::regex Count("([0-9]+) characters? could not be carried into ");
  std::smatch M;
  for (const TDialogRequest& B : Boxes) {
    const std::string Text = B.Text;
    if (std::regex_search(Text, M, Count)) return std::stoi(M[1].str());
  }
  return 0;
}

TEST_F(MainWindowScriptsTest, ConvertToCarriesEveryScriptIntoEachEngineFormat) {
  CreateMainWindow();
  for (const TDocument& D : Documents()) {
    const std::string SingleDoc = Write(Out / "single-in", D);
    const std::string BatchDoc = Write(Out / "batch", D);
    for (const TFormat& F : Formats) {
      SCOPED_TRACE(std::string(D.Name) + " to " + F.Ext);
      const TOutcome S = Single(SingleDoc, F);
      const TOutcome B = Batch(BatchDoc, F);
      ASSERT_FALSE(S.Files.empty());
      ASSERT_FALSE(B.Files.empty());
      // The engines get the same characters on both roads.
      EXPECT_EQ(Squeezed(S.RichText), Squeezed(B.RichText));
      if (!D.Text.empty()) {
        EXPECT_EQ(Squeezed(S.RichText), Squeezed(D.Text));
      }
      // What a format cannot hold is the same count on both roads (none for
      // the formats that hold any text).
      EXPECT_EQ(Replaced(S.Boxes), Replaced(B.Boxes));
      if (F.Kind == bkPDF || F.Kind == bkSVG || F.Kind == bkBitmap || F.Kind == bkPNG || F.Kind == bkJPG) {
        EXPECT_TRUE(S.Boxes.empty()) << S.Boxes.front().Text;
      }
      // The readers find every letter where the format holds them all.
      if (D.Text.empty() || Replaced(S.Boxes) != 0) continue;
      for (const auto& [Reader, Text] : S.Read) {
        SCOPED_TRACE(Reader);
        EXPECT_NE(Squeezed(Text).find(Squeezed(D.Text)), std::string::npos) << Text;
      }
    }
  }
}

// The page's title as the tidied file carries it ("" without one).
std::string PageTitle(const std::string& Page) {
  const std::string Text = sxtest::ReadFile(Page);
  std::string Lower = Text;
  std::transform(Lower.begin(), Lower.end(), Lower.begin(), [](unsigned char C) { return char(std::tolower(C)); });
  const std::size_t Open = Lower.find("<title>"), Close = Lower.find("</title>");
  if (Open == std::string::npos || Close == std::string::npos || Close < Open) return "";
  return Text.substr(Open + 7, Close - Open - 7);
}

// The intermediate file is the engines' business: an HTML conversion after
// any engine conversion is titled as it was before, never after
// "Printer/print.rtf", in the page and in the Preview page's browser.
TEST_F(MainWindowScriptsTest, AnEngineConversionLeavesTheHtmlPageTitledAfterTheDocument) {
  if (sxtest::SystemTidy().empty()) GTEST_SKIP() << "tidy is not installed";
  CreateMainWindow();
  const std::string Doc = Write(Out / "title", Documents().front());
  Main->LoadDocument(Doc);
  Click("ConvertToHTML");
  const std::string Before = PageTitle(Dir.Data("tdy.html"));
  for (const TFormat& F : {Formats[0], Formats[6]}) {
    SCOPED_TRACE(F.Ext);
    TDialogScript Script;
    Script.ThenFile(Out / (std::string("title/out.") + F.Ext));
    Click(F.Command);
    ASSERT_FALSE(Main->EngineOutputFiles(F.Kind).empty());
    Click("ConvertToHTML");
    const std::string After = PageTitle(Dir.Data("tdy.html"));
    EXPECT_EQ(After, Before);
    EXPECT_EQ(After.find("print.rtf"), std::string::npos) << After;
    // The preview page converts anew and shows that page.
    Main->Tab_OutputChange(nullptr);
    EXPECT_EQ(PageTitle(Dir.Data("tdy.html")), Before);
  }
  // Saved under its own name, the document gives the page that name.
  Main->DCMemo->SetModified(true);
  {
    TDialogScript Script;
    Script.Then(IDYES);
    ASSERT_TRUE(Main->CloseThisFile());
  }
  Main->LoadDocument(Doc);
  TDialogScript Script;
  Script.ThenFile(Out / "title/again.pdf");
  Click("ConvertToPDF");
  Click("ConvertToHTML");
  EXPECT_EQ(PageTitle(Dir.Data("tdy.html")).find("print.rtf"), std::string::npos);
}

// The page is titled after the document the input editor holds now: the
// command line's and Open File's document name it, and after Close File a
// pasted text names no file, least of all the closed one.
TEST_F(MainWindowScriptsTest, TheHtmlPageIsTitledAfterTheDocumentItHolds) {
  if (sxtest::SystemTidy().empty()) GTEST_SKIP() << "tidy is not installed";
  CreateMainWindow();
  const std::string First = Out / "first.txt", Other = Out / "other.txt";
  { std::ofstream(First) << "first document\n"; }
  { std::ofstream(Other) << "other document\n"; }
  Main->LoadDocument(First);  // as the command line opens it
  Click("ConvertToHTML");
  EXPECT_EQ(PageTitle(Dir.Data("tdy.html")), First);
  Main->CloseThisFileClick(nullptr);
  Clipboard()->SetAsText("pasted text");
  Click("PasteFromClipBoard");
  ASSERT_NE(Main->DCMemo->GetText().find("pasted text"), AnsiString::npos);
  Click("ConvertToHTML");
  EXPECT_EQ(PageTitle(Dir.Data("tdy.html")), "");
  Main->DCMemo->SetModified(false);
  TDialogScript Script;
  Script.ThenFile(Other);
  Main->OpenFileClick(nullptr);
  ASSERT_EQ(Main->FCurrentFile, Other);
  Click("ConvertToHTML");
  EXPECT_EQ(PageTitle(Dir.Data("tdy.html")), Other);
}

// The warning box of a single conversion is the batch dialog's box: the
// same caption, icon, button and text for the same document. Both are
// shown for real and saved for a look.
TEST_F(MainWindowScriptsTest, TheWarningBoxIsTheBatchDialogsBox) {
  CreateMainWindow();
  // The notebook holds Latin-1 only: the euro sign and the Cyrillic word are
  // replaced on both roads.
  const TDocument Quotes{"quotes", "{\\rtf1\\ansi Caf\\'e9 \\'80 " + AsUnicode("мир") + "\\par}", ""};
  const std::string SingleDoc = Write(Out / "box-single", Quotes);
  const std::string BatchDoc = Write(Out / "box-batch", Quotes);
  const TFormat& Wb1 = Formats[3];
  Main->LoadDocument(SingleDoc);
  TDialogScript Script;
  Script.ThenFile(Out / "box-single/quotes.wb1").ThenShowForm();
  Shoot([&] { Click(Wb1.Command); }, "app-warning-single");
  Script.ThenShowForm();
  Shoot([&] { BatchDialog(BatchDoc, Wb1.Kind)->ExportFiles(); }, "app-warning-batch");
  ASSERT_EQ(Script.Asked().size(), 3u);
  const TDialogRequest& One = Script.Asked()[1];
  const TDialogRequest& Many = Script.Asked()[2];
  EXPECT_EQ(One.Caption, Many.Caption);
  EXPECT_EQ(One.Style, Many.Style);
  EXPECT_EQ(One.Style, UINT(MB_OK | MB_ICONWARNING));
  EXPECT_EQ(std::string(One.Text), SingleDoc + ": 4 characters could not be carried into WB1 and were replaced with \"?\".");
  EXPECT_EQ(std::string(Many.Text), BatchDoc + ": 4 characters could not be carried into WB1 and were replaced with \"?\".");
}

// The warning box's caption says what its lines tell: characters replaced,
// pictures left empty, or both; never characters when only pictures were
// lost.
TEST_F(MainWindowScriptsTest, TheWarningBoxCaptionSaysWhatWasLost) {
  CreateMainWindow();
  const std::string Broken = "{\\pict\\jpegblip\\picwgoal600\\pichgoal300\\bin63 \xFF\xD8\xFF" + std::string(60, '\x11') + "}";
  const struct {
    const char* Why;
    TBatchKind Kind;
    std::string Body;
    const char* Caption;
    const char* Said;
  } Cases[] = {
      {"characters only", bkQuattroPro, "Caf\\'e9 \\'80", "Characters replaced", "could not be carried into WB1"},
      {"a picture only", bkPDF, "text " + Broken, "Pictures left empty", "picture could not be drawn"},
      {"both", bkQuattroPro, "\\'80 " + Broken, "Characters replaced, pictures left empty", "picture could not be drawn"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    const std::string Rtf = Out / "caption.rtf";
    std::ofstream(Rtf, std::ios::binary) << "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 " + C.Body + "\\par}";
    TgtCustomDocumentEngine& E = *Main->Engine(C.Kind);
    RenderRtfWithEngine(E, *Main->RichEdit, Rtf, Out / (C.Kind == bkPDF ? "caption.pdf" : "caption.wb1"), 600, 800);
    const AnsiString Warning = ConversionWarning(E);
    ASSERT_NE(Warning.find(C.Said), AnsiString::npos) << Warning;
    TDialogScript Script;
    Script.Then(IDOK);
    ShowConversionWarnings({ConversionWarningLine(Rtf, Warning)}, ConversionLosses(E));
    ASSERT_EQ(Script.Asked().size(), 1u);
    EXPECT_EQ(std::string(Script.Asked()[0].Caption), C.Caption);
  }
}

}  // namespace

namespace {
// A Japanese WordPad document of the corpus, in Shift-JIS bytes: every
// engine format gets the letters of the batch road, and the readers find
// its Japanese words.
TEST_F(MainWindowScriptsTest, AJapaneseWordPadDocumentConvertsToEachEngineFormat) {
  if (!HaveCorpus()) GTEST_SKIP() << "no corpus";
  CreateMainWindow();
  // The batch writes beside its files: a copy keeps the corpus folder clean.
  const std::string Doc = Out / "wordpad_rtfpipe_parsertest5_cp932.rtf";
  fs::copy_file(Corpus("wordpad_rtfpipe_parsertest5_cp932.rtf"), Doc, fs::copy_options::overwrite_existing);
  for (const TFormat& F : Formats) {
    SCOPED_TRACE(F.Ext);
    const TOutcome S = Single(Doc, F);
    const TOutcome B = Batch(Doc, F);
    ASSERT_FALSE(S.Files.empty());
    EXPECT_EQ(Squeezed(S.RichText), Squeezed(B.RichText));
    EXPECT_NE(S.RichText.find("バージョン 8.5"), std::string::npos) << S.RichText.substr(0, 300);
    EXPECT_EQ(Replaced(S.Boxes), Replaced(B.Boxes));
    // The notebook holds Latin-1 only, and says so; the workbook, in the
    // Japanese code page, lacks the document's "ä" and "–".
    if (F.Kind == bkQuattroPro) {
      EXPECT_GT(Replaced(S.Boxes), 0);
      continue;
    }
    if (F.Kind != bkExcel && F.Kind != bkLotus) {
      EXPECT_TRUE(S.Boxes.empty()) << S.Boxes.front().Text;
    }
    for (const auto& [Reader, Text] : S.Read) {
      SCOPED_TRACE(Reader);
      for (const char* Word : {"バージョン", "リリース", "ノート", "エンジン"})
        EXPECT_NE(Text.find(Word), std::string::npos) << Word << "\n" << Text.substr(0, 600);
    }
  }
}
}  // namespace

namespace {
// The boxes that name a file name it as the title does: a Russian user's
// "Отчёт" reads as itself in the window's code page, not as its UTF-8
// bytes read in it (the warning of a single and of a batch conversion,
// the refusal of a file that is no document, the batch list's refusals).
TEST_F(MainWindowScriptsTest, BoxesNameTheFileAsTheTitleDoes) {
  TAnsiCodePageOverride Acp(1251);
  SetResourceDir(SX_SOURCE_DIR "/resources");
  struct TResources {
    ~TResources() { SetResourceDir(""); }
  } Resources;
  CreateMainWindow();
  const std::string Shown = "\xCE\xF2\xF7\xB8\xF2";  // Отчёт in code page 1251
  const TDocument Emoji{"\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82", "{\\rtf1\\ansi Smile \\u-10179?\\u-8704?\\par}", ""};
  const std::string Doc = Write(Out / "named", Emoji);
  Main->LoadDocument(Doc);
  ASSERT_NE(Main->GetCaption().find(Shown + ".rtf]"), AnsiString::npos) << Main->GetCaption();
  std::vector<std::string> Texts;
  {
    TDialogScript Script;
    Script.ThenFile(Out / "named/out.wb1").ThenShowForm();
    Shoot([&] { Click("ConvertToQuattroPro"); }, "app-warning-named-1251");
    Script.Then(IDOK);
    BatchDialog(Doc, bkQuattroPro)->ExportFiles();
    for (std::size_t I = 1; I < Script.Asked().size(); ++I) Texts.push_back(Script.Asked()[I].Text);
  }
  const std::string Binary = Out / "named/\xD0\x9E\xD1\x82\xD1\x87\xD1\x91\xD1\x82.doc";
  std::ofstream(Binary, std::ios::binary) << std::string("\xD0\xCF\x11\xE0\0\0\0\0", 8);
  {
    TDialogScript Script;
    Script.Then(IDOK).Then(IDOK);
    Main->LoadDocument(Binary);
    TStringList List;
    List.Add(Binary);
    Main->AddFilesFromList(&List);
    for (const TDialogRequest& R : Script.Asked()) Texts.push_back(R.Text);
  }
  ASSERT_EQ(Texts.size(), 4u);
  for (const std::string& T : Texts) {
    EXPECT_NE(T.find(Shown + "."), std::string::npos) << T;
    EXPECT_EQ(T.find("\xD0\x9E\xD1\x82"), std::string::npos) << T;
  }
}
}  // namespace

namespace {
// Under a code page without Cyrillic or Japanese every box that names a
// file gets the name's characters whole, for its window to draw; answerers
// still read the ANSI text as before, "?" for what the page lacks. (The
// recent projects' box: MainWindowParts_test.)
TEST_F(MainWindowScriptsTest, BoxesCarryTheWholeNameOfAFileTheCodePageLacks) {
  TAnsiCodePageOverride Acp(1252);
  SetResourceDir(SX_SOURCE_DIR "/resources");
  struct TResources {
    ~TResources() { SetResourceDir(""); }
  } Resources;
  CreateMainWindow();
  const std::string Name = "Отчёт 東京.rtf";
  auto In = [&](const std::string& Folder, const std::string& Bytes) {
    fs::create_directories(Out / Folder);
    const std::string File = Out / (Folder + "/" + Name);
    if (!Bytes.empty()) std::ofstream(File, std::ios::binary) << Bytes;
    return File;
  };
  // Cyrillic the notebook cannot hold, and a picture and a table the editor
  // does not keep.
  const std::string Doc = In("doc", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Report " + AsUnicode("При") +
                                        "\\par{\\pict\\pngblip\\picw1\\pich1\\picwgoal15\\pichgoal15 "
                                        "89504e470d0a1a0a0000000d4948445200000001000000010806000000}\\par"
                                        "\\trowd\\cellx2000 Cell\\cell\\row\\pard End.\\par}");
  const std::string Binary = In("binary", std::string("\xD0\xCF\x11\xE0\0\0\0\0", 8));
  const std::string Later = In("later", "{\\rtf1\\ansi Listed while it was RTF.\\par}");

  struct TCase {
    const char* Caption;  // of the box, the last dialog the steps meet
    std::string File;     // the file it names
    std::function<void(TDialogScript&)> Run;
  };
  const TCase Cases[] = {
      {"Cannot open this file", Binary,
       [&](TDialogScript& S) {
         S.ThenFile(Binary).Then(IDOK);
         Click("OpenFile");
       }},
      {"Files not added", Binary,
       [&](TDialogScript& S) {
         S.ThenFiles({Binary}).Then(IDOK);
         Click("AddFile");
       }},
      {"Characters replaced, figures left out", Doc,
       [&](TDialogScript& S) {
         S.ThenFile(Doc).ThenFile(Out / "doc/single.wb1").Then(IDOK);
         Click("OpenFile");
         Click("ConvertToQuattroPro");
       }},
      {"Characters replaced, figures left out", Doc,
       [&](TDialogScript& S) {
         S.Then(IDOK);
         BatchDialog(Doc, bkQuattroPro)->ExportFiles();
       }},
      {"Files not converted", Later,
       [&](TDialogScript& S) {
         Main->ListBox->GetItems()->Clear();
         S.ThenFiles({Later}).Then(IDOK);
         Click("AddFile");
         std::ofstream(Later, std::ios::binary) << std::string("\xD0\xCF\x11\xE0", 4) + std::string(600, '\0');
         auto D = std::make_unique<TWaitDlg>(Main);
         D->Timer->SetEnabled(false);
         D->Kind = bkPDF;
         D->ExportFiles();
       }},
      {"Keep the original file?", Doc,
       [&](TDialogScript& S) {
         Main->DCMemo->SetText(Main->DCMemo->GetText() + "\r\nAdded line");
         Main->DCMemo->SetModified(true);
         S.Then(IDYES).Then(IDCANCEL);
         Click("CloseThisFile");
         Main->DCMemo->SetModified(false);
       }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Caption);
    TDialogScript Script;
    C.Run(Script);
    EXPECT_EQ(Script.Pending(), 0u);
    ASSERT_FALSE(Script.Asked().empty());
    const TDialogRequest& Box = Script.Asked().back();
    EXPECT_EQ(Box.Caption, C.Caption);
    sxtest::ExpectBoxNamesTheFileWhole(Box, C.File);
  }
}
}  // namespace
