// The colour, font and printer set-up dialogs: the values they return
// through the hook and through their forms, the stored custom colours,
// and the checks that keep a dialog open.
#include <gtest/gtest.h>

#include "DialogTestSupport.h"
#include "platform/forms/ColorDialog.h"
#include "platform/forms/DialogForms_p.h"
#include "platform/forms/FontDialog.h"
#include "platform/forms/ListCtrls.h"
#include "platform/forms/PrinterDialogs.h"
#include "platform/forms/Printers.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/VirtualKeys.h"

namespace {
using ColorDialogs = TDialogsTest;
using FontDialogs = TDialogsTest;
using PrinterDialogs = TDialogsTest;

// Clicks the middle of a row, five pixels in from its left edge. The rectangle comes from the list
// itself, so the click does not depend on the row height a font gives.
void ClickListItem(TListBox* L, Integer Index) {
  const TRect R = L->ItemRect(Index);
  TDialogsTest::ClickAt(L, R.Left + 5, (R.Top + R.Bottom) / 2);
}
}  // namespace

// Slots are found by the letter in the name, not by the line's place: ColorC stands before ColorB
// here and still lands in slot 2. Names outside ColorA to ColorP are passed over.
TEST_F(ColorDialogs, CustomColorsReadAndWriteTheStoredLines) {
  TColorDialog D(nullptr);
  TStrings* C = D.GetCustomColors();
  C->Add("ColorA=FF0000");
  C->Add("ColorC=00ff80");
  C->Add("ColorB=not a colour");
  C->Add("ColorQ=000000");   // no such slot
  C->Add("Other=000000");
  const auto V = D.CustomColorValues();
  EXPECT_EQ(V[0], clRed) << "red first in the stored text";
  EXPECT_EQ(V[1], clWhite) << "an unreadable value is an unused slot";
  // The stored text is red, green, blue, while a TColor keeps red in its lowest byte. 00ff80 has
  // red 00, green FF and blue 80, which makes 0x80FF00.
  EXPECT_EQ(V[2], TColor(0x80FF00));
  EXPECT_EQ(V[15], clWhite);
  // Writing replaces the whole list: the five lines become sixteen, the two unknown names are
  // gone, hex digits turn to capitals and unused slots are written as white.
  D.SetCustomColorValues(V);
  ASSERT_EQ(C->GetCount(), 16);
  EXPECT_EQ(C->GetStrings(0), "ColorA=FF0000");
  EXPECT_EQ(C->GetStrings(2), "ColorC=00FF80");
  EXPECT_EQ(C->GetStrings(15), "ColorP=FFFFFF");
}

TEST_F(ColorDialogs, TheHookAnswersAColourAsPlainRGB) {
  TColorDialog D(nullptr);
  D.SetColor(clGreen);
  TDialogScript S;
  // The script answers dialogs in the order they are asked: the first Execute gets the colour, the
  // second gets Cancel.
  S.ThenColor(clBtnFace).Then(mrCancel);
  ASSERT_TRUE(D.Execute());
  // clBtnFace is a system colour index, not a colour value. The dialog stores what it resolves to,
  // so the comparison resolves it too.
  EXPECT_EQ(D.GetColor(), TColor(ColorToRGB(clBtnFace)));
  EXPECT_EQ(S.Asked()[0].Caption, "Color");
  EXPECT_FALSE(D.Execute());
  EXPECT_EQ(D.GetColor(), TColor(ColorToRGB(clBtnFace))) << "cancel keeps the colour";
}

TEST_F(ColorDialogs, TheFormTakesABasicColourOrOneMadeFromItsPartsIntoACustomSlot) {
  TColorDialog D(nullptr);
  TDialogScript S;
  // One answer for each of the two Execute calls below; each lets the real form appear so that
  // Drive can work it step by step.
  S.ThenShowForm().ThenShowForm();
  // A basic colour: red is in the second row.
  const auto& Basic = BasicDialogColors();
  // If red were missing, find would return the end and the index would be the table's size, so the
  // check below keeps the click within the 48 cells.
  const Integer RedCell = Integer(std::find(Basic.begin(), Basic.end(), clRed) - Basic.begin());
  ASSERT_LT(RedCell, 48);
  ASSERT_TRUE(Drive(D, [&] { return D.Execute(); },
                    {
                        [&](TForm* F) {
                          auto* G = Named<TColorSwatches>(F, "BasicColors");
                          const TRect R = G->CellRect(RedCell);
                          ClickAt(G, R.Left + 4, R.Top + 4);
                        },
                        [&](TForm*) { Key(VK_RETURN); },
                    }));
  EXPECT_EQ(D.GetColor(), clRed);
  // Opened fully, the parts make a colour that Add puts in the first slot.
  ASSERT_TRUE(Drive(D, [&] { return D.Execute(); },
                    {
                        [&](TForm* F) {
                          EXPECT_FALSE(Named<TEdit>(F, "RedEdit")->GetVisible()) << "not opened fully yet";
                          ClickAt(Named<TButton>(F, "DefineButton"), 10, 10);
                        },
                        [&](TForm* F) {
                          EXPECT_TRUE(Named<TEdit>(F, "RedEdit")->GetVisible());
                          // The form opens with the red chosen in the first run, so its red part
                          // is 255.
                          EXPECT_EQ(Named<TEdit>(F, "RedEdit")->GetText(), "255");
                          // Relies on the focus being in the red box once the parts are opened,
                          // and on Tab going on to green and then blue. The typed 16 takes the
                          // place of the old 255.
                          Type("16"), Key(VK_TAB), Type("32"), Key(VK_TAB), Type("48");
                        },
                        [&](TForm* F) { ClickAt(Named<TButton>(F, "AddButton"), 10, 10); },
                        // Enter would press the focused Add button again.
                        [&](TForm* F) { ClickAt(Named<TButton>(F, "OkButton"), 10, 10); },
                    }));
  // The parts 16, 32 and 48 are hex 10, 20 and 30. Blue is the highest byte of a TColor, giving
  // 0x302010, while the stored line below has them in red-first order as 102030.
  EXPECT_EQ(D.GetColor(), TColor(0x302010));
  ASSERT_EQ(D.GetCustomColors()->GetCount(), 16);
  EXPECT_EQ(D.GetCustomColors()->GetStrings(0), "ColorA=102030");
  EXPECT_EQ(D.GetCustomColors()->GetStrings(1), "ColorB=FFFFFF");
}

TEST_F(FontDialogs, TheHookAnswersAFontAndAnUnknownFamilyOrSizeIsRefused) {
  TFontDialog D(nullptr);
  D.GetFont()->SetName("Liberation Sans");
  D.GetFont()->SetSize(10);
  D.SetOptions({fdEffects, fdLimitSize});
  D.SetMinFontSize(6);
  D.SetMaxFontSize(30);
  TDialogScript S;
  // Each refused font brings up a message that needs its own answer, hence the mrOk after the
  // first two. The first fails on its name, the second because 40 is over the limit of 30, and the
  // third passes both checks.
  S.ThenFont({"No Such Family", 12, {}, clBlack})
      .Then(mrOk)
      .ThenFont({"liberation serif", 40, {}, clBlack})
      .Then(mrOk)
      .ThenFont({"liberation serif", 14, {fsBold, fsUnderline}, clRed});
  ASSERT_TRUE(D.Execute());
  EXPECT_EQ(D.GetFont()->GetName(), "Liberation Serif") << "spelled as the list spells it";
  EXPECT_EQ(D.GetFont()->GetSize(), 14);
  EXPECT_EQ(D.GetFont()->GetStyle(), (TFontStyles{fsBold, fsUnderline}));
  EXPECT_EQ(D.GetFont()->GetColor(), clRed);
  // Three fonts and two messages. The messages sit at positions 1 and 3, right after the answers
  // that caused them.
  ASSERT_EQ(S.Asked().size(), 5u);
  // Only the first sentence, 32 characters long, is compared; the message may go on after it.
  EXPECT_EQ(S.Asked()[1].Text.substr(0, 32), "There is no font with that name.");
  EXPECT_EQ(S.Asked()[3].Text, "Size must be between 6 and 30 points.");
}

TEST_F(FontDialogs, FamiliesComeFromTheFontLayer) {
  TFontDialog D(nullptr);
  const std::vector<AnsiString> All = D.Families();
  for (const char* Name : {"Liberation Sans", "Liberation Serif", "DejaVu Sans", "Arial", "Times New Roman"}) {
    SCOPED_TRACE(Name);
    EXPECT_NE(std::find(All.begin(), All.end(), Name), All.end());
  }
  // The check has to order names as CompareText does, without regard to case; a plain comparison
  // would put capitals before small letters. The strict less-than is what is_sorted requires.
  EXPECT_TRUE(std::is_sorted(All.begin(), All.end(),
                             [](const AnsiString& A, const AnsiString& B) { return CompareText(A, B) < 0; }));
  D.SetOptions({fdTrueTypeOnly});
  // How many fonts are left out depends on the machine, possibly none, so only the upper bound can
  // be tested.
  EXPECT_LE(D.Families().size(), All.size());
}

TEST_F(FontDialogs, TheFormTakesTheFamilyStyleSizeAndEffectsChosen) {
  TFontDialog D(nullptr);
  D.GetFont()->SetName("Liberation Sans");
  D.GetFont()->SetSize(10);
  TDialogScript S;
  S.ThenShowForm();
  ASSERT_TRUE(Drive(D, [&] { return D.Execute(); },
                    {
                        [&](TForm* F) {
                          EXPECT_EQ(Named<TEdit>(F, "FamilyEdit")->GetText(), "Liberation Sans");
                          // The keys go to the control that has the focus, which must be the
                          // family box when the form opens. The typed name replaces the one shown.
                          Type("Liberation Serif");
                        },
                        [&](TForm* F) { ClickListItem(Named<TListBox>(F, "StyleList"), 3); },
                        [&](TForm* F) {
                          auto* Sizes = Named<TListBox>(F, "SizeList");
                          // Looks the size up by its text, so the test does not depend on which
                          // sizes come before 14.
                          ClickListItem(Sizes, Sizes->GetItems()->IndexOf("14"));
                        },
                        [&](TForm* F) { ClickAt(Named<TCheckBox>(F, "UnderlineCheck"), 4, 8); },
                        [&](TForm*) { Key(VK_RETURN); },
                    }));
  EXPECT_EQ(D.GetFont()->GetName(), "Liberation Serif");
  EXPECT_EQ(D.GetFont()->GetSize(), 14);
  // Bold and italic come together from row 3 of the style list, counted from 0; underline comes
  // from its check box.
  EXPECT_EQ(D.GetFont()->GetStyle(), (TFontStyles{fsBold, fsItalic, fsUnderline}));
}

TEST_F(PrinterDialogs, OffersTheBuiltInFilePrinterAndKeepsTheChoice) {
  TPrinterSetupDialog D(nullptr);
  EXPECT_EQ(SetupPrinterNames(), std::vector<AnsiString>{"File Printer"});
  TDialogScript S;
  // The first Execute uses three answers: the unknown printer, the message about it and the valid
  // printer. The form is left for the second Execute.
  S.ThenPrinter("Laser 9000").Then(mrOk).ThenPrinter("File Printer").ThenShowForm();
  ASSERT_TRUE(D.Execute());
  EXPECT_EQ(S.Asked()[1].Text, "There is no printer named \"Laser 9000\".");
  EXPECT_EQ(D.GetPrinterName(), "File Printer");
  EXPECT_FALSE(D.GetLandscape());
  ASSERT_TRUE(Drive(D, [&] { return D.Execute(); },
                    {
                        [&](TForm* F) {
                          EXPECT_EQ(F->GetCaption(), "Print Setup");
                          EXPECT_EQ(Named<TComboBox>(F, "PrinterCombo")->GetItems()->GetCount(), 1);
                          ClickAt(Named<TRadioButton>(F, "LandscapeRadio"), 4, 8);
                        },
                        [&](TForm*) { Key(VK_RETURN); },
                    }));
  EXPECT_TRUE(D.GetLandscape());
}

TEST_F(PrinterDialogs, ShowsTheSpoolersPrintersWithTheirStateAndHandsTheChoiceOn) {
  // The printer sources are shared by the whole process. The old set is kept here and must be put
  // back at the end, or later tests would see the fake printer.
  const TSpoolerSources Old = SetSpoolerSources(spFilePrinter | spFake);
  TFakePrinter Office;
  Office.Printer.Name = "Office";
  Office.Printer.Driver = "Laser Model 5";
  Office.Printer.Port = "ipp://printers.example/ipp/office";
  Office.Printer.Location = "Second floor";
  Office.Printer.Status = PRINTER_STATUS_PAUSED;
  Office.Printer.Jobs = 3;
  Office.Printer.IsDefault = true;
  // Paper sizes are in tenths of a millimetre: 2100 by 2970 is 210 by 297 mm.
  Office.Capabilities.Papers = {{DMPAPER_A4, "A4", {2100, 2970}, {}, ""}};
  SetFakePrinters({Office});
  EXPECT_EQ(SetupPrinterNames(), (std::vector<AnsiString>{"Office", "File Printer"})) << "the default first";
  TPrinterSetupDialog D(nullptr);
  TDialogScript S;
  S.ThenShowForm();
  ASSERT_TRUE(Drive(D, [&] { return D.Execute(); },
                    {
                        [&](TForm* F) {
                          EXPECT_EQ(Named<TLabel>(F, "StatusLabel")->GetCaption(), "Paused; 3 documents waiting");
                          EXPECT_EQ(Named<TLabel>(F, "TypeLabel")->GetCaption(), "Laser Model 5");
                          EXPECT_EQ(Named<TLabel>(F, "WhereLabel")->GetCaption(), "Second floor");
                          auto* Combo = Named<TComboBox>(F, "PrinterCombo");
                          Combo->SetItemIndex(1);
                          // Setting the index from code does not raise the change event, so the
                          // handler that refreshes the labels is called by hand.
                          Combo->OnChange(Combo);
                          EXPECT_EQ(Named<TLabel>(F, "StatusLabel")->GetCaption(), "Ready");
                          EXPECT_EQ(Named<TLabel>(F, "WhereLabel")->GetCaption(), "FILE:");
                          ClickAt(Named<TRadioButton>(F, "LandscapeRadio"), 4, 8);
                        },
                        [&](TForm*) { Key(VK_RETURN); },
                    }));
  EXPECT_EQ(D.GetPrinterName(), "File Printer");
  // Accepting the dialog also changes the global Printer object, both its selected printer and its
  // orientation, not just the dialog's own properties.
  EXPECT_EQ(Printer()->GetPrinters()->GetStrings(Printer()->GetPrinterIndex()), "File Printer");
  EXPECT_EQ(Printer()->GetOrientation(), poLandscape);
  Printer()->SetOrientation(poPortrait);
  struct TCase {
    DWORD Status, Jobs;
    const char* Want;
  };
  // The cases cover no jobs, the singular "document" for exactly one job, and two status bits set
  // at once, whose texts are joined by a semicolon.
  for (const TCase& C : {TCase{0, 0, "Ready"}, TCase{0, 1, "Ready; 1 document waiting"},
                         TCase{PRINTER_STATUS_PAPER_OUT | PRINTER_STATUS_OFFLINE, 0, "Paper out; Offline"}})
    EXPECT_EQ(PrinterStatusText(C.Status, C.Jobs), C.Want);
  SetFakePrinters({});
  SetSpoolerSources(Old);
  // SetPrinter hands back the object it replaces and the caller owns it. Deleting it keeps the
  // printer chosen here from reaching other tests.
  delete SetPrinter(nullptr);
}

TEST_F(PrinterDialogs, DocumentPropertiesPromptAnswersForThePrinter) {
  const TSpoolerSources Old = SetSpoolerSources(spFilePrinter);
  InstallPrinterPrompts();
  DEVMODEA Out[2] = {};
  {
    // The inner block ends this script before the one for the form below is made. Its two answers
    // serve the two prompting calls in turn.
    TDialogScript S;
    S.Then(mrCancel).Then(mrOk);
    EXPECT_EQ(DocumentPropertiesA(nullptr, nullptr, "File Printer", Out, nullptr, DM_IN_PROMPT | DM_OUT_BUFFER), IDCANCEL);
    ASSERT_EQ(S.Asked().size(), 1u);
    EXPECT_EQ(S.Asked()[0].Kind, "TPrinterPropertiesDialog");
    EXPECT_EQ(S.Asked()[0].Caption, "File Printer Document Properties");
    EXPECT_EQ(DocumentPropertiesA(nullptr, nullptr, "File Printer", Out, nullptr, DM_IN_PROMPT | DM_OUT_BUFFER), IDOK);
    EXPECT_EQ(Out[0].dmOrientation, DMORIENT_PORTRAIT) << "confirmed unchanged";
  }
  // The form itself: the user picks Letter and Landscape and clears colour.
  TSpoolPrinter P;
  P.Name = "File Printer";
  TSpoolCapabilities Caps;
  Caps.Papers = {{DMPAPER_A4, "A4", {2100, 2970}, {}, ""}, {DMPAPER_LETTER, "Letter", {2159, 2794}, {}, ""}};
  Caps.Color = true;
  DEVMODEA Dm{};
  Dm.dmPaperSize = DMPAPER_A4;
  Dm.dmOrientation = DMORIENT_PORTRAIT;
  Dm.dmColor = DMCOLOR_COLOR;
  TPrinterPropertiesDialog D(P, Caps, Dm);
  TDialogScript S;
  S.ThenShowForm();
  ASSERT_TRUE(Drive(D, [&] { return D.Execute(); },
                    {
                        [&](TForm* F) {
                          // Caps names no duplex support, so the combo box is there but cannot be
                          // used.
                          EXPECT_FALSE(Named<TComboBox>(F, "DuplexCombo")->GetEnabled());
                          auto* Size = Named<TComboBox>(F, "SizeCombo");
                          // The sizes are listed in the order of Caps.Papers: 0 is A4, as Dm asks,
                          // and 1 is Letter.
                          EXPECT_EQ(Size->GetItemIndex(), 0);
                          Size->SetItemIndex(1);
                          ClickAt(Named<TRadioButton>(F, "LandscapeRadio"), 4, 8);
                          // The box starts checked because Dm asks for colour, so one click clears
                          // it.
                          ClickAt(Named<TCheckBox>(F, "ColorCheck"), 4, 8);
                        },
                        [&](TForm*) { Key(VK_RETURN); },
                    }));
  // The result is read from the dialog's own DevMode, not from the Dm it was given.
  EXPECT_EQ(D.DevMode().dmPaperSize, DMPAPER_LETTER);
  EXPECT_EQ(D.DevMode().dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(D.DevMode().dmColor, DMCOLOR_MONOCHROME);
  SetSpoolerSources(Old);
}

TEST_F(FontDialogs, ApplyHandsOverTheFontWhileTheDialogStaysOpen) {
  // Derives from TObject because TNotifyEvent binds an object together with one of its methods.
  struct TApplied : TObject {
    AnsiString Name;
    // The cast relies on the dialog passing itself as Sender. The name is copied during the call,
    // which shows that the font is already set while the form is open.
    void Apply(TObject* Sender) { Name = static_cast<TFontDialog*>(Sender)->GetFont()->GetName(); }
  } Applied;
  TFontDialog D(nullptr);
  D.GetFont()->SetName("Liberation Sans");
  D.SetOptions({fdEffects, fdApplyButton});
  D.OnApply = TNotifyEvent(&Applied, &TApplied::Apply);
  TDialogScript S;
  S.ThenShowForm();
  // Drive passes on the result of Execute, which is false because the last step presses Escape.
  EXPECT_FALSE(Drive(D, [&] { return D.Execute(); },
                     {
                         [&](TForm*) { Type("DejaVu Sans"); },
                         [&](TForm* F) { ClickAt(Named<TButton>(F, "ApplyButton"), 10, 10); },
                         [&](TForm* F) {
                           EXPECT_TRUE(F->GetVisible());
                           EXPECT_EQ(Applied.Name, "DejaVu Sans");
                           Key(VK_ESCAPE);
                         },
                     }));
  EXPECT_EQ(D.GetFont()->GetName(), "DejaVu Sans") << "what was applied stays after Cancel";
}
