/*
 * Implements the tab control, the paged notebooks, the frame and the static text. A page joins a
 * notebook by being given it as parent: SetParent calls InsertPage, which lists the page and links
 * it back, and a new parent or the page's destruction takes it out again through RemovePage. A
 * change of page, from code, a tab or the loss of the current page, goes through ShowPage, which
 * swaps the visible page and reports it. While a form description loads, the index and caption
 * setters only record what they are given, and Loaded settles the choice once the tabs and pages
 * exist.
 */
#include "platform/forms/TabNotebooks.h"

#include <algorithm>

#include "platform/forms/ControlMessages.h"
#include "platform/forms/ControlProps_p.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Gdi.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/win/Paint.h"
#include "platform/win/Window.h"

// ===========================================================================
// TTabControl

TTabControl::TTabControl(TComponent* AOwner) : inherited(AOwner), FTabs(std::make_unique<TStringList>()) {
  FControlStyle.Include(csAcceptsControls);
  FControlStyle.Exclude(csCaptureMouse);
  FTabStop = true;
  FColor = clBtnFace;
  // Edits made directly on the list that GetTabs returns arrive here as well, so the index and the
  // layout follow without going through SetTabs.
  FTabs->OnChange = TNotifyEvent(this, &TTabControl::TabsChanged);
  SetBounds(FLeft, FTop, 289, 193);
}

// The list is freed with the members, after this body; without its handler it can no longer call
// into a control that is being torn down.
TTabControl::~TTabControl() { FTabs->OnChange = {}; }

void TTabControl::Published(TPublished<TTabControl>& P) {
  SX_PUBLISH_WINCONTROL_BASICS(TTabControl);
  P.Property("Tabs", &TTabControl::GetTabs, &TTabControl::SetTabs);
  P.Property("TabIndex", &TTabControl::GetTabIndex, &TTabControl::SetTabIndex).Default(-1);
  P.Property("TabStop", &TTabControl::GetTabStop, &TTabControl::SetTabStop).Default(true);
  P.Property("OnChange", &TTabControl::OnChange, &TTabControl::OnChange);
  P.Property("OnChanging", &TTabControl::OnChanging, &TTabControl::OnChanging);
}

// Keeps the index inside the list after an edit: with three tabs and index 2, deleting the last
// leaves two, and the index becomes 1. The index is a position, so deleting a tab before the
// current one leaves the number as it is. OnChange is not fired.
void TTabControl::TabsChanged(TObject*) {
  // An index read from the description must not be cut down against a list that is still being
  // filled; Loaded checks it instead.
  if (ComponentState().Contains(csLoading)) return;
  const Integer Count = FTabs->GetCount();
  // The first tab is chosen once there are tabs; a choice past the last
  // tab moves to the last.
  if (Count == 0)
    FTabIndex = -1;
  else if (FTabIndex < 0)
    FTabIndex = 0;
  else if (FTabIndex >= Count)
    FTabIndex = Count - 1;
  // The row takes the top of the control only while there are tabs, so the first tab added or the
  // last one removed moves the area for aligned children.
  Realign();
  Invalidate();
}

void TTabControl::SetTabIndex(Integer Value) {
  if (ComponentState().Contains(csLoading)) {
    // Stored unchecked, because the tabs may not have been read yet.
    FTabIndex = Value;
    return;
  }
  // -1 passes this test and leaves no tab current, even when there are tabs.
  if (Value < -1 || Value >= FTabs->GetCount()) return;
  if (FTabIndex == Value) return;
  FTabIndex = Value;
  Invalidate();
}

void TTabControl::Loaded() {
  inherited::Loaded();
  // A stored index that does not fit falls back to the first tab, not the last as in TabsChanged:
  // with three tabs a stored 7 becomes 0, and so does -1 through the next line. Without tabs the
  // result is -1.
  if (FTabIndex >= FTabs->GetCount() || FTabIndex < -1) FTabIndex = FTabs->GetCount() ? 0 : -1;
  if (FTabIndex < 0 && FTabs->GetCount() > 0) FTabIndex = 0;
  Realign();
}

// Replaces the incoming rectangle outright, so aligned children lie inside the frame and below the
// tabs.
void TTabControl::AdjustClientRect(TRect& Rect) const { Rect = DisplayRect(); }

std::vector<TTabStripItem> TTabControl::StripTabs() const {
  std::vector<TTabStripItem> Tabs;
  for (Integer I = 0; I < FTabs->GetCount(); ++I) Tabs.push_back({FTabs->GetStrings(I), -1, GetEnabled()});
  return Tabs;
}

// OnChanging runs while the old index still stands, and OnChange after the new one is stored, so
// each handler reads the matching state. Choosing the current tab again raises neither event. The
// range test also serves StepTab, which passes -1 or the count when it steps past an end.
bool TTabControl::SelectTab(Integer Index) {
  if (Index < 0 || Index >= FTabs->GetCount() || Index == FTabIndex) return false;
  bool Allow = true;
  if (OnChanging.Assigned()) OnChanging(this, Allow);
  if (!Allow) return false;
  FTabIndex = Index;
  Invalidate();
  if (OnChange.Assigned()) OnChange(this);
  return true;
}

// ===========================================================================
// Notebook pages

TNotebookPageBase::TNotebookPageBase(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle.Include(csAcceptsControls);
  // A page starts hidden and is made visible by ShowPage when its turn comes.
  FVisible = false;
  FColor = clBtnFace;
}

TNotebookPageBase::~TNotebookPageBase() {
  // FNotebook is already null if the notebook was destroyed first, so the list is touched only
  // while it exists.
  if (FNotebook) FNotebook->RemovePage(this);
}

// The page leaves its old notebook before the parent changes and joins the new one afterwards,
// since InsertPage aligns the page and may show it at once. A null parent makes the cast null, so
// the page just leaves. Setting the same notebook again does not list the page twice.
void TNotebookPageBase::SetParent(TWinControl* AParent) {
  auto* N = dynamic_cast<TCustomPagedNotebook*>(AParent);
  if (FNotebook && FNotebook != N) FNotebook->RemovePage(this);
  inherited::SetParent(AParent);
  if (N && FNotebook != N) N->InsertPage(this);
}

Integer TNotebookPageBase::GetPageIndex() const {
  if (!FNotebook) return -1;
  const auto& P = FNotebook->FPages;
  // The search finds the page, because InsertPage and RemovePage change the list and FNotebook
  // together.
  return Integer(std::find(P.begin(), P.end(), this) - P.begin());
}

void TNotebookPageBase::Paint() {
  TCanvas* C = Canvas();
  C->Brush()->SetColor(GetColor());
  C->Brush()->SetStyle(bsSolid);
  C->FillRect(GetClientRect());
}

void TPage::Published(TPublished<TPage>& P) {
  P.Property("Caption", &TPage::GetCaption, &TPage::SetCaption);
  SX_PUBLISH_COLOR(TPage);
  P.Property("Enabled", &TPage::GetEnabled, &TPage::SetEnabled).Default(true);
  P.Property("Font", &TPage::GetFont, &TPage::SetFont).Stored(&TPage::IsFontStored);
  P.Property("ParentColor", &TPage::GetParentColor, &TPage::SetParentColor).Default(true);
  P.Property("ParentFont", &TPage::GetParentFont, &TPage::SetParentFont).Default(true);
}

void TTabPage::Published(TPublished<TTabPage>& P) {
  P.Property("Caption", &TTabPage::GetCaption, &TTabPage::SetCaption);
  SX_PUBLISH_COLOR(TTabPage);
  P.Property("Enabled", &TTabPage::GetEnabled, &TTabPage::SetEnabled).Default(true);
  P.Property("Font", &TTabPage::GetFont, &TTabPage::SetFont).Stored(&TTabPage::IsFontStored);
  P.Property("ParentColor", &TTabPage::GetParentColor, &TTabPage::SetParentColor).Default(true);
  P.Property("ParentFont", &TTabPage::GetParentFont, &TTabPage::SetParentFont).Default(true);
}

// ===========================================================================
// TCustomPagedNotebook

TCustomPagedNotebook::TCustomPagedNotebook(TComponent* AOwner) : TCustomControl(AOwner) {
  FControlStyle.Include(csAcceptsControls);
  FColor = clBtnFace;
  SetBounds(FLeft, FTop, 150, 150);
}

TCustomPagedNotebook::~TCustomPagedNotebook() {
  // Pages belong to their owner and may outlive the notebook; clearing the link keeps their
  // destructors from calling RemovePage on it.
  for (TNotebookPageBase* P : FPages) P->FNotebook = nullptr;
}

// Null for -1 as well, so callers can pass FPageIndex without testing it first.
TNotebookPageBase* TCustomPagedNotebook::PageObject(Integer Index) const {
  return Index >= 0 && Index < PageCount() ? FPages[size_t(Index)] : nullptr;
}

void TCustomPagedNotebook::GetPageNames(TStrings* AList) const {
  AList->Clear();
  for (TNotebookPageBase* P : FPages) AList->AddObject(P->GetCaption(), P);
}

AnsiString TCustomPagedNotebook::GetActivePage() const {
  TNotebookPageBase* P = PageObject(FPageIndex);
  return P ? P->GetCaption() : AnsiString();
}

void TCustomPagedNotebook::SetActivePage(const AnsiString& Value) {
  if (ComponentState().Contains(csLoading)) {
    // The page of that caption may not exist yet, so the name waits for Loaded.
    FLoadedActivePage = Value;
    return;
  }
  for (Integer I = 0; I < PageCount(); ++I)
    if (SameText(FPages[size_t(I)]->GetCaption(), Value)) {
      SetPageIndex(I);
      return;
    }
}

void TCustomPagedNotebook::SetPageIndex(Integer Value) {
  if (ComponentState().Contains(csLoading)) {
    FLoadedPageIndex = Value;
    return;
  }
  // -1 is refused here, so code cannot hide all the pages this way, and choosing the current page
  // again fires no event.
  if (Value < 0 || Value >= PageCount() || Value == FPageIndex) return;
  ShowPage(Value);
}

// Makes the page at Index current. An index outside the list gives no page and sets FPageIndex to
// -1.
void TCustomPagedNotebook::ShowPage(Integer Index) {
  TNotebookPageBase* Old = PageObject(FPageIndex);
  TNotebookPageBase* New = PageObject(Index);
  TCustomForm* Form = GetParentForm(this);
  // The focus must leave the old page before it is hidden, or the form's active control would sit
  // on an invisible page; the notebook itself takes it.
  if (Form && Old && Old != New && Old->ContainsControl(Form->GetActiveControl())) Form->SetActiveControl(this);
  FPageIndex = New ? Index : -1;
  if (New) {
    // The new page is sized, raised and shown before the old one is hidden, so the notebook's bare
    // face does not show between them.
    New->SetBoundsRect(DisplayRect());
    New->BringToFront();
    New->SetVisible(true);
  }
  if (Old && Old != New) Old->SetVisible(false);
  // Both notifications come last, when the index and the visibility already describe the new page.
  PageChanged();
  if (OnPageChanged.Assigned()) OnPageChanged(this);
}

TNotebookPageBase* TCustomPagedNotebook::AddPage(const AnsiString& ACaption) {
  TNotebookPageBase* P = CreatePage();
  // The caption is set before the parent, because joining an empty notebook shows the page and
  // fires OnPageChanged, whose handler may read ActivePage.
  P->SetCaption(ACaption);
  P->SetParent(this);
  return P;
}

void TCustomPagedNotebook::InsertPage(TNotebookPageBase* APage) {
  FPages.push_back(APage);
  APage->FNotebook = this;
  APage->SetBoundsRect(DisplayRect());
  APage->SetAlign(alClient);
  APage->SetVisible(false);
  // The first page shows at once, as a notebook always shows one.
  if (FPageIndex < 0 && !ComponentState().Contains(csLoading)) ShowPage(PageCount() - 1);
  // Needed even when ShowPage did not run: a tabbed notebook must repaint to draw the added tab.
  PageChanged();
}

// Keeps the same page current where it can. With A, B, C, D and C current (index 2), removing A
// only lowers the index to 1. Removing C shows D, which has moved into position 2; had D been
// current and removed, min(3, 2) would show C.
void TCustomPagedNotebook::RemovePage(TNotebookPageBase* APage) {
  auto It = std::find(FPages.begin(), FPages.end(), APage);
  if (It == FPages.end()) return;
  const Integer Index = Integer(It - FPages.begin());
  FPages.erase(It);
  APage->FNotebook = nullptr;
  if (Index < FPageIndex) {
    --FPageIndex;
  } else if (Index == FPageIndex) {
    // After the erase the old number names whichever page moved into the slot, so it is reset
    // before ShowPage looks up the page to hide.
    FPageIndex = -1;
    // A notebook being destroyed picks no successor, so OnPageChanged does not fire while its
    // pages go.
    if (!ComponentState().Contains(csDestroying) && !FPages.empty())
      ShowPage(std::min<Integer>(Index, PageCount() - 1));
  }
  PageChanged();
}

TNotebookPageBase* TCustomPagedNotebook::CreatePage() { return new TNotebookPageBase(Owner()); }

TRect TCustomPagedNotebook::DisplayRect() const { return {0, 0, FWidth, FHeight}; }

void TCustomPagedNotebook::AdjustClientRect(TRect& Rect) const { Rect = DisplayRect(); }

// Settles the recorded choice: a caption that matches a page wins over the index, and an index
// outside the list becomes 0, as a stored 7 does with three pages.
void TCustomPagedNotebook::Loaded() {
  inherited::Loaded();
  Integer Index = FLoadedPageIndex >= 0 && FLoadedPageIndex < PageCount() ? FLoadedPageIndex : 0;
  if (!FLoadedActivePage.empty())
    for (Integer I = 0; I < PageCount(); ++I)
      if (SameText(FPages[size_t(I)]->GetCaption(), FLoadedActivePage)) Index = I;
  FLoadedPageIndex = -1;
  FLoadedActivePage.clear();
  // With every page hidden and no current index, ShowPage starts from a clean state and leaves
  // exactly one page visible.
  for (TNotebookPageBase* P : FPages) P->SetVisible(false);
  FPageIndex = -1;
  if (PageCount() > 0) ShowPage(Index);
}

// ===========================================================================
// TNotebook

TNotebook::TNotebook(TComponent* AOwner) : TCustomPagedNotebook(AOwner) {}

void TNotebook::Published(TPublished<TNotebook>& P) {
  SX_PUBLISH_WINCONTROL_BASICS(TNotebook);
  SX_PUBLISH_COLOR(TNotebook).Default(clBtnFace);
  P.Property("PageIndex", &TNotebook::GetPageIndex, &TNotebook::SetPageIndex).Default(-1);
  // ActivePage is marked as not stored, since PageIndex already records the choice; if a
  // description does give it, Loaded lets it win.
  P.Property("ActivePage", &TNotebook::GetActivePage, &TNotebook::SetActivePage).Stored(false);
  P.Property("OnPageChanged", &TNotebook::OnPageChanged, &TNotebook::OnPageChanged);
}

void TNotebook::Paint() {
  TCanvas* C = Canvas();
  C->Brush()->SetColor(GetColor());
  C->Brush()->SetStyle(bsSolid);
  C->FillRect(GetClientRect());
}

// ===========================================================================
// TTabbedNotebook

TTabbedNotebook::TTabbedNotebook(TComponent* AOwner) : inherited(AOwner) {
  FControlStyle.Exclude(csCaptureMouse);
  FTabStop = true;
  SetBounds(FLeft, FTop, 300, 250);
}

void TTabbedNotebook::Published(TPublished<TTabbedNotebook>& P) {
  SX_PUBLISH_WINCONTROL_BASICS(TTabbedNotebook);
  P.Property("PageIndex", &TTabbedNotebook::GetPageIndex, &TTabbedNotebook::SetPageIndex).Default(-1);
  P.Property("ActivePage", &TTabbedNotebook::GetActivePage, &TTabbedNotebook::SetActivePage).Stored(false);
  P.Property("TabStop", &TTabbedNotebook::GetTabStop, &TTabbedNotebook::SetTabStop).Default(true);
  P.Property("OnChange", &TTabbedNotebook::OnChange, &TTabbedNotebook::OnChange);
}

std::vector<TTabStripItem> TTabbedNotebook::StripTabs() const {
  std::vector<TTabStripItem> Tabs;
  for (TNotebookPageBase* P : FPages) Tabs.push_back({P->GetCaption(), -1, GetEnabled()});
  return Tabs;
}

// OnChange is the question here, asked while the old page is still current; the notice afterwards
// is OnPageChanged, fired by ShowPage. SetPageIndex goes straight to ShowPage and so does not ask.
bool TTabbedNotebook::SelectTab(Integer Index) {
  if (Index < 0 || Index >= PageCount() || Index == FPageIndex) return false;
  bool Allow = true;
  if (OnChange.Assigned()) OnChange(this, Index, Allow);
  if (!Allow) return false;
  ShowPage(Index);
  return true;
}

// Only the current page follows the new size at once; ShowPage sizes the others when they come up.
void TTabbedNotebook::StripResized() {
  if (TNotebookPageBase* P = PageObject(FPageIndex)) P->SetBoundsRect(DisplayRect());
}

// ===========================================================================
// Frames

TCustomFrame::TCustomFrame(TComponent* AOwner) : TScrollBox(AOwner) {
  SetBorderStyle(bsNone);
  SetBounds(FLeft, FTop, 320, 240);
}

void TCustomFrame::Published(TPublished<TCustomFrame>& P) {
  // The default has to name the value the constructor sets.
  P.Property("BorderStyle", &TCustomFrame::GetBorderStyle, &TCustomFrame::SetBorderStyle).Default(bsNone);
}

bool TCustomFrame::InitializeFrame() { return InitInheritedComponent(this, TFrame::StaticClass()); }

// ===========================================================================
// Static text

TCustomStaticText::TCustomStaticText(TComponent* AOwner) : TCustomControl(AOwner) {
  // Assigns the whole set instead of adding to it, so styles from the base constructor do not
  // survive. csOpaque holds because Paint fills the entire client area.
  FControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csOpaque, csReplicatable, csDoubleClicks};
  FAutoSize = true;
  SetBounds(FLeft, FTop, 65, 17);
}

void TCustomStaticText::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  // Alignment moves the text inside the same box, so no new size is needed, unlike the border and
  // the accelerator setting.
  Invalidate();
}

void TCustomStaticText::SetBorderStyle(TStaticBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  AdjustSize();
  Invalidate();
}

void TCustomStaticText::SetShowAccelChar(bool Value) {
  if (FShowAccelChar == Value) return;
  FShowAccelChar = Value;
  AdjustSize();
  Invalidate();
}

// Measures on a memory device context, so no window is needed. Text of 40 by 13 with a single
// border gives 42 by 15. The prefix flag must match the one in Paint, or an ampersand would be
// counted in one and not in the other.
bool TCustomStaticText::CanAutoSize(Integer& NewWidth, Integer& NewHeight) {
  if (!GetAutoSize()) return false;
  HDC Dc = CreateCompatibleDC(nullptr);
  HGDIOBJ Old = SelectObject(Dc, GetFont()->GetHandle());
  AnsiString Text = GetCaption();
  // A space stands in for an empty caption, so the control keeps the height of one line.
  if (Text.empty()) Text = " ";
  TRect Calc{0, 0, 0, 0};
  DrawTextA(Dc, Text.data(), int(Text.size()), &Calc,
            DT_CALCRECT | DT_SINGLELINE | (FShowAccelChar ? 0u : UINT(DT_NOPREFIX)));
  // The font belongs to the control and must be out of the context before that is deleted.
  SelectObject(Dc, Old);
  DeleteDC(Dc);
  NewWidth = Calc.Width() + 2 * BorderWidth();
  NewHeight = Calc.Height() + 2 * BorderWidth();
  return true;
}

void TCustomStaticText::Loaded() {
  inherited::Loaded();
  // Caption, font and border have all been read by now, so the size is worked out from the final
  // values.
  AdjustSize();
}

void TCustomStaticText::Paint() {
  TCanvas* C = Canvas();
  HDC Dc = C->GetHandle();
  TRect R = GetClientRect();
  C->Brush()->SetColor(GetColor());
  C->Brush()->SetStyle(bsSolid);
  C->FillRect(R);
  if (FBorderStyle == sbsSingle) {
    C->Brush()->SetColor(clWindowFrame);
    C->FrameRect(R);
  } else if (FBorderStyle == sbsSunken) {
    TRect E = R;
    DrawEdge(Dc, &E, BDR_SUNKENOUTER, BF_RECT);
  }
  // Uses the same border width as CanAutoSize, so text measured there fits exactly inside the
  // border here.
  InflateRect(&R, -BorderWidth(), -BorderWidth());
  AnsiString Text = GetCaption();
  if (Text.empty()) return;
  SelectObject(Dc, GetFont()->GetHandle());
  SetBkMode(Dc, TRANSPARENT);
  SetTextColor(Dc, GetEnabled() ? ColorToRGB(GetFont()->GetColor()) : GetSysColor(COLOR_GRAYTEXT));
  const UINT Align = FAlignment == taLeftJustify ? DT_LEFT : FAlignment == taRightJustify ? DT_RIGHT : DT_CENTER;
  DrawTextA(Dc, Text.data(), int(Text.size()), &R,
            Align | DT_SINGLELINE | DT_VCENTER | (FShowAccelChar ? 0u : UINT(DT_NOPREFIX)));
}

void TCustomStaticText::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
    case CM_FONTCHANGED:
      // The base class handles the message first, so that the measuring below sees its effects.
      inherited::Dispatch(Message);
      AdjustSize();
      Invalidate();
      return;
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
      // Colour and enabled state change the look but not the text's size, so a repaint is enough.
      inherited::Dispatch(Message);
      Invalidate();
      return;
    default: break;
  }
  inherited::Dispatch(Message);
}

void TStaticText::Published(TPublished<TStaticText>& P) {
  SX_PUBLISH_WINCONTROL_BASICS(TStaticText);
  P.Property("Alignment", &TStaticText::GetAlignment, &TStaticText::SetAlignment).Default(taLeftJustify);
  P.Property("AutoSize", &TStaticText::GetAutoSize, &TStaticText::SetAutoSize).Default(true);
  P.Property("BorderStyle", &TStaticText::GetBorderStyle, &TStaticText::SetBorderStyle).Default(sbsNone);
  P.Property("Caption", &TStaticText::GetCaption, &TStaticText::SetCaption);
  SX_PUBLISH_COLOR(TStaticText);
  P.Property("ParentColor", &TStaticText::GetParentColor, &TStaticText::SetParentColor).Default(true);
  P.Property("ShowAccelChar", &TStaticText::GetShowAccelChar, &TStaticText::SetShowAccelChar).Default(true);
  P.Property("TabStop", &TStaticText::GetTabStop, &TStaticText::SetTabStop).Default(false);
}

// Has to run before a form description naming these classes is read. The page classes are included
// because pages can come from a description as well as from AddPage.
void RegisterTabNotebookClasses() {
  RegisterClasses({TTabControl::StaticClass(), TNotebook::StaticClass(), TPage::StaticClass(),
                   TTabbedNotebook::StaticClass(), TTabPage::StaticClass(), TFrame::StaticClass(),
                   TStaticText::StaticClass()});
}
