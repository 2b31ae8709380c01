// Nothing the user made is lost: Exit, the close box, the desktop's close
// and a close while the window is in the tray ask the save question of a
// modified document (Cancel keeps the program running); the save
// question's Yes never writes over an RTF document whose pictures, tables,
// headers, footers, footnotes or objects the editor does not hold without
// saying so, and then saves under a new name; and a file that is neither
// RTF nor text is refused by Open File, the command line and the batch
// list, with the editor, the title and the list keeping what they held.
#include "MainWindowFixture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include "app/AppTexts.h"
#include "app/RtfUnkept.h"
#include "app/Wait.h"
#include "editor/controls/DCMemo.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/ListCtrls.h"
#include "platform/rtl/CodePages.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Resources.h"
#include "platform/win/Win.h"
#include "support/PipeWatchdog.h"

namespace {
namespace fs = std::filesystem;
using sxtest::MainWindowTest;

const char* const SaveQuestion = "This file has been modified, would you like to save it before?";

class NothingLostTest : public MainWindowTest {
protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    SetResourceDir(SX_SOURCE_DIR "/resources");
  }
  void TearDown() override {
    SetResourceDir("");
    MainWindowTest::TearDown();
  }
  void Pump() { HeadlessDisplay().ProcessMessages(); }
  // Whether the program was asked to end (the request is taken away).
  bool EndAsked() {
    Pump();
    MSG M{};
    return PeekMessageA(&M, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
  }
  std::string Write(const std::string& Name, const std::string& Bytes) {
    const std::string Path = Out / Name;
    std::ofstream(Path, std::ios::binary) << Bytes;
    return Path;
  }
  // Offers Names to the batch list as a drop does and answers the one box
  // that refuses some of them: that box ("Files not added").
  TDialogRequest OfferToBatchList(const std::vector<std::string>& Names) {
    TDialogScript Script;
    Script.Then(IDOK);
    TStringList List;
    for (const std::string& N : Names) List.Add(N);
    Main->AddFilesFromList(&List);
    EXPECT_EQ(Script.Asked().size(), 1u);
    if (Script.Asked().empty()) return {};
    EXPECT_EQ(Script.Asked()[0].Caption, "Files not added");
    return Script.Asked()[0];
  }
  // A document loaded from a file, then typed into.
  void EditDocument(const std::string& Path) {
    Main->LoadDocument(Path);
    ASSERT_EQ(Main->FCurrentFile, AnsiString(Path));
    Main->DCMemo->SetText(Main->DCMemo->GetText() + "\r\nAdded line");
    Main->DCMemo->SetModified(true);
  }
};

// Every road that ends the program asks while the document is modified:
// Cancel keeps it running with the text, No ends it leaving the file as it
// was, Yes saves then ends it. An unmodified document asks nothing.
TEST_F(NothingLostTest, EveryRoadOutAsksTheSaveQuestionOfAModifiedDocument) {
  CreateMainWindow();
  struct TRoad {
    const char* Name;
    std::function<void()> Run;
  };
  const TRoad Roads[] = {
      {"File > Exit, the toolbar's Exit, Alt+X", [&] { Click("ExitBtn"); }},
      {"the close box", [&] { SendMessageA(Main->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
      {"the desktop's close of the program",
       [&] { SendMessageA(Application->Handle(), WM_CLOSE, 0, 0); }},
      {"the desktop's close while the window is in the tray", [&] {
         Main->MinimizeToSystemTrayClick(nullptr);
         Pump();
         ASSERT_FALSE(IsWindowVisible(Main->Handle()));
         SendMessageA(Application->Handle(), WM_CLOSE, 0, 0);
       }},
  };
  const std::string Doc = Out / "notes.txt";
  for (const TRoad& R : Roads) {
    SCOPED_TRACE(R.Name);
    // Unmodified: out at once.
    Write("notes.txt", "Notes, Заметки, Σημειώσεις, 笔记\r\n");
    Main->LoadDocument(Doc);
    {
      TDialogScript Script;
      R.Run();
      EXPECT_TRUE(Script.Asked().empty());
      EXPECT_TRUE(EndAsked());
    }
    struct TAnswer {
      int Answer;
      bool Ends;
      bool Saved;
    };
    for (const TAnswer A : {TAnswer{IDCANCEL, false, false}, TAnswer{IDNO, true, false}, TAnswer{IDYES, true, true}}) {
      SCOPED_TRACE(A.Answer);
      Write("notes.txt", "Notes\r\n");
      EditDocument(Doc);
      TDialogScript Script;
      Script.Then(A.Answer);
      R.Run();
      ASSERT_EQ(Script.Asked().size(), 1u);
      EXPECT_EQ(Script.Asked()[0].Text, SaveQuestion);
      EXPECT_EQ(Script.Asked()[0].Caption, "Save this file?");
      EXPECT_EQ(Script.Asked()[0].Style, UINT(MB_YESNOCANCEL | MB_ICONQUESTION));
      EXPECT_EQ(EndAsked(), A.Ends);
      EXPECT_TRUE(IsWindowVisible(Main->Handle())) << "the question is asked from the window it is about";
      EXPECT_EQ(sxtest::ReadFile(Doc).find("Added line") != std::string::npos, A.Saved) << sxtest::ReadFile(Doc);
      if (!A.Ends) {
        EXPECT_NE(Main->DCMemo->GetText().find("Added line"), AnsiString::npos);
        EXPECT_TRUE(Main->DCMemo->GetModified());
      }
      Main->DCMemo->SetModified(false);
    }
  }
}

// While the question shows, a second close (or a hot key's Close File)
// does not ask over it; the first answer decides.
TEST_F(NothingLostTest, OneQuestionAtATime) {
  CreateMainWindow();
  Main->SetInputText("typed, not saved");
  Main->FIndentHotKeyId = 7;
  struct TInside : TDialogAnswerer {
    TMainForm* Main = nullptr;
    int Asked = 0;
    TDialogAnswer Answer(const TDialogRequest&) override {
      if (++Asked == 1) {
        SendMessageA(Main->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        Main->HotKeyManagerHotKeyPressed(0, 7);
      }
      TDialogAnswer A;
      A.Result = IDCANCEL;
      return A;
    }
  } Inside;
  Inside.Main = Main;
  TDialogAnswerer* Previous = SetDialogAnswerer(&Inside);
  Click("ExitBtn");
  SetDialogAnswerer(Previous);
  EXPECT_EQ(Inside.Asked, 1);
  EXPECT_FALSE(EndAsked());
  EXPECT_EQ(Main->DCMemo->GetText(), "typed, not saved");
}

// What the scan of an RTF document counts as content the editor does not
// hold, and what it does not: words in text, escaped backslashes, raw \bin
// bytes and the header position are no such content.
TEST(RtfUnkeptTest, FindsWhatTheEditorCannotKeepAndNothingElse) {
  struct TCase {
    const char* Rtf;
    const char* Named;
  };
  const TCase Cases[] = {
      {"{\\rtf1 plain {\\b bold} text\\par}", ""},
      {"{\\rtf1 {\\pict\\pngblip\\picw1\\pich1 89504e47}\\par}", "pictures"},
      {"{\\rtf1 {\\shp{\\*\\shpinst x}}\\par}", "pictures"},
      {"{\\rtf1 \\trowd\\cellx100 A\\cell\\row}", "tables"},
      {"{\\rtf1 {\\headerl Left}{\\footerf First}\\par}", "headers and footers"},
      {"{\\rtf1 Text{\\footnote\\ftnalt An endnote}\\par}", "footnotes"},
      {"{\\rtf1 {\\object\\objemb{\\*\\objdata 01}}\\par}", "embedded objects"},
      {"{\\rtf1 \\trowd A\\cell\\row{\\pict 00}{\\header H}{\\footnote F}}", "pictures, tables, headers, and footnotes"},
      {"{\\rtf1 \\\\pict \\{\\trowd\\} \\'5cheader text\\par}", "tables"},
      {"{\\rtf1 \\headery720\\footery720\\pictures words\\par}", ""},
      {"{\\rtf1 {\\*\\blob\\bin12 \\pict\\trowd}after\\par}", ""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Rtf);
    EXPECT_EQ(DescribeRtfUnkept(FindRtfUnkept(C.Rtf)), C.Named);
  }
}

// The figures a conversion through the editor leaves out, each counted once
// as the page shows it: a picture's stand-ins (the \nonshppict twin, a
// shape's result, an object's result picture) are not counted again; an
// object counts as an equation by its class; a math zone is an equation.
TEST(RtfUnkeptTest, CountsEachFigureOnceAsThePageShowsIt) {
  const std::string Pict = "{\\pict\\pngblip 89504e47}";
  const std::string Pair = "{\\*\\shppict" + Pict + "}{\\nonshppict{\\pict\\wmetafile8 0100}}";
  auto Object = [&](const std::string& Class) {
    return "{\\object\\objemb{\\*\\objclass " + Class + "}{\\*\\objdata 0105}{\\result " + Pair + "}}";
  };
  const struct {
    const char* Why;
    std::string Body;
    Integer Pictures, Objects, Equations;
  } Cases[] = {
      {"text", "words \\\\pict \\{object\\}", 0, 0, 0},
      {"a picture", Pict, 1, 0, 0},
      {"a picture and its older readers' twin", Pair, 1, 0, 0},
      {"a shape's picture and its result",
       "{\\shp{\\*\\shpinst{\\sp{\\sn pib}{\\sv " + Pict + "}}}{\\shprslt " + Pair + "}}", 1, 0, 0},
      {"a text box is no figure", "{\\shp{\\*\\shpinst{\\shptxt Boxed}}{\\shprslt{\\*\\do\\dptxbx}}}", 0, 0, 0},
      {"an object with its result", Object("Excel.Chart.8"), 0, 1, 0},
      {"equation objects", Object("Equation.3") + Object(" Equation.DSMT4"), 0, 0, 2},
      {"math zones", "{\\mmath{\\*\\moMathPara{\\*\\moMath a}{\\*\\moMath b}}}{\\mmath c}", 0, 0, 3},
      {"a math zone's picture", "{\\mmath{\\*\\moMath a}{\\*\\mmathPict " + Pict + "}}", 0, 0, 1},
      {"bullets, background and the math settings",
       "{\\*\\listtable{\\list{\\*\\listpicture" + Pict + "}}}{\\*\\background{\\shp{\\*\\shpinst{\\sp{\\sn "
       "fillBlip}{\\sv " + Pict + "}}}}}{\\*\\mmathPr\\mmathFont34}",
       0, 0, 0},
      {"pictures in headers and fields", "{\\header " + Pict + "}{\\field{\\*\\fldinst INCLUDEPICTURE x}{\\fldrslt " + Pair + "}}",
       2, 0, 0},
      {"binary data that looks like words", "{\\pict\\bin14 {\\pict}\\object}" + Pict, 2, 0, 0},
      {"an object the file ends in", "{\\object{\\*\\objclass Paint.Picture}{\\result " + Pict, 0, 1, 0},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    const TRtfUnkept U = FindRtfUnkept("{\\rtf1 " + C.Body + "\\par}");
    EXPECT_EQ(U.PictureCount, C.Pictures);
    EXPECT_EQ(U.ObjectCount, C.Objects);
    EXPECT_EQ(U.EquationCount, C.Equations);
  }
}

// How the warning counts them.
TEST(RtfUnkeptTest, TheWarningCountsEachKind) {
  const char* const Why = " left out: the input editor does not keep pictures, objects or equations.";
  const struct {
    Integer Pictures, Objects, Equations;
    std::string Said;
  } Cases[] = {
      {0, 0, 0, ""},
      {1, 0, 0, std::string("1 picture was") + Why},
      {0, 2, 0, std::string("2 objects were") + Why},
      {3, 0, 1, std::string("3 pictures and 1 equation were") + Why},
      {1, 1, 1, std::string("1 picture, 1 object and 1 equation were") + Why},
  };
  for (const auto& C : Cases) {
    TRtfUnkept U;
    U.PictureCount = C.Pictures;
    U.ObjectCount = C.Objects;
    U.EquationCount = C.Equations;
    EXPECT_EQ(LeftOutFiguresWarning(U), C.Said);
  }
}

// Close File's or Exit's Yes over an RTF document holding what the editor
// does not keep: the user is told what the file holds, and OK saves the
// changes under a new name the user gives, the original left byte for
// byte; Cancel, here or in the name dialog, saves nothing and keeps the
// document open. An RTF document with text only is saved over as before.
TEST_F(NothingLostTest, YesNeverWritesOverAnRtfDocumentsPicturesAndTables) {
  CreateMainWindow();
  const std::string Picture =
      Write("report.rtf",
            "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Caf\\'e9 Report \\u1055?\\u1088?\\u1080?\\par"
            "{\\pict\\pngblip\\picw1\\pich1\\picwgoal15\\pichgoal15 "
            "89504e470d0a1a0a0000000d4948445200000001000000010806000000}\\par"
            "\\trowd\\cellx2000 Cell\\cell\\row\\pard End.\\par}");
  const std::string Original = sxtest::ReadFile(Picture);
  const AnsiString Expected = AnsiString("\"") + Picture +
                              "\" holds pictures and tables. Sourcelux edits only the text and its fonts, so saving "
                              "over this file would remove them from it.\r\n\r\nClick OK to save your changes as a new "
                              "file and leave the original as it is, or Cancel to go back without saving.";
  struct TCase {
    const char* What;
    bool Exit;
    std::vector<int> Answers;  // the save question, the notice, the name dialog
    bool Saved;
  };
  const TCase Cases[] = {
      {"Close File: cancelled at the notice", false, {IDYES, IDCANCEL}, false},
      {"Close File: name dialog cancelled", false, {IDYES, IDOK, mrCancel}, false},
      {"Close File: saved under a new name", false, {IDYES, IDOK, mrOk}, true},
      {"Exit: saved under a new name", true, {IDYES, IDOK, mrOk}, true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    fs::remove(Out / "report edited.rtf");
    EditDocument(Picture);
    TDialogScript Script;
    for (int A : C.Answers) {
      if (A == mrOk) Script.ThenFile(Out / "report edited");
      else Script.Then(A);
    }
    bool Closed = false;
    if (C.Exit) {
      Click("ExitBtn");
      Closed = EndAsked();
    } else {
      Closed = Main->CloseThisFile();
    }
    ASSERT_GE(Script.Asked().size(), 2u);
    EXPECT_EQ(Script.Asked()[1].Caption, "Keep the original file?");
    EXPECT_EQ(Script.Asked()[1].Text, Expected);
    EXPECT_EQ(Script.Asked()[1].Style, UINT(MB_OKCANCEL | MB_ICONWARNING));
    if (Script.Asked().size() > 2) {
      EXPECT_EQ(Script.Asked()[2].Filter, "RTF Documents (*.rtf)|*.rtf|All Files (*.*)|*.*");
      EXPECT_EQ(Script.Asked()[2].InitialDir, fs::path(Picture).parent_path().string() + "/");
    }
    EXPECT_EQ(Script.Pending(), 0u);
    EXPECT_EQ(sxtest::ReadFile(Picture), Original) << "the original keeps its picture and table";
    EXPECT_EQ(Closed, C.Saved);
    EXPECT_EQ(fs::exists(Out / "report edited.rtf"), C.Saved) << "a name without extension gets \".rtf\"";
    if (C.Saved) {
      const std::string Copy = sxtest::ReadFile(Out / "report edited.rtf");
      EXPECT_EQ(Copy.rfind("{\\rtf", 0), 0u);
      EXPECT_NE(Copy.find("Added line"), std::string::npos) << Copy;
    } else {
      EXPECT_NE(Main->DCMemo->GetText().find("Added line"), AnsiString::npos) << "the changes are still there";
    }
    Main->DCMemo->SetModified(false);
    Main->CloseThisFile();
  }

  // Text only: written over as RTF, without a word more.
  const std::string Letter = Write("letter.rtf", "{\\rtf1\\ansi {\\b Dear} reader.\\par}");
  EditDocument(Letter);
  {
    TDialogScript Script;
    Script.Then(IDYES);
    EXPECT_TRUE(Main->CloseThisFile());
    EXPECT_EQ(Script.Asked().size(), 1u);
  }
  EXPECT_NE(sxtest::ReadFile(Letter).find("Added line"), std::string::npos);
}

// Documents of the corpus as their makers wrote them: the notice names
// what each holds.
TEST_F(NothingLostTest, TheNoticeNamesWhatRealDocumentsHold) {
  if (!HaveCorpus()) GTEST_SKIP() << "no corpus";
  struct TCase {
    const char* Name;
    const char* Holds;
  };
  const TCase Cases[] = {
      {"libreoffice_qa_fdo49659_header_table_png.rtf", "pictures, tables, and headers"},
      {"wordmac_rtfpipe_headers_footers.rtf", "headers and footers"},
      {"word_rtfjs_sample.rtf", "tables"},
      {"word_rtfjs_wmf_doc.rtf", "embedded objects"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const AnsiString Found = DescribeRtfUnkept(FindRtfUnkeptInFile(Corpus(C.Name)));
    EXPECT_NE(Found.find(C.Holds), AnsiString::npos) << Found;
  }
  EXPECT_FALSE(FindRtfUnkeptInFile(Corpus("textedit_rtfjs_super_sub.rtf")).Any());
  // The figures Word, LibreOffice and a PHP writer put in them, counted
  // as a reader sees them on the pages.
  const struct {
    const char* Name;
    Integer Pictures, Objects, Equations;
  } Figures[] = {
      {"word_rtfjs_wmf_doc.rtf", 17, 3, 20},
      {"word_striprtf_example_text.rtf", 2, 0, 0},
      {"word_rtfjs_wmf_and_emf_large.rtf", 0, 2, 0},
      {"libreoffice_rtfparser_sample_500kB_images.rtf", 3, 0, 0},
      {"phprtflite_rtfpipe_images.rtf", 12, 0, 0},
      {"word_pandoc_formatting.rtf", 0, 0, 0},
  };
  for (const auto& F : Figures) {
    SCOPED_TRACE(F.Name);
    const TRtfUnkept U = FindRtfUnkeptInFile(Corpus(F.Name));
    EXPECT_EQ(U.PictureCount, F.Pictures);
    EXPECT_EQ(U.ObjectCount, F.Objects);
    EXPECT_EQ(U.EquationCount, F.Equations);
  }
}

// Files that are neither RTF nor text, offered by Open File and by the
// command line: refused with a message naming the file and saying why,
// before any question; the editor, its modified mark, the title and the
// current file stay as they were, and nothing converts. Text in every form
// the editor reads, and RTF under a ".doc" name, still open.
TEST_F(NothingLostTest, AFileThatIsNeitherRtfNorTextIsRefused) {
  CreateMainWindow();
  ASSERT_EQ(GetACP(), 1252u);
  const std::string WordHead("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0\0\0\0\0\0", 16);
  struct TCase {
    const char* Name;
    std::string Bytes;
    const char* Why;  // nullptr: a document
  };
  const TCase Cases[] = {
      {"Report.doc", WordHead + std::string(4000, '\0') + "Word text", "it holds binary data"},
      {"picture.rtf", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), "it holds binary data"},
      {"utf16-no-mark.txt", std::string("H\0i\0", 4), "it holds binary data"},
      {"controls.txt", "Text\x01\x02\x03\x10" "data", "it holds binary data"},
      {"tabs-and-escapes.txt", "a\tb\x0B\x0C\r\n\x1B[1mbold\x1B[0m\x1A", nullptr},
      {"garbled.txt", "abc \x81\x8D\x90\x9D \xC3", "its bytes are not text in UTF-8, UTF-16 or your system's"},
      {"Letter.doc", "{\\rtf1\\ansi An RTF letter saved under a Word name.\\par}", nullptr},
      {"cafe.txt", "Caf\xE9 cr\xE8me", nullptr},
      {"utf8.txt", "Привет, Γειά, 你好, こんにちは", nullptr},
      {"utf16.txt", std::string("\xFF\xFE\x1F\x04\x40\x04\x38\x04 \0\x60\x4F\x7D\x59", 14), nullptr},
      {"empty.txt", "", nullptr},
      // A character of three bytes across the reader's block boundary,
      // bytes no character of the ANSI code page has.
      {"long.txt", std::string(65535, 'a') + "\xE2\x81\x9D end", nullptr},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Path = Write(C.Name, C.Bytes);
    // Open File over a document being edited.
    Write("held.txt", "Held text\r\n");
    EditDocument(Out / "held.txt");
    const AnsiString HeldTitle = Main->GetCaption();
    const AnsiString HeldText = Main->DCMemo->GetText();
    {
      TDialogScript Script;
      Script.ThenFile(Path);
      if (C.Why) Script.Then(IDOK);
      else Script.Then(IDNO);  // the save question of the held document
      Main->OpenFileClick(nullptr);
      ASSERT_EQ(Script.Asked().size(), 2u);
      if (C.Why) {
        EXPECT_EQ(Script.Asked()[1].Caption, "Cannot open this file");
        EXPECT_EQ(Script.Asked()[1].Style, UINT(MB_OK | MB_ICONWARNING));
        const AnsiString& Text = Script.Asked()[1].Text;
        EXPECT_EQ(Text.rfind(AnsiString("Sourcelux cannot open \"") + Path + "\".\r\n\r\nIt is not an RTF document or a "
                             "text file: " + C.Why, 0), 0u) << Text;
        EXPECT_EQ(Main->DCMemo->GetText(), HeldText);
        EXPECT_TRUE(Main->DCMemo->GetModified());
        EXPECT_EQ(Main->GetCaption(), HeldTitle);
        EXPECT_EQ(Main->FCurrentFile, AnsiString(Out / "held.txt"));
      } else {
        EXPECT_EQ(Script.Asked()[1].Text, SaveQuestion);
        EXPECT_EQ(Main->GetCaption(), AnsiString("Sourcelux v1.0.0 - [") + Path + "]");
        EXPECT_EQ(Main->DCMemo->GetText().find('\0'), AnsiString::npos);
      }
    }
    // The command line: refused likewise, and nothing converts.
    Main->DCMemo->SetModified(false);
    Main->CloseThisFile();
    fs::remove(Dir.Data("tdy.html"));
    {
      TDialogScript Script;
      if (C.Why) Script.Then(IDOK);
      Main->HandleCommandLine("x", C.Why ? "Convert" : "Indent", Path);
      EXPECT_EQ(Script.Asked().size(), C.Why ? 1u : 0u);
      EXPECT_EQ(Main->GetCaption(), C.Why ? AnsiString("Sourcelux v1.0.0") : AnsiString("Sourcelux v1.0.0 - [") + Path + "]");
      if (C.Why) {
        EXPECT_TRUE(Main->InputEmpty());
      }
      EXPECT_FALSE(fs::exists(Dir.Data("tdy.html")));
    }
    Main->CloseThisFile();
  }
}

// The batch list takes no file that is no document: dropped, added or
// dragged in, it stays out and the user hears which; one that became binary
// after it was listed is left unconverted and named when the run ends,
// while the others convert.
TEST_F(NothingLostTest, TheBatchListRefusesAndReportsFilesThatAreNoDocuments) {
  CreateMainWindow();
  const std::string Good = Write("good.rtf", "{\\rtf1\\ansi Good document.\\par}");
  const std::string Word = Write("Word.doc", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0'));
  const std::string Later = Write("later.rtf", "{\\rtf1\\ansi Listed while it was RTF.\\par}");
  EXPECT_EQ(OfferToBatchList({Good, Word, Later}).Text,
            AnsiString("These files are not RTF documents or text files (they hold binary data, as Word documents or "
                       "pictures do), so they were not added to the list:\r\n\r\n") + Word);
  ASSERT_EQ(Main->ListBox->GetItems()->GetCount(), 2);
  EXPECT_EQ(Main->ListBox->GetItems()->GetStrings(0), Good);
  EXPECT_EQ(Main->ListBox->GetItems()->GetStrings(1), Later);

  Write("later.rtf", std::string("\xD0\xCF\x11\xE0", 4) + std::string(600, '\0'));
  auto D = std::make_unique<TWaitDlg>(Main);
  D->Timer->SetEnabled(false);
  D->Kind = bkPDF;
  TDialogScript Script;
  Script.Then(IDOK);
  D->ExportFiles();
  EXPECT_TRUE(fs::exists(Out / "good.pdf"));
  EXPECT_FALSE(fs::exists(Out / "later.pdf"));
  ASSERT_EQ(Script.Asked().size(), 1u);
  EXPECT_EQ(Script.Asked()[0].Caption, "Files not converted");
  EXPECT_NE(Script.Asked()[0].Text.find("so they were not converted:\r\n\r\n" + AnsiString(Later)), AnsiString::npos)
      << Script.Asked()[0].Text;
  ASSERT_EQ(D->Refused().size(), 1u);
}

// A named pipe (with or without a program writing into it), a folder or a
// device under a document's name is no document: Open File, the command
// line, the batch list and the batch run say what it is, by name, without
// opening it (a pipe without a writer would hold the open for ever), and
// the batch goes on with the next file.
TEST_F(NothingLostTest, NamesThatAreNoRegularFilesAreRefusedWithoutWaiting) {
  CreateMainWindow();
  const std::string Good = Write("good.rtf", "{\\rtf1\\ansi Good document.\\par}");
  const std::string Last = Write("last.rtf", "{\\rtf1\\ansi Last document.\\par}");
  const std::string Pipe = Out / "pipe.rtf", Fed = Out / "fed.rtf", Folder = Out / "folder.rtf";
  ASSERT_EQ(::mkfifo(Pipe.c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(Fed.c_str(), 0600), 0);
  fs::create_directories(Folder);
  // The fed pipe has a writer with text waiting: the test holds it open.
  const int Writer = ::open(Fed.c_str(), O_RDWR);
  ASSERT_GE(Writer, 0);
  ASSERT_EQ(::write(Writer, "{\\rtf1 words\\par}", 17), 17);
  sxtest::TPipeWatchdog Watchdog({Pipe, Fed}, Writer, std::chrono::seconds(30));

  const AnsiString HeldTitle = Main->GetCaption();
  for (const std::string& Name : {Pipe, Fed}) {
    SCOPED_TRACE(Name);
    const AnsiString Want = AnsiString("Sourcelux cannot open \"") + Name +
                            "\".\r\n\r\nIt is a named pipe, not a regular file: only a document stored in a file "
                            "can be opened.";
    {
      Watchdog.Arm();
      TDialogScript Script;
      Script.ThenFile(Name).Then(IDOK);
      Main->OpenFileClick(nullptr);
      ASSERT_EQ(Script.Asked().size(), 2u);
      EXPECT_EQ(Script.Asked()[1].Caption, "Cannot open this file");
      EXPECT_EQ(Script.Asked()[1].Text, Want);
    }
    {
      Watchdog.Arm();
      TDialogScript Script;
      Script.Then(IDOK);
      Main->HandleCommandLine("x", "Convert", Name);
      ASSERT_EQ(Script.Asked().size(), 1u);
      EXPECT_EQ(Script.Asked()[0].Text, Want);
    }
    EXPECT_EQ(Main->GetCaption(), HeldTitle);
  }

  // Offered to the batch list: left out with what each is.
  Watchdog.Arm();
  EXPECT_EQ(OfferToBatchList({Good, Pipe, Fed}).Text,
            AnsiString("These are not regular files, so they were not added to the list:\r\n\r\n") + Pipe +
                " (a named pipe)\r\n" + Fed + " (a named pipe)");
  ASSERT_EQ(Main->ListBox->GetItems()->GetCount(), 1);

  // Listed by a project or while they were files: the run names them and
  // converts the files around them.
  TStrings* Items = Main->ListBox->GetItems();
  for (const std::string& N : {Pipe, Fed, Folder, Last}) Items->Add(N);
  auto D = std::make_unique<TWaitDlg>(Main);
  D->Timer->SetEnabled(false);
  D->Kind = bkPDF;
  TDialogScript Script;
  Script.Then(IDOK);
  Watchdog.Arm();
  D->ExportFiles();
  EXPECT_FALSE(Watchdog.Fired) << "a named pipe held the run";
  EXPECT_TRUE(fs::exists(Out / "good.pdf"));
  EXPECT_TRUE(fs::exists(Out / "last.pdf"));
  EXPECT_EQ(D->NotFiles(), (std::vector<AnsiString>{Pipe, Fed, Folder}));
  EXPECT_TRUE(D->WithoutText().empty());
  ASSERT_EQ(Script.Asked().size(), 1u);
  EXPECT_EQ(Script.Asked()[0].Caption, "Files not converted");
  EXPECT_EQ(Script.Asked()[0].Text, AnsiString("These are not regular files, so they were not converted:\r\n\r\n") +
                                        Pipe + " (a named pipe)\r\n" + Fed + " (a named pipe)\r\n" + Folder +
                                        " (a folder)");
  EXPECT_FALSE(Watchdog.Fired);
  if (!Watchdog.Fired) ::close(Writer);
}

// A stray NUL byte in an RTF document ends nothing: wherever it sits, every
// paragraph after it reaches the batch's outputs and the input editor.
TEST_F(NothingLostTest, TextAfterAStrayNulByteReachesEveryOutput) {
  CreateMainWindow();
  const std::string Nul(1, '\0'), Head = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 ";
  const std::pair<const char*, std::string> Cases[] = {
      {"after a control word", Head + "\\pard\\plain" + Nul + " First line\\par Second line\\par}"},
      {"inside text", Head + "First li" + Nul + "ne\\par Second line\\par}"},
      {"inside a group", Head + "{\\b First" + Nul + " line}\\par Second line\\par}"},
  };
  for (const auto& [Why, Rtf] : Cases) {
    SCOPED_TRACE(Why);
    const std::string Doc = Write("nul.rtf", Rtf);
    Main->LoadDocument(Doc);
    EXPECT_NE(Main->DCMemo->GetText().find("Second line"), AnsiString::npos) << Main->DCMemo->GetText();
    Main->DCMemo->SetModified(false);
    Main->ListBox->GetItems()->Clear();
    Main->ListBox->GetItems()->Add(Doc);
    for (const TBatchKind Kind : {bkHTML, bkRTF, bkPDF}) {
      auto D = std::make_unique<TWaitDlg>(Main);
      D->Timer->SetEnabled(false);
      D->Kind = Kind;
      if (Kind == bkRTF) {
        // Its output would be its own input: the copy beside it converts.
        Main->ListBox->GetItems()->Clear();
        Main->ListBox->GetItems()->Add(Write("nul-copy.txt", Rtf));
      }
      TDialogScript Script;
      D->ExportFiles();
      ASSERT_EQ(D->Written().size(), 1u);
      const std::string Written = D->Written()[0];
      const std::string Text = Kind == bkPDF ? sxtest::RunCommand("/usr/bin/pdftotext " + sxtest::ShellQuote(Written) + " -")
                                             : sxtest::ReadFile(Written);
      EXPECT_NE(Text.find("Second"), std::string::npos) << Written << "\n" << Text;
      fs::remove(Written);
    }
  }
}

// Every file chosen under "All Files" that the list does not take is named
// with its reason, and a listed document without text is named when the
// run ends: the batch never leaves a file out in silence.
TEST_F(NothingLostTest, TheBatchNamesEveryFileItLeavesOutWithItsReason) {
  CreateMainWindow();
  const std::string Good = Write("good.rtf", "{\\rtf1\\ansi Good document.\\par}");
  const std::string Notes = Write("notes.txt", "Plain notes.\r\n");
  const std::string Picture = Write("picture.png", std::string("\x89PNG\r\n\x1A\n", 8) + std::string(64, '\0'));
  const std::string Word = Write("Word.doc", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0'));
  const std::string Empty = Write("empty.rtf", "{\\rtf1\\ansi }");
  {
    TDialogScript Script;
    Script.ThenFiles({Good, Notes, Picture, Word, Empty}).Then(IDOK);
    Main->AddFileClick(nullptr);
    ASSERT_EQ(Script.Asked().size(), 2u);
    EXPECT_EQ(Script.Asked()[1].Caption, "Files not added");
    EXPECT_EQ(Script.Asked()[1].Text,
              AnsiString("These files are not RTF documents or text files (they hold binary data, as Word documents or "
                         "pictures do), so they were not added to the list:\r\n\r\n") +
                  Word +
                  "\r\n\r\nThe batch converts RTF documents only, and these files are not named as one (*.rtf or "
                  "*.doc), so they were not added to the list:\r\n\r\n" +
                  Notes + "\r\n" + Picture);
  }
  ASSERT_EQ(Main->ListBox->GetItems()->GetCount(), 2);
  EXPECT_EQ(Main->ListBox->GetItems()->GetStrings(0), Good);
  EXPECT_EQ(Main->ListBox->GetItems()->GetStrings(1), Empty);

  auto D = std::make_unique<TWaitDlg>(Main);
  D->Timer->SetEnabled(false);
  D->Kind = bkPDF;
  TDialogScript Script;
  Script.Then(IDOK);
  D->ExportFiles();
  EXPECT_TRUE(fs::exists(Out / "good.pdf"));
  EXPECT_FALSE(fs::exists(Out / "empty.pdf"));
  ASSERT_EQ(Script.Asked().size(), 1u);
  EXPECT_EQ(Script.Asked()[0].Caption, "Files not converted");
  EXPECT_EQ(Script.Asked()[0].Text,
            AnsiString("These files hold no text, so nothing was written for them:\r\n\r\n") + Empty);
  EXPECT_EQ(D->WithoutText(), std::vector<AnsiString>{Empty});
}

}  // namespace

namespace {
// The new messages as they show: each text whole inside its box, above the
// buttons (pictures in the test's temporary folder).
TEST_F(NothingLostTest, TheNewMessagesShowWhole) {
  CreateMainWindow();
  const std::string Word = Write("Quarterly Report.doc", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, '\0'));
  const std::string Garbled = Write("garbled.txt", "abc \x81\x8D\x90\x9D");
  const std::string Picture = Write("report.rtf", "{\\rtf1 Text{\\pict 00}\\trowd A\\cell\\row{\\footnote F}\\par}");
  std::vector<TDialogRequest> Seen;
  for (const std::string& F : {Word, Garbled}) {
    TDialogScript S;
    S.ThenFile(F).Then(IDOK);
    Main->OpenFileClick(nullptr);
    ASSERT_EQ(S.Asked().size(), 2u);
    Seen.push_back(S.Asked()[1]);
  }
  {
    EditDocument(Picture);
    TDialogScript S;
    S.Then(IDYES).Then(IDCANCEL);
    EXPECT_FALSE(Main->CloseThisFile());
    ASSERT_EQ(S.Asked().size(), 2u);
    Seen.push_back(S.Asked()[1]);
    Main->DCMemo->SetModified(false);
  }
  Seen.push_back(
      OfferToBatchList({Word, Write("Minutes.doc", std::string("\xD0\xCF\x11\xE0", 4) + std::string(100, '\0'))}));
  int N = 0;
  for (const TDialogRequest& R : Seen) {
    SCOPED_TRACE(R.Caption);
    std::unique_ptr<TForm> Box(CreateMessageForm(R.Caption, R.Text, IDI_EXCLAMATION, R.Answers, 0));
    Box->Show();
    Pump();
    auto* Label = dynamic_cast<TControl*>(Box->FindComponent("Message"));
    auto* Button = dynamic_cast<TControl*>(Box->FindComponent("OK"));
    ASSERT_TRUE(Label && Button);
    EXPECT_LE(Label->GetLeft() + Label->GetWidth(), Box->ClientWidth());
    EXPECT_LE(Label->GetTop() + Label->GetHeight(), Button->GetTop());
    EXPECT_LE(Box->GetWidth(), 1024) << "the box fits the screen";
    TRect Rc = Box->BoundsRect();
    HeadlessDisplay().SaveScreenshot(sxtest::TmpPath("app-nothing-lost-" + std::to_string(++N) + ".png"), &Rc);
  }
}
}  // namespace
