// SearchReplaceForm.cpp — the combined Find and Replace window: its form
// description, its pages and the More/Less options panel. What it does to
// the text is in SearchReplaceActions.cpp.
#include "editor/base/EdConsts.h"
#include "editor/controls/HistoryEditor.h"
#include "editor/dialogs/DialogSetup.h"
#include "editor/dialogs/SearchDialogs.h"
#include "editor/text/Search.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ComCtrls.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/ListCtrls.h"
#include "platform/forms/Screen.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/ClassRegistry.h"

using namespace EdConsts;

namespace {

// Refers to the window without owning it. The constructor sets it, and FormDestroy or the
// destructor clears it, so it is null while no window exists.
TFrmSearRepl* LiveWindow = nullptr;

// The parts stack to the full client height: 121 for the pages, 40 for Panel2 and 106 for ExPanel
// make 267. ReplAllBtn and GoToBtn share the same place at Left = 320, and PageControlChange shows
// one or the other. ReplBtn and ReplAllBtn also share a handler, ReplBtnClick, which tells them
// apart by the sender. Each page has an information label of its own, because a label on one page
// is not visible on another.
const char* const SearchReplaceFormText = R"(object FrmSearRepl: TFrmSearRepl
  Left = 200
  Top = 120
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Find and Replace'
  ClientHeight = 267
  ClientWidth = 491
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  FormStyle = fsStayOnTop
  OldCreateOrder = False
  PixelsPerInch = 96
  OnClose = FormClose
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  object PageControl: TPageControl
    Left = 0
    Top = 0
    Width = 491
    Height = 121
    ActivePage = EditorFindPage
    Align = alTop
    TabOrder = 0
    OnChange = PageControlChange
    object EditorFindPage: TTabSheet
      Caption = 'Find'
      object LTexttFind: TLabel
        Left = 8
        Top = 16
        Width = 81
        Height = 13
        Caption = '&Text to find:'
        FocusControl = SearText
      end
      object InfoLbl: TLabel
        Left = 8
        Top = 80
        Width = 3
        Height = 13
      end
      object SearText: TDCHistoryEditor
        Left = 96
        Top = 12
        Width = 321
        Height = 21
        TabOrder = 0
      end
    end
    object EditorReplacePage: TTabSheet
      Caption = 'Replace'
      object Label1: TLabel
        Left = 8
        Top = 16
        Width = 81
        Height = 13
        Caption = '&Text to find:'
        FocusControl = SearText1
      end
      object LReplWith: TLabel
        Left = 8
        Top = 44
        Width = 81
        Height = 13
        Caption = '&Replace with:'
        FocusControl = ReplText
      end
      object InfoLbl1: TLabel
        Left = 8
        Top = 80
        Width = 3
        Height = 13
      end
      object SearText1: TDCHistoryEditor
        Left = 96
        Top = 12
        Width = 321
        Height = 21
        TabOrder = 0
      end
      object ReplText: TDCHistoryEditor
        Left = 96
        Top = 40
        Width = 321
        Height = 21
        TabOrder = 1
      end
    end
    object GotoTab: TTabSheet
      Caption = 'Go to line Number'
      object Label4: TLabel
        Left = 8
        Top = 12
        Width = 30
        Height = 13
        Caption = 'Go to'
      end
      object InputLabel: TLabel
        Left = 168
        Top = 12
        Width = 113
        Height = 13
        Caption = '&Enter new line number:'
        FocusControl = LineEd
      end
      object InfoLbl2: TLabel
        Left = 8
        Top = 80
        Width = 3
        Height = 13
      end
      object GotoBox: TListBox
        Left = 8
        Top = 32
        Width = 145
        Height = 41
        TabOrder = 0
      end
      object LineEd: TEdit
        Left = 168
        Top = 32
        Width = 281
        Height = 21
        TabOrder = 1
      end
    end
  end
  object Panel2: TPanel
    Left = 0
    Top = 121
    Width = 491
    Height = 40
    Align = alTop
    BevelOuter = bvNone
    TabOrder = 1
    object ExBtn: TBitBtn
      Left = 56
      Top = 8
      Width = 73
      Height = 25
      Caption = '&More'
      Layout = blGlyphRight
      NumGlyphs = 2
      TabOrder = 0
      OnClick = ExBtnClick
    end
    object FindBtn: TButton
      Left = 144
      Top = 8
      Width = 75
      Height = 25
      Caption = 'Find'
      Default = True
      TabOrder = 1
      OnClick = FindBtnClick
    end
    object ReplBtn: TButton
      Left = 232
      Top = 8
      Width = 75
      Height = 25
      Caption = 'Replace'
      TabOrder = 2
      OnClick = ReplBtnClick
    end
    object ReplAllBtn: TButton
      Left = 320
      Top = 8
      Width = 75
      Height = 25
      Caption = 'Replace &All'
      TabOrder = 3
      OnClick = ReplBtnClick
    end
    object GoToBtn: TButton
      Left = 320
      Top = 8
      Width = 75
      Height = 25
      Caption = 'Go To'
      TabOrder = 4
      Visible = False
      OnClick = GoToBtnClick
    end
    object CloseBtn: TButton
      Left = 408
      Top = 8
      Width = 75
      Height = 25
      Cancel = True
      Caption = 'Close'
      TabOrder = 5
      OnClick = CloseBtnClick
    end
  end
  object ExPanel: TPanel
    Left = 0
    Top = 161
    Width = 491
    Height = 106
    Align = alClient
    BevelOuter = bvNone
    TabOrder = 2
    object gbxOptions: TGroupBox
      Left = 8
      Top = 8
      Width = 185
      Height = 89
      Caption = 'Options'
      TabOrder = 0
      object CaseSens: TCheckBox
        Left = 8
        Top = 16
        Width = 169
        Height = 17
        Caption = '&Case sensitive'
        TabOrder = 0
      end
      object WholeWord: TCheckBox
        Left = 8
        Top = 40
        Width = 169
        Height = 17
        Caption = '&Whole words only'
        TabOrder = 1
      end
      object RegExpr: TCheckBox
        Left = 8
        Top = 64
        Width = 169
        Height = 17
        Caption = 'Regular e&xpressions'
        TabOrder = 2
      end
    end
    object gbxDirection: TGroupBox
      Left = 200
      Top = 8
      Width = 137
      Height = 89
      Caption = 'Direction'
      TabOrder = 1
      object dirForward: TRadioButton
        Left = 8
        Top = 24
        Width = 121
        Height = 17
        Caption = 'Forwar&d'
        Checked = True
        TabOrder = 0
        TabStop = True
      end
      object dirBackward: TRadioButton
        Left = 8
        Top = 48
        Width = 121
        Height = 17
        Caption = '&Backward'
        TabOrder = 1
      end
    end
    object gbxScope: TGroupBox
      Left = 344
      Top = 8
      Width = 137
      Height = 89
      Caption = 'Scope'
      TabOrder = 2
      object ScopeGlobal: TRadioButton
        Left = 8
        Top = 24
        Width = 121
        Height = 17
        Caption = '&Global'
        Checked = True
        TabOrder = 0
        TabStop = True
      end
      object ScopeSelected: TRadioButton
        Left = 8
        Top = 48
        Width = 121
        Height = 17
        Caption = '&Selected text'
        TabOrder = 1
      end
    end
  end
end
)";

// The two images of the More/Less button: an arrow down (open the
// options) and an arrow up (close them), side by side.
void DrawArrowGlyph(TBitmap* B) {
  // The size of one image. The bitmap is twice as wide, 18 by 7, which fits NumGlyphs = 2 in the
  // description and lets ExBtnClick find the second image at half the width.
  constexpr Integer W = 9, H = 7;
  B->SetSize(2 * W, H);
  TCanvas* C = B->Canvas();
  C->Brush()->SetColor(clFuchsia);  // the transparent colour
  C->FillRect({0, 0, 2 * W, H});
  C->Pen()->SetColor(clBlack);
  // Each step draws one line of both arrows, shortened by a pixel at either end. The down arrow
  // goes from x 0 to 8 at y 1 in the first step and from 3 to 5 at y 4 in the last. The up arrow
  // starts in the second image with x 9 to 17 at y 5 and ends with 12 to 14 at y 2.
  for (Integer Row = 0; Row < 4; ++Row) {
    C->MoveTo(Row, 1 + Row);  // down: wide at the top
    C->LineTo(W - 1 - Row, 1 + Row);
    C->MoveTo(W + Row, 5 - Row);  // up: wide at the bottom
    C->LineTo(2 * W - 1 - Row, 5 - Row);
  }
}

}  // namespace

// Callers have to expect null and should ask again each time instead of keeping the result, since
// closing the window frees it.
TFrmSearRepl* SearchReplaceForm() { return LiveWindow; }
// Sets the pointer unconditionally; the check that a window clears just its own entry is made by
// the callers.
void SetLiveSearchReplaceForm(TFrmSearRepl* Form) { LiveWindow = Form; }

void TFrmSearRepl::Published(TPublished<TFrmSearRepl>& P) {
  using F = TFrmSearRepl;
// Builds the published name from the member's own name, so the two cannot drift apart. The object
// name in the description still has to be kept equal by hand.
#define SX_FIELD(N) P.Property(#N, &F::N, &F::N).Stored(false)
  SX_FIELD(PageControl);
  SX_FIELD(EditorFindPage);
  SX_FIELD(EditorReplacePage);
  SX_FIELD(GotoTab);
  SX_FIELD(LTexttFind);
  SX_FIELD(Label1);
  SX_FIELD(LReplWith);
  SX_FIELD(Label4);
  SX_FIELD(InputLabel);
  SX_FIELD(InfoLbl);
  SX_FIELD(InfoLbl1);
  SX_FIELD(InfoLbl2);
  SX_FIELD(SearText);
  SX_FIELD(SearText1);
  SX_FIELD(ReplText);
  SX_FIELD(GotoBox);
  SX_FIELD(LineEd);
  SX_FIELD(Panel2);
  SX_FIELD(ExPanel);
  SX_FIELD(ExBtn);
  SX_FIELD(FindBtn);
  SX_FIELD(ReplBtn);
  SX_FIELD(ReplAllBtn);
  SX_FIELD(GoToBtn);
  SX_FIELD(CloseBtn);
  SX_FIELD(gbxOptions);
  SX_FIELD(gbxDirection);
  SX_FIELD(gbxScope);
  SX_FIELD(CaseSens);
  SX_FIELD(WholeWord);
  SX_FIELD(RegExpr);
  SX_FIELD(dirForward);
  SX_FIELD(dirBackward);
  SX_FIELD(ScopeGlobal);
  SX_FIELD(ScopeSelected);
#undef SX_FIELD
  // These strings are the values of the On... entries in the description.
  P.Method("FormCreate", &F::FormCreate);
  P.Method("FormClose", &F::FormClose);
  P.Method("FormDestroy", &F::FormDestroy);
  P.Method("ExBtnClick", &F::ExBtnClick);
  P.Method("PageControlChange", &F::PageControlChange);
  P.Method("FindBtnClick", &F::FindBtnClick);
  P.Method("ReplBtnClick", &F::ReplBtnClick);
  P.Method("GoToBtnClick", &F::GoToBtnClick);
  P.Method("CloseBtnClick", &F::CloseBtnClick);
}

void TFrmSearRepl::FormCreate(TObject*) {
  // Draws the arrows just when the button has no image yet, so a glyph supplied with the form is
  // kept.
  if (ExBtn->GetGlyph()->Empty()) DrawArrowGlyph(ExBtn->GetGlyph());
  // Keeps an untouched copy of both images, because ExBtnClick overwrites the left half of the
  // button's own glyph and could not get the down arrow back from there.
  FGlyph = std::make_unique<TBitmap>();
  FGlyph->Assign(ExBtn->GetGlyph());
  // Must be read while the panel is still unfolded. The ExBtnClick at the end of this method
  // already uses it to shrink the window.
  FExHeight = ExPanel->GetHeight();
  // From here on, the English captions of the description are replaced by the resource texts, so a
  // change of wording belongs in the resources.
  SetCaption(LoadResText(SFindReplaceCaption));
  EditorFindPage->SetCaption(LoadResText(SFindButton));
  EditorReplacePage->SetCaption(LoadResText(SReplaceButton));
  GotoTab->SetCaption(LoadResText(SGotoLineCaption));
  for (TLabel* L : {LTexttFind, Label1}) L->SetCaption(LoadResText(STextToFind));
  LReplWith->SetCaption(LoadResText(SReplaceWith));
  Label4->SetCaption(LoadResText(SGoToCaption));
  InputLabel->SetCaption(LoadResText(SEnterLineNumber));
  FindBtn->SetCaption(LoadResText(SFindButton));
  ReplBtn->SetCaption(LoadResText(SReplaceButton));
  ReplAllBtn->SetCaption(LoadResText(SReplaceAllButton));
  GoToBtn->SetCaption(LoadResText(SGoToCaption));
  CloseBtn->SetCaption(LoadResText(SCloseButton));
  gbxOptions->SetCaption(LoadResText(SFindOptions));
  CaseSens->SetCaption(LoadResText(SCaseSensitive));
  WholeWord->SetCaption(LoadResText(SWholeWordsOnly));
  RegExpr->SetCaption(LoadResText(SRegularExpressions));
  gbxDirection->SetCaption(LoadResText(SDirection));
  dirForward->SetCaption(LoadResText(SForward));
  dirBackward->SetCaption(LoadResText(SBackward));
  gbxScope->SetCaption(LoadResText(SScope));
  ScopeGlobal->SetCaption(LoadResText(SGlobal));
  ScopeSelected->SetCaption(LoadResText(SSelectedText));
  TStrings* Items = GotoBox->GetItems();
  // The order of the two entries is fixed by GoToBtnClick, which takes index 1 to mean a bookmark.
  Items->Clear();
  Items->Add(LoadResText(SGoToLine));
  Items->Add(LoadResText(SGoToBookmark));
  GotoBox->SetItemIndex(0);
  SetInfo(AnsiString());
  // Fills the controls from the copy made in the constructor; the options are loaded even though
  // their panel is about to be folded.
  LoadOptions();
  // The window opens with the options folded away.
  ExBtnClick(ExBtn);
}

// A toggle that takes its state from the panel's visibility and ignores the sender, so other
// methods can call it directly. They have to check the state first if they want a particular
// result.
void TFrmSearRepl::ExBtnClick(TObject*) {
  const bool Show = !ExPanel->GetVisible();
  ExPanel->SetVisible(Show);
  // The left image becomes the kept copy's down arrow (panel folded) or up arrow.
  const Integer Half = FGlyph->GetWidth() / 2;
  // Each image is half the width, 9 of 18 pixels for the drawn arrows. A glyph less than two
  // pixels wide has no halves to copy and is left alone.
  if (Half > 0) {
    TBitmap G;
    G.Assign(ExBtn->GetGlyph());
    // The source is the right half (9 to 18) when the panel opens and the left half (0 to 9) when
    // it folds. Copying from FGlyph instead of from the button keeps repeated clicks from losing
    // an image.
    G.Canvas()->CopyRect({0, 0, Half, G.GetHeight()}, FGlyph->Canvas(),
                         {Show ? Half : 0, 0, Show ? 2 * Half : Half, FGlyph->GetHeight()});
    ExBtn->SetGlyph(&G);
  }
  ExBtn->SetCaption(LoadResText(Show ? SLessButton : SMoreButton));
  // The window changes by exactly the height of the panel, so the pages and buttons above keep
  // their size: folding takes the client height from 267 to 161, and opening restores it.
  SetHeight(GetHeight() + (Show ? FExHeight : -FExHeight));
}

// Page numbers follow the order of the tab sheets in the description: 0 is Find, 1 is Replace and
// 2 is Go To. Reordering the sheets would break this test and those in PageControlChange and
// ShowPage.
bool TFrmSearRepl::ReplacePageActive() const { return PageControl->GetActivePageIndex() == 1; }

// Derives the state of the buttons from the page number alone, so it can be called repeatedly
// without harm.
void TFrmSearRepl::PageControlChange(TObject*) {
  const Integer P = PageControl->GetActivePageIndex();
  ExBtn->SetEnabled(P != 2);
  FindBtn->SetEnabled(P != 2);
  // Opposite to the condition for GoToBtn below: the two buttons occupy the same spot, so one has
  // to be hidden whenever the other is shown.
  ReplAllBtn->SetVisible(P != 2);
  ReplBtn->SetEnabled(P == 1);
  ReplAllBtn->SetEnabled(P == 1);
  GoToBtn->SetVisible(P == 2);
  // One button is the default on each page, so Enter finds, replaces or goes to the line according
  // to the page. Find stays enabled on the Replace page but is not the default there.
  FindBtn->SetDefault(P == 0);
  ReplBtn->SetDefault(P == 1);
  GoToBtn->SetDefault(P == 2);
  // The options mean nothing for Go To, so an open panel is folded. The visibility test is needed
  // because ExBtnClick toggles and would otherwise open a folded panel. Going back to another page
  // does not reopen it.
  if (P == 2 && ExPanel->GetVisible()) ExBtnClick(ExBtn);
  // A message about the previous page's action should not remain after the switch.
  SetInfo(AnsiString());
}

void TFrmSearRepl::ShowPage(Integer Page) {
  PageControl->SetActivePageIndex(Page);
  // Any page other than 0 or 1 selects the line field. The casts give the three branches one
  // common type, which the conditional operator needs for pointers to different classes.
  TWinControl* Field = Page == 0 ? static_cast<TWinControl*>(SearText)
                       : Page == 1 ? static_cast<TWinControl*>(SearText1)
                                   : static_cast<TWinControl*>(LineEd);
  // The page may be chosen before the window is shown, and a control that cannot take the focus
  // must not be given it.
  if (GetVisible() && Field->CanFocus()) Field->SetFocus();
  // Called directly so that the buttons fit the page whether or not setting the index from code
  // raises OnChange.
  PageControlChange(PageControl);
}

// Takes the line as the user sees it, counted from 1, since GoToBtnClick subtracts one: 10 shows
// as 10 and leads to SetCaretLine(9).
void TFrmSearRepl::SetGoToLine(Integer Line) { LineEd->SetText(IntToStr(Line)); }

void TFrmSearRepl::SetInfo(const AnsiString& Text) {
  for (TLabel* L : {InfoLbl, InfoLbl1, InfoLbl2}) L->SetCaption(Text);
}

// The counterpart for wide text, which goes to the labels without first being narrowed to an
// AnsiString.
void TFrmSearRepl::SetInfo(const WideString& Text) {
  for (TLabel* L : {InfoLbl, InfoLbl1, InfoLbl2}) L->SetWideText(Text);
}

// Moves the window vertically only; its left edge stays where it is.
void TFrmSearRepl::AvoidRect(const TRect& R) {
  const TRect Mine = BoundsRect();
  // Returns when the rectangles do not overlap. Edges that merely touch count as apart, so the
  // position chosen below, directly against R, does not cause another move.
  if (R.Right <= Mine.Left || Mine.Right <= R.Left || R.Bottom <= Mine.Top || Mine.Bottom <= R.Top) return;
  // Without a Screen object the height counts as 0, so for a line at a non-negative position the
  // window goes above it.
  const Integer ScreenH = Screen ? Screen->Height() : 0;
  // Below the line is preferred, above it is used when there is no room. With a window 300 high on
  // a screen of 1080, a line ending at 500 puts the top at 500. A line from 780 to 800 would need
  // 1100, so the top becomes 480.
  if (R.Bottom + GetHeight() >= ScreenH) SetTop(R.Top - GetHeight());
  else SetTop(R.Bottom);
}

void TFrmSearRepl::CloseBtnClick(TObject*) {
  // Publishes the settings even if no search was run. Closing in another way, such as through the
  // system menu, does not pass through here and leaves the global options as last applied.
  ApplyOptions();
  Close();
}

// The window is freed instead of hidden, so the next request builds a new one, which reads the
// options afresh. Its destruction also clears the live pointer.
void TFrmSearRepl::FormClose(TObject*, TCloseAction& Action) { Action = caFree; }

void RegisterSearchReplaceForm() {
  // The window acts on the current source only: without it, it closes.
  SetSearchSourceGoneHandler([] {
    // The handlers capture no window but look up the live one on each call, so they may stay
    // installed after the window has been freed and do nothing then.
    if (TFrmSearRepl* F = SearchReplaceForm()) F->Close();
  });
  // While shown, it keeps off the line where the current source's caret went.
  SetSearchCaretMovedHandler([](const TRect& Line) {
    if (TFrmSearRepl* F = SearchReplaceForm(); F && F->GetVisible()) F->AvoidRect(Line);
  });
  // The class, its description and its creator go together: the first two let the form be loaded
  // by name, the third lets the editor ask for it by SearchReplaceFormClass.
  RegisterClass(TFrmSearRepl::StaticClass());
  RegisterFormDescription("TFrmSearRepl", SearchReplaceFormText);
  RegisterEditorDialog(SearchReplaceFormClass, [](TComponent* Owner) -> TForm* { return new TFrmSearRepl(Owner); });
}
