// The print dialog, opened through the component printer's registered entry
// point and driven by keyboard and mouse.
#include <filesystem>
#include <fstream>

#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Input.h"
#include "platform/forms/Forms.h"
#include "platform/win/Spooler.h"
#include "preview/dialogs/DialogsTestSupport.h"
#include "platform/richedit/RichEdit.h"
#include "preview/dialogs/dxPgsDlg.h"
#include "preview/dialogs/dxPrnDlg.h"
#include "printing/core/dxPSUtl.h"
#include "printing/device/dxPrnDev.h"
#include "support/PrintDialogSteps.h"

namespace {

using dlgtest::Corners;
using dlgtest::DialogTest;
using dlgtest::Drive;

// The spooler sees only the printers a test gives it while alive.
struct TFakeSpooler {
  // The order matters: the sources are switched in the initializer list, then the printers are
  // set, and only then does the refresh make the print device read them. Old keeps the earlier
  // sources for the destructor.
  explicit TFakeSpooler(std::vector<TFakePrinter> APrinters, TSpoolerSources ASources = spFake)
      : Old(SetSpoolerSources(ASources)) {
    SetFakePrinters(std::move(APrinters));
    PrintDevice()->Refresh();
  }
  // Undoes the constructor and refreshes last, so that the print device does not go on listing
  // fake printers in the next test.
  ~TFakeSpooler() {
    SetFakePrinters({});
    SetSpoolerSources(Old);
    PrintDevice()->Refresh();
  }
  TSpoolerSources Old;
};

// Builds a printer that is the default one, so that the dialog has it selected when it opens. Its
// single paper is given in tenths of a millimetre: 2100 x 2970 is A4's 210 x 297 mm.
TFakePrinter Fake(const char* AName, DWORD AStatus, DWORD AJobs) {
  TFakePrinter F;
  F.Printer.Name = AName;
  F.Printer.Driver = "Fake Model 1";
  F.Printer.Port = "ipp://printers.example/ipp/fake";
  F.Printer.Comment = "A printer of the test";
  F.Printer.Status = AStatus;
  F.Printer.Jobs = AJobs;
  F.Printer.IsDefault = true;
  F.Capabilities.Papers = {{0, "A4", {2100, 2970}, {}, "iso_a4_210x297mm"}};
  return F;
}

class PrintDialogTest : public DialogTest {
protected:
  // A record as a caller would fill it, with the pages running from 1 to APages; Record(3) gives
  // the text "1-3". The options mask 0x17 leaves out bit 0x08, which the test of the range radios
  // adds. Tests overwrite single fields before they open the dialog.
  TdxPrintDlgData Record(Integer APages = 10) {
    TdxPrintDlgData D;
    D.DialogData.MinRange = 1;
    D.DialogData.MaxRange = APages;
    D.DialogData.PageCount = APages;
    D.DialogData.Pages = "1-" + IntToStr(APages);
    D.Title = "Print";
    D.ButtonsEnabled = D.ButtonsVisible = 0x7F;
    D.OptionsEnabled = D.OptionsVisible = 0x17;
    D.CheckUserInput = true;
    return D;
  }
  // Opens the dialog on AData and runs the steps in turn while it is modal, returning what the
  // dialog function returned. Tests put their clicks and keys at the end of one step and look at
  // the effect in the next. The last step has to close the dialog, or the modal call would not
  // come back.
  bool Run(TdxPrintDlgData& AData, std::vector<std::function<void(TdxfmPrintDialog*)>> Steps) {
    std::vector<std::function<void(TForm*)>> Wrapped;
    for (auto& S : Steps)
      Wrapped.push_back([S](TForm* F) {
        // The wrapper casts the topmost form, so a step that finds another dialog on top, such as
        // a page setup, fails here instead of using a null pointer. The assertion leaves only this
        // step, not the whole test. Tests that expect other forms call Drive themselves.
        auto* D = dynamic_cast<TdxfmPrintDialog*>(F);
        ASSERT_NE(D, nullptr) << "topmost: " << (F ? F->ClassName() : "none");
        S(D);
      });
    bool Result = false;
    // The dialog is fetched through the registered function pointer, which is the way in for
    // callers that do not link to the dialog directly. The expectation below ties that pointer to
    // ShowPrintDialog.
    TdxPSShowPrintDialog Show = dxPSGetPrintDialog();
    EXPECT_EQ(Show, &ShowPrintDialog) << "the dialog is registered at start-up";
    Drive([&] { Result = Show(AData); }, Wrapped);
    return Result;
  }
};

TEST_F(PrintDialogTest, StatusTextsNameOneExactStatus) {
  // The text is looked up for the whole value, not bit by bit: 0x88 is 0x80 with 0x08 added, and
  // gives an empty text rather than "Offline".
  const std::pair<DWORD, const char*> Cases[] = {
      {0, "Ready"},      {0x1, "Paused"},      {0x80, "Offline"},           {0x88, ""},
      {0x400, "Printing"}, {0x400000, "Door Open"}, {0x800000, ""},         {0x200000, "Out of Memory"}};
  for (const auto& [Status, Text] : Cases) EXPECT_EQ(GetPrinterStatusText(Status), Text) << std::hex << Status;
}

TEST_F(PrintDialogTest, ThePrinterLinesComeFromTheSpooler) {
  struct TCase {
    DWORD Status, Jobs;
    const char* Text;
  };
  // Waiting jobs replace the text of status 0: with 3 jobs "Ready" turns into "Printing: 3
  // document(s) waiting". The combined status 0x88 leaves the line empty here as well.
  const TCase Cases[] = {{0, 0, "Ready"}, {0x80, 0, "Offline"}, {0x88, 0, ""}, {0, 3, "Printing: 3 document(s) waiting"}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Text);
    // Made anew for each case and before the dialog opens, because the dialog takes its printer
    // lines from the refreshed print device.
    TFakeSpooler Spooler({Fake("Office", C.Status, C.Jobs)});
    auto R = Record();
    Run(R, {[&](TdxfmPrintDialog* D) {
      EXPECT_EQ(D->cbxPrinters->GetText(), "Office");
      EXPECT_EQ(D->lblStatusInfo->GetCaption(), C.Text);
      EXPECT_EQ(D->lblTypeInfo->GetCaption(), "Fake Model 1");
      EXPECT_EQ(D->lblWhereInfo->GetCaption(), "ipp://printers.example/ipp/fake");
      EXPECT_EQ(D->lblCommentInfo->GetCaption(), "A printer of the test");
      EXPECT_FALSE(D->btnNetwork->GetVisible());
      D->btnCancel->Click();
    }});
  }
}

TEST_F(PrintDialogTest, WithoutPrintersOnlyTheWarningShows) {
  // Source mask 0 together with an empty list leaves the spooler no printers at all, neither fake
  // nor from the system.
  TFakeSpooler Spooler({}, 0);
  TDialogScript Answers;
  Answers.Then(mrOk);
  auto R = Record();
  // Only the scripted warning is expected. Should a modal dialog open after all, this handler
  // reports the failure and cancels the form, so that the test fails instead of waiting for input
  // that never comes.
  HeadlessDisplay().SetIdleHandler([] {
    ADD_FAILURE() << "a dialog opened";
    if (TForm* F = dlgtest::ShownModalForm()) F->SetModalResult(mrCancel);
    return false;
  });
  EXPECT_FALSE(ShowPrintDialog(R));
  // Cleared before the assertions, since a failing ASSERT returns at once and would leave the
  // handler installed for later tests.
  HeadlessDisplay().SetIdleHandler(nullptr);
  ASSERT_EQ(Answers.Asked().size(), 1u);
  EXPECT_NE(Answers.Asked()[0].Text.find("No printers are installed."), AnsiString::npos);
}

TEST_F(PrintDialogTest, RangeTextsGiveTheirMessagesAndNeverHang) {
  AnsiString Many;
  // Gives 50,000 characters. Each range is valid by itself for the 11 pages of its case, but the
  // text as a whole is still refused, and has to be refused without a long wait.
  for (Integer I = 0; I < 10000; ++I) Many += "1-11,";
  struct TCase {
    const char* What;
    AnsiString Text;
    Integer Max;
    const char* Message;  // empty: it passes
  };
  // Both ends of a range are held against the page count: "2-5" fails with 3 pages although it
  // starts inside. A descending range and a text without any number get the range message too,
  // while an empty text has a message of its own. With a maximum of -1 there is nothing to compare
  // with, so even "x-y" passes.
  const TCase Cases[] = {
      {"within", "2-3", 10, ""},
      {"past the end", "2-5", 3, "Page numbers out of range (1 - 3)"},
      {"the last page", "3", 3, ""},
      {"one past the last page", "4", 3, "Page numbers out of range (1 - 3)"},
      {"a range ending one past the last page", "1,2-4", 3, "Page numbers out of range (1 - 3)"},
      {"page 0 below the first", "0-2", 3, "Page numbers out of range (1 - 3)"},
      {"a huge range", "1-2000000000", 10, "Page numbers out of range (1 - 10)"},
      {"backwards", "5-3", 10, "Page numbers out of range (1 - 10)"},
      {"only commas", ",,,", 10, "Page numbers out of range (1 - 10)"},
      {"ten thousand ranges", Many, 11, "Page numbers out of range (1 - 11)"},
      {"empty", "", 10, "Enter page numbers"},
      {"anything without a page count", "x-y", -1, ""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    auto R = Record(C.Max);
    // Without a page count the lower bound is dropped as well; Record would leave it at 1, above
    // the maximum of -1.
    if (C.Max < 0) R.DialogData.MinRange = 0;
    TDialogScript Answers;
    if (*C.Message) Answers.Then(mrOk);
    Run(R, {[&](TdxfmPrintDialog* D) {
      D->rbtnPageRanges->SetChecked(true);
      D->edPageRanges->SetText(C.Text);
      // Called directly rather than through OK, so that the dialog stays open and both the result
      // and the focus can be examined. After a refusal the focus has to be in the ranges edit,
      // where the user corrects the text.
      const bool Passed = D->ValidateInput();
      EXPECT_EQ(Passed, !*C.Message);
      if (*C.Message) {
        ASSERT_EQ(Answers.Asked().size(), 1u);
        EXPECT_EQ(Answers.Asked()[0].Text, C.Message);
        EXPECT_EQ(D->GetActiveControl(), D->edPageRanges);
      }
      D->btnCancel->Click();
    }});
  }
}

TEST_F(PrintDialogTest, TheRangesEditTakesDigitsAndSeparatorsOnlyAfterTheFirst) {
  auto R = Record();
  // Emptied so that the edit starts without text; the rule for the first character can only be
  // seen on an empty edit.
  R.DialogData.Pages = "";
  Run(R, {[&](TdxfmPrintDialog* D) {
    D->edPageRanges->SetText("");
    D->edPageRanges->SetFocus();
    // None of the three is taken: the letter is not allowed at all, and a separator needs a digit
    // before it. The next step types the same separators after a 2, where they are accepted, while
    // the final "a" is dropped.
    sxtest::Type("x,-");
  }, [&](TdxfmPrintDialog* D) {
    EXPECT_EQ(D->edPageRanges->GetText(), "");
    sxtest::Type("2,4-5a");
  }, [&](TdxfmPrintDialog* D) {
    EXPECT_EQ(D->edPageRanges->GetText(), "2,4-5");
    EXPECT_TRUE(D->rbtnPageRanges->GetChecked()) << "typing chooses Pages";
    // Return acts as the print button, so the typed text reaches the record without a click.
    // PageRanges 2 stands for the Pages choice.
    sxtest::Key(VK_RETURN);
  }});
  EXPECT_EQ(R.DialogData.Pages, "2,4-5");
  EXPECT_EQ(R.DialogData.PageRanges, 2);
}

// A typed name is stored as a printer file (".prn", whatever extension was
// typed); a quoted one exactly as typed. The question about an existing
// file names the file that would be written, quoted or not.
TEST_F(PrintDialogTest, PrintToFileStoresAPrinterFileUnlessTheNameIsQuoted) {
  // Two files that already exist, one for each way to reach an overwrite question: "there.txt"
  // turns into there.prn, and the quoted "there.pdf" keeps its name.
  const std::filesystem::path Existing = Dir / "there.prn";
  std::ofstream(Existing) << "x";
  const std::filesystem::path ExistingPdf = Dir / "there.pdf";
  std::ofstream(ExistingPdf) << "x";
  struct TCase {
    AnsiString Typed, Stored;
    bool AskedToOverwrite;
  };
  // The extension is replaced, not appended: out.txt gives out.prn. The dot in the folder "v1.2"
  // is not mistaken for an extension. Blanks around a name are trimmed, and the quotes themselves
  // are never stored.
  const TCase Cases[] = {
      {(Dir / "out").string(), (Dir / "out.prn").string(), false},
      {(Dir / "out.txt").string(), (Dir / "out.prn").string(), false},
      {(Dir / "out.pdf").string(), (Dir / "out.prn").string(), false},
      {(Dir / "v1.2" / "out").string(), (Dir / "v1.2" / "out.prn").string(), false},
      {"\"" + (Dir / "my report").string() + "\"", (Dir / "my report").string(), false},
      {"\"" + (Dir / "out.pdf").string() + "\"", (Dir / "out.pdf").string(), false},
      {"  " + (Dir / "spaced.txt").string() + "  ", (Dir / "spaced.prn").string(), false},
      {(Dir / "there.txt").string(), Existing.string(), true},
      {"\"" + ExistingPdf.string() + "\"", ExistingPdf.string(), true},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Typed);
    auto R = Record();
    TStringList History;
    History.Add("/tmp/older.prn");
    // The record only points to the list, which the dialog also changes: on OK the stored name
    // goes to the front, before older.prn. History therefore has to outlive Run.
    R.FileList = &History;
    TDialogScript Answers;
    // An answer is queued only where the question is due; the count checked after the run shows
    // that the other names raise none.
    if (C.AskedToOverwrite) Answers.Then(mrYes);
    const bool Result = Run(R, {[&](TdxfmPrintDialog* D) { sxtest::ClickAt(D->chbxPrintToFile, 6, 8); },
                                [&](TdxfmPrintDialog* D) {
      EXPECT_TRUE(D->cbxFileName->GetEnabled());
      EXPECT_EQ(D->cbxFileName->GetText(), "/tmp/older.prn") << "the last name comes first";
      D->cbxFileName->SetText(C.Typed);
      D->btnOK->Click();
    }});
    EXPECT_TRUE(Result);
    EXPECT_TRUE(R.DialogData.PrintToFile);
    EXPECT_EQ(R.DialogData.FileName, C.Stored);
    EXPECT_EQ(History.GetStrings(0), C.Stored);
    ASSERT_EQ(Answers.Asked().size(), C.AskedToOverwrite ? 1u : 0u);
    if (C.AskedToOverwrite) {
      EXPECT_EQ(Answers.Asked()[0].Text, "File \"" + C.Stored + "\" already exists. Overwrite ?");
    }
  }
}

// Browse offers printer files and puts the chosen name into the combo,
// which OK then stores.
TEST_F(PrintDialogTest, BrowseChoosesThePrintFile) {
  auto R = Record();
  TDialogScript Answers;
  const std::string Chosen = (Dir / "chosen.prn").string();
  // Queues the file name that the scripted file dialog returns. It stands in for a user's choice,
  // and no real file dialog waits for input.
  Answers.ThenFile(Chosen);
  const bool Result = Run(R, {[&](TdxfmPrintDialog* D) { sxtest::ClickAt(D->chbxPrintToFile, 6, 8); },
                              [&](TdxfmPrintDialog* D) {
                                // Browse is usable only after the check box was ticked in the step
                                // before, which is why the click on it needs a step of its own.
                                ASSERT_TRUE(D->btnBrowse->GetEnabled());
                                sxtest::ClickAt(D->btnBrowse, 10, 10);
                              },
                              [&](TdxfmPrintDialog* D) {
                                ASSERT_EQ(Answers.Asked().size(), 1u);
                                EXPECT_EQ(Answers.Asked()[0].Caption, "Choose File Name");
                                EXPECT_EQ(Answers.Asked()[0].Filter, "All Files (*.*)|*.*|Printer Files (*.prn)|*.PRN");
                                EXPECT_EQ(D->cbxFileName->GetText(), Chosen);
                                D->btnOK->Click();
                              }});
  EXPECT_TRUE(Result);
  EXPECT_EQ(R.DialogData.FileName, Chosen);
}

TEST_F(PrintDialogTest, AnEmptyOrBadFileNameKeepsTheDialogOpen) {
  auto R = Record();
  TDialogScript Answers;
  // Two message boxes are expected, one for each refused OK. That the following steps still get
  // the print dialog shows that neither refusal closed it.
  Answers.Then(mrOk).Then(mrOk);
  const bool Result = Run(R, {[&](TdxfmPrintDialog* D) { sxtest::ClickAt(D->chbxPrintToFile, 6, 8); },
                              [&](TdxfmPrintDialog* D) {
                                // A name of blanks counts as empty, since blanks are trimmed
                                // before the check. The next attempt uses "|", which Windows does
                                // not allow in file names.
                                D->cbxFileName->SetText("  ");
                                D->btnOK->Click();
                              },
                              [&](TdxfmPrintDialog* D) {
                                ASSERT_EQ(Answers.Asked().size(), 1u);
                                EXPECT_EQ(Answers.Asked()[0].Text, "Enter file name.");
                                D->cbxFileName->SetText("a|b");
                                D->btnOK->Click();
                              },
                              [&](TdxfmPrintDialog* D) {
                                ASSERT_EQ(Answers.Asked().size(), 2u);
                                EXPECT_EQ(Answers.Asked()[1].Text, "Invalid File Name \"a|b\"");
                                D->btnCancel->Click();
                              }});
  EXPECT_FALSE(Result);
  EXPECT_FALSE(R.DialogData.PrintToFile) << "Cancel gives the record back as it was";
}

TEST_F(PrintDialogTest, CollatePictureFollowsTheCheckBox) {
  auto R = Record();
  R.DialogData.Collate = true;
  Run(R, {[&](TdxfmPrintDialog* D) {
            // A point on the second stack's front page with collation (two
            // stacks of three), between stacks without it (three of two).
            EXPECT_EQ(dlgtest::ScreenRgb(D->pbxCollate, 120, 45), 0xFFFFFFu);
            // A double click on the picture switches collation just as the check box does. The
            // next step reads the same pixel again, now expecting it not to be white, which proves
            // that the picture was redrawn along with the check box.
            sxtest::DoubleClickAt(D->pbxCollate, 5, 5);
          },
          [&](TdxfmPrintDialog* D) {
            EXPECT_FALSE(D->chbxCollate->GetChecked());
            EXPECT_NE(dlgtest::ScreenRgb(D->pbxCollate, 120, 45), 0xFFFFFFu);
            D->btnOK->Click();
          }});
  EXPECT_FALSE(R.DialogData.Collate);
}

TEST_F(PrintDialogTest, PreviewClosesWithTheRecordUnchangedAndTheRequest) {
  auto R = Record();
  const bool Result = Run(R, {[&](TdxfmPrintDialog* D) {
    // A change that must be lost: the dialog shows 4 copies, but the record still has 1 after
    // Preview. The caller learns of the request from PreviewBtnClicked alone, as the result is
    // false just as for Cancel.
    D->seCopies->SetValue(4);
    D->btnPreview->Click();
  }});
  EXPECT_FALSE(Result);
  EXPECT_TRUE(R.PreviewBtnClicked);
  EXPECT_EQ(R.DialogData.Copies, 1);
}

TEST_F(PrintDialogTest, CopiesCollationAndPagesComeBackOnPrint) {
  auto R = Record();
  const bool Result = Run(R, {[&](TdxfmPrintDialog* D) {
    EXPECT_EQ(D->btnOK->GetCaption(), "Print");
    // The number is entered as text and Tab then takes the focus out of the edit, the way a user
    // finishes typing it.
    D->seCopies->SetText("2");
    sxtest::Key(VK_TAB);
    sxtest::ClickAt(D->chbxCollate, 6, 8);
  }, [&](TdxfmPrintDialog* D) {
    D->rbtnPageRanges->SetChecked(true);
    // The blanks are taken out when the record is filled, so "2 - 3" comes back as "2-3".
    D->edPageRanges->SetText("2 - 3");
    D->btnOK->Click();
  }});
  EXPECT_TRUE(Result);
  EXPECT_EQ(R.DialogData.Copies, 2);
  EXPECT_TRUE(R.DialogData.Collate);
  EXPECT_EQ(R.DialogData.PageRanges, 2);
  EXPECT_EQ(R.DialogData.Pages, "2-3");
}

// Each page-range radio and each entry of the number-of-pages list comes
// back in the record; a range other than Pages clears the ranges text.
TEST_F(PrintDialogTest, TheRangeRadiosAndTheNumberOfPagesComeBack) {
  // Range holds the value stored for each radio; 2 is missing because it means Pages, the choice
  // every case starts from. Nums runs through all three entries of the list, so that a mix-up of
  // entries would show.
  const struct {
    const char* Radio;
    Integer Range;
    Integer Nums;
  } Cases[] = {{"rbtnAllPages", 0, 1}, {"rbtnCurrentPage", 1, 2}, {"rbtnSelection", 3, 0}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Radio);
    auto R = Record();
    R.DialogData.PageRanges = 2;
    // Adds bit 0x08 to Record's 0x17, because the last case has to click the Selection radio.
    R.OptionsEnabled = R.OptionsVisible = 0x1F;
    const bool Result = Run(R, {[&](TdxfmPrintDialog* D) {
      TRadioButton* Radio = std::string(C.Radio) == "rbtnAllPages"      ? D->rbtnAllPages
                            : std::string(C.Radio) == "rbtnCurrentPage" ? D->rbtnCurrentPage
                                                                        : D->rbtnSelection;
      sxtest::ClickAt(Radio, 6, 8);
    }, [&](TdxfmPrintDialog* D) {
      EXPECT_EQ(D->edPageRanges->GetText(), "") << "the ranges are cleared";
      D->cbxNumberOfPages->SetItemIndex(C.Nums);
      // Setting the index from code does not raise the change event in forms of this kind, so the
      // handler is called by hand, as a user's choice would do.
      D->cbxNumberOfPages->OnChange(D->cbxNumberOfPages);
      D->btnOK->Click();
    }});
    EXPECT_TRUE(Result);
    EXPECT_EQ(R.DialogData.PageRanges, C.Range);
    EXPECT_EQ(R.DialogData.PageNums, C.Nums);
  }
}

// Whether the glyph is, pixel for pixel, the double glyph of that kind.
bool IsDoubleGlyph(TBitmap* AGlyph, Integer AKind) {
  // The function hands over a new bitmap, which the smart pointer deletes on each way out.
  std::unique_ptr<TBitmap> Want(CreateDoubleGlyphBitmap(AKind, 8, 16, 8));
  // A missing glyph or one of another size is simply no match. It also keeps the pixel loops below
  // inside both bitmaps.
  if (!AGlyph || AGlyph->GetWidth() != Want->GetWidth() || AGlyph->GetHeight() != Want->GetHeight()) return false;
  for (Integer Y = 0; Y < Want->GetHeight(); ++Y)
    for (Integer X = 0; X < Want->GetWidth(); ++X)
      if (AGlyph->Canvas()->GetPixel(X, Y) != Want->Canvas()->GetPixel(X, Y)) return false;
  return true;
}

// The style panel's toggle shows the expand glyph while the panel is
// closed and the collapse glyph while it is open, each click swapping them
// with the panel; without a style manager the button has no glyph.
TEST_F(PrintDialogTest, TheStylePanelToggleSwapsItsTwoGlyphs) {
  // The helper is tested first. If it accepted a null glyph, or if both kinds looked alike, the
  // comparisons in the steps below would prove nothing.
  ASSERT_FALSE(IsDoubleGlyph(nullptr, 0));
  {
    std::unique_ptr<TBitmap> Up(CreateDoubleGlyphBitmap(0, 8, 16, 8));
    ASSERT_FALSE(IsDoubleGlyph(Up.get(), 1)) << "the two kinds differ";
  }
  auto R = Record();
  R.StyleManager = Manager;
  Run(R, {[&](TdxfmPrintDialog* D) {
            EXPECT_FALSE(D->StylesShown());
            EXPECT_TRUE(IsDoubleGlyph(D->btnPageSetup->GetGlyph(), 1)) << "closed: expand";
            sxtest::ClickAt(D->btnPageSetup, 10, 10);
          },
          [&](TdxfmPrintDialog* D) {
            EXPECT_TRUE(D->StylesShown());
            // Kind 0 belongs to the open panel and kind 1 to the closed one. The second click
            // brings back kind 1, so the swap works in both directions.
            EXPECT_TRUE(IsDoubleGlyph(D->btnPageSetup->GetGlyph(), 0)) << "open: collapse";
            sxtest::ClickAt(D->btnPageSetup, 10, 10);
          },
          [&](TdxfmPrintDialog* D) {
            EXPECT_FALSE(D->StylesShown());
            EXPECT_TRUE(IsDoubleGlyph(D->btnPageSetup->GetGlyph(), 1)) << "closed again: expand";
            D->btnCancel->Click();
          }});
  auto Plain = Record();
  bool Asked = false;
  struct TAsk : TObject {
    bool* Asked;
    void PageSetup(TObject*, bool&, bool*, bool*) { *Asked = true; }
  } Ask;
  Ask.Asked = &Asked;
  // The event keeps a pointer to Ask together with the member function, so Ask has to stay alive
  // until Run below has returned.
  Plain.OnPageSetup = decltype(Plain.OnPageSetup)(&Ask, &TAsk::PageSetup);
  Run(Plain, {[&](TdxfmPrintDialog* D) {
    EXPECT_EQ(D->btnPageSetup->GetCaption(), "Pa&ge Setup...");
    EXPECT_TRUE(D->btnPageSetup->GetGlyph()->Empty());
    D->btnCancel->Click();
  }});
}

TEST_F(PrintDialogTest, TheStylePanelListsTheManagersStylesAndItsPageSetupOpens) {
  TBasedxPrintStyle* Other = Manager->AddStyle(TdxPSPrintStyle::StaticClass());
  Other->SetStyleCaption("Wide");
  // Makes the fixture's style current again, which the dialog shows as entry 0. The click further
  // down therefore really changes the style to Other.
  Manager->SetCurrentStyle(Style);
  auto R = Record();
  R.StyleManager = Manager;
  bool Opened = false;
  TdxfmPrintDialog* D = nullptr;
  // Drive is used without Run's wrapper because the fourth step meets the page setup dialog on
  // top, which the wrapper's cast would reject. D is set in the first step and serves the later
  // ones.
  Drive([&] { ShowPrintDialog(R); },
        {[&](TForm* F) {
            D = dynamic_cast<TdxfmPrintDialog*>(F);
            ASSERT_NE(D, nullptr);
            EXPECT_FALSE(D->StylesShown());
            EXPECT_EQ(D->btnPageSetup->GetCaption(), "Print Styles");
            sxtest::ClickAt(D->btnPageSetup, 10, 10);
          },
          [&](TForm*) {
            EXPECT_TRUE(D->StylesShown());
            ASSERT_EQ(D->lbxPrintStyles->GetItems()->GetCount(), 2);
            EXPECT_EQ(D->lbxPrintStyles->GetItemIndex(), 0);
            // The rows are 34 pixels high, so y = 51 is the middle of the second row, the one with
            // Other.
            sxtest::ClickAt(D->lbxPrintStyles, 60, 34 + 17);
          },
          [&](TForm*) {
            EXPECT_EQ(Manager->GetCurrentStyle(), Other);
            // The choice has reached the manager while the dialog is still open, so leaving no
            // longer undoes it, and the button says "Close" instead of "Cancel".
            EXPECT_EQ(D->btnCancel->GetCaption(), "Close");
            sxtest::ClickAt(D->btnStylePageSetup, 10, 10);
          },
          [&](TForm* F) {
            // This step only needs a form of another class whose caption names the chosen style.
            // It is cancelled straight away, and the last step then checks that the same print
            // dialog is on top again.
            Opened = F->ClassType() != TdxfmPrintDialog::StaticClass();
            EXPECT_NE(F->GetCaption().find("Wide"), AnsiString::npos);
            F->SetModalResult(mrCancel);
          },
          [&](TForm* F) {
            EXPECT_EQ(F, D);
            D->btnCancel->Click();
          }});
  EXPECT_TRUE(Opened);
}

TEST_F(PrintDialogTest, ScreenshotsMatchTheReviewedGoldens) {
  auto R = Record();
  R.StyleManager = Manager;
  // The toggle's glyph: the expand arrows with the panel closed, the
  // collapse arrows with it open.
  auto Glyph = [](TdxfmPrintDialog* D) {
    // Three points in one column of the button, relative to its corner. They are added to both
    // pictures, so that a toggle showing the wrong arrows is noticed.
    return std::vector<std::pair<TControl*, TPoint>>{{D->btnPageSetup, {15, 8}}, {D->btnPageSetup, {15, 10}},
                                                     {D->btnPageSetup, {15, 14}}};
  };
  Run(R, {[&](TdxfmPrintDialog* D) {
            auto Points = Corners({D->gbxPrinter, D->gbxPageRange, D->gbxCopies, D->cbxPrinters, D->edPageRanges,
                                   D->seCopies, D->btnOK, D->btnCancel});
            for (auto& G : Glyph(D)) Points.push_back(G);
            dlgtest::CompareWithGolden(D, "print_dialog.png", Points);
            // Clicked only after the first comparison, since the click opens the style panel that
            // the second picture shows.
            sxtest::ClickAt(D->btnPageSetup, 10, 10);
          },
          [&](TdxfmPrintDialog* D) {
            auto Points = Corners({D->gbxPrintStyles, D->lbxPrintStyles, D->btnDefineStyles, D->btnOK});
            // A point near the right edge of the list at half the height of its first row, the
            // selected one.
            Points.push_back({D->lbxPrintStyles, {D->lbxPrintStyles->GetWidth() - 8, 17}});
            for (auto& G : Glyph(D)) Points.push_back(G);
            dlgtest::CompareWithGolden(D, "print_dialog_styles.png", Points);
            D->btnCancel->Click();
          }});
}

}  // namespace

namespace {

TEST_F(PrintDialogTest, TheCopiesTakeTheFirstFocusAndTheStyleMenuShowsItsPictures) {
  TFakeSpooler Spooler({Fake("Office", 0, 0)});
  auto R = Record();
  R.StyleManager = Manager;
  Run(R, {[&](TdxfmPrintDialog* D) {
    TWinControl* Focused = FindControl(GetFocus());
    ASSERT_NE(Focused, nullptr);
    // A spin edit may hand the focus to an edit inside it, so a focused child of seCopies counts
    // as well.
    EXPECT_TRUE(D->seCopies == Focused || D->seCopies->ContainsControl(Focused))
        << "focused: " << Focused->GetName();
    EXPECT_FALSE(D->cbxPrinters->Focused());
    TCustomImageList* Images = D->pmPrintStyles->GetImages();
    ASSERT_NE(Images, nullptr);
    // The menu items refer to the pictures by index, 0 and 1, so the list has to hold both of
    // them.
    EXPECT_EQ(Images->Count(), 2);
    EXPECT_EQ(D->miPageSetup->GetImageIndex(), 0);
    EXPECT_EQ(D->miDefineStyles->GetImageIndex(), 1);
    D->btnCancel->Click();
  }});
}

}  // namespace

namespace {

// The component printer's Print with the dialog, end to end: a link whose
// printer fills the dialog's data, the dialog's Page Setup button, the page
// setup dialog on the link's page, and the print-to-file names the printer
// offers again on the next print and keeps in the registry.
class PrinterPrintDialogTest : public PrintDialogTest {
protected:
  void SetUp() override {
    // The base class comes first, as it prepares what the lines below use. Host and Printer belong
    // to Owner and Rich belongs to Host, so none of them is deleted here.
    PrintDialogTest::SetUp();
    Host = new TForm(&Owner);
    auto* Rich = new TRichEdit(Host);
    Rich->SetParent(Host);
    Rich->SetVisible(false);
    AnsiString Text;
    for (Integer I = 1; I <= 120; ++I) Text += "Line " + IntToStr(I) + "\r\n";
    Rich->GetLines()->SetText(Text);
    Printer = new TdxComponentPrinter(&Owner);
    Printer->SetName("Printer");
    // The report is built from the rich edit, which therefore needs its lines before the link is
    // made and the report rebuilt. If no link comes back, the assertion ends the set-up, and the
    // test body is not run.
    Link = Printer->AddLink(Rich);
    ASSERT_NE(Link, nullptr);
    Printer->RebuildReport(Link);
  }
  TForm* Host = nullptr;
  TdxComponentPrinter* Printer = nullptr;
  TBasedxReportLink* Link = nullptr;
};

TEST_F(PrinterPrintDialogTest, ThePageSetupButtonOpensTheLinksPageSetupAndComesBack) {
  ASSERT_EQ(Link->GetPrinterPage()->GetOrientation(), poPortrait);
  bool SetupOpened = false;
  const bool Printed = [&] {
    // Starts as true so that the expected false can only come from Print itself.
    bool R = true;
    // The helper walks from the print dialog to the page setup, switches to landscape and goes
    // back. The three callbacks only look at the state on the way. SetupOpened proves that the
    // middle one ran, as its checks would otherwise be skipped silently.
    Drive([&] { R = Printer->Print(true); },
          sxtest::PageSetupToLandscapeFromPrintDialog({
              .PrintDialog =
                  [&](TdxfmPrintDialog& D) {
                    EXPECT_TRUE(Printer->IsPrintDialogShown());
                    EXPECT_EQ(D.btnPageSetup->GetCaption(), "Pa&ge Setup...");
                  },
              .PageSetup =
                  [&](TdxfmPrintDialog&, TdxfmPageSetupDialog& P) {
                    SetupOpened = true;
                    EXPECT_TRUE(Printer->IsPageSetupShown());
                    EXPECT_TRUE(P.btnPreview->GetVisible()) << "the print dialog can show a preview";
                    EXPECT_FALSE(P.btnPrint->GetVisible()) << "it is the print button itself";
                  },
              .Back =
                  [&](TdxfmPrintDialog& D) {
                    EXPECT_FALSE(Printer->IsPageSetupShown());
                    EXPECT_EQ(D.btnCancel->GetCaption(), "Close");
                  },
          }));
    return R;
  }();
  EXPECT_TRUE(SetupOpened);
  EXPECT_FALSE(Printed);
  EXPECT_FALSE(Printer->IsPrintDialogShown());
  // The orientation was portrait at the start and stays landscape although nothing was printed:
  // closing the print dialog does not take back what the page setup's OK applied.
  EXPECT_EQ(Link->GetPrinterPage()->GetOrientation(), poLandscape) << "the page setup's OK is kept";
}

TEST_F(PrinterPrintDialogTest, TheFileNamesOfOnePrintAreOfferedByTheNextAndKeptInTheRegistry) {
  // The File Printer writes its PDF under the printer file's name.
  const std::string Pdf = (Dir / "first print.prn").string();
  Drive([&] { EXPECT_TRUE(Printer->Print(true)); },
        {[&](TForm* F) { sxtest::ClickAt(dynamic_cast<TdxfmPrintDialog*>(F)->chbxPrintToFile, 6, 8); },
         [&](TForm* F) {
           auto* D = dynamic_cast<TdxfmPrintDialog*>(F);
           ASSERT_NE(D, nullptr);
           // A new printer has no earlier names to offer. The name set next already ends in
           // ".prn", so it is stored unchanged and can be compared directly.
           EXPECT_EQ(D->cbxFileName->GetItems()->GetCount(), 0);
           D->cbxFileName->SetText(Pdf);
           D->btnOK->Click();
         }});
  // Filled with zero bytes, so a missing or empty file fails the comparison instead of matching by
  // chance.
  std::string Head(4, '\0');
  std::ifstream(Pdf, std::ios::binary).read(Head.data(), 4);
  EXPECT_EQ(Head, "%PDF") << "the printed pages are in the file";
  ASSERT_EQ(Printer->GetPrintDialogFiles()->GetCount(), 1);
  EXPECT_EQ(Printer->GetPrintDialogFiles()->GetStrings(0), Pdf);

  // The second dialog is cancelled; it is opened only to see what it offers: the one stored name
  // and the box still ticked.
  Drive([&] { Printer->Print(true); },
        {[&](TForm* F) {
          auto* D = dynamic_cast<TdxfmPrintDialog*>(F);
          ASSERT_NE(D, nullptr);
          ASSERT_EQ(D->cbxFileName->GetItems()->GetCount(), 1);
          EXPECT_EQ(D->cbxFileName->GetItems()->GetStrings(0), Pdf);
          EXPECT_TRUE(D->chbxPrintToFile->GetChecked()) << "the last choice is offered again";
          D->btnCancel->Click();
        }});

  // Through the registry under a root, for a printer of the same name.
  const AnsiString Root = "Software\\Test\\PrintDialogFiles";
  Printer->SaveToRegistry(Root);
  // Has no owner, so the smart pointer alone deletes it. Being a fresh object, it can have the
  // file name from nowhere but the registry.
  auto Again = std::make_unique<TdxComponentPrinter>(nullptr);
  Again->SetName("Printer");
  Again->LoadFromRegistry(Root);
  ASSERT_EQ(Again->GetPrintDialogFiles()->GetCount(), 1);
  EXPECT_EQ(Again->GetPrintDialogFiles()->GetStrings(0), Pdf);
}

}  // namespace
