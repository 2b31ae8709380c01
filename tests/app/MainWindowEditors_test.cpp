// The main window's two editors take the global editor options (the
// description reads UseGlobalOptions last), so they show the global font
// and follow a change of it at once; the Editor page's source switches
// reach the input editor at once and after a restart. The commands that
// empty the input editor keep its text when Close File's question is
// cancelled.
#include "MainWindowFixture.h"

#include <fstream>
#include <functional>

#include "editor/controls/DCMemo.h"
#include "editor/base/EdLibrary.h"
#include "editor/base/RegStorage.h"
#include "editor/dialogs/EnvOptions.h"
#include "editor/dialogs/OptionPages.h"
#include "editor/options/MemoEnvOptions.h"
#include "editor/text/MemoSourceOptions.h"
#include "editor/view/TextStyles.h"
#include "editor/syntax/SyntaxParser.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/Dialogs.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/ScrollBars.h"
#include "platform/win/Timers.h"
#include "platform/win/Win.h"
#include "platform/win/Window.h"
#include "support/FormInput.h"

namespace {
using sxtest::MainWindowTest;

// Editor Options as the user runs it: the dialog opens on its last page,
// the user shows the Editor page, lets Act click on it, and closes the
// dialog with OK or Cancel.
void RunEditorOptions(const std::function<void()>& Open, const std::function<void(TEditorOptForm*)>& Act, bool Ok) {
  int Step = 0;
  struct TClockScope {
    TClockScope() { UseVirtualClock(); }
    ~TClockScope() {
      HeadlessDisplay().SetIdleHandler(nullptr);
      UseRealClock();
    }
  } Clock;
  HeadlessDisplay().SetIdleHandler([&] {
    auto* D = dynamic_cast<TEnvForm*>(FindControl(GetActiveWindow()));
    if (!D || Step > 3) {
      ADD_FAILURE() << "the options dialog is not where the user expects it (step " << Step << ")";
      return false;
    }
    auto* Sheet = dynamic_cast<TDCFormTabSheet*>(D->PageProps->Pages(0));
    auto* Page = Sheet ? dynamic_cast<TEditorOptForm*>(Sheet->PageForm()) : nullptr;
    switch (Step++) {
      case 0: break;  // it paints once first
      case 1: {
        const TRect R = D->PageProps->TabRect(0);
        sxtest::ClickAt(D->PageProps, (R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2);
        break;
      }
      case 2:
        if (!Page) {
          ADD_FAILURE() << "the Editor tab shows no editor page";
          return false;
        }
        Act(Page);
        break;
      default: {
        TButton* B = Ok ? D->OkBut : D->CancelBut;
        sxtest::ClickAt(B, B->GetWidth() / 2, B->GetHeight() / 2);
      }
    }
    return true;
  });
  Open();
  EXPECT_EQ(Step, 4) << "the dialog closed before the user was done";
}

class MainWindowRestartTest : public MainWindowTest {
protected:
  // The program's end and a new start, in one process: the window, the
  // dialog's working copy and the library go, Between runs, and they come
  // back.
  void Restart(const std::function<void()>& Between) {
    delete Main;
    Main = nullptr;
    FreeEnvWorkingOptions();
    Library.reset();
    Between();
    Library = std::make_unique<TEditorLibrary>();
    CreateMainWindow();
  }
};
}  // namespace

TEST_F(MainWindowTest, EditorsTakeTheGlobalEditorFont) {
  CreateMainWindow();
  TMemoEnvOptions* Global = GetMemoEnvOptions();
  for (TDCMemo* M : {Main->DCMemo, Main->DCMemo1}) {
    SCOPED_TRACE(M->GetName());
    EXPECT_TRUE(M->GetUseGlobalOptions());
    EXPECT_EQ(M->GetFont()->GetName(), Global->GetFont()->GetName());
    EXPECT_EQ(M->GetFont()->GetSize(), Global->GetFont()->GetSize());
  }
  const AnsiString Before = Global->GetFont()->GetName();
  Global->GetFont()->SetName(Before == "Courier New" ? "DejaVu Sans Mono" : "Courier New");
  EXPECT_EQ(Main->DCMemo->GetFont()->GetName(), Global->GetFont()->GetName()) << "a change reaches the editors";
  Global->GetFont()->SetName(Before);
}


// Stored text styles are an object text of their own, read into a
// temporary while the form's description is being read (the editors' last
// property creates the global options). The window opens, both editors
// show the stored style, and the start-up goes on.
TEST_F(MainWindowTest, StoredTextStylesReachTheEditorsOfANewWindow) {
  const Integer Comment = 5;
  ASSERT_GT(GetMemoEnvOptions()->GetTextStyles()->Count(), Comment);
  TTextStyle* Stored = GetMemoEnvOptions()->GetTextStyles()->GetItem(Comment);
  Stored->GetFont()->SetColor(clFuchsia);
  Stored->SetColor(clYellow);
  const AnsiString Name = Stored->GetName();
  // Saved as the library ends; a new library reads them on first use,
  // which is now inside the window's load.
  Library.reset();
  Library = std::make_unique<TEditorLibrary>();
  CreateMainWindow();
  for (TDCMemo* M : {Main->DCMemo, Main->DCMemo1}) {
    SCOPED_TRACE(M->GetName());
    TTextStyle* S = M->GetTextStyles()->GetItem(Comment);
    EXPECT_EQ(S->GetName(), Name);
    EXPECT_EQ(S->GetFont()->GetColor(), clFuchsia);
    EXPECT_EQ(S->GetColor(), clYellow);
  }
  EXPECT_EQ(Main->GetCaption(), "Sourcelux v1.0.0") << "the start-up ran to its end";
}

// Paste From Clipboard and the convert hot key close the file first: a
// Cancel to its save question keeps the typed text, and they neither paste
// nor convert.
TEST_F(MainWindowTest, PasteAndTheConvertHotKeyKeepTheTextOnCancel) {
  CreateMainWindow();
  Clipboard()->SetAsText("pasted text");
  Main->SetInputText("typed text");
  auto Kept = [&] {
    const AnsiString Text = Main->DCMemo->GetText();
    return Text.find("typed text") != AnsiString::npos && Text.find("pasted text") == AnsiString::npos;
  };
  {
    TDialogScript Script;
    Script.Then(IDYES).Then(IDCANCEL);  // clear first? yes; save it? cancel
    Click("PasteFromClipBoard");
    EXPECT_EQ(Script.Pending(), 0u);
  }
  EXPECT_TRUE(Kept()) << Main->DCMemo->GetText();
  Main->FConvertHotKeyId = 7;
  {
    TDialogScript Script;
    Script.Then(IDCANCEL);  // save it? cancel; a conversion would ask for a name next
    Main->HotKeyManagerHotKeyPressed(0, 7);
    EXPECT_EQ(Script.Asked().size(), 1u) << "nothing was converted";
  }
  EXPECT_TRUE(Kept()) << Main->DCMemo->GetText();
}

// Close File's Yes writes the document back in the form it was read: an
// RTF document stays RTF with its formatting (plain lines over it would
// leave a text file under its name), a text document stays text.
TEST_F(MainWindowTest, CloseFileSavesADocumentInTheFormItWasRead) {
  CreateMainWindow();
  struct TCase { const char* Name; const char* Content; bool Rtf; };
  const TCase Cases[] = {
      {"letter.rtf", "{\\rtf1\\ansi {\\b Dear} reader.\\par}", true},
      {"letter.txt", "Dear reader.\n", false},
      {"looks.rtf", "Dear words, plain, in a file named rtf.\n", false},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Doc = Out / C.Name;
    { std::ofstream(Doc) << C.Content; }
    Main->LoadDocument(Doc);
    Main->DCMemo->SetModified(true);
    {
      TDialogScript Script;
      Script.Then(IDYES);
      ASSERT_TRUE(Main->CloseThisFile());
    }
    const std::string Saved = sxtest::ReadFile(Doc);
    EXPECT_EQ(Saved.rfind("{\\rtf", 0) == 0, C.Rtf) << Saved;
    EXPECT_NE(Saved.find("Dear"), std::string::npos) << Saved;
    if (C.Rtf) {
      EXPECT_NE(Saved.find("\\b"), std::string::npos) << "the bold word stays bold: " << Saved;
      Main->LoadDocument(Doc);
      EXPECT_FALSE(Main->InputEmpty());
      EXPECT_EQ(Main->DCMemo->GetText().find("{\\rtf"), AnsiString::npos) << "read back as a document";
      Main->CloseThisFile();
    }
  }
}

// Open File over unsaved work asks the save question first: Cancel keeps
// the work and opens nothing, No drops it, Yes saves it (a pasted text
// under a name the user gives) and then opens. Unchanged work asks nothing.
TEST_F(MainWindowTest, OpenFileOffersToSaveUnsavedWork) {
  CreateMainWindow();
  const std::string Doc = Out / "next.txt";
  { std::ofstream(Doc) << "Next document\n"; }
  struct TCase { const char* What; bool Typed; std::vector<int> Answers; bool Opened; const char* SavedAs; };
  const TCase Cases[] = {
      {"cancel", true, {IDCANCEL}, false, nullptr},
      {"no", true, {IDNO}, true, nullptr},
      {"yes, named", true, {IDYES, mrOk}, true, "kept.txt"},
      {"yes, name dialog cancelled", true, {IDYES, mrCancel}, false, nullptr},
      {"unchanged", false, {}, true, nullptr},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    Main->CloseThisFileClick(nullptr);
    if (C.Typed) Main->SetInputText("unsaved work");
    TDialogScript Script;
    Script.ThenFile(Doc);
    for (int A : C.Answers) {
      if (A == mrOk) Script.ThenFile(Out / C.SavedAs);
      else Script.Then(A);
    }
    Main->OpenFileClick(nullptr);
    EXPECT_EQ(Script.Pending(), 0u);
    EXPECT_EQ(Script.Asked().size(), 1 + C.Answers.size());
    EXPECT_EQ(Main->FCurrentFile == Doc, C.Opened);
    EXPECT_EQ(Main->DCMemo->GetText().find("unsaved work") != AnsiString::npos, C.Typed && !C.Opened);
    if (C.SavedAs) {
      EXPECT_NE(sxtest::ReadFile(Out / C.SavedAs).find("unsaved work"), std::string::npos);
    }
    Main->DCMemo->SetModified(false);
  }
}

// The output belongs to the document it was made from: opening another one
// (or an empty one) clears it, so Save Output cannot write the previous
// document's text under the new one.
TEST_F(MainWindowTest, OpeningAnotherDocumentClearsTheOutput) {
  CreateMainWindow();
  const std::string First = Out / "first.txt", Next = Out / "next.txt", Empty = Out / "empty.txt";
  { std::ofstream(First) << "First document\n"; }
  { std::ofstream(Next) << "Next document\n"; }
  std::ofstream{Empty}.close();
  for (const std::string& Doc : {Next, Empty}) {
    SCOPED_TRACE(Doc);
    Main->LoadDocument(First);
    Main->DCMemo1->SetText("<p>First document</p>");  // what converting the first gave
    TDialogScript Script;
    Script.ThenFile(Doc);
    Main->OpenFileClick(nullptr);
    ASSERT_EQ(Main->FCurrentFile, Doc);
    EXPECT_TRUE(Main->DCMemo1->IsTextEmpty());
  }
  // An empty document has nothing to save: no dialog, no file.
  TDialogScript Script;
  Main->SaveOutputClick(nullptr);
  EXPECT_TRUE(Script.Asked().empty());
}

// A page longer than the output editor gets its scroll bar as it arrives,
// not on the first click into the editor; a short one has none.
TEST_F(MainWindowTest, OutputScrollBarFollowsItsTextAtOnce) {
  CreateMainWindow();
  const std::string Long = Out / "long.html", Short = Out / "short.html";
  {
    std::ofstream F(Long);
    for (int I = 0; I < 300; ++I) F << "<p>line " << I << "</p>\n";
  }
  { std::ofstream(Short) << "<p>one line</p>\n"; }
  struct TCase { const std::string* Page; bool Bar; };
  for (const TCase& C : {TCase{&Long, true}, TCase{&Short, false}, TCase{&Long, true}}) {
    SCOPED_TRACE(*C.Page);
    Main->DCMemo1->LoadFromFile(*C.Page);
    Main->DCMemo1->SetSyntaxParser(Main->SyntaxParser1);
    HeadlessDisplay().ProcessMessages();
    const HWND H = Main->DCMemo1->Handle();
    SCROLLINFO Si{};
    Si.cbSize = sizeof Si;
    Si.fMask = SIF_RANGE | SIF_PAGE;
    ASSERT_TRUE(GetScrollInfo(H, SB_VERT, &Si));
    EXPECT_EQ(Si.nMax >= Integer(Si.nPage) && Si.nPage > 0, C.Bar) << Si.nMax << " " << Si.nPage;
    EXPECT_EQ((GetWindowLongA(H, GWL_STYLE) & WS_VSCROLL) != 0, C.Bar) << "the bar shows";
    // And it is on the screen: the window's right edge is the bar's face,
    // not the editor's white page.
    TRect W{};
    GetWindowRect(H, &W);
    const COLORREF Edge = HeadlessDisplay().ScreenPixel(W.Right - 3, (W.Top + W.Bottom) / 2);
    if (const char* Dir = std::getenv("SX_SHOT_DIR")) HeadlessDisplay().SaveScreenshot(std::string(Dir) + "/output-bar.png", &W);
    EXPECT_EQ(Edge != RGB(255, 255, 255), C.Bar) << std::hex << Edge;
  }
}

// The Editor page's source switches reach the input editor on the user's
// road: at once on OK, and, stored at program end, in the window of the
// next start (whose description reads the editor's own source settings
// first). A document opened then keeps its TABs with "Use tab character"
// and its trailing blanks with "Keep trailing blanks", and the dialog
// shows the switch as the editor has it. The description's own settings
// the user did not change stand after the restart.
TEST_F(MainWindowRestartTest, EditorPageSourceSwitchesReachTheInputEditorNowAndAfterARestart) {
  struct TCase {
    const char* What;
    TCheckBox* TEditorOptForm::*Box;
    bool (*Has)(TCustomMemoSource*);
    const char* Line;  // a line of the document, which must stay as it is
  };
  const TCase Cases[] = {
      {"use tab character", &TEditorOptForm::UseTabCharBox,
       [](TCustomMemoSource* S) { return S->HasOption(soUseTabCharacter); }, "name\tvalue"},
      {"keep trailing blanks", &TEditorOptForm::KeepTrailingBlanksChk,
       [](TCustomMemoSource* S) { return S->GetKeepBlanks(); }, "ends in blanks   "},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    // Every case starts from a program that never stored its options.
    Restart([&] { std::filesystem::remove_all(Dir.Root("config")); });
    const std::string Doc = Out / "switch.txt";
    { std::ofstream(Doc, std::ios::binary) << "first line\n" << C.Line << "\nlast line\n"; }
    auto Input = [&] { return Main->DCMemo->GetSource(); };
    auto Open = [&] { Click("EditorOptions"); };
    ASSERT_FALSE(C.Has(Input())) << "the window starts without the switch";

    RunEditorOptions(Open, [&](TEditorOptForm* P) {
      EXPECT_FALSE((P->*C.Box)->GetChecked());
      sxtest::ClickAt(P->*C.Box, 4, (P->*C.Box)->GetHeight() / 2);
    }, /*Ok=*/true);
    EXPECT_TRUE(C.Has(Input())) << "on OK";
    ASSERT_TRUE(Main->LoadDocument(Doc));
    EXPECT_EQ(Input()->GetLineText(1), C.Line) << "on OK";

    // Program end stores the options; the next start reads them.
    Restart([] {});
    EXPECT_TRUE(C.Has(Input())) << "after a restart";
    EXPECT_TRUE(Input()->HasOption(soLimitEOL)) << "the description's own setting stands";
    EXPECT_EQ(Input()->GetBlockIndent(), 4) << "the description's own setting stands";
    ASSERT_TRUE(Main->LoadDocument(Doc));
    EXPECT_EQ(Input()->GetLineText(1), C.Line) << "after a restart";
    RunEditorOptions(Open, [&](TEditorOptForm* P) { EXPECT_TRUE((P->*C.Box)->GetChecked()); }, /*Ok=*/false);
  }
}

// A tab rack no editor takes ("abc", "9,9") typed in the Editor page is
// refused on OK, so it is neither shared nor stored; one stored by hand or
// by an older version is skipped at the next start, which would otherwise
// stop with "Error reading DCMemo.UseGlobalOptions".
TEST_F(MainWindowRestartTest, ATabRackNoEditorTakesIsNeitherSharedNorStored) {
  auto Rack = [] { return GetGlobalOptions<TMemoSourceOptions>()->GetTabStops(); };
  for (const char* Bad : {"abc", "9,9", "0"}) {
    SCOPED_TRACE(Bad);
    Restart([&] { std::filesystem::remove_all(Dir.Root("config")); });
    // OK says why and leaves the dialog open; the user then cancels it.
    TDialogScript Errors;
    Errors.Then(IDOK);
    RunEditorOptions([&] { Click("EditorOptions"); },
                     [&](TEditorOptForm* P) {
                       P->TabStopsEdit->SetText(Bad);
                       auto* D = dynamic_cast<TEnvForm*>(FindControl(GetActiveWindow()));
                       ASSERT_NE(D, nullptr);
                       sxtest::ClickAt(D->OkBut, D->OkBut->GetWidth() / 2, D->OkBut->GetHeight() / 2);
                     }, /*Ok=*/false);
    ASSERT_EQ(Errors.Asked().size(), 1u);
    EXPECT_EQ(Errors.Asked()[0].Text, std::string(Bad) == "abc" ? "'abc' is not a valid integer value." : "Invalid Tab Rack.");
    EXPECT_EQ(Rack(), "9,17");
    EXPECT_EQ(Main->DCMemo->GetSource()->GetTabStops(), "9,17");
    Restart([] {});
    EXPECT_EQ(Rack(), "9,17") << "nothing bad was stored";

    Restart([&] { WriteToRegistry("CodeEdit\\MemoSource\\TabStops", Variant(AnsiString(Bad))); });
    ASSERT_NE(Main, nullptr);
    EXPECT_EQ(Rack(), "9,17") << "a stored bad rack is skipped";
    EXPECT_EQ(Main->DCMemo->GetSource()->GetTabStops(), "9,17");
  }
}
