// The button control: its size on a toolbar by the effective paint style
// (turned on a rotated vertical toolbar), the glyph it leaves out in a menu
// row, its selected and pressed tracking, and the click sequence (a checked
// button toggles, the control is deactivated before the item's click,
// nothing happens while the drop-down menu is open). The sub-item control:
// measured by the look, its menu moving between the item's links; a list's
// control on a toolbar opening a menu of the list's entries.
#include "BarWindowsTestSupport.h"

#include "../../support/TestFiles.h"
#include "../SplitButtonsForm.h"

#include "bars/windows/dxBarWindowsInternal.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Font.h"

namespace {

class BarButtonControlTest : public BarWindowsTest, protected bartest::TSplitButtonsForm {
protected:
  void SetUp() override {
    BarWindowsTest::SetUp();
    auto* F = new TForm(App.get());
    F->SetName("ButtonForm");
    F->SetBounds(10, 60, 900, 400);
    Build(F);
    // The toolbar's window is made with the buttons a test adds.
    Tools->SetVisible(false);
    Glyph.SetSize(16, 16);
    Glyph.Canvas()->Brush()->SetColor(clLime);
    Glyph.Canvas()->FillRect(TRect{0, 0, 16, 16});
    // The bottom-left pixel is the glyph's transparent colour.
    Glyph.Canvas()->SetPixel(0, 15, TColor(0x030201));
  }
  using bartest::TSplitButtonsForm::LinkOf;
  void Show() {
    Tools->SetVisible(true);
    Form->Show();
    Settle();
  }
  TdxBarButton* Styled(const char* Caption, TdxBarPaintStyle Style, bool WithGlyph, TdxBarItemLinks* In) {
    TdxBarButton* B = NewButton(Caption, In);
    B->SetPaintStyle(Style);
    if (WithGlyph) B->SetGlyph(&Glyph);
    return B;
  }
  static TdxBarButtonControl* ControlOf(TdxBarButton* B, TdxBarItemLinks* In) {
    TdxBarItemLink* L = LinkOf(In, B);
    return L ? dynamic_cast<TdxBarButtonControl*>(L->Control()) : nullptr;
  }
  // A caption's width on a bar window's measuring font, without "&".
  static Integer CaptionWidth(TCustomdxBarControl* Bar, TdxBarManager* AManager, const char* S) {
    TCanvas* C = Bar->Canvas();
    C->SetFont(dxBarWindowFont(Bar, AManager));
    return C->TextExtent(S).cx;
  }
  static Integer PointSize(TCustomdxBarControl* Bar, TdxBarManager* AManager) {
    return dxBarWindowFont(Bar, AManager)->GetSize();
  }
  static TRect ScreenRectOf(TdxBarItemLink* L) {
    TCustomdxBarControl* Bar = L->Links()->BarControl();
    const TRect R = L->GetItemRect();
    const TPoint TL = Bar->ClientToScreen({R.Left, R.Top});
    return {TL.X, TL.Y, TL.X + R.Width(), TL.Y + R.Height()};
  }
  static COLORREF ScreenPixel(Integer X, Integer Y) { return HeadlessDisplay().ScreenPixel(X, Y); }
  // The first column of R (screen) from the left with a pixel of the lime
  // glyph (the flat looks lighten it); -1 when there is none.
  static Integer FirstGlyphColumn(const TRect& R) {
    return FirstColumnWhere(R, [](COLORREF P) { return GetGValue(P) > GetRValue(P) + 60 && GetGValue(P) > GetBValue(P) + 60; });
  }
  // The same for the first pixel of text (dark ink).
  static Integer FirstInkColumn(const TRect& R) {
    return FirstColumnWhere(R, [](COLORREF P) { return GetRValue(P) + GetGValue(P) + GetBValue(P) < 150; });
  }
  template <class F>
  static Integer FirstColumnWhere(const TRect& R, F Matches) {
    for (Integer X = R.Left; X < R.Right; ++X)
      for (Integer Y = R.Top; Y < R.Bottom; ++Y)
        if (Matches(ScreenPixel(X, Y))) return X;
    return -1;
  }
  static void CloseMenus() {
    if (TCustomdxBarControl* A = GetActiveBarControl()) A->HideAll();
    Settle();
  }
  TBitmap Glyph;
};

// On a toolbar a caption-only button is its caption (without the
// accelerator mark) plus the font's point size; caption and glyph add 4
// and a button width; a glyph-only style is one button wide, even when it
// shows its caption in menus. A psStandard button without a picture counts
// as caption-only.
TEST_F(BarButtonControlTest, ToolbarButtonsAreSizedByTheirEffectivePaintStyle) {
  struct TCase {
    const char* Name;
    TdxBarPaintStyle Style;
    bool WithGlyph;
    TdxBarPaintStyle Effective;
  };
  const TCase Cases[] = {
      {"caption", psCaption, true, psCaption},
      {"standard without picture", psStandard, false, psCaption},
      {"standard with picture", psStandard, true, psStandard},
      {"caption and glyph", psCaptionGlyph, true, psCaptionGlyph},
      {"caption in menu only", psCaptionInMenu, true, psCaptionInMenu},
      {"caption in menu only, no picture", psCaptionInMenu, false, psCaptionInMenu},
  };
  std::vector<TdxBarButton*> Buttons;
  for (const TCase& Case : Cases) Buttons.push_back(Styled("&Wide", Case.Style, Case.WithGlyph, Tools->ItemLinks()));
  Show();
  TdxBarControl* Bar = WindowOf(Tools);
  const Integer Text = CaptionWidth(Bar, M, "Wide");
  const Integer Points = PointSize(Bar, M);
  ASSERT_NE(Points, 12) << "the point size must tell itself from the old fixed margin";
  const Integer ButtonWidth = Bar->ButtonWidth(), ButtonHeight = Bar->ButtonHeight();
  for (std::size_t I = 0; I < std::size(Cases); ++I) {
    SCOPED_TRACE(Cases[I].Name);
    TdxBarButtonControl* C = ControlOf(Buttons[I], Tools->ItemLinks());
    ASSERT_NE(C, nullptr);
    EXPECT_EQ(C->GetEffectivePaintStyle(), Cases[I].Effective);
    Integer Width = ButtonWidth;
    if (Cases[I].Effective == psCaption) Width = Text + Points;
    if (Cases[I].Effective == psCaptionGlyph) Width = Text + 4 + ButtonWidth;
    EXPECT_EQ(C->GetWidth(), Width);
    EXPECT_EQ(LinkOf(Tools->ItemLinks(), Buttons[I])->GetItemRect().Width(), Width) << "as laid out";
    EXPECT_EQ(C->GetHeight(), Cases[I].Effective == psCaption || Cases[I].Effective == psCaptionGlyph
                                  ? std::max(Bar->TextSize(), ButtonHeight)
                                  : ButtonHeight);
  }
  // A picture given to a caption-only psStandard button makes it glyph-only.
  Buttons[1]->SetGlyph(&Glyph);
  Settle();
  TdxBarButtonControl* Plain = ControlOf(Buttons[1], Tools->ItemLinks());
  ASSERT_NE(Plain, nullptr);
  EXPECT_EQ(Plain->GetEffectivePaintStyle(), psStandard);
  EXPECT_EQ(LinkOf(Tools->ItemLinks(), Buttons[1])->GetItemRect().Width(), ButtonWidth);
}

// On a rotated vertical toolbar a button that shows its caption is turned:
// it is as long as it would be wide and as wide as it would be high, its
// glyph cell one button height long; a glyph-only button keeps its sizes.
TEST_F(BarButtonControlTest, ARotatedVerticalToolbarTurnsButtonsThatShowTheirCaption) {
  TdxBarButton* Both = Styled("Caption", psCaptionGlyph, true, Tools->ItemLinks());
  TdxBarButton* Text = Styled("Caption", psCaption, false, Tools->ItemLinks());
  TdxBarButton* Picture = Styled("Caption", psStandard, true, Tools->ItemLinks());
  Tools->SetDockingStyle(dsLeft);
  Show();
  TdxBarControl* Bar = WindowOf(Tools);
  ASSERT_TRUE(Bar->IsRotated());
  const Integer Caption = CaptionWidth(Bar, M, "Caption");
  const Integer ButtonWidth = Bar->ButtonWidth(), ButtonHeight = Bar->ButtonHeight();
  const Integer Across = std::max(Bar->TextSize(), ButtonWidth);
  TdxBarButtonControl* C = ControlOf(Both, Tools->ItemLinks());
  EXPECT_EQ(C->GetHeight(), Caption + 4 + ButtonHeight);
  EXPECT_EQ(C->GetWidth(), Across);
  C = ControlOf(Text, Tools->ItemLinks());
  EXPECT_EQ(C->GetHeight(), Caption + PointSize(Bar, M));
  EXPECT_EQ(C->GetWidth(), Across);
  C = ControlOf(Picture, Tools->ItemLinks());
  EXPECT_EQ(C->GetWidth(), ButtonWidth);
  EXPECT_EQ(C->GetHeight(), ButtonHeight);
}

// The caption of a caption-only toolbar button starts half the font's point
// size into the face; beside a glyph cell it starts one button width in.
TEST_F(BarButtonControlTest, ToolbarCaptionsStartWhereTheStyleLeavesRoom) {
  TdxBarButton* Text = Styled("Ill", psCaption, false, Tools->ItemLinks());
  TdxBarButton* Both = Styled("Ill", psCaptionGlyph, false, Tools->ItemLinks());
  Show();
  TdxBarControl* Bar = WindowOf(Tools);
  const TRect TextRect = ScreenRectOf(LinkOf(Tools->ItemLinks(), Text));
  const TRect BothRect = ScreenRectOf(LinkOf(Tools->ItemLinks(), Both));
  const Integer TextInk = FirstInkColumn(TextRect), BothInk = FirstInkColumn(BothRect);
  ASSERT_GE(TextInk, 0);
  ASSERT_GE(BothInk, 0);
  // The same caption's ink starts the same few pixels after its origin.
  const Integer Bearing = BothInk - BothRect.Left - Bar->ButtonWidth();
  EXPECT_GE(Bearing, 0);
  EXPECT_LE(Bearing, 2);
  EXPECT_EQ(TextInk - TextRect.Left, PointSize(Bar, M) / 2 + Bearing);
}

// In a menu the caption styles leave the glyph out: a psCaption or
// psCaptionInMenu row shows no picture, its caption where a psStandard
// row's is; every look honours it.
TEST_F(BarButtonControlTest, CaptionStylesShowNoGlyphInAMenu) {
  TdxBarButton* Standard = Styled("Row", psStandard, true, File->ItemLinks());
  TdxBarButton* Caption = Styled("Row", psCaption, true, File->ItemLinks());
  TdxBarButton* InMenuOnly = Styled("Row", psCaptionInMenu, true, File->ItemLinks());
  TdxBarButton* Both = Styled("Row", psCaptionGlyph, true, File->ItemLinks());
  Show();
  for (const TdxBarManagerStyle Style : {bmsStandard, bmsEnhanced, bmsFlat, bmsOffice11, bmsXP}) {
    SCOPED_TRACE(int(Style));
    M->SetStyle(Style);
    Wait(600);  // the next click is no double click
    ClickScreen(CentreOf(LinkOf(Main->ItemLinks(), File)));
    Settle();
    ASSERT_NE(MenuOf(File), nullptr);
    if (Style == bmsOffice11) {
      TRect R;
      GetWindowRect(MenuOf(File)->Handle(), &R);
      HeadlessDisplay().SaveScreenshot(sxtest::ShotPath("menu-caption-styles.png"), &R);
    }
    auto Row = [&](TdxBarButton* B) { return ScreenRectOf(LinkOf(File->ItemLinks(), B)); };
    EXPECT_GE(FirstGlyphColumn(Row(Standard)), 0) << "psStandard shows its picture";
    EXPECT_GE(FirstGlyphColumn(Row(Both)), 0) << "psCaptionGlyph shows its picture";
    EXPECT_EQ(FirstGlyphColumn(Row(Caption)), -1) << "psCaption shows none";
    EXPECT_EQ(FirstGlyphColumn(Row(InMenuOnly)), -1) << "psCaptionInMenu shows none";
    const Integer Ink = FirstInkColumn(Row(Standard)) - Row(Standard).Left;
    EXPECT_GT(Ink, Row(Standard).Height()) << "the caption after the glyph column";
    EXPECT_EQ(FirstInkColumn(Row(Caption)) - Row(Caption).Left, Ink);
    EXPECT_EQ(FirstInkColumn(Row(InMenuOnly)) - Row(InMenuOnly).Left, Ink);
    CloseMenus();
  }
}

// A button looks selected when it is the window's selection outside
// customizing, and while its click runs.
TEST_F(BarButtonControlTest, AButtonIsSelectedOutsideCustomizingOrWhileClicking) {
  TdxBarButton* B = Styled("Pick", psCaption, false, Tools->ItemLinks());
  Show();
  TdxBarControl* Bar = WindowOf(Tools);
  TdxBarButtonControl* C = ControlOf(B, Tools->ItemLinks());
  ASSERT_NE(C, nullptr);
  EXPECT_FALSE(C->IsSelected());
  C->SetClicking(true);
  EXPECT_TRUE(C->IsSelected()) << "while clicking";
  C->SetClicking(false);
  Bar->SetSelectedControl(C);
  EXPECT_TRUE(C->IsSelected());
  M->SetIsCustomizing(true);
  EXPECT_FALSE(C->IsSelected()) << "not while customizing";
  C->SetClicking(true);
  EXPECT_TRUE(C->IsSelected());
  C->SetClicking(false);
  M->SetIsCustomizing(false);
}

// The click: a checked button toggles Down once per click; the control is
// no longer active when the item's OnClick runs; while the drop-down menu
// is open a click does nothing, and a press is not tracked then.
TEST_F(BarButtonControlTest, TheClickTogglesDeactivatesAndWaitsForAnOpenMenu) {
  TdxBarButton* Check = Styled("Check", psCaption, false, Tools->ItemLinks());
  Check->SetButtonStyle(bsChecked);
  struct TProbe : TObject {
    TdxBarItemControl* Control = nullptr;
    int Clicks = 0;
    bool ActiveInClick = true;
    void Click(TObject*) {
      ++Clicks;
      ActiveInClick = Control->GetActive();
    }
  } Probe;
  Check->OnClick = TNotifyEvent(&Probe, &TProbe::Click);
  Show();
  TdxBarButtonControl* C = ControlOf(Check, Tools->ItemLinks());
  ASSERT_NE(C, nullptr);
  Probe.Control = C;
  C->Activate(true);
  ASSERT_TRUE(C->GetActive());
  C->Click(false);
  EXPECT_EQ(Probe.Clicks, 1);
  EXPECT_TRUE(Check->GetDown());
  EXPECT_FALSE(Probe.ActiveInClick) << "deactivated before the item's click";
  EXPECT_FALSE(C->GetActive());
  C->Click(false);
  EXPECT_FALSE(Check->GetDown()) << "one toggle per click";

  TdxBarButtonControl* Split = ControlOf(OnBar, Tools->ItemLinks());
  ASSERT_NE(Split, nullptr);
  EXPECT_TRUE(Split->TracksMouseDown());
  Split->DropDown(false);
  Settle();
  ASSERT_TRUE(Split->Dropped());
  EXPECT_FALSE(Split->TracksMouseDown()) << "not while its menu is open";
  Split->PerformClick(false);
  EXPECT_EQ(SplitClicks.N, 0) << "nothing while the menu is open";
  EXPECT_NE(Drop->GetBarControl(), nullptr);
  WindowOf(Tools)->SetMenusOpenOnSelect(true);
  Split->Deactivate(true);
  Settle();
  EXPECT_FALSE(Split->Dropped());
  EXPECT_TRUE(Split->TracksMouseDown());
  EXPECT_FALSE(WindowOf(Tools)->MenusOpenOnSelect()) << "a closed drop-down leaves the toolbar's menus shut";
  Split->PerformClick(false);
  EXPECT_EQ(SplitClicks.N, 1);
}

// A sub-item is measured by the look: in a menu its caption, twice the
// menu's row text size and 3 (the Flat looks 9 wider and 2 higher); on a
// toolbar its caption, an indent on either side and the arrow; a main-menu
// title has no arrow.
TEST_F(BarButtonControlTest, SubItemsAreMeasuredByTheLook) {
  auto* Nested = new TdxBarSubItem(Form);
  Nested->SetCaption("&Nested entry");
  File->ItemLinks()->AddItem(Nested);
  NewButton("More", Nested->ItemLinks());
  TdxBarButton* Plain = NewButton("Plain entry", File->ItemLinks());
  auto* OnTools = new TdxBarSubItem(Form);
  OnTools->SetCaption("&Tools menu");
  Tools->ItemLinks()->AddItem(OnTools);
  Show();
  struct TCase {
    TdxBarManagerStyle Style;
    int Wider, Higher, ButtonHigher;
  };
  Integer T = 0;
  for (const TCase& Case : {TCase{bmsStandard, 0, 0, 0}, TCase{bmsFlat, 9, 2, 2}, TCase{bmsOffice11, 9, 2, 2},
                            TCase{bmsEnhanced, 0, 0, 0}}) {
    SCOPED_TRACE(int(Case.Style));
    M->SetStyle(Case.Style);
    Wait(600);
    ClickScreen(CentreOf(LinkOf(Main->ItemLinks(), File)));
    Settle();
    TdxBarSubMenuControl* Menu = MenuOf(File);
    ASSERT_NE(Menu, nullptr);
    TdxBarItemControl* Row = LinkOf(File->ItemLinks(), Nested)->Control();
    TdxBarItemControl* ButtonRow = LinkOf(File->ItemLinks(), Plain)->Control();
    if (Case.Style == bmsStandard) T = ButtonRow->GetHeight();
    EXPECT_EQ(ButtonRow->GetHeight(), T + Case.ButtonHigher);
    EXPECT_EQ(Row->GetHeight(), T + Case.Higher);
    EXPECT_EQ(Row->GetWidth(), CaptionWidth(Menu, M, "Nested entry") + 2 * T + 3 + Case.Wider);
    CloseMenus();

    TdxBarControl* Bar = WindowOf(Tools);
    TdxBarPaintWindow const& PW = Bar->PaintWindow();
    const int Indent = dxBarPainterOf(M)->CalcSubItemIndent(PW);
    TdxBarItemControl* Title = LinkOf(Tools->ItemLinks(), OnTools)->Control();
    EXPECT_EQ(Title->GetWidth(), CaptionWidth(Bar, M, "Tools menu") + 2 * Indent + Bar->TextSize() / 2);
    EXPECT_EQ(Title->GetHeight(), Bar->TextSize()) << "a caption without picture is a text line high";
    TdxBarControl* MainBar = WindowOf(Main);
    TdxBarItemControl* FileTitle = LinkOf(Main->ItemLinks(), File)->Control();
    EXPECT_EQ(FileTitle->GetWidth(),
              CaptionWidth(MainBar, M, "File") + 2 * dxBarPainterOf(M)->CalcSubItemIndent(MainBar->PaintWindow()));
  }
}

// A sub-item's menu open from one of its links moves to another link that
// opens it: the first link's control closes it, the second owns it.
TEST_F(BarButtonControlTest, ASubItemMenuOpenFromAnotherLinkMovesToTheOneThatOpensIt) {
  Tools->ItemLinks()->AddItem(File);
  Show();
  TdxBarItemControl* OnMain = LinkOf(Main->ItemLinks(), File)->Control();
  auto* OnTools = dynamic_cast<TdxBarSubItemControl*>(LinkOf(Tools->ItemLinks(), File)->Control());
  ASSERT_NE(OnTools, nullptr);
  ClickScreen(CentreOf(LinkOf(Main->ItemLinks(), File)));
  Settle();
  ASSERT_NE(MenuOf(File), nullptr);
  ASSERT_EQ(MenuOf(File)->OwnerControl(), OnMain);
  WindowOf(Tools)->SetMenusOpenOnSelect(true);
  OnTools->Activate(true);
  Settle();
  ASSERT_NE(MenuOf(File), nullptr);
  EXPECT_EQ(MenuOf(File)->OwnerControl(), OnTools);
  EXPECT_FALSE(OnMain->GetActive());
  EXPECT_TRUE(OnTools->GetActive());
  // Asked again from the link that owns it, the menu stays as it is.
  TdxBarSubMenuControl* Menu = MenuOf(File);
  OnTools->Activate(true);
  Settle();
  EXPECT_EQ(MenuOf(File), Menu);
  CloseMenus();
}

// A list on a toolbar opens a menu of the entries it generates; when the
// menu closes they go, and the next opening builds them from the list as it
// is then. While customizing the list opens nothing.
TEST_F(BarButtonControlTest, AListOnAToolbarOpensAMenuOfItsEntries) {
  auto* List = new TdxBarListItem(Form);
  List->SetCaption("&Recent");
  List->GetItems()->Add("One");
  List->GetItems()->Add("Two");
  Tools->ItemLinks()->AddItem(List);
  Show();
  auto* C = dynamic_cast<TdxBarContainerItemControl*>(LinkOf(Tools->ItemLinks(), List)->Control());
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->GetCaption(), "&Recent") << "a toolbar shows the list's own caption";
  auto Entries = [&] {
    std::vector<AnsiString> Captions;
    for (Integer I = 0; I < List->ItemLinks()->Count(); ++I)
      Captions.push_back(List->ItemLinks()->GetItem(I)->GetItem()->GetCaption());
    return Captions;
  };
  ClickScreen(CentreOf(LinkOf(Tools->ItemLinks(), List)));
  Settle();
  ASSERT_NE(MenuOf(List), nullptr);
  EXPECT_EQ(Entries(), (std::vector<AnsiString>{"&1 One", "&2 Two"}));
  EXPECT_EQ(MenuOf(List)->ItemLinks()->GetShownCount(), 2);
  CloseMenus();
  EXPECT_EQ(MenuOf(List), nullptr);
  EXPECT_TRUE(Entries().empty()) << "the generated links go with the menu";
  List->GetItems()->Add("Three");
  Wait(600);
  ClickScreen(CentreOf(LinkOf(Tools->ItemLinks(), List)));
  Settle();
  ASSERT_NE(MenuOf(List), nullptr);
  EXPECT_EQ(Entries(), (std::vector<AnsiString>{"&1 One", "&2 Two", "&3 Three"}));
  CloseMenus();
  EXPECT_TRUE(C->HasSubMenu());
  M->SetIsCustomizing(true);
  EXPECT_FALSE(C->HasSubMenu());
  EXPECT_EQ(C->CreateSubMenuBar(), nullptr);
  M->SetIsCustomizing(false);
}

// In a menu a list's entries stand in place of its link; only while
// customizing the link itself shows, its caption in parentheses and
// without a menu of its own.
TEST_F(BarButtonControlTest, AListInAMenuShowsItsOwnLinkOnlyWhileCustomizing) {
  auto* List = new TdxBarListItem(Form);
  List->SetCaption("&Recent");
  List->GetItems()->Add("One");
  File->ItemLinks()->AddItem(List);
  Show();
  auto* Title = dynamic_cast<TdxBarSubItemControl*>(LinkOf(Main->ItemLinks(), File)->Control());
  ASSERT_NE(Title, nullptr);
  M->SetIsCustomizing(true);
  Title->BeforeClick(true);
  Settle();
  ASSERT_NE(MenuOf(File), nullptr);
  auto* C = dynamic_cast<TdxBarContainerItemControl*>(LinkOf(File->ItemLinks(), List)->Control());
  ASSERT_NE(C, nullptr);
  EXPECT_FALSE(C->ShowsOwnCaption());
  EXPECT_EQ(C->GetCaption(), "(&Recent)");
  EXPECT_FALSE(C->HasSubMenu());
  EXPECT_GT(C->GetWidth(), CaptionWidth(MenuOf(File), M, "(Recent)")) << "measured with its parentheses";
  Title->Deactivate(true);
  Settle();
  M->SetIsCustomizing(false);
}

}  // namespace
