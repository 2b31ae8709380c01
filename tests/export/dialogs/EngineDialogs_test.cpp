// The engines' setup dialogs as BeginDoc shows them: the engine's values
// in the controls, OK writing the changed ones back into the document that
// follows, Cancel writing nothing, the background picture's preview, and
// the dialogs' look at chosen pixels.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "export/dialogs/EngineDlgs.h"
#include "export/dialogs/SheetDlgs.h"
#include "export/image/BmpEngine.h"
#include "export/image/JpegEngine.h"
#include "export/image/PngEngine.h"
#include "export/image/RasterSupport.h"
#include "export/pdf/PdfEngine.h"
#include "export/sheet/SheetSupport.h"
#include "export/svg/SvgEngine.h"
#include "platform/forms/Application.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/PngCodec.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Timers.h"
#include "platform/win/Win.h"
#include "support/TestFiles.h"
#include "support/GoldenPictures.h"

namespace {
using raster::OutDir;
using raster::Py;
using sxtest::ReadFile;
using sxtest::RunCommand;

// Fixture that plays the user of a modal dialog. BeginDoc does not return until the dialog closes,
// so a test cannot act after calling it; Drive therefore hangs the test's steps on the display's
// idle handler, and the static helpers turn control positions into screen clicks, keys and pixel
// reads.
class EngineDialogs : public ::testing::Test {
protected:
  // The window system is reset and the virtual clock started before the application exists, so
  // nothing is left over from an earlier test. The fixed work area keeps the placing of dialogs
  // the same from run to run.
  void SetUp() override {
    RegisterFormsClasses();
    ResetWindowSystem();
    UseVirtualClock();
    HeadlessDisplay().SetWorkArea({0, 0, 1024, 738});
    App = std::make_unique<TApplication>(nullptr);
    App->SetTitle("Engine dialogs test");
  }
  // The application goes before the window system is reset. The idle handler is cleared here too,
  // because an exception thrown out of BeginDoc skips the clearing in Drive and would leave a
  // handler that refers to dead locals.
  void TearDown() override {
    App.reset();
    HeadlessDisplay().SetIdleHandler(nullptr);
    ResetWindowSystem();
    UseRealClock();
  }

  using TStep = std::function<void(TgtDocumentDlg* Dialog)>;
  // Runs Steps against the setup dialog while Run shows it, one per idle
  // turn once the screen has settled (a form over the dialog, such as the
  // preview, gets its turns too).
  void Drive(const std::function<void()>& Run, std::vector<TStep> Steps) {
    // Next and Idle are captured by reference, so the handler must not outlive this call.
    size_t Next = 0;
    int Idle = 0;
    HeadlessDisplay().SetIdleHandler([&] {
      // A turn with no setup dialog showing, or with the steps used up, means the modal loop would
      // wait for input that never comes. The handler records a failure and returns false in place
      // of running a step.
      auto* D = dynamic_cast<TgtDocumentDlg*>(TgtBaseDlg::Showing());
      if (!D || Next >= Steps.size()) {
        ADD_FAILURE() << "a modal loop waits with no step left (after step " << Next << ")";
        return false;
      }
      // Odd turns only let the display work and even turns run a step: turn 2 runs step 0, turn 4
      // runs step 1, turn 6 runs step 2.
      if (++Idle % 2 == 1) return true;  // let the screen paint between steps
      // Next moves on before the step's body runs, so if a step opens another modal loop, idle
      // turns inside that loop go on with the following step instead of repeating this one.
      Steps[Next++](D);
      return true;
    });
    Run();
    HeadlessDisplay().SetIdleHandler(nullptr);
    // Catches a dialog that closed early; without this the expectations in the remaining steps
    // would be skipped in silence.
    EXPECT_EQ(Next, Steps.size()) << "the dialog closed before every step ran";
  }

  // X and Y are client coordinates of the control, so a test does not depend on where the dialog
  // stands on the screen.
  static void ClickAt(TControl* C, int X, int Y) {
    const TPoint P = C->ClientToScreen({X, Y});
    HeadlessDisplay().Click(P.X, P.Y);
  }
  static void Click(TControl* C) { ClickAt(C, C->GetWidth() / 2, C->GetHeight() / 2); }
  // The click moves the focus, and the text then goes in as keystrokes, so the field's key filter
  // applies. Text already in the field is not removed; callers that want to replace it clear it
  // with SetText first.
  static void TypeInto(TWinControl* Edit, const AnsiString& Text) {
    Click(Edit);
    HeadlessDisplay().TypeText(Text);
  }
  // Finds the page by its text in the list and clicks that line as a user would. The assertion
  // leaves only this helper when the line is absent, so the calling step carries on.
  static void OpenPage(TgtDocumentDlg* D, const AnsiString& Line) {
    const Integer I = D->lbDocumentDlg->GetItems()->IndexOf(Line);
    ASSERT_GE(I, 0) << Line.c_str();
    const TRect R = D->lbDocumentDlg->ItemRect(I);
    ClickAt(D->lbDocumentDlg, R.Left + 5, (R.Top + R.Bottom) / 2);
  }
  static COLORREF PixelAt(TControl* C, int X, int Y) {
    const TPoint P = C->ClientToScreen({X, Y});
    return HeadlessDisplay().ScreenPixel(P.X, P.Y);
  }
  // Takes the whole window, title bar and frame included, since GetWindowRect gives screen
  // coordinates of the outer edge.
  static void SaveShot(TForm* Form, const std::string& Name) {
    TRect R;
    GetWindowRect(Form->Handle(), &R);
    HeadlessDisplay().SaveScreenshot(sxtest::ShotPath(Name) + ".png", &R);
  }
  // The dialog's window against its golden (tests/fixtures/export) at
  // chosen points; SX_UPDATE_GOLDENS=1 writes the golden instead.
  static void ExpectMatchesGolden(TForm* Form, const std::string& Name, const std::vector<TPoint>& Points) {
    TRect R;
    GetWindowRect(Form->Handle(), &R);
    sxtest::ExpectScreenMatchesGolden(sxtest::FixtureFile("export/" + Name + ".png"), R, sxtest::GoldenPoints(Points));
  }
  // A combo box with nothing selected has a negative index, which gives an empty string instead of
  // an invalid lookup.
  static AnsiString Selected(TComboBox* C) {
    const Integer I = C->GetItemIndex();
    return I < 0 ? AnsiString() : C->GetItems()->GetStrings(I);
  }
  // Copies the list so that content and order can be compared with a vector in one expectation.
  static std::vector<AnsiString> Lines(TStrings* S) {
    std::vector<AnsiString> V;
    for (Integer I = 0; I < S->GetCount(); ++I) V.push_back(S->GetStrings(I));
    return V;
  }

  std::unique_ptr<TApplication> App;
};

// Builds an engine with a small page of 120 by 60 pixels; the unit is set first so that the two
// numbers count as pixels. Opening the finished file is switched off, as no viewer should start in
// a test. FileName has no extension, because the engine adds its own.
template <class E>
std::unique_ptr<E> MakeEngine(const std::string& FileName) {
  auto En = std::make_unique<E>(nullptr);
  En->SetMeasurementUnit(muPixels);
  En->GetPreferences()->SetOpenAfterCreate(false);
  En->GetPage()->SetPaperSize(Custom);
  En->GetPage()->SetWidth(120);
  En->GetPage()->SetHeight(60);
  En->SetFileName(FileName);
  return En;
}

// Does nothing unless the document was really begun, so tests may call it after a cancelled
// dialog. The first page is already there after BeginDoc, hence NewPage only from the second on:
// Pages = 2 calls it once.
void Draw(TgtCustomDocumentEngine& E, int Pages = 1) {
  if (E.GetDocumentState() != dsInDocument) return;
  for (int P = 0; P < Pages; ++P) {
    if (P > 0) E.NewPage();
    E.TextOut(5, 5, u"Ink");
  }
  E.EndDoc();
}

// Gives engines of different classes one return type, so that Make<...> can be stored in the
// tables of cases below.
template <class E>
std::unique_ptr<TgtCustomDocumentEngine> Make(const std::string& F) {
  return std::unique_ptr<TgtCustomDocumentEngine>(MakeEngine<E>(F));
}
}  // namespace

TEST_F(EngineDialogs, PdfDialogShowsTheEngineValuesAndOkEncryptsWithTheTypedPasswords) {
  // The encryption is judged by an outside program, so without it the test is skipped rather than
  // failed.
  if (!raster::HaveTool("/usr/bin/qpdf")) GTEST_SKIP() << "qpdf is not installed";
  const std::string Dir = OutDir("pdf_ok");
  auto E = MakeEngine<TgtPDFEngine>(Dir + "doc");
  E->GetDocInfo()->SetTitle(u"Quarterly");
  E->GetViewerPreferences()->PageLayout = plTwoColumnLeft;
  TDialogScript S;
  // Lets the form itself be shown, in contrast to Then, which answers with a result and no form.
  // The script must be in place before BeginDoc runs.
  S.ThenShowForm();
  Drive([&] { E->BeginDoc(); },
        {
            [&](TgtDocumentDlg* D) {
              EXPECT_EQ(D->GetCaption(), "PDF Setup");
              EXPECT_EQ(Lines(D->lbDocumentDlg->GetItems()),
                        (std::vector<AnsiString>{"Preferences", "Content", "Background", "Advanced",
                                                 "Viewer Preferences"}));
              EXPECT_EQ(D->edTitle->GetText(), "Quarterly");
              auto* P = dynamic_cast<TgtPDFEngineDlg*>(D);
              ASSERT_NE(P, nullptr);
              EXPECT_EQ(Selected(P->cbPageLayout), "Two Column Left");
              EXPECT_FALSE(P->chkEnableEncryption->GetChecked());
              EXPECT_FALSE(P->edUserPassword->GetEnabled()) << "passwords wait for the encryption box";
              // Opening the page ends the step; the next one, run after further idle turns, checks
              // that the page has changed.
              OpenPage(D, "Advanced");
            },
            [&](TgtDocumentDlg* D) {
              auto* P = dynamic_cast<TgtPDFEngineDlg*>(D);
              EXPECT_EQ(D->pcDocument->GetActivePage(), P->tsPDFAdvanced);
              EXPECT_EQ(D->lblDialogCaption->GetCaption(), "Advanced");
              // Must come before the typing, because the password fields are disabled until
              // encryption is ticked.
              Click(P->chkEnableEncryption);
              TypeInto(P->edOwnerPassword, "boss");
              TypeInto(P->edConfirmOwnerPassword, "boss");
              TypeInto(P->edUserPassword, "reader");
              TypeInto(P->edConfirmUserPassword, "reader");
              OpenPage(D, "Content");
            },
            [&](TgtDocumentDlg* D) {
              // Clears the old title, since typing alone would mix the new text with
              // \"Quarterly\".
              D->edTitle->SetText("");
              TypeInto(D->edTitle, "Annual");
              Click(D->btnOK);
            },
        });
  // One request means the setup dialog was the only one: matching confirmations raise no message.
  ASSERT_EQ(S.Asked().size(), 1u);
  EXPECT_EQ(S.Asked()[0].Kind, "TgtPDFEngineDlg");
  ASSERT_EQ(E->GetDocumentState(), dsInDocument);
  EXPECT_TRUE(E->GetEncryption()->GetEnabled());
  EXPECT_EQ(E->GetEncryption()->GetUserPassword(), "reader");
  EXPECT_EQ(E->GetViewerPreferences()->PageLayout, plTwoColumnLeft) << "an untouched list keeps its value";
  Draw(*E);
  const std::string File = Dir + "doc.pdf";
  int Rc = 0;
  // Run without a password first: the check must fail, or the success of the second run would
  // prove nothing about the encryption.
  const std::string Without = RunCommand("timeout 20 qpdf --check '" + File + "' 2>&1", &Rc);
  EXPECT_NE(Rc, 0) << "a user password is asked for:\n" << Without;
  const std::string With = RunCommand("timeout 20 qpdf --password=reader --check '" + File + "' 2>&1", &Rc);
  EXPECT_EQ(Rc, 0) << With;
  EXPECT_NE(With.find("No syntax or stream encoding errors"), std::string::npos) << With;
  // Reads the title back from the file itself, showing that the typed value reached the document
  // and not just the engine's settings.
  const std::string Info = RunCommand("timeout 20 pdfinfo -upw reader '" + File + "' 2>&1");
  EXPECT_NE(Info.find("Annual"), std::string::npos) << Info;
}

TEST_F(EngineDialogs, CancelWritesNoFileAndLeavesAnExistingOneAlone) {
  struct TCase {
    const char* Name;
    bool ThroughForm;  // the user presses Cancel on the form, or the hook answers Cancel
  };
  for (const TCase& C : {TCase{"hook", false}, TCase{"form", true}}) {
    SCOPED_TRACE(C.Name);
    const std::string Dir = OutDir(std::string("cancel_") + C.Name);
    {
      // The stream is a temporary and closes at the end of the statement, so the bytes are on disk
      // before the engine starts.
      std::ofstream(Dir + "old.pdf") << "earlier bytes";
    }
    auto E = MakeEngine<TgtPDFEngine>(Dir + "old");
    auto N = MakeEngine<TgtPNGEngine>(Dir + "new");
    TDialogScript S;
    if (C.ThroughForm) {
      S.ThenShowForm().ThenShowForm();
      // The form case covers two ways out: the first engine's dialog is left with the Cancel
      // button, the second one's with the Escape key.
      Drive([&] { E->BeginDoc(); }, {[&](TgtDocumentDlg* D) { Click(D->btnCancel); }});
      Drive([&] { N->BeginDoc(); }, {[&](TgtDocumentDlg*) { HeadlessDisplay().KeyPress(VK_ESCAPE); }});
    } else {
      S.Then(mrCancel).Then(mrCancel);
      E->BeginDoc();
      N->BeginDoc();
    }
    EXPECT_EQ(E->GetDocumentState(), dsCancelled);
    EXPECT_EQ(N->GetDocumentState(), dsCancelled);
    // Draw returns at once in the cancelled state, so EndDoc is called directly below to show that
    // it writes nothing either.
    Draw(*E);
    Draw(*N);
    E->EndDoc();
    N->EndDoc();
    EXPECT_EQ(ReadFile(Dir + "old.pdf"), "earlier bytes");
    // The image engine numbers its pages in the file name, so the first page of \"new\" would be
    // new1.png.
    EXPECT_FALSE(std::filesystem::exists(Dir + "new1.png"));
    // Both scripted answers must have been used up, one for each engine.
    EXPECT_EQ(S.Pending(), 0u);
  }
}

TEST_F(EngineDialogs, PngDialogWritesTheScaleAndColourTypeTheFileIsMadeWith) {
  const std::string Dir = OutDir("png_ok");
  auto E = MakeEngine<TgtPNGEngine>(Dir + "p");
  // A known starting type, so that the selection seen in the dialog is shown to come from the
  // engine.
  E->SetColorType(ctRGB);
  TDialogScript S;
  S.ThenShowForm();
  Drive([&] { E->BeginDoc(); },
        {[&](TgtDocumentDlg* D) {
          auto* P = dynamic_cast<TgtPNGEngineDlg*>(D);
          ASSERT_NE(P, nullptr);
          EXPECT_EQ(D->GetCaption(), "PNG Setup");
          EXPECT_EQ(Lines(D->lbDocumentDlg->GetItems()),
                    (std::vector<AnsiString>{"Preferences", "Content", "Background", "Advanced"}));
          EXPECT_EQ(Selected(P->cbColorType), "RGB");
          EXPECT_EQ(P->edScaleX->GetText(), "1");
          // The scale page is not offered, yet its fields are written back.
          P->edScaleX->SetText("2");
          P->edScaleY->SetText("1.5");
          // Entry 0 is the grayscale type, as the engine's value after OK confirms.
          P->cbColorType->SetItemIndex(0);
          Click(D->btnOK);
        }});
  ASSERT_EQ(E->GetDocumentState(), dsInDocument);
  EXPECT_EQ(E->GetScaleX(), 2.0);
  EXPECT_EQ(E->GetColorType(), ctGrayscale);
  Draw(*E);
  ASSERT_TRUE(std::filesystem::exists(Dir + "p1.png"));
  // The page of 120 by 60 pixels is scaled by 2 and 1.5, giving 240 by 90. L is the imaging
  // library's name for 8-bit grayscale.
  EXPECT_EQ(Py("im = Image.open(sys.argv[1]); print(im.size[0], im.size[1], im.mode)", Dir + "p1.png"), "240 90 L");
}

TEST_F(EngineDialogs, AnUnansweredDialogFailsWithItsCaption) {
  // No script is set up here, so the dialog has no answer waiting and BeginDoc throws instead of
  // blocking the test run.
  auto E = MakeEngine<TgtSVGEngine>(OutDir("unanswered") + "s");
  try {
    E->BeginDoc();
    FAIL() << "the dialog was not refused";
  } catch (const EDialogNotAnswered& X) {
    // The exception carries the request, which tells whoever reads a failed test which dialog went
    // unanswered.
    EXPECT_EQ(X.Request.Caption, "SVG Setup");
    EXPECT_EQ(X.Request.Kind, "TgtSVGEngineDlg");
  }
}

TEST_F(EngineDialogs, TheBackgroundPreviewShowsThePictureAtItsSize) {
  const std::string Dir = OutDir("preview");
  {
    TBitmap B;
    B.SetWidth(160);
    B.SetHeight(90);
    // A TColor keeps red in its lowest byte, so 0x0000C0 is red at 192 with no green or blue.
    B.Canvas()->Brush()->SetColor(TColor(0x0000C0));  // dark red
    B.Canvas()->FillRect({0, 0, 160, 90});
    B.SaveToFile(Dir + "bg.bmp");
  }
  auto E = MakeEngine<TgtPDFEngine>(Dir + "d");
  E->GetBackgroundImage()->LoadFromFile(Dir + "bg.bmp");
  E->SetBackgroundColor(clYellow);
  TDialogScript S;
  // Two forms are shown in turn, the setup dialog and then the preview over it, and each takes one
  // entry of the script.
  S.ThenShowForm().ThenShowForm();
  // Declared outside the steps because the preview exists only from the third step on.
  TgtImgPrvwDlg* Preview = nullptr;
  Drive([&] { E->BeginDoc(); },
        {
            [&](TgtDocumentDlg* D) {
              OpenPage(D, "Background");
            },
            [&](TgtDocumentDlg* D) {
              EXPECT_TRUE(D->btnImgPrvw->GetEnabled());
              EXPECT_EQ(D->SwatchColor(), clYellow);
              EXPECT_EQ(PixelAt(D->gbBackground, 180, 243), ColorToRGB(clYellow)) << "the swatch";
              SaveShot(D, "engine-dialog-pdf-background");
              Click(D->btnImgPrvw);
            },
            [&](TgtDocumentDlg* D) {
              // The preview is looked up among the setup dialog's components. Drive still passes
              // the setup dialog to this step, although the preview lies on top of it.
              for (Integer I = 0; I < D->ComponentCount(); ++I)
                if (auto* P = dynamic_cast<TgtImgPrvwDlg*>(D->Components(I))) Preview = P;
              ASSERT_NE(Preview, nullptr);
              EXPECT_EQ(Preview->GetCaption(), "Preview");
              // The picture of 160 by 90 has 10 pixels added each way, giving 170 by 100. The
              // point (85, 50) is then the middle of the picture, and (2, 2) lies in the border.
              EXPECT_EQ(Preview->ClientWidth(), 170);
              EXPECT_EQ(Preview->ClientHeight(), 100);
              EXPECT_EQ(PixelAt(Preview, 85, 50), COLORREF(0x0000C0)) << "the picture";
              EXPECT_EQ(PixelAt(Preview, 2, 2), ColorToRGB(clWhite)) << "the white border";
              SaveShot(Preview, "engine-dialog-preview");
              // Ends the inner modal loop, so the last step acts on the setup dialog again.
              Preview->Close();
            },
            [&](TgtDocumentDlg* D) { Click(D->btnCancel); },
        });
  ASSERT_EQ(S.Asked().size(), 2u);
  EXPECT_EQ(S.Asked()[1].Caption, "Preview");
}

// Each dialog's frame at chosen pixels: the navy page list, the caption
// strip and the pages it lists.
TEST_F(EngineDialogs, EachDialogShowsItsPagesInTheCommonFrame) {
  // A row holds the name used for the folder, the screenshot and the golden, a factory for the
  // engine, and the expected caption and pages. The lists differ by engine, so a page offered
  // where it does not belong fails as surely as a lost one.
  struct TCase {
    const char* Shot;
    std::function<std::unique_ptr<TgtCustomDocumentEngine>(const std::string&)> Make;
    const char* Caption;
    std::vector<AnsiString> Pages;
  };
  const std::vector<TCase> Cases = {
      {"pdf", [](const std::string& F) { return std::unique_ptr<TgtCustomDocumentEngine>(MakeEngine<TgtPDFEngine>(F)); },
       "PDF Setup", {"Preferences", "Content", "Background", "Advanced", "Viewer Preferences"}},
      {"svg", [](const std::string& F) { return std::unique_ptr<TgtCustomDocumentEngine>(MakeEngine<TgtSVGEngine>(F)); },
       "SVG Setup", {"Preferences", "Content"}},
      {"png", [](const std::string& F) { return std::unique_ptr<TgtCustomDocumentEngine>(MakeEngine<TgtPNGEngine>(F)); },
       "PNG Setup", {"Preferences", "Content", "Background", "Advanced"}},
      {"bmp", Make<TgtBMPEngine>, "BMP Setup", {"Preferences", "Content", "Background", "Quality & Scaling"}},
      {"jpeg", Make<TgtJPEGEngine>, "JPEG Setup", {"Preferences", "Content", "Background", "Quality & Scaling"}},
      {"excel", Make<TgtExcelEngine>, "Excel Setup", {"Preferences", "Content", "Background", "Formatting"}},
      {"quattro", Make<TgtQuattroProEngine>, "Quattro Pro Setup", {"Preferences", "Background", "Formatting"}},
      {"lotus", Make<TgtLotusEngine>, "Lotus Setup", {"Preferences", "Formatting"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Shot);
    auto E = C.Make(OutDir(std::string("frame_") + C.Shot) + "f");
    TDialogScript S;
    S.ThenShowForm();
    Drive([&] { E->BeginDoc(); },
          {[&](TgtDocumentDlg* D) {
            EXPECT_EQ(D->GetCaption(), C.Caption);
            EXPECT_EQ(Lines(D->lbDocumentDlg->GetItems()), C.Pages);
            // The dialog opens on the first page of its list, so the golden points below are taken
            // with Preferences showing.
            EXPECT_EQ(D->lblDialogCaption->GetCaption(), "Preferences");
            EXPECT_EQ(PixelAt(D, 60, 440), ColorToRGB(clNavy)) << "the page list's panel";
            EXPECT_EQ(PixelAt(D, 300, 10), ColorToRGB(clInfoBk)) << "the caption strip";
            EXPECT_FALSE(D->tsEMailInfo->GetVisible());
            SaveShot(D, std::string("engine-dialog-") + C.Shot);
            // The title bar, the page list (panel, selected line, a further
            // line, the list's foot), the caption strip, the page's face and
            // frame, the buttons, and the column of check boxes on the
            // Preferences page, which differs from engine to engine.
            ExpectMatchesGolden(D, std::string("engine-dialog-") + C.Shot,
                                {{100, 5}, {60, 460}, {14, 40}, {100, 78}, {60, 200}, {300, 45}, {135, 100},
                                 {150, 70}, {352, 455}, {320, 446}, {160, 223}, {160, 247}, {160, 271},
                                 {160, 295}, {160, 319}, {300, 300}});
            // Leaves through Cancel, so the dialog is closed before the next case without a
            // document being begun.
            Click(D->btnCancel);
          }});
  }
}

TEST_F(EngineDialogs, KeyFiltersKeepOnlyTheCharactersAFieldTakes) {
  // The filters need no engine and no visible window; a dialog that has been created and
  // initialised is enough.
  TgtPDFEngineDlg D(nullptr);
  D.Initialize();
  struct TCase {
    // A pointer to the handler lets one loop test three filters. A handler takes the key by
    // reference and refuses it by setting it to 0, as key press events do.
    void (TgtDocumentDlg::*Filter)(TObject*, char&);
    const char* Kept;
    const char* Dropped;
  };
  // The three filters accept different sets: digits with comma and hyphen, digits with a full
  // stop, and digits alone. The backspace character is in each set, or the user could not correct
  // a typing error.
  for (const TCase& C : {TCase{&TgtDocumentDlg::edPagesKeyPress, "0123456789,-\b", "a. x"},
                         TCase{&TgtDocumentDlg::edKeyPress, "0123456789.\b", "a,- "},
                         TCase{&TgtDocumentDlg::edSourceDPIKeyPress, "0123456789\b", "a.,-"}}) {
    for (const char* K = C.Kept; *K; ++K) {
      // Each character goes in through a fresh copy, because the filter may overwrite its
      // argument.
      char Key = *K;
      (D.*C.Filter)(nullptr, Key);
      EXPECT_EQ(Key, *K);
    }
    for (const char* K = C.Dropped; *K; ++K) {
      char Key = *K;
      (D.*C.Filter)(nullptr, Key);
      EXPECT_EQ(Key, 0) << *K;
    }
  }
}

// The spreadsheet dialogs: the engine's grid values in the Formatting page,
// OK writing the typed ones back, and the file made with them as the sheet
// readers see it (a column spacing of 2 puts the first column's text in
// column 2).
TEST_F(EngineDialogs, SheetDialogsWriteTheGridValuesTheFileIsMadeWith) {
  // Expected holds fragments to find in the reader's output, not whole files, so other lines that
  // the reader prints do not matter.
  struct TCase {
    const char* Name;
    std::function<std::unique_ptr<TgtCustomDocumentEngine>(const std::string&)> Make;
    const char* Reader;
    const char* Extension;
    std::vector<std::string> Expected;  // lines the reader prints
  };
  const std::vector<TCase> Cases = {
      {"excel", Make<TgtExcelEngine>, "xls", ".xls", {"SHEET Sheet1 1 3", "SHEET Sheet2 1 3", "0 2 L Ink|"}},
      {"lotus", Make<TgtLotusEngine>, "wk1", ".WK1", {"0 2 L Ink fmt=F5"}},
      {"quattro", Make<TgtQuattroProEngine>, "wb1", ".wb1", {"0 2 L Ink attr="}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::string Dir = OutDir(std::string("sheet_") + C.Name);
    auto E = C.Make(Dir + "grid");
    auto* Sheet = dynamic_cast<TgtCustomSpreadSheetEngine*>(E.get());
    Sheet->GetPreferences()->SetAutoFormatCells(true);
    // Row spacing and vertical scale get values of their own, while column spacing and horizontal
    // scale keep -1 and 1. The first step thus checks both kinds in the dialog.
    Sheet->GetFormatting()->SetRowSpacing(3);
    Sheet->GetFormatting()->SetScaleY(1.5f);
    // Null for the other engines, so the settings known only to this one are guarded by a test of
    // the pointer here and after the dialog.
    auto* Excel = dynamic_cast<TgtExcelEngine*>(E.get());
    if (Excel) Excel->GetPreferences()->SetPagesPerWorksheet(2);
    TDialogScript S;
    S.ThenShowForm();
    Drive([&] { E->BeginDoc(); },
          {
              [&](TgtDocumentDlg* D) {
                auto* P = dynamic_cast<TgtSpreadSheetDlg*>(D);
                ASSERT_NE(P, nullptr);
                EXPECT_TRUE(P->chkAutoFormatCells->GetChecked());
                EXPECT_EQ(P->edColumnSpacing->GetText(), "-1");
                EXPECT_EQ(P->edRowSpacing->GetText(), "3");
                EXPECT_EQ(P->edScaleX->GetText(), "1");
                EXPECT_EQ(P->edScaleY->GetText(), "1.5");
                if (auto* X = dynamic_cast<TgtExcelEngineDlg*>(D)) {
                  EXPECT_EQ(X->edPagePerWorkSheet->GetText(), "2");
                  EXPECT_EQ(X->chkPrintGridLines->GetCaption(), "Print Grid Lines");
                  EXPECT_FALSE(X->cbBackgroundDisplayType->GetEnabled()) << "a sheet picture has no placement";
                  EXPECT_EQ(Lines(X->cbOutputImageFormat->GetItems()),
                            (std::vector<AnsiString>{"BMP", "Metafile", "CCITT3", "CCITT4"}));
                  // The engine was given 2 pages per worksheet; the field is emptied so that the
                  // typed 1 replaces it.
                  X->edPagePerWorkSheet->SetText("");
                  TypeInto(X->edPagePerWorkSheet, "1");
                  Click(X->chkPrintGridLines);
                }
                // The box was set on beforehand, so this click turns it off, and the engine must
                // report false after OK.
                Click(P->chkAutoFormatCells);
                OpenPage(D, "Formatting");
              },
              [&](TgtDocumentDlg* D) {
                auto* P = dynamic_cast<TgtSpreadSheetDlg*>(D);
                EXPECT_EQ(D->pcDocument->GetActivePage(), P->tsFormatting);
                SaveShot(D, std::string("engine-dialog-") + C.Name + "-formatting");
                P->edColumnSpacing->SetText("");
                // Typed rather than set, because the key filter sees only keystrokes: of \"x2\"
                // just \"2\" remains.
                TypeInto(P->edColumnSpacing, "x2");  // the letter is refused
                P->edRowSpacing->SetText("-1");
                P->edScaleY->SetText("");
                // The first full stop is kept and the second dropped, so the field ends as 1.25.
                TypeInto(P->edScaleY, "1.2.5");  // a second full stop is refused
              },
              [&](TgtDocumentDlg* D) {
                auto* P = dynamic_cast<TgtSpreadSheetDlg*>(D);
                // The typed fields are read one step later, when the dialog has had idle turns in
                // which to handle the keys.
                EXPECT_EQ(P->edColumnSpacing->GetText(), "2");
                EXPECT_EQ(P->edScaleY->GetText(), "1.25");
                Click(D->btnOK);
              },
          });
    ASSERT_EQ(E->GetDocumentState(), dsInDocument);
    EXPECT_FALSE(Sheet->GetPreferences()->GetAutoFormatCells());
    EXPECT_EQ(Sheet->GetFormatting()->GetColumnSpacing(), 2);
    EXPECT_EQ(Sheet->GetFormatting()->GetRowSpacing(), -1);
    EXPECT_FLOAT_EQ(Sheet->GetFormatting()->GetScaleY(), 1.25f);
    if (Excel) {
      EXPECT_EQ(Excel->GetPreferences()->GetPagesPerWorksheet(), 1);
      EXPECT_TRUE(Excel->GetPreferences()->GetPrintGridLines());
    }
    // Two pages at one page per worksheet give the Excel file its Sheet1 and Sheet2.
    Draw(*E, 2);
    // Reads the finished file back with a reader for its format, so the grid values are checked in
    // the output as well as in the settings.
    const std::string Out = RunSheetReader(C.Reader, Dir + "grid" + C.Extension);
    for (const std::string& L : C.Expected) EXPECT_NE(Out.find(L), std::string::npos) << L << " in\n" << Out;
  }
}

// A grid value the sheet cannot take is reported and the dialog stays open
// for it to be mended; nothing is written until OK succeeds.
TEST_F(EngineDialogs, ASheetValueOutOfItsRangeKeepsTheDialogOpen) {
  // Field is the component's name, looked up at run time so that one pair of steps serves the four
  // fields.
  struct TCase {
    const char* Field;
    const char* Text;
    const char* Message;
  };
  // The rows cover a value above the upper limit, one below the lower limit, a scale of zero, and
  // an empty text that is no number at all.
  for (const TCase& C : {TCase{"edColumnSpacing", "300", "Column Spacing must be between -1 and 256."},
                         TCase{"edRowSpacing", "-2", "Row Spacing must be between -1 and 65536."},
                         TCase{"edScaleX", "0", "'0' is not a valid scale."},
                         TCase{"edScaleY", "", "'' is not a valid floating point value."}}) {
    SCOPED_TRACE(C.Field);
    auto E = MakeEngine<TgtLotusEngine>(OutDir("sheet_range") + "r");
    TDialogScript S;
    // The second answer, mrOk, dismisses the error message that the first press of OK brings up.
    S.ThenShowForm().Then(mrOk);
    Drive([&] { E->BeginDoc(); },
          {
              [&](TgtDocumentDlg* D) {
                // SetText puts the value in without keystrokes, so no key filter can drop a
                // character before the range check sees it.
                dynamic_cast<TEdit*>(D->FindComponent(C.Field))->SetText(C.Text);
                Click(D->btnOK);
              },
              [&](TgtDocumentDlg* D) {
                // That this step runs at all shows the dialog is still open; had it closed, Drive
                // would report a step left over.
                ASSERT_EQ(S.Asked().size(), 2u) << "the error is shown";
                EXPECT_EQ(S.Asked()[1].Text, C.Message);
                // The value 1 is valid for spacings and scales alike, so the second press of OK
                // succeeds in each case.
                dynamic_cast<TEdit*>(D->FindComponent(C.Field))->SetText("1");
                Click(D->btnOK);
              },
          });
    EXPECT_EQ(E->GetDocumentState(), dsInDocument);
    E->EndDoc();
  }
}

TEST_F(EngineDialogs, CancellingASheetDialogLeavesTheExistingFile) {
  struct TCase {
    const char* Name;
    std::function<std::unique_ptr<TgtCustomDocumentEngine>(const std::string&)> Make;
    const char* Extension;
  };
  for (const TCase& C : {TCase{"excel", Make<TgtExcelEngine>, ".xls"}, TCase{"lotus", Make<TgtLotusEngine>, ".WK1"},
                         TCase{"quattro", Make<TgtQuattroProEngine>, ".wb1"}}) {
    SCOPED_TRACE(C.Name);
    const std::string Dir = OutDir(std::string("sheet_cancel_") + C.Name);
    {
      // The existing file has the exact name the engine would write, so any output would replace
      // these bytes.
      std::ofstream(Dir + "old" + C.Extension) << "earlier bytes";
    }
    auto E = C.Make(Dir + "old");
    auto* Sheet = dynamic_cast<TgtCustomSpreadSheetEngine*>(E.get());
    TDialogScript S;
    S.ThenShowForm();
    Drive([&] { E->BeginDoc(); },
          {[&](TgtDocumentDlg* D) {
            // The field is changed before Escape; otherwise a dialog that wrote its values back on
            // Cancel would go unnoticed.
            dynamic_cast<TgtSpreadSheetDlg*>(D)->edColumnSpacing->SetText("5");
            HeadlessDisplay().KeyPress(VK_ESCAPE);
          }});
    EXPECT_EQ(E->GetDocumentState(), dsCancelled);
    EXPECT_EQ(Sheet->GetFormatting()->GetColumnSpacing(), -1) << "Cancel writes nothing back";
    // Drawing and ending after the cancel must both leave the file alone, which the comparison
    // below checks.
    Draw(*E);
    E->EndDoc();
    EXPECT_EQ(ReadFile(Dir + "old" + C.Extension), "earlier bytes");
  }
}

// Leaving a confirmation field that differs from its password warns and
// sends the focus back to the password; with encryption off nothing is said.
TEST_F(EngineDialogs, APasswordConfirmationThatDiffersIsReported) {
  // Encrypt sets the engine's starting state, which decides whether the password fields can be
  // used. Owner picks which of the two pairs of fields is made to differ.
  struct TCase {
    const char* Name;
    bool Encrypt;
    bool Owner;
    const char* Message;  // nullptr: no message
  };
  for (const TCase& C : {TCase{"owner", true, true, "The Owner Passwords do not match.\r\nPlease re-enter."},
                         TCase{"user", true, false, "The User Passwords do not match.\r\nPlease re-enter."},
                         TCase{"unencrypted", false, true, nullptr}}) {
    SCOPED_TRACE(C.Name);
    auto E = MakeEngine<TgtPDFEngine>(OutDir("mismatch") + "m");
    E->GetEncryption()->SetEnabled(C.Encrypt);
    TDialogScript S;
    S.ThenShowForm();
    // The answer is queued only where a message is due. In the unencrypted case an unexpected
    // message would find no answer left in the script.
    if (C.Message) S.Then(mrOk);
    Drive([&] { E->BeginDoc(); },
          {
              [&](TgtDocumentDlg* D) { OpenPage(D, "Advanced"); },
              [&](TgtDocumentDlg* D) {
                auto* P = dynamic_cast<TgtPDFEngineDlg*>(D);
                TEdit* First = C.Owner ? P->edOwnerPassword : P->edUserPassword;
                TEdit* Confirm = C.Owner ? P->edConfirmOwnerPassword : P->edConfirmUserPassword;
                // Fields that cannot be reached with encryption off are set directly.
                First->SetText("Secret");
                // The two texts differ only in the case of one letter, so the comparison has to be
                // case-sensitive to notice it.
                Confirm->SetText("secret");
                // With encryption off the confirmation cannot take the focus, so it can never lose
                // it by a click. The exit handler is then called directly to show that it stays
                // silent.
                if (Confirm->CanFocus()) {
                  Click(Confirm);
                  // Clicks a field of the other pair, since moving the focus away is what triggers
                  // the check. The later focus test would prove nothing if this click went to the
                  // first password itself.
                  Click(C.Owner ? P->edUserPassword : P->edOwnerPassword);  // leaves the confirmation
                } else {
                  P->edConfirmPasswordExit(Confirm);
                }
              },
              [&](TgtDocumentDlg* D) {
                auto* P = dynamic_cast<TgtPDFEngineDlg*>(D);
                TEdit* First = C.Owner ? P->edOwnerPassword : P->edUserPassword;
                if (C.Message) {
                  // The setup dialog is request 0 and the message request 1; the assertion
                  // protects the indexing that follows.
                  ASSERT_EQ(S.Asked().size(), 2u);
                  EXPECT_EQ(S.Asked()[1].Kind, "MessageDlg");
                  EXPECT_EQ(S.Asked()[1].Caption, "Error");
                  EXPECT_EQ(S.Asked()[1].Text, C.Message);
                  EXPECT_EQ(GetFocus(), First->Handle()) << "the password field takes the focus back";
                } else {
                  EXPECT_EQ(S.Asked().size(), 1u);
                }
                Click(D->btnOK);
              },
          });
    // The pair that was not touched must stay empty, which shows that the two passwords are not
    // mixed up.
    EXPECT_EQ(E->GetEncryption()->GetOwnerPassword(), C.Owner ? "Secret" : "");
    EXPECT_EQ(E->GetEncryption()->GetUserPassword(), C.Owner ? "" : "Secret") << "OK stores the first field";
    E->EndDoc();
  }
}

// At 40 bits the four permissions only 128-bit encryption knows are greyed
// and OK leaves them as they were; at 128 bits their boxes are taken.
TEST_F(EngineDialogs, FortyBitEncryptionLeavesTheExtendedPermissionsAlone) {
  for (const TgtPDFEncryptionLevel Level : {el40bit, el128bit}) {
    SCOPED_TRACE(Level == el40bit ? "40 bit" : "128 bit");
    auto E = MakeEngine<TgtPDFEngine>(OutDir("permissions") + "p");
    TgtPDFEncryptionSettings* Enc = E->GetEncryption();
    Enc->SetEnabled(true);
    Enc->SetLevel(Level);
    // Annotation starts allowed and high resolution printing not allowed. The step below reverses
    // both, so a change is visible in either direction.
    TgtUserPermissions Start;
    Start.Include(AllowCopy);
    Start.Include(AllowAnnotation);
    Enc->SetUserPermissions(Start);
    TDialogScript S;
    S.ThenShowForm();
    Drive([&] { E->BeginDoc(); },
          {[&](TgtDocumentDlg* D) {
            auto* P = dynamic_cast<TgtPDFEngineDlg*>(D);
            EXPECT_EQ(Selected(P->cbEncryptionLevel), Level == el40bit ? "40 Bit" : "128 Bit");
            // These four boxes follow the level, while the copy box checked below is enabled at
            // both levels.
            for (TCheckBox* B : {P->chkAnnotation, P->chkAccessibility, P->chkDocumentAssembly,
                                 P->chkHighResolutionPrint})
              EXPECT_EQ(B->GetEnabled(), Level == el128bit) << B->GetName().c_str();
            EXPECT_TRUE(P->chkCopy->GetEnabled());
            EXPECT_TRUE(P->chkAnnotation->GetChecked());
            // Setting the boxes in code works on disabled ones too, so at 40 bits they really hold
            // changed values that OK must pass over.
            P->chkCopy->SetChecked(false);
            P->chkPrint->SetChecked(true);
            P->chkAnnotation->SetChecked(false);
            P->chkHighResolutionPrint->SetChecked(true);
            Click(D->btnOK);
          }});
    const TgtUserPermissions After = Enc->GetUserPermissions();
    // Copy and print are taken from their boxes at both levels, so their results do not depend on
    // the level.
    EXPECT_FALSE(After.Contains(AllowCopy));
    EXPECT_TRUE(After.Contains(AllowPrint));
    // At 40 bits annotation keeps its starting value, allowed, and high resolution printing stays
    // off. At 128 bits both follow the boxes, so the results are the other way round.
    EXPECT_EQ(After.Contains(AllowAnnotation), Level == el40bit);
    EXPECT_EQ(After.Contains(AllowHighResPrint), Level == el128bit);
    E->EndDoc();
  }
}

// Greying a group reaches every control inside it, nested groups too, and
// leaves the group itself (its caption stays readable); edits and combo
// boxes change colour with it.
TEST_F(EngineDialogs, SetControlsEnabledGreysWhatIsInsideAGroup) {
  TgtPDFEngineDlg D(nullptr);
  D.Initialize();
  TGroupBox* Outer = D.gbEncryption;
  // Disabling comes first, so the second pass shows that controls and colours come back from the
  // greyed state and were not merely left as they began.
  for (const bool On : {false, true}) {
    SCOPED_TRACE(On ? "enabled" : "disabled");
    SetControlsEnabled(Outer, On);
    EXPECT_TRUE(Outer->GetEnabled()) << "the group itself keeps its state";
    // The list mixes a label, an edit, a combo box, the nested permissions group and a check box
    // for one of its permissions, to reach different kinds of control and both depths.
    for (TControl* C : {static_cast<TControl*>(D.lblOwnerPassword), static_cast<TControl*>(D.edOwnerPassword),
                        static_cast<TControl*>(D.cbEncryptionLevel), static_cast<TControl*>(D.gbUserPermissions),
                        static_cast<TControl*>(D.chkHighResolutionPrint)})
      EXPECT_EQ(C->GetEnabled(), On) << C->GetName().c_str();
    // A disabled field takes the inactive border colour, and an enabled one returns to the normal
    // window colour.
    const TColor Want = On ? clWindow : clInactiveBorder;
    EXPECT_EQ(D.edOwnerPassword->GetColor(), Want);
    EXPECT_EQ(D.cbEncryptionLevel->GetColor(), Want);
  }
}

// A setup dialog linked to the engine is shown in place of the engine's own
// with the engine as its subject; freed, it unlinks itself and the engine
// shows its own again.
TEST_F(EngineDialogs, ALinkedSetupDialogGoesBeforeTheEnginesOwn) {
  const std::string Dir = OutDir("linked");
  auto E = MakeEngine<TgtLotusEngine>(Dir + "l");
  // A dialog class made for a different engine is linked on purpose, so it cannot be confused with
  // the one the Lotus engine would create itself.
  auto Linked = std::make_unique<TgtQuattroProEngineDlg>(nullptr);
  Linked->Initialize();
  Linked->SetCaption("Linked Setup");
  // The test keeps ownership through its unique_ptr; the engine holds only a link.
  E->SetSetupDialog(Linked.get());
  TDialogScript S;
  // The first BeginDoc shows the linked form, and the second is answered with Cancel without
  // showing one.
  S.ThenShowForm().Then(mrCancel);
  Drive([&] { E->BeginDoc(); },
        {[&](TgtDocumentDlg* D) {
          EXPECT_EQ(D, Linked.get());
          // The dialog has its engine while it is shown; the link is gone again once BeginDoc has
          // returned.
          EXPECT_EQ(D->GetEngine(), E.get());
          Click(D->btnOK);
        }});
  EXPECT_EQ(Linked->GetEngine(), nullptr) << "the link to the engine ends with the dialog";
  EXPECT_EQ(E->GetDocumentState(), dsInDocument);
  E->EndDoc();
  // Destroying the dialog must clear the engine's link, or the next BeginDoc would use a dangling
  // pointer.
  Linked.reset();
  EXPECT_EQ(E->GetSetupDialog(), nullptr);
  E->BeginDoc();
  EXPECT_EQ(E->GetDocumentState(), dsCancelled);
  // The two captions show which dialog each call asked for: first the linked one, then the
  // engine's own.
  ASSERT_EQ(S.Asked().size(), 2u);
  EXPECT_EQ(S.Asked()[0].Caption, "Linked Setup");
  EXPECT_EQ(S.Asked()[1].Caption, "Lotus Setup");
}
