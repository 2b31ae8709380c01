// The bar-based preview window: its bars and items, their states, keys,
// zoom combo and page spin, header and footer editing, the stored layout,
// and the menu builders.
#include <gtest/gtest.h>

#include <functional>

#include "PreviewWindowTestSupport.h"
#include "bars/customize/dxBarCustForm.h"
#include "bars/extitems/dxBarExtItems.h"
#include "bars/model/dxBarCategories.h"
#include "bars/model/dxBarItemLinks.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/forms/Menus.h"
#include "platform/rtl/Registry.h"
#include "printing/core/dxPSGlbl.h"
#include "printing/device/dxPrnPg.h"
#include "tests/printing/styles/StylesTestSupport.h"

namespace {

// The fixture sets the Office 2003 look on the engine before Open() creates the window, so the bar
// manager's style checked here must come out as bmsOffice11 without a call on the window itself.
TEST_F(PreviewWindowTest, TheBarsAreBuiltInTheOffice2003Look) {
  ASSERT_NE(Open(), nullptr);
  TdxBarManager* M = Window->BarManager();
  EXPECT_EQ(M->GetStyle(), bmsOffice11);
  for (const char* C : {"MenuBar", "Standard", "Header and Footer", "Shortcut Menus", "AutoText", "Explorer"})
    EXPECT_NE(Window->BarByCaption(C), nullptr) << C;
  EXPECT_TRUE(Window->BarByCaption("MenuBar")->GetVisible());
  EXPECT_TRUE(Window->BarByCaption("Standard")->GetVisible());
  // This bar stays hidden until bbFormatHeaderAndFooter is clicked, which the header and footer
  // tests below rely on.
  EXPECT_FALSE(Window->BarByCaption("Header and Footer")->GetVisible());
  EXPECT_EQ(M->Categories()->GetCount(), 13);
  EXPECT_EQ(M->Categories()->GetStrings(0), "File");
  EXPECT_EQ(M->Categories()->GetStrings(12), "New Menu");
  EXPECT_EQ(Window->ToolBarImages()->Count(), 48);
  // Captions and hints from the string table.
  EXPECT_EQ(Window->Item("bbFilePrint")->GetCaption(), "&Print");
  EXPECT_EQ(Window->Item("bbFilePrintDialog")->GetCaption(), "&Print...");
  // The default printer's name is part of the hint, so the expected text is put together at run
  // time instead of being a fixed string.
  EXPECT_EQ(Window->Item("bbFilePrint")->GetHint(), "Print (" + GetDefaultPrinterName() + ")");
  // The same key code is pressed with Ctrl in ZoomKeysAndGoKeysActOnThePreview, where it has to
  // bring the zoom back to 100 percent.
  EXPECT_EQ(Window->Item("bbZoomPercent100")->GetShortCut(), ShortCut(0xDC, TShiftState{ssCtrl}));
  EXPECT_EQ(Window->cbxPredefinedZoom->Items()->GetCount(), 13);
  // As many rows as there are entries, so the whole list shows without scrolling.
  EXPECT_EQ(Window->cbxPredefinedZoom->GetDropDownCount(), 13);
  EXPECT_EQ(Window->cbxPredefinedZoom->GetText(), "100%");
  EXPECT_EQ(Window->cbxPredefinedZoom->GetCaption(), "&Zoom:");
}

// The rich-edit link keeps no stored reports and the printer has no
// explorer: the report file commands are hidden or disabled.
TEST_F(PreviewWindowTest, CommandStatesFollowTheLinkAndThePages) {
  ASSERT_NE(Open(), nullptr);
  for (const char* N : {"bbFileLoad", "bbFileSave", "bbFileClose"})
    EXPECT_FALSE(Window->Item(N)->GetEnabled()) << N;
  EXPECT_EQ(Window->Item("bbExplorer")->GetVisible(), ivNever);
  EXPECT_EQ(Window->Item("bbViewExplorer")->GetVisible(), ivNever);
  EXPECT_EQ(Window->Item("bbEdit")->GetVisible(), ivNever);
  EXPECT_FALSE(Window->Item("bbFileDesign")->GetEnabled());
  EXPECT_EQ(Window->Item("bbFileSave")->GetCaption(), "&Save...");
  EXPECT_EQ(Window->Item("bbFileLoad")->GetCaption(), "&Load...");
  EXPECT_TRUE(Window->Item("bbFilePrint")->GetEnabled());
  EXPECT_TRUE(Window->Item("bbZoomTwoPages")->GetEnabled());
  EXPECT_TRUE(Window->Item("bbZoomFourPages")->GetEnabled());
  EXPECT_TRUE(Window->seActivePage->GetEnabled());
  EXPECT_FALSE(Window->Item("bbZoomWidenToSourceWidth")->GetEnabled());
  // The selection at the first page: First and Previous are off.
  P()->SetSelPageIndex(0);
  EXPECT_FALSE(Window->Item("bbGoToFirstPage")->GetEnabled());
  EXPECT_TRUE(Window->Item("bbGoToNextPage")->GetEnabled());
  // Page indexes start at 0, so 11 is the last of the 12 pages. The page box counts from 1 and
  // must then show 12.
  P()->SetSelPageIndex(11);
  EXPECT_TRUE(Window->Item("bbGoToFirstPage")->GetEnabled());
  EXPECT_FALSE(Window->Item("bbGoToLastPage")->GetEnabled());
  EXPECT_EQ(Window->seActivePage->GetValue(), 12);
}

// Two Pages wants more than one page, Four Pages more than three; the page
// box is enabled with more than one page and, enabled or not, names the
// page the status bar names.
TEST_F(PreviewWindowTest, WithFewPagesTheManyPageZoomsAndTheSpinAreDisabled) {
  struct TCase {
    Integer Pages;
    bool Two, Four, Spin;
  };
  // The counts lie on both sides of each limit: 1 against 2 for Two Pages and the page box, 3
  // against 4 for Four Pages. The 3-page row is the one that tells the two limits apart.
  for (const TCase& C : {TCase{1, false, false, false}, TCase{2, true, false, true}, TCase{3, true, false, true},
                         TCase{4, true, true, true}}) {
    Open(C.Pages);
    ASSERT_NE(Window, nullptr);
    // LoadPages looks for a fitting number of lines in at most eight tries and can end without
    // one. This stops the test before the states are judged against a wrong page count.
    ASSERT_EQ(P()->PageCount(), C.Pages);
    EXPECT_EQ(Window->Item("bbZoomTwoPages")->GetEnabled(), C.Two) << C.Pages;
    EXPECT_EQ(Window->Item("bbZoomFourPages")->GetEnabled(), C.Four) << C.Pages;
    EXPECT_EQ(Window->seActivePage->GetEnabled(), C.Spin) << C.Pages;
    EXPECT_EQ(Window->seActivePage->GetText(), "1") << C.Pages;
    EXPECT_EQ(StatusText(1), "1") << C.Pages;
    EXPECT_EQ(Window->seActivePage->GetMaxValue(), C.Pages) << C.Pages;
    // Each case needs a window of its own. The printer owns the window, so Window is cleared after
    // the destroy to leave no dangling pointer, while Link stays and is used again by the next
    // Open.
    Printer->DestroyPreviewWindow();
    Window = nullptr;
  }
}

TEST_F(PreviewWindowTest, WhilePrintingOnlyCloseIsEnabled) {
  ASSERT_NE(Open(), nullptr);
  // Takes its sample from inside the print, through the printer's new-page event. Once PrintReport
  // returns the commands are enabled again, so the state can't be read from outside.
  struct TProbe : TObject {
    TdxfmPreviewWdxBar* W = nullptr;
    std::vector<AnsiString> Enabled;
    bool Seen = false;
    void Page(TObject*, TBasedxReportLink*, Integer) {
      // The event comes again for later pages. Without this guard the names would be gathered once
      // per page and the comparison with a single name would fail.
      if (Seen) return;
      Seen = true;
      TdxBarManager* M = W->BarManager();
      for (Integer I = 0; I < M->GetItemCount(); ++I) {
        TdxBarItem* It = M->GetItem(I);
        // Counts an item only if it is both visible and enabled. Of the 13 categories, those with
        // index 10 to 12 are left out of the sample.
        if (It->GetVisible() == ivAlways && It->GetEnabled() && It->GetCategory() < 10) Enabled.push_back(It->GetName());
      }
    }
  } Probe;
  Probe.W = Window;
  Printer->OnNewPage = TdxNewPageEvent(&Probe, &TProbe::Page);
  Window->PrintReport(false);
  // The event points at Probe, which lives on this test's stack, so it is taken off the printer
  // before Probe goes out of scope.
  Printer->OnNewPage = TdxNewPageEvent();
  ASSERT_TRUE(Probe.Seen);
  EXPECT_EQ(Probe.Enabled, std::vector<AnsiString>{"bbFileExit"});
  EXPECT_TRUE(Window->Item("bbFilePrint")->GetEnabled()) << "enabled again after the print";
}

TEST_F(PreviewWindowTest, ThePrintButtonPrintsAllPagesWithoutTheDialog) {
  ASSERT_NE(Open(), nullptr);
  // Pages is overwritten at every start, so it describes the whole print only together with Jobs
  // being 1.
  struct TCount : TObject {
    int Pages = 0, Jobs = 0;
    void Start(TObject*, TBasedxReportLink*, Integer APageCount) {
      ++Jobs;
      Pages = APageCount;
    }
  } Count;
  Printer->OnStartPrint = TdxStartPrintEvent(&Count, &TCount::Start);
  // Nothing in this test answers a dialog, so the click has to run the print and return by itself.
  Window->Item("bbFilePrint")->Click();
  Printer->OnStartPrint = TdxStartPrintEvent();
  EXPECT_EQ(Count.Jobs, 1);
  EXPECT_EQ(Count.Pages, 12);
  EXPECT_FALSE(Printer->IsPrinting());
  // Lets messages still queued after the print run before the status bar is read.
  Pump();
  EXPECT_EQ(StatusText(9), "Ready") << "the status bar is back after the print";
  // Counted by pdfinfo in the written file, so this does not depend on the number the start event
  // reported. PdfPages gives -1 if the tool's output has no page count.
  EXPECT_EQ(PdfPages(), 12);
  // The text of the pages is the document's, first line to last.
  const std::string Text = sxtest::RunCommand("pdftotext -layout " + sxtest::ShellQuote(PdfFile) + " -", nullptr, 60);
  // The line break in the pattern matters: without it "number 1" would also match "number 10" or
  // "number 123".
  EXPECT_NE(Text.find("Line of text number 1\n"), std::string::npos);
  // LinesLoaded is the line count LoadPages settled on, so this is the last line of the document.
  // No line break is needed here, since a longer number starting with these digits would be higher
  // than any line has.
  EXPECT_NE(Text.find("Line of text number " + std::to_string(LinesLoaded)), std::string::npos);
}

TEST_F(PreviewWindowTest, ZoomKeysAndGoKeysActOnThePreview) {
  ASSERT_NE(Open(), nullptr);
  // The chords go in as key strokes on the headless display, not as calls on the preview, so the
  // preview needs the focus before the first one.
  P()->SetFocus();
  Pump();
  // For digit keys the virtual key code equals the character, so '2' with the Ctrl flag is Ctrl+2.
  // In pages mode the layout is columns by rows: Ctrl+2 gives 2 x 1, Ctrl+4 gives 2 x 2 and Ctrl+1
  // gives 1 x 1.
  KeyChord('2', true);
  EXPECT_EQ(P()->GetZoomMode(), pzmPages);
  EXPECT_EQ(P()->GetPageXCount(), 2);
  EXPECT_EQ(P()->GetPageYCount(), 1);
  KeyChord('4', true);
  EXPECT_EQ(P()->GetPageXCount(), 2);
  EXPECT_EQ(P()->GetPageYCount(), 2);
  KeyChord('1', true);
  EXPECT_EQ(P()->GetPageXCount(), 1);
  EXPECT_EQ(P()->GetPageYCount(), 1);
  KeyChord('0', true);
  EXPECT_EQ(P()->GetZoomMode(), pzmPageWidth);
  KeyChord(0xDC, true);
  // pzmNone means no fitting mode is active and the percentage alone sets the size, which is why
  // the factor is checked next.
  EXPECT_EQ(P()->GetZoomMode(), pzmNone);
  EXPECT_EQ(P()->GetZoomFactor(), 100);
  EXPECT_EQ(Window->cbxPredefinedZoom->GetText(), "100%");
  // Gives the Go keys a known start. The index then runs 0, 1 after Page Down, 11 after End, 10
  // after Page Up and 0 after Home.
  P()->SetSelPageIndex(0);
  KeyChord(VK_NEXT);
  EXPECT_EQ(P()->GetSelPageIndex(), 1);
  KeyChord(VK_END);
  EXPECT_EQ(P()->GetSelPageIndex(), 11);
  KeyChord(VK_PRIOR);
  EXPECT_EQ(P()->GetSelPageIndex(), 10);
  KeyChord(VK_HOME);
  EXPECT_EQ(P()->GetSelPageIndex(), 0);
  EXPECT_EQ(StatusText(1), "1");
}

TEST_F(PreviewWindowTest, TheZoomComboAppliesItsText) {
  ASSERT_NE(Open(), nullptr);
  TdxBarImageCombo* C = Window->cbxPredefinedZoom;
  // Setting the text is enough to apply the zoom; no Enter key or click follows.
  C->SetText("150%");
  EXPECT_EQ(P()->GetZoomFactor(), 150);
  EXPECT_EQ(C->GetText(), "150%");
  // Read as a number far above the range, so the zoom is clamped to 500, and the combo is
  // rewritten to the zoom really applied instead of keeping what was typed.
  C->SetText("1e20");
  EXPECT_EQ(P()->GetZoomFactor(), 500);
  EXPECT_EQ(C->GetText(), "500%");
  // A named entry chooses a mode, and the preview works out the percentage from it. The next check
  // therefore reads the factor back instead of expecting a fixed number.
  C->SetText("Two Pages");
  EXPECT_EQ(P()->GetZoomMode(), pzmPages);
  EXPECT_EQ(C->GetText(), IntToStr(P()->GetZoomFactor()) + "%") << "then the resulting percentage";
}

TEST_F(PreviewWindowTest, TheActivePageSpinGoesToItsPage) {
  ASSERT_NE(Open(), nullptr);
  // The box counts pages from 1 and the preview from 0, so 5 selects index 4. The up button then
  // makes it 6, which is index 5: up moves forward in the document.
  Window->seActivePage->SetValue(5);
  EXPECT_EQ(P()->GetSelPageIndex(), 4);
  EXPECT_EQ(StatusText(1), "5");
  Window->seActivePage->ButtonClick(sbUp);
  EXPECT_EQ(P()->GetSelPageIndex(), 5);
}

TEST_F(PreviewWindowTest, HeaderAndFooterEditingInsertsIntoTheChosenPart) {
  ASSERT_NE(Open(), nullptr);
  TdxPrinterPage* Pg = Link->GetRealPrinterPage();
  // The insert commands stay off until header and footer editing starts.
  EXPECT_FALSE(Window->Item("bbInsertHFPageNumber")->GetEnabled());
  Window->Item("bbFormatHeaderAndFooter")->Click();
  ASSERT_TRUE(Window->BarByCaption("Header and Footer")->GetVisible());
  // Across this test the mode reads 1 while the header is edited, 2 for the footer and 0 when
  // editing is closed.
  EXPECT_EQ(Window->GetHFEditMode(), 1);
  // While a header or footer is edited, a click on the page must not zoom. Closing the bar has to
  // give the option back, as checked further down.
  EXPECT_FALSE(P()->GetOptionsZoom().Contains(pozZoomOnClick));
  EXPECT_TRUE(Window->Item("bbInsertHFPageNumber")->GetEnabled());
  Window->Item("bbViewSwitchToCenterPart")->Click();
  EXPECT_EQ(Window->GetHFTextPartIndex(), 1);
  // Emptied first, so that the comparison sees only what the insert command adds. Trim then
  // removes the line break that a string list's text ends with.
  Pg->GetPageHeader()->GetCenterTitle()->Clear();
  Window->Item("bbInsertHFPageNumber")->Click();
  EXPECT_EQ(Trim(Pg->GetPageHeader()->GetCenterTitle()->GetText()), "[Page #]");
  // Show Header/Footer switches to the footer.
  Window->Item("bbViewHFSwitchHeaderFooter")->Click();
  EXPECT_EQ(Window->GetHFEditMode(), 2);
  Window->Item("bbFormatHFClear")->Click();
  // The centre part was chosen while the header was edited, and the choice carries over to the
  // footer, so the footer's centre title is the one to look at.
  EXPECT_EQ(Pg->GetPageFooter()->GetCenterTitle()->GetCount(), 0);
  Window->Item("bbViewHFClose")->Click();
  EXPECT_FALSE(Window->BarByCaption("Header and Footer")->GetVisible());
  EXPECT_EQ(Window->GetHFEditMode(), 0);
  EXPECT_TRUE(P()->GetOptionsZoom().Contains(pozZoomOnClick));
  // Editing was ended by the bar's own Close command, not by this button, and the button must
  // still come up.
  EXPECT_FALSE(Btn("bbFormatHeaderAndFooter")->GetDown());
}

// Customize opens the customizing form; meanwhile the Shortcut Menus bar
// holds the context menus, and what is edited there goes back to them.
TEST_F(PreviewWindowTest, CustomizingEditsTheContextMenusThroughTheShortcutBar) {
  ASSERT_NE(Open(), nullptr);
  TdxBar* Shortcuts = Window->BarByCaption("Shortcut Menus");
  ASSERT_NE(Shortcuts, nullptr);
  EXPECT_TRUE(Shortcuts->GetHidden());
  Window->Item("bbToolsCustomize")->Click();
  Pump();
  EXPECT_NE(dxBarCustomizingForm(), nullptr) << "the customizing form is open";
  EXPECT_FALSE(Shortcuts->GetHidden());
  // This submenu on the Shortcut Menus bar stands for the pmPreview context menu. On opening the
  // customizing form it must hold as many links as the menu has.
  auto* Sub = dynamic_cast<TCustomdxBarSubItem*>(Window->Item("bsiShortcutPreview"));
  ASSERT_NE(Sub, nullptr);
  ASSERT_EQ(Sub->ItemLinks()->Count(), Window->pmPreview->ItemLinks()->Count());
  // Stands in for the user taking an entry off the menu. Only the submenu's link is deleted;
  // pmPreview is not touched directly.
  delete Sub->ItemLinks()->GetItem(0);
  // Closing the form is the step that carries the edited links back to pmPreview, so the two link
  // counts are compared only after it.
  dxBarShowCustomizingForm(Window->BarManager(), false);
  Pump();
  EXPECT_TRUE(Shortcuts->GetHidden());
  EXPECT_EQ(Window->pmPreview->ItemLinks()->Count(), Sub->ItemLinks()->Count());
}

// Gives the engine a registry path of the tests' own, so that the window's layout is stored and
// read there.
class PreviewLayoutTest : public PreviewWindowTest {
protected:
  void SetUp() override {
    PreviewWindowTest::SetUp();
    PSEngine()->RegistryPath = "Software\\SourceluxTest\\Printing";
  }
  void TearDown() override {
    // The base call destroys a window still open, and destroying a window stores its layout. The
    // path must therefore last until after this call and be reset only then, since the engine
    // outlives the test.
    PreviewWindowTest::TearDown();
    PSEngine()->RegistryPath = "";
  }
  AnsiString Key() const { return "Software\\SourceluxTest\\Printing\\FormLayouts\\dxfmPreviewWdxBar"; }
};

TEST_F(PreviewLayoutTest, TheLayoutRoundTripsThroughTheRegistry) {
  ASSERT_NE(Open(), nullptr);
  // Both settings differ from those of a fresh window, which has no thumbnails and shows the
  // Standard bar. A reopened window that ignored the stored layout would fail the checks at the
  // end.
  Window->SetShowThumbnails(true);
  Window->BarByCaption("Standard")->SetVisible(false);
  // The layout is written when the window goes, so the registry can be read only after this.
  Printer->DestroyPreviewWindow();
  Window = nullptr;
  {
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKeyReadOnly(Key()));
    EXPECT_EQ(Reg.ReadInteger("ThumbnailsVisibility"), 2);
    EXPECT_EQ(Reg.ReadInteger("ThumbnailsPaneWidth"), 400);
    EXPECT_TRUE(Reg.ReadBool("MarginBar"));
    // Key() is a full path without a leading backslash, so the first key is closed before the next
    // path is opened from the root.
    Reg.CloseKey();
    ASSERT_TRUE(Reg.OpenKeyReadOnly(Key() + "\\Version"));
    EXPECT_EQ(Reg.ReadInteger("Major"), GetPSVersionMajor());
  }
  // With 0 pages Open skips LoadPages and uses the existing link as it is. Only the window is new,
  // so what it shows differently comes from the stored layout.
  ASSERT_NE(Open(0), nullptr);
  EXPECT_TRUE(Window->GetShowThumbnails());
  EXPECT_FALSE(Window->BarByCaption("Standard")->GetVisible());
}

TEST_F(PreviewLayoutTest, ALayoutOfAnotherVersionIsIgnored) {
  ASSERT_NE(Open(), nullptr);
  Window->BarByCaption("Standard")->SetVisible(false);
  Printer->DestroyPreviewWindow();
  Window = nullptr;
  {
    TRegistry Reg;
    // The second argument forbids creating the key, so the assertion also proves that the first
    // window stored its version.
    ASSERT_TRUE(Reg.OpenKey(Key() + "\\Version", false));
    // One more than the current major number never matches it, whatever that number is, so the
    // test survives a version change.
    Reg.WriteInteger("Major", GetPSVersionMajor() + 1);
  }
  ASSERT_NE(Open(0), nullptr);
  // The stored layout has this bar hidden. Seeing it again shows that the layout was passed over
  // as a whole key, not merely read without its version.
  EXPECT_TRUE(Window->BarByCaption("Standard")->GetVisible()) << "the form's own bars stay";
}

// --- the menu builders ---

class MenuBuilderTest : public PreviewWindowTest {};

TEST_F(MenuBuilderTest, APopupMenuBecomesABarMenuWithGroupLines) {
  TForm F(nullptr);
  auto* Menu = new TPopupMenu(&F);
  // Only radio items get a group index, so the index 3 found on the built button can have come
  // only from the menu item.
  auto Add = [&](const char* C, bool Radio = false, bool Checked = false) {
    auto* I = new TMenuItem(Menu);
    I->SetCaption(C);
    I->SetRadioItem(Radio);
    I->SetChecked(Checked);
    if (Radio) I->SetGroupIndex(3);
    Menu->Items()->Add(I);
    return I;
  };
  Add("One");
  Add("-");
  Add("Two", true, true);
  Add("Three", true, false);
  Add("-");
  Add("-");
  TdxBarPSPopupMenuBuilder B;
  // Six menu items go in and three links come out. The separator after One turns into a group line
  // before Two, and the last two separators have no item after them to carry a line.
  TObject* Obj = B.BuildPopup(nullptr, Menu);
  auto* Bar = dynamic_cast<TdxBarPopupMenu*>(Obj);
  ASSERT_NE(Bar, nullptr);
  TdxBarItemLinks* L = Bar->ItemLinks();
  ASSERT_EQ(L->Count(), 3) << "separators go, trailing ones without a trace";
  EXPECT_EQ(L->GetItem(0)->GetItem()->GetCaption(), "One");
  EXPECT_FALSE(L->GetItem(0)->GetBeginGroup());
  EXPECT_TRUE(L->GetItem(1)->GetBeginGroup());
  auto* Two = dynamic_cast<TdxBarButton*>(L->GetItem(1)->GetItem());
  ASSERT_NE(Two, nullptr);
  // A radio item is rebuilt as a checkable button that keeps its group index, and its check mark
  // becomes the button's down state.
  EXPECT_EQ(Two->GetButtonStyle(), bsChecked);
  EXPECT_EQ(Two->GetGroupIndex(), 3);
  EXPECT_TRUE(Two->GetDown());
  EXPECT_FALSE(L->GetItem(2)->GetBeginGroup());
  // Takes the pointer by reference and clears it, as the next check shows. Bar and L lead into the
  // popup that was handed back and are not used after this.
  B.FreePopup(Obj);
  EXPECT_EQ(Obj, nullptr);
  TPopupMenu Empty(&F);
  // A menu without items yields no popup at all, so callers have to be ready for null.
  EXPECT_EQ(B.BuildPopup(nullptr, &Empty), nullptr);
}

TEST_F(MenuBuilderTest, TheListBuildersFillBarListItems) {
  TForm F(nullptr);
  new TdxBarManager(&F);
  auto* List = new TdxBarListItem(&F);
  auto* Edit = new TdxBarButton(&F);
  TStringList Entries;
  Entries.Add("Page #");
  Entries.Add("Date Printed");
  TdxBarPSAutoHFTextMenuBuilder A;
  // One call does two jobs: it fills the list from Entries and gives the edit button its caption.
  // The two empty events mean that no click handlers are attached.
  A.BuildAutoHFTextMenu(List, Edit, true, &Entries, TNotifyEvent(), TNotifyEvent());
  EXPECT_EQ(List->Items()->GetCount(), 2);
  EXPECT_EQ(Edit->GetCaption(), "AutoTe&xt...");
  // For a bar list item the entry index is its selected row. A plain menu item has no rows, so its
  // tag is used instead, as checked below.
  List->SetItemIndex(1);
  EXPECT_EQ(A.ExtractEntryIndex(List), 1);
  // Not a list: untouched.
  A.BuildAutoHFTextMenu(Edit, nullptr, true, &Entries, TNotifyEvent(), TNotifyEvent());
  // A class-library menu item is read by its tag.
  TMenuItem Plain(nullptr);
  Plain.SetTag(4);
  EXPECT_EQ(A.ExtractEntryIndex(&Plain), 4);
  TdxBarPSPageSetupMenuBuilder S;
  TStringList None;
  // Leaves the second row selected while the next call empties the list, so the builder meets a
  // selection that no longer has a row. The old entries must be replaced, not added to.
  List->SetItemIndex(1);
  S.BuildPageSetupMenu(List, nullptr, TNotifyEvent(), TNotifyEvent(), nullptr, &None, true);
  EXPECT_EQ(List->Items()->GetCount(), 0);
}

TEST_F(MenuBuilderTest, StartUpRegistersTheBarBuildersAndTheWindowLast) {
  // The classes are compared for identity, so a derived builder or one registered later would fail
  // here.
  EXPECT_EQ(PSPopupMenuController()->CurrentBuilderClass(), TdxBarPSPopupMenuBuilder::StaticClass());
  EXPECT_EQ(PSPageSetupMenuBuilderFactory()->GetActualBuilderClass(), TdxBarPSPageSetupMenuBuilder::StaticClass());
  EXPECT_EQ(PSAutoHFTextMenuBuilderFactory()->GetActualBuilderClass(),
            TdxBarPSAutoHFTextMenuBuilder::StaticClass());
  EXPECT_EQ(CurrentPreviewWindowClass(), TdxfmPreviewWdxBar::StaticClass());
  EXPECT_TRUE(CheckOptionalHook()) << "no bar menu is open";
}

}  // namespace

// The View menu's check buttons show and hide what they name; each click
// as the user gives it, and again to undo it.
TEST_F(PreviewWindowTest, TheViewItemsShowAndHideWhatTheyName) {
  ASSERT_NE(Open(), nullptr);
  // Shown is a function, not a stored value, because it is asked three times per item: before the
  // click, after it and after the undoing click.
  struct TCase {
    const char* Item;
    std::function<bool()> Shown;
  };
  const TCase Cases[] = {
      {"bbViewMargins",
       [&] {
         // Runs each time the state is asked for, so the window's own option and the preview's
         // option are checked to agree before and after both clicks.
         EXPECT_EQ(Window->GetVisibleOptions().Contains(pvoPageMargins), P()->GetOptionsView().Contains(povMargins));
         return P()->GetOptionsView().Contains(povMargins);
       }},
      {"bbViewMarginBar", [&] { return Window->MarginBar()->GetVisible(); }},
      {"bbViewStatusBar", [&] { return Window->StatusBar()->GetVisible(); }},
      {"bbViewThumbnails",
       [&] { return Window->GetShowThumbnails() && Window->ThumbnailsPreview()->GetWidth() > 0; }},
      {"bbViewPageHeaders", [&] { return Link->GetShowPageHeader(); }},
      {"bbViewPageFooters", [&] { return Link->GetShowPageFooter(); }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Item);
    // The items do not all start in the same state; thumbnails, for example, start hidden. The
    // start is therefore read, and the checks expect its opposite and then the same value again.
    const bool Was = C.Shown();
    EXPECT_EQ(Btn(C.Item)->GetDown(), Was);
    Btn(C.Item)->Click();
    Pump();
    EXPECT_EQ(C.Shown(), !Was);
    EXPECT_EQ(Btn(C.Item)->GetDown(), !Was);
    Btn(C.Item)->Click();
    Pump();
    EXPECT_EQ(C.Shown(), Was);
  }
  // The thumbnails' own menu picks their size.
  Btn("bbThumbnailsSmall")->Click();
  EXPECT_EQ(Window->GetThumbnailsSize(), 0);
  EXPECT_EQ(Window->ThumbnailsPreview()->GetZoomFactor(), 5);
  // The size is an index, not a percentage: 0 gives thumbnails at 5 percent and 1 at 10 percent.
  Btn("bbThumbnailsLarge")->Click();
  EXPECT_EQ(Window->GetThumbnailsSize(), 1);
  EXPECT_EQ(Window->ThumbnailsPreview()->GetZoomFactor(), 10);
}

// Every Insert item puts its own function's template into the part chosen
// on the Header and Footer bar.
TEST_F(PreviewWindowTest, EachInsertItemPutsItsFunctionIntoTheChosenPart) {
  ASSERT_NE(Open(), nullptr);
  TdxPrinterPage* Pg = Link->GetRealPrinterPage();
  // Needed first, because the insert commands are disabled outside header and footer editing.
  Window->Item("bbFormatHeaderAndFooter")->Click();
  // The order is part of the test: an item's place here is also its place in HFFunctionList, so
  // Tag 4 pairs bbInsertHFDate with "[Date Printed]".
  const char* Items[] = {"bbInsertHFPageNumber", "bbInsertHFTotalPages", "bbInsertHFPageOfPages",
                         "bbInsertHFDateTime",   "bbInsertHFDate",       "bbInsertHFTime",
                         "bbInsertHFUserName",   "bbInsertHFMachineName"};
  struct TPart {
    const char* Switch;
    std::function<TStrings*()> Title;
  };
  const TPart Parts[] = {{"bbViewSwitchToLeftPart", [&] { return Pg->GetPageHeader()->GetLeftTitle(); }},
                         {"bbViewSwitchToRightPart", [&] { return Pg->GetPageHeader()->GetRightTitle(); }}};
  for (const TPart& Part : Parts) {
    Window->Item(Part.Switch)->Click();
    for (Integer Tag = 0; Tag < 8; ++Tag) {
      SCOPED_TRACE(std::string(Part.Switch) + " " + Items[Tag]);
      // Each insert adds to the part, so the text of the item before has to go first.
      Part.Title()->Clear();
      Window->Item(Items[Tag])->Click();
      EXPECT_EQ(Trim(Part.Title()->GetText()), Window->HFFunctionList()->GetStrings(Tag));
    }
  }
  // The loop takes its expected texts from the list itself. These two literals pin the list down,
  // so that a shifted or wrong list can't pass unnoticed.
  EXPECT_EQ(Window->HFFunctionList()->GetStrings(4), "[Date Printed]");
  EXPECT_EQ(Window->HFFunctionList()->GetStrings(7), "[Machine Name]");
  // An AutoText entry goes to the left, centre and right parts.
  auto* Entries = dynamic_cast<TdxBarListItem*>(Window->Item("bliInsertAutoTextEntries"));
  ASSERT_NE(Entries, nullptr);
  ASSERT_EQ(Entries->Items()->GetCount(), Styles->GetAutoHFTextEntries()->GetCount());
  // The entry is looked up by its text, so the bar list need not keep the style manager's order.
  const Integer Confidential = Entries->Items()->IndexOf(Styles->GetAutoHFTextEntries()->GetStrings(2));
  ASSERT_GE(Confidential, 0);
  for (TStrings* T : {Pg->GetPageHeader()->GetLeftTitle(), Pg->GetPageHeader()->GetCenterTitle(),
                      Pg->GetPageHeader()->GetRightTitle()})
    T->Clear();
  // The handler learns the chosen entry from the list's selected row, so the row is set before the
  // click handler is called with the list as its sender.
  Entries->SetItemIndex(Confidential);
  Entries->OnClick(Entries);
  Pump();
  EXPECT_EQ(Trim(Pg->GetPageHeader()->GetLeftTitle()->GetText()), "Confidential");
  EXPECT_EQ(Trim(Pg->GetPageHeader()->GetCenterTitle()->GetText()), "Page [Page #]");
}

// Rebuild, Fit to Page and Previous Page act at once on the link and the
// pages.
TEST_F(PreviewWindowTest, RebuildFitToPageAndPreviousPageAct) {
  ASSERT_NE(Open(4), nullptr);
  const Integer Before = P()->PageCount();
  // Changes only the rich edit's text. The preview goes on showing the report built earlier until
  // the rebuild command runs.
  LoadLines(LinesLoaded * 2);
  EXPECT_EQ(P()->PageCount(), Before) << "nothing until the rebuild";
  ASSERT_TRUE(Window->Item("bbFileRebuild")->GetEnabled());
  Window->Item("bbFileRebuild")->Click();
  Pump();
  // Only growth is asked for, since twice the lines need not fill exactly twice the pages.
  EXPECT_GT(P()->PageCount(), Before);
  EXPECT_EQ(P()->PageCount(), Link->GetVisiblePageCount());
  EXPECT_FALSE(Link->GetShrinkToPageWidth());
  Btn("bbFormatShrinkToPageWidth")->Click();
  Pump();
  EXPECT_TRUE(Link->GetShrinkToPageWidth());
  EXPECT_TRUE(Btn("bbFormatShrinkToPageWidth")->GetDown());
  Btn("bbFormatShrinkToPageWidth")->Click();
  Pump();
  EXPECT_FALSE(Link->GetShrinkToPageWidth());
  P()->SetSelPageIndex(3);
  Window->Item("bbGoToPrevPage")->Click();
  EXPECT_EQ(P()->GetSelPageIndex(), 2);
  EXPECT_EQ(StatusText(1), "3");
  Window->Item("bbZoomPageWidth")->Click();
  EXPECT_EQ(P()->GetZoomMode(), pzmPageWidth);
}

// Tools > Options and Insert > AutoText > AutoText... open their dialogs.
TEST_F(PreviewWindowTest, OptionsAndAutoTextOpenTheirDialogs) {
  ASSERT_NE(Open(), nullptr);
  AnsiString Shown;
  // The click opens a modal dialog and would not return by itself. The callback notes which form
  // came up and sets a modal result, which ends the dialog.
  stylestest::Drive([&] { Window->Item("bbToolsOptions")->Click(); }, {[&](TForm* F) {
                      Shown = F->ClassName();
                      F->SetModalResult(mrCancel);
                    }});
  EXPECT_EQ(Shown, "TdxfmOptions");
  // Emptied so that a second dialog that fails to open shows up as an empty text, not as the first
  // one's name.
  Shown = "";
  ASSERT_EQ(Window->Item("bbInsertEditAutoText")->GetCaption(), "AutoTe&xt...");
  stylestest::Drive([&] { Window->Item("bbInsertEditAutoText")->Click(); }, {[&](TForm* F) {
                      Shown = F->GetCaption();
                      F->SetModalResult(mrCancel);
                    }});
  EXPECT_EQ(Shown, "Edit AutoText Entries");
}
