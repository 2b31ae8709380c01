/*
 * Implements a tab control with one or more rows of tabs and, on top of it, a page control whose
 * sheets are child windows shown one at a time. Changes that affect sizes end in RequestLayout,
 * which measures and places the tabs with the painter's help, while changes of look go through
 * TabChanged to a repaint of one tab. Two kinds of index run through the code: a tab index counts
 * the whole collection, a visible index counts only the tabs in the visible list, and -1 stands
 * for none in both. In the page control a page and its tab share the same index, so both lists
 * have to be changed together. When the page control moves the current tab itself it locks the
 * change events first, which keeps a page switch from being answered by a second one.
 */
#include "controls/tabs/cxPC.h"

#include <algorithm>
#include "controls/base/cxClasses.h"
#include "controls/base/cxGraphics.h"
#include "controls/lookandfeel/dxThemeManager.h"
#include "controls/tabs/cxPCGoDialog.h"
#include "controls/tabs/cxPCPainters.h"
#include "platform/forms/ControlMessages.h"
#include "platform/forms/ControlProps_p.h"
#include "platform/forms/Docking.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/forms/Application.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Rects.h"
#include "platform/win/UxTheme.h"
#include "platform/win/Window.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Input.h"

namespace {

const char* const sTabIndexError = "Tab's index (%d) out of bounds";
const char* const sVisibleIndexError = "TabVisibleIndex (%d) must be between 0 and %d";
const char* const sNoVisibleTabs = "There are no visible tabs";
const char* const sNoRotation = "%s style does not support rotation of tabs";
const char* const sTabsCountZero = "Tabs.Count = 0";
const char* const sInvalidPageIndex = "%d is an invalid PageIndex value.  PageIndex must be between 0 and %d";

[[noreturn]] void RaiseError(const AnsiString& Prefix, const AnsiString& Text) { throw Exception(Prefix + Text); }

// GetKeyState gives a negative value while a key is down. Mouse buttons are not looked at, so the
// result never contains ssLeft and UpdateHotTrack treats a call with it as one made with the
// button up.
TShiftState KeyboardShift() {
  TShiftState S;
  if (GetKeyState(VK_SHIFT) < 0) S.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) S.Include(ssCtrl);
  if (GetKeyState(VK_MENU) < 0) S.Include(ssAlt);
  return S;
}

// The DrawKind table: rows by Side, columns by text direction.
constexpr int DrawKinds[4][3] = {{1, 2, 3}, {10, 11, 12}, {6, 4, 5}, {9, 7, 8}};

}  // namespace

// ===========================================================================
// TcxTab

TcxTab::TcxTab(TcxTabs* ATabs, int AIndex) : FTabs(ATabs), FIndex(AIndex), FImageIndex(AIndex) {}

// FTabs is still set only when the tab is deleted directly; the collection clears it before
// deleting a tab itself. The tab then takes itself out of the collection, which must not delete it
// a second time. Whether it had the focus is read first, because the visible index is gone once it
// is detached.
TcxTab::~TcxTab() {
  if (FTabs) {
    TcxCustomTabControl* C = FTabs->Control();
    const bool WasFocused = C && C->FFocusedTab >= 0 && IsFocused();
    FTabs->DetachTab(FIndex, false);
    if (WasFocused) C->FFocusedTab = -1;
  }
}

TcxCustomTabControl* TcxTab::Control() const { return FTabs ? FTabs->Control() : nullptr; }

// Gives -1 for a tab that is hidden or belongs to no control.
int TcxTab::VisibleIndex() const { return Control() ? Control()->VisibleTabs()->IndexOfTab(FIndex) : -1; }

// A hidden tab passes -1 as its visible index, which TabChanged takes as a request for a full
// layout, whatever the kind.
void TcxTab::Changed(TcxTabChangeKind Kind) {
  if (FTabs) FTabs->TabChanged(VisibleIndex(), Kind);
}

// A new caption costs a full layout only if it changes the measured width. If the old and the new
// text both measure 60 pixels, the tab is just repainted, and only if it was on display. While
// loading, the text is merely stored, since the layout made after loading measures it anyway.
void TcxTab::SetCaption(const AnsiString& Value) {
  if (FCaption == Value) return;
  const bool WasShown = IsShown();
  FCaption = Value;
  TcxCustomTabControl* C = Control();
  if (!FVisible || !C || !C->Painter() || C->IsLoading()) return;
  const int OldWidth = C->GetRotate() ? C->RotatedTabWidth() : NormalWidth;
  const int NewWidth = C->Painter()->CalculateTabNormalWidth(this);
  if (NewWidth != NormalWidth || (C->GetRotate() && NewWidth > OldWidth))
    Changed(tckLayout);
  else if (WasShown)
    Changed(tckRepaint);
}

// The display test is made before and after the change, because the tab's bounds include an
// adjustment that comes from the painter; either answer is enough to ask for the repaint.
void TcxTab::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  const bool WasShown = IsShown();
  FEnabled = Value;
  if (WasShown || IsShown()) Changed(tckEnabled);
}

void TcxTab::SetHighlighted(bool Value) {
  if (FHighlighted == Value) return;
  const bool WasShown = IsShown();
  FHighlighted = Value;
  if (WasShown || IsShown()) Changed(tckHighlighted);
}

// The result has been through the control's OnGetImageIndex handler and a range check, so it can
// differ from the stored FImageIndex.
int TcxTab::GetImageIndex() const { return Control() ? Control()->GetTabImageIndex(FIndex) : FImageIndex; }

// Every negative value is stored as -1. A shown tab asks for a layout rather than a repaint, since
// the image can take part in the tab's measured width.
void TcxTab::SetImageIndex(int Value) {
  if (Value < 0) Value = -1;
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  if (IsShown()) Changed(tckLayout);
}

// What is allowed depends on the painter. With multiple selection, selecting a tab while another
// one is selected switches the control to FMultiSelect; without it, a tab that is not current
// cannot be selected and the call does nothing. While loading, the flag is stored without these
// checks.
void TcxTab::SetSelected(bool Value) {
  if (FSelected == Value) return;
  TcxCustomTabControl* C = Control();
  if (C && C->IsLoading()) {
    FSelected = Value;
    return;
  }
  if (C && C->Painter()) {
    if (C->Painter()->PainterClass()->AllowsMultiSelect) {
      if (Value)
        for (int I = 0; I < FTabs->GetCount(); ++I)
          if (I != FIndex && FTabs->GetTab(I)->FSelected) {
            C->FMultiSelect = true;
            break;
          }
    } else if (Value && !IsCurrent()) {
      return;
    }
  }
  const bool WasShown = IsShown();
  FSelected = Value;
  if (WasShown || IsShown()) Changed(tckSelected);
}

void TcxTab::SetVisible(bool Value) {
  if (FVisible == Value) return;
  TcxCustomTabControl* C = Control();
  if (Value) {
    // The tab enters the visible list before the change is reported, so that its visible index is
    // already valid when the layout runs.
    if (C) C->VisibleTabs()->Add(FIndex);
    FVisible = true;
    Changed(tckLayout);
    return;
  }
  // Both answers are taken before the tab leaves the visible list, because afterwards it has
  // neither a visible index nor a display rectangle.
  const bool WasCurrent = C && C->CurrentTabFollowsVisibility() && C->FTabIndex == FIndex;
  const bool WasShown = IsShown();
  if (C) C->VisibleTabs()->Remove(FIndex);
  FVisible = false;
  if (!C) return;
  // A tab scrolled out of a single row leaves the shown tabs' look alone, so positions are
  // recalculated without the full RequestLayout. In several rows any tab can shift the others,
  // hence the full layout.
  bool FullLayout = WasShown || C->FMultiLine;
  if (FullLayout) {
    Changed(tckLayout);
  } else if (!C->IsLoading()) {
    // Only the positions: the current visible index stays unless it fell off.
    const int N = C->VisibleTabs()->Count();
    if (C->FCurrentVisibleIndex >= N) C->FCurrentVisibleIndex = -1;
    C->CalculateLayout();
    C->Invalidate();
  }
  if (WasCurrent && !C->IsLoading()) {
    int V = C->FCurrentVisibleIndex;
    if (!FullLayout) {
      // The current visible index was that of the hidden tab: the one that
      // followed it now has it.
      int Pos = 0;
      V = C->VisibleTabs()->FindTabIndex(FIndex, Pos) ? Pos : (Pos < C->VisibleTabs()->Count() ? Pos : -1);
    }
    // The selection moves to the tab that took over the hidden one's place. With tabs 0 to 3
    // visible and tab 1 current, hiding 1 leaves the list 0, 2, 3, and position 1 now holds tab 2.
    if (V >= 0) C->SetTabIndex(C->VisibleTabs()->GetTab(V)->FIndex);
  }
}

bool TcxTab::IsShown() const { return !DisplayRect().IsEmpty(); }
bool TcxTab::IsCurrent() const {
  TcxCustomTabControl* C = Control();
  // The test for 0 or more is needed because both sides can be -1: without it a hidden tab would
  // count as current whenever the control has no current tab.
  return C && C->FCurrentVisibleIndex >= 0 && C->FCurrentVisibleIndex == VisibleIndex();
}
bool TcxTab::IsHot() const { return Control() && Control()->FHotTab >= 0 && Control()->FHotTab == VisibleIndex(); }
bool TcxTab::IsPressed() const {
  return Control() && Control()->FPressedTab >= 0 && Control()->FPressedTab == VisibleIndex();
}
bool TcxTab::IsFocused() const {
  return Control() && Control()->FFocusedTab >= 0 && Control()->FFocusedTab == VisibleIndex();
}
bool TcxTab::RealEnabled() const { return Control() && Control()->GetEnabled() && FEnabled; }
// The tab's size along the row. Turned tabs lie with their height along it, and that height is the
// same for all tabs.
int TcxTab::Extent() const {
  TcxCustomTabControl* C = Control();
  return C && C->GetRotate() ? FTabs->TabNormalHeight : NormalWidth;
}

// Numbers 0 and 1 are the near and far group of a control with tabs at the top or bottom, 2 and 3
// the same for left and right. Rows before SplitRow belong to the near group.
int TcxTab::Side() const {
  TcxCustomTabControl* C = Control();
  const bool TopBottom = C->GetTabPosition() == tpTop || C->GetTabPosition() == tpBottom;
  const bool Near = DisplayRow < C->SplitRow();
  return TopBottom ? (Near ? 0 : 1) : (Near ? 2 : 3);
}

int TcxTab::DrawKind() const { return DrawKinds[Side()][Control()->TextDirection()]; }

// The rectangle before the painter's adjustment. With rotated tabs at the top the text is
// vertical, so the width is the common tab height and the height is the rotated tab width.
TRect TcxTab::LayoutRect() const {
  TcxCustomTabControl* C = Control();
  const int Along = C->GetRotate() ? C->RotatedTabWidth() : NormalWidth;
  int W, H;
  if (C->IsVerticalText()) {
    W = FTabs->TabNormalHeight;
    H = Along;
  } else {
    W = Along;
    H = FTabs->TabNormalHeight;
  }
  return {Position.X, Position.Y, Position.X + W, Position.Y + H};
}

// Adds the painter's adjustment to each edge and also keeps it in the tab, although the method is
// const. The adjustment stays zero for a tab without a visible index.
TRect TcxTab::Bounds() const {
  TcxCustomTabControl* C = Control();
  TRect R = LayoutRect();
  TRect A{0, 0, 0, 0};
  const int V = VisibleIndex();
  if (C->Painter() && V >= 0) C->Painter()->GetTabBoundsAdjustment(V, A);
  const_cast<TcxTab*>(this)->BoundsAdjustment = A;
  return {R.Left + A.Left, R.Top + A.Top, R.Right + A.Right, R.Bottom + A.Bottom};
}

// The part of the tab that can be seen: the bounds cut by the rectangle of the tab's row group. It
// is empty for hidden tabs, for hidden tab rows and for tabs scrolled out of a single row, and
// IsShown relies on that emptiness.
TRect TcxTab::DisplayRect() const {
  TcxCustomTabControl* C = Control();
  if (!FVisible || !C || C->GetHideTabs()) return {0, 0, 0, 0};
  const int V = VisibleIndex();
  if (V < 0 || C->RowCount() == 0) return {0, 0, 0, 0};
  if (!C->GetMultiLine() && (V < C->FirstShown() || V > C->LastShown())) return {0, 0, 0, 0};
  const TRect Group = DisplayRow < C->SplitRow() ? C->NearGroupRect() : C->FarGroupRect();
  const TRect B = Bounds();
  TRect R;
  if (!IntersectRect(&R, &Group, &B)) return {0, 0, 0, 0};
  return R;
}

void TcxTab::RefreshImage() {
  if (FImageIndex != -1 && IsShown()) Changed(tckRepaint);
}

void TcxTab::AssignTo(TPersistent* Dest) {
  auto* T = dynamic_cast<TcxTab*>(Dest);
  if (!T) {
    inherited::AssignTo(Dest);
    return;
  }
  T->SetCaption(FCaption);
  T->SetEnabled(FEnabled);
  T->SetHighlighted(FHighlighted);
  // Copies the index the control reports, after the handler and the range check, not the stored
  // one.
  T->SetImageIndex(GetImageIndex());
  T->FObject = FObject;
  T->SetVisible(FVisible);
  T->SetSelected(FSelected);
}

// ===========================================================================
// TcxVisibleTabList

TcxTab* TcxVisibleTabList::GetTab(int V) const {
  // An empty list has its own message, since the general one would speak of a range between 0 and
  // -1.
  if (FItems.empty()) RaiseError("TcxVisibleTabList.GetTab: ", sNoVisibleTabs);
  if (V < 0 || V >= Count())
    RaiseError("TcxVisibleTabList.GetTab: ", Format(sVisibleIndexError, {V, Count() - 1}));
  return FControl->Tabs()->GetTab(FItems[size_t(V)]);
}

// Binary search, which relies on the tab indexes being kept in ascending order. On failure
// APosition is where the index would have to be inserted: looking for 3 in 0, 2, 5 gives false and
// position 2.
bool TcxVisibleTabList::FindTabIndex(int AIndex, int& APosition) const {
  int Lo = 0, Hi = Count() - 1;
  while (Lo <= Hi) {
    const int Mid = (Lo + Hi) / 2;
    if (FItems[size_t(Mid)] == AIndex) {
      APosition = Mid;
      return true;
    }
    if (FItems[size_t(Mid)] < AIndex)
      Lo = Mid + 1;
    else
      Hi = Mid - 1;
  }
  APosition = Lo;
  return false;
}

int TcxVisibleTabList::IndexOfTab(int AIndex) const {
  int P = 0;
  return FindTabIndex(AIndex, P) ? P : -1;
}

// Inserting at the position found keeps the order that the search needs, and an index already in
// the list is not added twice.
void TcxVisibleTabList::Add(int AIndex) {
  int P = 0;
  if (!FindTabIndex(AIndex, P)) FItems.insert(FItems.begin() + P, AIndex);
}

void TcxVisibleTabList::Remove(int AIndex) {
  int P = 0;
  if (FindTabIndex(AIndex, P)) FItems.erase(FItems.begin() + P);
}

// The list holds tab indexes, not pointers, so inserting, deleting or moving a tab shifts the
// meaning of its entries. The collection therefore rebuilds it after each of these; walking the
// tabs from 0 upwards gives the ascending order by itself.
void TcxVisibleTabList::Rebuild() {
  FItems.clear();
  TcxTabs* T = FControl->Tabs();
  for (int I = 0; I < T->GetCount(); ++I)
    if (T->GetTab(I)->GetVisible()) FItems.push_back(I);
}

// ===========================================================================
// TcxTabs

TcxTabs::~TcxTabs() {
  // Each tab's link is cleared before the tab is deleted, so its destructor does not call back
  // into the collection that is being taken apart.
  FUpdating = true;
  for (auto It = FItems.rbegin(); It != FItems.rend(); ++It) {
    (*It)->FTabs = nullptr;
    delete *It;
  }
  FItems.clear();
}

void TcxTabs::IndexError(const char* Method, int Index) const {
  RaiseError(AnsiString("TcxTabs.") + Method + ": ", Format(sTabIndexError, {Index}));
}

AnsiString TcxTabs::Get(Integer Index) const {
  if (Index < 0 || Index >= GetCount()) IndexError("Get", Index);
  return FItems[size_t(Index)]->FCaption;
}

void TcxTabs::Put(Integer Index, const AnsiString& S) { GetTab(Index)->SetCaption(S); }
TObject* TcxTabs::GetObject(Integer Index) const { return GetTab(Index)->FObject; }
void TcxTabs::PutObject(Integer Index, TObject* AObject) { GetTab(Index)->FObject = AObject; }

TcxTab* TcxTabs::GetTab(int Index) const {
  if (Index < 0 || Index >= GetCount()) IndexError("GetTab", Index);
  return FItems[size_t(Index)];
}

TcxTab* TcxTabs::GetVisibleTab(int V) const {
  const int N = FControl->VisibleTabs()->Count();
  if (V < 0 || V >= N) RaiseError("TcxTabs.GetVisibleTab: ", Format(sVisibleIndexError, {V, N - 1}));
  return FControl->VisibleTabs()->GetTab(V);
}

int TcxTabs::VisibleCount() const { return FControl->VisibleTabs()->Count(); }

// Corrects the stored index of the tabs in the range From to To, both included, and cuts the range
// to the tabs that exist.
void TcxTabs::Renumber(int From, int To) {
  for (int I = std::max(0, From); I <= To && I < GetCount(); ++I) FItems[size_t(I)]->FIndex = I;
}

// An index equal to the count appends. The caption is written to the field directly, so the
// insertion leads to one layout at the end and not to an extra one from SetCaption.
void TcxTabs::Insert(Integer Index, const AnsiString& S) {
  if (Index < 0 || Index > GetCount()) IndexError("Insert", Index);
  auto* T = new TcxTab(this, Index);
  FItems.insert(FItems.begin() + Index, T);
  Renumber(Index, GetCount() - 1);
  T->FCaption = S;
  // The first tab of an empty control becomes current without the change events being raised. The
  // layout requested at the end then brings the current visible index into line.
  if (!FControl->IsLoading() && FControl->FTabIndex == -1 && GetCount() == 1) FControl->FTabIndex = 0;
  FControl->VisibleTabs()->Rebuild();
  TabChanged(-1, tckLayout);
}

// FUpdating makes a nested call return at once. When the call comes from the tab's own destructor,
// FDetaching is set and the tab is only taken out of the list; otherwise its link is cleared and
// it is deleted here. The remaining tabs get new indexes before the visible list is rebuilt from
// them.
void TcxTabs::Delete(Integer Index) {
  if (FUpdating) return;
  if (Index < 0 || Index >= GetCount()) IndexError("Delete", Index);
  FUpdating = true;
  TcxTab* T = FItems[size_t(Index)];
  if (!FDetaching) {
    T->FTabs = nullptr;
    delete T;
  }
  FItems.erase(FItems.begin() + Index);
  Renumber(Index, GetCount() - 1);
  FControl->VisibleTabs()->Rebuild();
  FUpdating = false;
  TabChanged(-1, tckLayout);
}

void TcxTabs::DetachTab(int Index, bool Keep) {
  FDetaching = true;
  if (!Keep) Delete(Index);
  FDetaching = false;
}

// Each tab is taken off the list and loses its link before it is deleted, so its destructor stays
// out of the collection. The visible list and the layout follow once, after the last tab has gone.
void TcxTabs::Clear() {
  FUpdating = true;
  while (!FItems.empty()) {
    TcxTab* T = FItems.back();
    FItems.pop_back();
    T->FTabs = nullptr;
    delete T;
  }
  FUpdating = false;
  FControl->VisibleTabs()->Rebuild();
  TabChanged(-1, tckLayout);
}

// NewIndex is the position the tab has after the move. Moving 0 to 2 in A, B, C, D gives B, C, A,
// D, and only the indexes 0 to 2 need renumbering.
void TcxTabs::Move(Integer CurIndex, Integer NewIndex) {
  if (CurIndex == NewIndex) return;
  TcxTab* T = GetTab(CurIndex);
  if (NewIndex < 0 || NewIndex >= GetCount()) IndexError("Move", NewIndex);
  FItems.erase(FItems.begin() + CurIndex);
  FItems.insert(FItems.begin() + NewIndex, T);
  Renumber(std::min(CurIndex, NewIndex), std::max(CurIndex, NewIndex));
  FControl->VisibleTabs()->Rebuild();
  TabChanged(-1, tckLayout);
}

// The single place where changes turn into work: an unknown position or a size change leads to a
// layout, anything else to a repaint of that one tab. While loading or being destroyed the control
// ignores both.
void TcxTabs::TabChanged(int V, TcxTabChangeKind Kind) {
  if (FControl->IsLoading() || FControl->IsDestroying()) return;
  if (V == -1 || Kind == tckLayout)
    FControl->RequestLayout();
  else if (FControl->Painter()) {
    // Its look may change (hot, current, enabled): the turned caption goes.
    if (V >= 0 && V < FControl->VisibleTabs()->Count()) FControl->VisibleTabs()->GetTab(V)->TextCache.reset();
    FControl->Painter()->RepaintTab(V, Kind);
  }
}

// The field is changed before the repaints, so the painter sees the new state for the old and the
// new tab alike. The old index is checked against the count because tabs may have gone since it
// was set.
void TcxTabs::SetHotTab(int V) {
  int& Hot = FControl->FHotTab;
  if (Hot == V) return;
  const int Old = Hot;
  Hot = V;
  if (Old >= 0 && Old < VisibleCount()) TabChanged(Old, tckHot);
  if (V >= 0) TabChanged(V, tckHot);
}

// A position outside the visible tabs removes the focus mark. In a single row the focused tab is
// also scrolled into view, which needs the layout after MakeTabVisible, since that method only
// moves the first shown position.
void TcxTabs::SetFocusedTab(int V) {
  if (V < 0 || V >= VisibleCount()) V = -1;
  int& F = FControl->FFocusedTab;
  if (F == V) return;
  const int Old = F;
  F = V;
  if (Old >= 0) TabChanged(Old, tckFocused);
  if (V >= 0) TabChanged(V, tckFocused);
  if (V >= 0 && !FControl->GetMultiLine()) {
    FControl->MakeTabVisible(V);
    FControl->RequestLayout();
    FControl->UpdateHotTrack(KeyboardShift());
  }
}

// Derives the current visible index from FTabIndex. If that tab is hidden, the next visible one
// stands in for it, or the last if none follows: with 0, 2, 3 visible and FTabIndex 1, position 1
// is marked as current while FTabIndex itself stays 1.
void TcxTabs::SyncCurrentTab() {
  TcxVisibleTabList* VT = FControl->VisibleTabs();
  int V = -1;
  if (FControl->FTabIndex >= 0 && VT->Count() > 0) {
    int P = 0;
    if (!VT->FindTabIndex(FControl->FTabIndex, P)) P = std::min(P, VT->Count() - 1);
    V = P;
  }
  const int Old = FControl->FCurrentVisibleIndex;
  if (Old == V) return;
  FControl->FCurrentVisibleIndex = V;
  if (Old >= 0 && Old < VT->Count()) TabChanged(Old, tckCurrent);
  if (V >= 0) TabChanged(V, tckCurrent);
  FControl->UpdateNavigatorButtons();
}

void TcxTabs::RefreshImages() {
  for (TcxTab* T : FItems) T->RefreshImage();
}

// ===========================================================================
// TcxTabSlants

void TcxTabSlants::SetKind(TcxTabSlantKind Value) {
  // An unchanged value sends no notification, which spares the control a needless reaction.
  if (FKind == Value) return;
  FKind = Value;
  if (FOnChange.Assigned()) FOnChange(this);
}

void TcxTabSlants::SetPositions(TcxTabSlantPositions Value) {
  if (FPositions == Value) return;
  FPositions = Value;
  if (FOnChange.Assigned()) FOnChange(this);
}

// Goes through both setters, so a source that differs in kind and in positions leads to two
// notifications.
void TcxTabSlants::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TcxTabSlants*>(Source)) {
    SetKind(S->FKind);
    SetPositions(S->FPositions);
    return;
  }
  inherited::Assign(Source);
}

// ===========================================================================
// TcxCustomTabControl

// --- the image list adapter -----------------------------------------------

TcxPCImageList::TcxPCImageList()
    : FChangeLink(std::make_unique<TChangeLink>()), FFreeNotificator(std::make_unique<TcxFreeNotificator>(nullptr)) {
  // Two links are needed: the change link reports that the images were altered, the notificator
  // that the list itself is being freed.
  FChangeLink->OnChange = TNotifyEvent(this, &TcxPCImageList::BaseChanged);
  FFreeNotificator->OnComponentFreed = TEvent<void(TComponent*)>(this, &TcxPCImageList::BaseFreed);
}

// The image list can outlive this adapter, so the links are taken back here; otherwise the list
// would go on calling objects that no longer exist.
TcxPCImageList::~TcxPCImageList() {
  if (FBaseImages) {
    FBaseImages->UnRegisterChanges(FChangeLink.get());
    FFreeNotificator->UnwatchComponent(FBaseImages);
  }
}

// Both links are removed from the old list before the new one is registered, so the adapter
// listens to one list at a time.
void TcxPCImageList::SetBaseImages(TCustomImageList* Value) {
  if (FBaseImages == Value) return;
  if (FBaseImages) {
    FBaseImages->UnRegisterChanges(FChangeLink.get());
    FFreeNotificator->UnwatchComponent(FBaseImages);
  }
  FBaseImages = Value;
  if (FBaseImages) {
    FBaseImages->RegisterChanges(FChangeLink.get());
    FFreeNotificator->WatchComponent(FBaseImages);
  }
  Changed();
}

void TcxPCImageList::BaseFreed(TComponent* AComponent) {
  if (AComponent != FBaseImages) return;
  // The list is going: it unregisters its links itself.
  FBaseImages = nullptr;
  Changed();
}

// An unchanged value is not filtered out: RequestLayout sets the rotation on each pass and counts
// on Changed dropping the turned bitmaps.
void TcxPCImageList::SetRotation(int Value) {
  FRotation = Value;
  Changed();
}

// Empties the store of turned images. Slots are made only if images are turned at all, and the
// bitmaps in them are created later by Draw, when an image is first needed.
void TcxPCImageList::Changed() {
  FRotatedImages.clear();
  if (FRotation != 0 && FBaseImages && FBaseImages->Count() > 0) FRotatedImages.resize(std::size_t(FBaseImages->Count()));
  if (OnChange) OnChange(this);
}

// A missing list and one without a positive width and height give the same answer, 0 by 0, so
// callers need no separate test.
TSize TcxPCImageList::ImageSize() const {
  if (!FBaseImages || FBaseImages->GetWidth() <= 0 || FBaseImages->GetHeight() <= 0) return {0, 0};
  return {FBaseImages->GetWidth(), FBaseImages->GetHeight()};
}

// Turned images swap their sides: a 16 by 24 image takes up 24 by 16.
TSize TcxPCImageList::GetRotatedSize() const {
  const TSize S = ImageSize();
  return FRotation != 0 ? TSize{S.cy, S.cx} : S;
}

int TcxPCImageList::ValidRotatedCount() const {
  return int(std::count_if(FRotatedImages.begin(), FRotatedImages.end(), [](const TRotated& R) { return R.Valid; }));
}

// Gives the bitmap the size of one image and fills it unless drawing is native. The
// OnPrepareBitmap handler runs after the fill, so what it paints stays on top of the plain colour.
void TcxPCImageList::Prepare(TBitmap* B, TColor Background, bool Native) {
  const TSize S = ImageSize();
  B->SetPixelFormat(pf32bit);
  B->SetSize(S.cx, S.cy);
  if (!Native) {
    B->Canvas()->Brush()->SetColor(Background);
    B->Canvas()->FillRect({0, 0, S.cx, S.cy});
  }
  if (OnPrepareBitmap) OnPrepareBitmap(B, TRect{0, 0, S.cx, S.cy});
}

// There are three ways to draw. Turned images come from a stored bitmap, native ones go straight
// to the canvas, and the rest are composed on a temporary bitmap over the background first. A
// missing list or an index outside it raises an exception before anything is drawn.
void TcxPCImageList::Draw(TCanvas* ACanvas, int X, int Y, int Index, bool Enabled, TColor Background, bool Native) {
  static const char* const Where = "TcxPCImageList.Draw: ";
  if (!FBaseImages || FBaseImages->Count() == 0) throw Exception(AnsiString(Where) + "BaseImages is not assigned");
  if (Index < 0 || Index >= FBaseImages->Count())
    throw Exception(AnsiString(Where) + Format("Index (%d) must be between 0 and %d", {Index, FBaseImages->Count() - 1}));
  if (FRotation != 0) {
    // The index was checked against the image list, not against the store, so the store must be
    // brought to the same length before it is accessed.
    if (FRotatedImages.size() != std::size_t(FBaseImages->Count())) FRotatedImages.resize(std::size_t(FBaseImages->Count()));
    TRotated& R = FRotatedImages[std::size_t(Index)];
    if (!R.Valid || R.Background != Background) {
      if (!R.Bitmap) R.Bitmap = std::make_unique<TBitmap>();
      Prepare(R.Bitmap.get(), Background, Native);
      FBaseImages->Draw(R.Bitmap->Canvas(), 0, 0, Index, Enabled);
      TcxCanvas::TurnBitmap(R.Bitmap.get(), FRotation, false);
      R.Background = Background;
      R.Valid = true;
    }
    ACanvas->Draw(X, Y, R.Bitmap.get());
    return;
  }
  if (Native) {
    FBaseImages->Draw(ACanvas, X, Y, Index, Enabled);
    return;
  }
  TBitmap B;
  Prepare(&B, Background, false);
  FBaseImages->Draw(B.Canvas(), 0, 0, Index, Enabled);
  ACanvas->Draw(X, Y, &B);
}

TcxCustomTabControl::TcxCustomTabControl(TComponent* AOwner) : TcxControl(AOwner) {
  FImageList = std::make_unique<TcxPCImageList>();
  FImageList->OnChange = TNotifyEvent(this, &TcxCustomTabControl::ImageListChanged);
  FControlStyle.Include(csAcceptsControls);
  FControlStyle.Include(csOpaque);
  SetBounds(FLeft, FTop, 289, 193);
  FTabStop = true;
  FColor = clBtnFace;
  SetBorderStyle(cxcbsNone);
  FTabSlants = std::make_unique<TcxTabSlants>(TNotifyEvent(this, &TcxCustomTabControl::SlantsChanged));
  // The tabs and the visible list must exist before the style is chosen, because choosing it
  // creates the painter and asks for a layout that walks both. Layout requests made earlier in the
  // constructor end at the missing painter.
  FTabs = std::make_unique<TcxTabs>(this);
  FVisibleTabs = std::make_unique<TcxVisibleTabList>(this);
  // The painters have to be registered first: the style lookup that follows searches the factory
  // they are registered with.
  RegisterStandardTabPainters();
  ChooseDefaultStyle();
}

// The timer goes first so that no tick reaches a half-destroyed control. The painter is released
// after the tabs.
TcxCustomTabControl::~TcxCustomTabControl() {
  FTimer.reset();
  FTabs.reset();
  TcxPCPaintersFactory::ReleasePainter(FPainter);
}

// The lock is a counter, so locking can be nested and the events come back only when the last lock
// is released. Loading and design mode silence the events as well.
bool TcxCustomTabControl::ChangeEventsLocked() const {
  return FChangeLock > 0 || IsLoading() || ComponentState().Contains(csDesigning);
}

// Tabs at the left or right carry vertical text and tabs at the top or bottom horizontal text;
// Rotate swaps the two. Rotated tabs at the left are therefore horizontal again.
bool TcxCustomTabControl::IsVerticalText() const {
  const bool Side = FTabPosition == tpLeft || FTabPosition == tpRight;
  return Side != FRotate;
}

// Gives 0 for horizontal text, 2 for vertical text running from top to bottom and 1 for the other
// vertical direction. The same number is passed to the image adapter as the rotation.
int TcxCustomTabControl::TextDirection() const {
  if (!IsVerticalText()) return 0;
  return FOptions.Contains(pcoTopToBottomText) ? 2 : 1;
}

// Tells whether the first tab sits at the right or bottom end of its row. PlaceAlongRow then fills
// the row backwards, and the scroll buttons and arrow keys swap their meaning to match what is
// seen.
bool TcxCustomTabControl::IsReversedRow() const {
  const bool Side = FTabPosition == tpLeft || FTabPosition == tpRight;
  const bool TopToBottom = FOptions.Contains(pcoTopToBottomText);
  return Side ? (!FRotate && !TopToBottom) : (FRotate && TopToBottom);
}

// --- properties -----------------------------------------------------------

void TcxCustomTabControl::SetHideTabs(bool Value) {
  if (FHideTabs == Value) return;
  FHideTabs = Value;
  RequestLayout();
}
void TcxCustomTabControl::SetHotTrack(bool Value) {
  if (FHotTrack == Value) return;
  FHotTrack = Value;
  UpdateHotTrack(KeyboardShift());
}
// A negative border is ignored and the old one stays; it is not turned into 0.
void TcxCustomTabControl::SetImageBorder(int Value) {
  if (Value < 0 || FImageBorder == Value) return;
  FImageBorder = Value;
  if (FVisibleTabs->Count() > 0) RequestLayout();
}
void TcxCustomTabControl::SetImages(TCustomImageList* Value) {
  if (GetImages() == Value) return;
  FImageList->SetBaseImages(Value);
}

void TcxCustomTabControl::ImageListChanged(TObject*) {
  if (IsDestroying()) return;
  ImagesChanged();
}
// Zero, and any negative value, means no limit. A positive limit is raised to the painter's
// minimum, so 10 becomes 30 if tabs may not be narrower than 30.
void TcxCustomTabControl::SetMaxRotatedTabWidth(int Value) {
  if (Value < 0) Value = 0;
  if (Value > 0 && FPainter) Value = std::max(Value, FPainter->GetTabMinWidth());
  if (FMaxRotatedTabWidth == Value) return;
  FMaxRotatedTabWidth = Value;
  if (FRotate && FVisibleTabs->Count() > 0) RequestLayout();
}
void TcxCustomTabControl::SetMultiLine(bool Value) {
  if (FMultiLine == Value) return;
  FMultiLine = Value;
  RequestLayout();
}
void TcxCustomTabControl::SetNavigatorPosition(TcxPCNavigatorPosition Value) {
  if (FNavigatorPosition == Value) return;
  FNavigatorPosition = Value;
  RequestLayout();
}
// Only the options in this list influence the layout. The others, such as pcoSort and
// pcoRedrawOnResize, are read at the moment they matter, so changing them needs no work here.
void TcxCustomTabControl::SetOptions(TcxPCOptions Value) {
  if (FOptions == Value) return;
  const TcxPCOptions Old = FOptions;
  FOptions = Value;
  for (TcxPCOption O : {pcoCloseButton, pcoFixedTabWidthWhenRotated, pcoGoDialog, pcoGradient, pcoGradientClientArea,
                        pcoNoArrows, pcoTopToBottomText})
    if (Old.Contains(O) != Value.Contains(O)) {
      RequestLayout();
      return;
    }
}
void TcxCustomTabControl::SetOwnerDraw(bool Value) {
  if (FOwnerDraw == Value) return;
  FOwnerDraw = Value;
  Invalidate();
}
void TcxCustomTabControl::SetRaggedRight(bool Value) {
  if (FRaggedRight == Value) return;
  FRaggedRight = Value;
  if (FMultiLine) RequestLayout();
}
// The check comes before the assignment, so a painter that cannot rotate leaves the property as it
// was when the exception is raised.
void TcxCustomTabControl::SetRotate(bool Value) {
  if (FRotate == Value) return;
  if (Value && FPainter && !FPainter->PainterClass()->AllowsRotation)
    throw Exception(Format(sNoRotation, {AnsiString(FPainter->PainterClass()->StyleName)}));
  FRotate = Value;
  RequestLayout();
}
void TcxCustomTabControl::SetScrollOpposite(bool Value) {
  if (FScrollOpposite == Value) return;
  FScrollOpposite = Value;
  if (FMultiLine) RequestLayout();
}
void TcxCustomTabControl::SetShowFrame(bool Value) {
  if (FShowFrame == Value) return;
  FShowFrame = Value;
  RequestLayout();
}
void TcxCustomTabControl::SetTabHeight(SmallInt Value) {
  if (FTabHeightValue == Value) return;
  FTabHeightValue = Value;
  RequestLayout();
}
void TcxCustomTabControl::SetTabPosition(TcxTabPosition Value) {
  if (FTabPosition == Value) return;
  FTabPosition = Value;
  RequestLayout();
}
void TcxCustomTabControl::SetTabWidth(SmallInt Value) {
  if (FTabWidthValue == Value) return;
  FTabWidthValue = Value;
  RequestLayout();
}

// --- style ----------------------------------------------------------------

void TcxCustomTabControl::ApplyStyle(TcxPCStyleID Value) {
  // An unknown style leaves both the style and the painter untouched. If the new style uses the
  // painter class already in place, only the number is stored and no layout is made.
  TcxPCPainterClass C = TcxPCPaintersFactory::GetPainterClass(Value);
  if (!C) return;
  FStyle = Value;
  if (FPainter && FPainter->PainterClass() == C) return;
  TcxPCPaintersFactory::ReleasePainter(FPainter);
  FPainter = TcxPCPaintersFactory::GetPainterInstance(C, this);
  // Here rotation is switched off without an exception, unlike in SetRotate, because the style
  // takes priority over the existing setting.
  if (!C->AllowsRotation) FRotate = false;
  RequestLayout();
}

// The default style is handled before the comparison, so that setting it again makes a fresh
// choice for the present look and feel.
void TcxCustomTabControl::SetStyle(TcxPCStyleID Value) {
  if (Value == cxPCDefaultStyle) {
    FStyle = cxPCDefaultStyle;
    ChooseDefaultStyle();
    return;
  }
  if (FStyle == Value) return;
  ApplyStyle(Value);
}

void TcxCustomTabControl::ChooseDefaultStyle() {
  if (FStyle != cxPCDefaultStyle) return;
  TcxPCStyleID S = TcxPCPaintersFactory::GetStyleForLookAndFeel(GetLookAndFeel());
  if (S == -1) S = TcxPCPaintersFactory::GetDefaultStyleID(GetLookAndFeel());
  ApplyStyle(S);
  // ApplyStyle stored the style it was given. Putting the default back records that the choice was
  // automatic, and without it the next change of look and feel would no longer pick a new style.
  FStyle = cxPCDefaultStyle;
}

// The layout is requested even if the painter stays the same, because the new look may change its
// measures.
void TcxCustomTabControl::LookAndFeelModified(TcxLookAndFeel* Sender, TcxLookAndFeelValues Values) {
  inherited::LookAndFeelModified(Sender, Values);
  ChooseDefaultStyle();
  RequestLayout();
}

// --- layout ---------------------------------------------------------------

void TcxCustomTabControl::RequestLayout() {
  // Nothing can be laid out while loading or before the painter and the tabs exist. The guard
  // turns away nested requests, which steps such as the realignment below could otherwise cause.
  if (IsLoading() || FLayoutGuard || !FPainter || !FTabs) return;
  FLayoutGuard = true;
  try {
    // The limit is checked again here because the painter, and with it the minimum width, may have
    // changed since the property was set.
    if (FMaxRotatedTabWidth > 0) FMaxRotatedTabWidth = std::max(FMaxRotatedTabWidth, FPainter->GetTabMinWidth());
    CalculateLayout();
    if (TCustomImageList* I = GetImages(); I && I->Count() > 0) {
      // Turned images start again with every layout; the control is being
      // laid out already, so the adapter's change need not ask again.
      const TNotifyEvent Told = FImageList->OnChange;
      FImageList->OnChange = TNotifyEvent();
      FImageList->SetRotation(IsVerticalText() ? TextDirection() : 0);
      FImageList->OnChange = Told;
    }
    // The order matters: children are realigned once the tab area is known, the current tab is
    // marked once the positions are final, and the hot tab is looked up last because it is found
    // by testing those positions against the pointer.
    FTabs->RefreshImages();
    Realign();
    Invalidate();
    FTabs->SyncCurrentTab();
    UpdateHotTrack(KeyboardShift());
  } catch (...) {
    // The guard must be cleared on this path too, or every later layout request would return at
    // once.
    FLayoutGuard = false;
    throw;
  }
  FLayoutGuard = false;
}

// The painter gives its spacing for unrotated tabs; for rotated ones the two values change places.
int TcxCustomTabControl::SpacingInRow() const {
  const TPoint S = FPainter->GetTabsSpacing();
  return FRotate ? S.Y : S.X;
}
int TcxCustomTabControl::SpacingBetweenRows() const {
  const TPoint S = FPainter->GetTabsSpacing();
  return FRotate ? S.X : S.Y;
}

void TcxCustomTabControl::CalculateTabsArea(TcxPCNavigatorButtons Buttons) {
  SetNavigatorButtons(Buttons);
  FPainter->CalculateTabsArea(Buttons, FTabsArea);
}

void TcxCustomTabControl::SetNavigatorButtons(TcxPCNavigatorButtons Buttons) { FShownButtons = Buttons; }

// Before anything is measured, the stored positions are cut back to the present number of tabs,
// since tabs may have gone since the last layout. With no visible tab the first shown position
// ends up as -1 and only the tab area is calculated.
void TcxCustomTabControl::CalculateLayout() {
  FNearGroupRect = FFarGroupRect = {0, 0, 0, 0};
  const int N = FVisibleTabs->Count();
  if (FFirstShown == -1 && N > 0) FFirstShown = 0;
  if (FFirstShown >= N) FFirstShown = N - 1;
  FLastShown = FFirstShown;
  if (FHotTab >= N) FHotTab = -1;
  if (FCurrentVisibleIndex >= N) FCurrentVisibleIndex = -1;
  if (FPressedTab >= N) FPressedTab = -1;
  FRowCount = 0;
  if (FTabIndex >= FTabs->GetCount()) FTabIndex = FTabs->GetCount() - 1;
  FSplitRow = 0;
  if (N == 0) {
    CalculateTabsArea({});
    return;
  }
  if (FTabs->GetCount() == 0) RaiseError("TcxCustomTabControl.CalculateTabNormalSizes: ", sTabsCountZero);
  FTabs->TabNormalHeight = FPainter->CalculateTabNormalHeight();
  for (int I = 0; I < FTabs->GetCount(); ++I) {
    TcxTab* T = FTabs->GetTab(I);
    T->TextCache.reset();
    // Widths are measured afresh on each pass because the row layout may have stretched or cut
    // them. Starting from the old values would let the stretching add up.
    T->NormalWidth = T->GetVisible() ? FPainter->CalculateTabNormalWidth(T) : 0;
  }
  if (FMultiLine)
    MultiLineLayout();
  else
    SingleLineLayout();
}

// Both groups span the whole tab area along the row. Their edges across the rows are set later by
// PlaceRowsAcross.
void TcxCustomTabControl::SetGroupsAlongRow() {
  const bool X = FTabPosition == tpTop || FTabPosition == tpBottom;
  if (X) {
    FNearGroupRect.Left = FFarGroupRect.Left = FTabsArea.Rect.Left;
    FNearGroupRect.Right = FFarGroupRect.Right = FTabsArea.Rect.Right;
  } else {
    FNearGroupRect.Top = FFarGroupRect.Top = FTabsArea.Rect.Top;
    FNearGroupRect.Bottom = FFarGroupRect.Bottom = FTabsArea.Rect.Bottom;
  }
}

// The split row puts the single row into the near group for top and left and into the far group
// for bottom and right. The rotated width is taken after the row is placed, because it may depend
// on which tabs are shown, and the placement across the rows needs that width.
void TcxCustomTabControl::SingleLineLayout() {
  FRowCount = 1;
  FSplitRow = (FTabPosition == tpTop || FTabPosition == tpLeft) ? 1 : 0;
  PlaceSingleRow();
  if (FTabsArea.Length < 1) return;
  SetGroupsAlongRow();
  for (int V = 0; V < FVisibleTabs->Count(); ++V) {
    TcxTab* T = FVisibleTabs->GetTab(V);
    T->Row = 0;
    T->DisplayRow = 0;
  }
  CalculateRotatedTabWidth();
  PlaceRowsAcross();
}

// First tries to fit all the tabs without scroll buttons. If they do not fit, the area is
// calculated again with the buttons and the row starts at the saved first tab.
void TcxCustomTabControl::PlaceSingleRow() {
  const int N = FVisibleTabs->Count();
  const int Saved = FFirstShown;
  FFirstShown = 0;
  TcxPCNavigatorButtons Fits;
  if (FOptions.Contains(pcoCloseButton)) Fits.Include(nbClose);
  CalculateTabsArea(Fits);
  if (FTabsArea.Length < 1) return;
  PlaceAlongRow(0, N - 1, false);
  if (!FAllFit) {
    FFirstShown = Saved < 0 ? 0 : Saved;
    TcxPCNavigatorButtons Scroll;
    // The arrows are left out only if the dialog button is there instead, since tabs that do not
    // fit must remain reachable in some way.
    if (!(FOptions.Contains(pcoNoArrows) && FOptions.Contains(pcoGoDialog))) {
      Scroll.Include(nbTopLeft);
      Scroll.Include(nbBottomRight);
    }
    if (FOptions.Contains(pcoGoDialog)) Scroll.Include(nbGoDialog);
    if (FOptions.Contains(pcoCloseButton)) Scroll.Include(nbClose);
    CalculateTabsArea(Scroll);
    if (FTabsArea.Length < 1) return;
    PlaceAlongRow(FFirstShown, N - 1, true);
    if (FAllFit) {
      // If everything from the first shown tab on fits, earlier tabs are brought back while there
      // is room. With a length of 100, no spacing, four tabs of 40 and a first tab of 3, tab 2
      // joins at 80, tab 1 would make 120, and so the row starts at 2.
      while (FFirstShown > 0) {
        --FFirstShown;
        PlaceAlongRow(FFirstShown, N - 1, true);
        if (!FAllFit) {
          ++FFirstShown;
          PlaceAlongRow(FFirstShown, N - 1, true);
          break;
        }
      }
    }
  }
  // A button that is no longer shown must not keep a hot or pressed state, or it would come back
  // in that state when it is shown again.
  for (TcxPCNavigatorButton B : {nbTopLeft, nbBottomRight, nbGoDialog, nbClose})
    if (!FShownButtons.Contains(B)) {
      FHotButtons.Exclude(B);
      FPressedButtons.Exclude(B);
      FButtonState[B] = nbsNormal;
    }
  UpdateNavigatorButtons();
}

// Places the tabs From to To and reports the result in FLastShown and FAllFit. With a start of 0,
// a length of 100, spacing 2 and tabs of 50 and 48, the second tab covers 52 to 99 and both fit
// exactly. With StopAllowed the loop ends at the first tab that leaves no room for another, and
// that tab may be cut off: it then counts as last shown but not as fitting.
void TcxCustomTabControl::PlaceAlongRow(int From, int To, bool StopAllowed) {
  const int I = SpacingInRow();
  const bool X = FTabPosition == tpTop || FTabPosition == tpBottom;
  const int S = X ? FTabsArea.Start.X : FTabsArea.Start.Y;
  const int L = FTabsArea.Length;
  const int E = S + L - 1;
  auto SetAlong = [&](TcxTab* T, int P) { (X ? T->Position.X : T->Position.Y) = P; };
  FAllFit = false;
  if (From > To) return;
  if (!IsReversedRow()) {
    int P = S, LastEnd = S - 1;
    for (int V = From; V <= To; ++V) {
      FLastShown = V;
      TcxTab* T = FVisibleTabs->GetTab(V);
      SetAlong(T, P);
      LastEnd = P + T->Extent() - 1;
      P = LastEnd + I + 1;
      if (StopAllowed && P > E) break;
    }
    FAllFit = LastEnd <= E && FLastShown == To;
  } else {
    // Mirror image of the loop above: the first tab ends at the far edge and each further one is
    // placed before it. In the same example the tabs start at 50 and at 0.
    int P = S + L - 1, LastLow = P + 1;
    for (int V = From; V <= To; ++V) {
      FLastShown = V;
      TcxTab* T = FVisibleTabs->GetTab(V);
      LastLow = P - T->Extent() + 1;
      SetAlong(T, LastLow);
      P = LastLow - I - 1;
      if (StopAllowed && P < S) break;
    }
    FAllFit = LastLow >= S && FLastShown == To;
  }
}

namespace {

// The free space of the fullest row when the extents [0, n) are split at
// the given row starts; rows keep at least one tab.
int WorstFree(const std::vector<int>& Ext, const std::vector<int>& Starts, int L, int I) {
  // The result is the largest free space found in any row. With a length of 100, spacing 2 and
  // tabs of 40, 40 and 30 split after the second, the rows have 18 and 70 free, which gives 70; a
  // smaller result means more even rows.
  int Worst = 0;
  for (size_t R = 0; R < Starts.size(); ++R) {
    const int A = Starts[R], B = R + 1 < Starts.size() ? Starts[R + 1] : int(Ext.size());
    int Used = 0;
    for (int K = A; K < B; ++K) Used += Ext[size_t(K)];
    Used += I * (B - A - 1);
    Worst = std::max(Worst, L - Used);
  }
  return Worst;
}

// B is not part of the row, so it holds B - A tabs and one gap fewer.
bool RowFits(const std::vector<int>& Ext, int A, int B, int L, int I) {
  int Used = 0;
  for (int K = A; K < B; ++K) Used += Ext[size_t(K)];
  return Used + I * (B - A - 1) <= L;
}

// Re-optimises the rows 0..Row (their tabs end where row Row + 1 starts):
// moving tabs from the end of the previous row to the front of this one
// while they fit, keeping a split only when it is strictly better.
void Optimise(const std::vector<int>& Ext, std::vector<int>& Starts, int Row, int L, int I) {
  if (Row <= 0) return;
  const int End = Row + 1 < int(Starts.size()) ? Starts[size_t(Row + 1)] : int(Ext.size());
  // The earlier rows are settled first, so that the starting value to beat is already the best for
  // the present start of this row.
  Optimise(Ext, Starts, Row - 1, L, I);
  std::vector<int> Best = Starts;
  int BestValue = WorstFree(Ext, Starts, L, I);
  std::vector<int> Try = Starts;
  // The first condition leaves the previous row at least one tab. With a length of 100, no spacing
  // and tabs of 30, 30, 30 and 20, the rows start as 90 and 20 with 80 free at worst. Moving one
  // tab gives 60 and 50 with 50 free, moving two gives 30 and 80 with 70 free, so the middle split
  // is kept.
  while (Try[size_t(Row)] - 1 > Try[size_t(Row - 1)] && RowFits(Ext, Try[size_t(Row)] - 1, End, L, I)) {
    --Try[size_t(Row)];
    Optimise(Ext, Try, Row - 1, L, I);
    const int Value = WorstFree(Ext, Try, L, I);
    if (Value < BestValue) {
      BestValue = Value;
      Best = Try;
    }
  }
  Starts = Best;
}

}  // namespace

// Evens out the rows of the tabs From to To. The present row starts are collected relative to
// From, improved, and written back as row numbers counted from the first row of the range.
// Optimise only shifts the starts, so the number of rows stays the same and later rows keep their
// numbers.
void TcxCustomTabControl::BalanceRows(int From, int To, int L, int I) {
  if (FRotate && FRaggedRight) return;
  std::vector<int> Ext;
  std::vector<int> Starts;
  int PrevRow = -1;
  for (int V = From; V <= To; ++V) {
    TcxTab* T = FVisibleTabs->GetTab(V);
    Ext.push_back(T->Extent());
    if (T->Row != PrevRow) {
      Starts.push_back(V - From);
      PrevRow = T->Row;
    }
  }
  const int FirstRow = FVisibleTabs->GetTab(From)->Row;
  Optimise(Ext, Starts, int(Starts.size()) - 1, L, I);
  for (size_t R = 0; R < Starts.size(); ++R) {
    const int B = R + 1 < Starts.size() ? Starts[R + 1] : int(Ext.size());
    for (int K = Starts[R]; K < B; ++K) FVisibleTabs->GetTab(From + K)->Row = FirstRow + int(R);
  }
}

// Fills the rows from the front, starting a new one when the next tab does not fit. With a length
// of 100 and spacing 2, tabs of 40 and 40 share a row, and a third of 30 would need 84 + 30 and
// starts the next. A tab as long as the area or longer gets a row to itself and separates the tabs
// before it from those after it, so each stretch is balanced on its own.
void TcxCustomTabControl::BuildRows(int L, int I) {
  const int N = FVisibleTabs->Count();
  FRowCount = 1;
  int Used = 0, GroupStart = 0;
  auto SpansRows = [&](int A, int B) { return FVisibleTabs->GetTab(A)->Row != FVisibleTabs->GetTab(B)->Row; };
  for (int V = 0; V < N; ++V) {
    TcxTab* T = FVisibleTabs->GetTab(V);
    const int E = T->Extent();
    if (E < L) {
      if (Used + E > L) {
        ++FRowCount;
        T->Row = FRowCount - 1;
        Used = E + I;
      } else {
        T->Row = FRowCount - 1;
        Used += E + I;
      }
    } else {
      if (Used != 0) {
        ++FRowCount;
        Used = 0;
      }
      if (GroupStart < V && SpansRows(GroupStart, V - 1)) BalanceRows(GroupStart, V - 1, L, I);
      // An unrotated tab wider than the row is cut to the row's length, provided the painter's
      // minimum allows it.
      if (!FRotate && FPainter->GetTabMinWidth() < L) T->NormalWidth = L;
      T->Row = FRowCount - 1;
      if (V != N - 1) ++FRowCount;
      GroupStart = V + 1;
    }
  }
  if (GroupStart < N - 1 && SpansRows(GroupStart, N - 1)) BalanceRows(GroupStart, N - 1, L, I);
}

// Goes through the tabs row by row. This works because the tabs of one row follow each other in
// the visible list.
void TcxCustomTabControl::PlaceRows() {
  CalculateTabsArea({});
  const int L = FTabsArea.Length;
  if (L < 1) return;
  const int I = SpacingInRow();
  const int N = FVisibleTabs->Count();
  int A = 0;
  while (A < N) {
    const int Row = FVisibleTabs->GetTab(A)->Row;
    int B = A;
    while (B + 1 < N && FVisibleTabs->GetTab(B + 1)->Row == Row) ++B;
    if (!FRotate && !FRaggedRight) {
      int Sum = 0;
      for (int V = A; V <= B; ++V) Sum += FVisibleTabs->GetTab(V)->Extent();
      const int Free = L - (Sum + I * (B - A));
      if (Free > 0 && Sum > 0) {
        int Given = 0;
        for (int V = A; V < B; ++V) {
          TcxTab* T = FVisibleTabs->GetTab(V);
          // Free space is shared out in proportion to the widths. Tabs of 30 and 50 in a row of
          // 100 have 20 to share: the first gets 30 * 20 / 80, which is 7 after rounding down.
          const int Add = T->NormalWidth * Free / Sum;
          T->NormalWidth += Add;
          Given += Add;
        }
        // The last tab takes what the rounding left over, 13 in that example, so the row ends
        // exactly at the edge with widths of 37 and 63.
        FVisibleTabs->GetTab(B)->NormalWidth += Free - Given;
      }
    }
    PlaceAlongRow(A, B, true);
    A = B + 1;
  }
  FFirstShown = 0;
  FLastShown = N - 1;
}

// If one row turns out to be enough, the tabs are placed like those of a single-line control and
// are not stretched to fill it. The rotated width is calculated before the rows are arranged,
// because the distances between rows depend on it.
void TcxCustomTabControl::MultiLineLayout() {
  CalculateTabsArea({});
  if (FTabsArea.Length < 1) return;
  BuildRows(FTabsArea.Length, SpacingInRow());
  if (FRowCount < 2) {
    FRowCount = 1;
    PlaceSingleRow();
  } else {
    PlaceRows();
  }
  if (FTabsArea.Length >= 1) SetGroupsAlongRow();
  CalculateRotatedTabWidth();
  ArrangeRows();
}

// This is the size of a tab across the rows. Unrotated tabs use the common height; rotated ones
// use the widest tab on display, or the widest of all visible tabs when the width is fixed or
// there are several rows. If the widest is 120 and the limit 100, all get 100.
void TcxCustomTabControl::CalculateRotatedTabWidth() {
  if (!FRotate) {
    FRotatedTabWidth = FTabs->TabNormalHeight;
    return;
  }
  int W = 0;
  const int N = FVisibleTabs->Count();
  const bool All = FOptions.Contains(pcoFixedTabWidthWhenRotated) || FMultiLine;
  for (int V = All ? 0 : std::max(0, FFirstShown); V <= (All ? N - 1 : FLastShown) && V < N; ++V)
    W = std::max(W, FVisibleTabs->GetTab(V)->NormalWidth);
  if (FMaxRotatedTabWidth >= 1 && FMaxRotatedTabWidth >= FPainter->GetTabMinWidth() && FMaxRotatedTabWidth < W)
    W = FMaxRotatedTabWidth;
  FRotatedTabWidth = W;
}

// Turns the row in which a tab was filled into the row where it is displayed. It depends on the
// current tab only through the active row, so SetTabIndex can call it alone when another tab of a
// multi-line control becomes current.
void TcxCustomTabControl::ArrangeRows() {
  const int N = FVisibleTabs->Count();
  const bool Side = FTabPosition == tpLeft || FTabPosition == tpRight;
  const bool TopToBottom = FOptions.Contains(pcoTopToBottomText);
  const bool Reversed = Side ? ((!FRotate && TopToBottom) != (FTabPosition == tpRight))
                             : ((FRotate && !TopToBottom) != (FTabPosition == tpBottom));
  for (int V = 0; V < N; ++V) {
    TcxTab* T = FVisibleTabs->GetTab(V);
    T->DisplayRow = Reversed ? FRowCount - T->Row - 1 : T->Row;
  }
  int Candidate = FRowCount;
  int Current = -1;
  if (FTabIndex >= 0) {
    int P = 0;
    if (FVisibleTabs->FindTabIndex(FTabIndex, P)) Current = P;
  }
  if (Current >= 0 && FPainter->PainterClass()->ActiveRowNextToPage) {
    const int Active = FVisibleTabs->GetTab(Current)->DisplayRow;
    if (FScrollOpposite) {
      // The rows up to the active one stay in the near group and the others move to the opposite
      // side of the page.
      Candidate = Active + 1;
    } else {
      for (int V = 0; V < N; ++V) {
        TcxTab* T = FVisibleTabs->GetTab(V);
        // Rotates the rows in a circle until the active one is last, next to the page. With three
        // rows and row 0 active, rows 0, 1, 2 become 2, 0, 1.
        T->DisplayRow = (T->DisplayRow + FRowCount - Active - 1) % FRowCount;
      }
    }
  }
  FSplitRow = Candidate;
  // The calculation so far assumed that the page follows the last row. For bottom and right tabs
  // the page comes before the first row, so the rows and the split are mirrored.
  if (FTabPosition == tpBottom || FTabPosition == tpRight) {
    for (int V = 0; V < N; ++V) {
      TcxTab* T = FVisibleTabs->GetTab(V);
      T->DisplayRow = FRowCount - T->DisplayRow - 1;
    }
    FSplitRow = FRowCount - FSplitRow;
  }
  PlaceRowsAcross();
}

// Sets each tab's position across the rows and the edges of the two groups. Near rows are counted
// from the start of the area and far rows back from its end.
void TcxCustomTabControl::PlaceRowsAcross() {
  const int W = FRotatedTabWidth;
  const int G = SpacingBetweenRows();
  const bool X = FTabPosition == tpTop || FTabPosition == tpBottom;  // rows run along X: across is Y
  const int S = X ? FTabsArea.Start.Y : FTabsArea.Start.X;
  const int E = X ? FTabsArea.End.Y : FTabsArea.End.X;
  const int A1 = X ? FTabsArea.Rect.Top : FTabsArea.Rect.Left;
  const int A2 = X ? FTabsArea.Rect.Bottom : FTabsArea.Rect.Right;
  for (int V = 0; V < FVisibleTabs->Count(); ++V) {
    TcxTab* T = FVisibleTabs->GetTab(V);
    const int D = T->DisplayRow;
    // With a row size of 20, a gap of 2, three rows, a split after the first, a start of 0 and an
    // end of 100, the rows begin at 0, 58 and 80.
    const int P = D < FSplitRow ? D * (W + G) + S : E - (FRowCount - D) * W - (FRowCount - D - 1) * G;
    (X ? T->Position.Y : T->Position.X) = P;
  }
  int NearEnd = std::min(A2, (W + G) * FSplitRow + S + FTabsArea.NearOffset - G);
  int FarStart = std::max(A1, E + G + FTabsArea.FarOffset - (FRowCount - FSplitRow) * (W + G));
  // With rows on both sides the groups must keep the painter's row spacing between them. For top
  // and left tabs the far group gives way, for the others the near one.
  if (FSplitRow != 0 && FSplitRow != FRowCount) {
    if (FTabPosition == tpTop || FTabPosition == tpLeft)
      FarStart = std::max(FarStart, std::min(A2, NearEnd + FTabsArea.RowSpacing));
    else
      NearEnd = std::min(NearEnd, std::max(A1, FarStart - FTabsArea.RowSpacing));
  }
  // A group without rows gets an extent of zero at its own edge, so that cutting a tab against it
  // cannot give a visible part.
  if (X) {
    FNearGroupRect.Top = A1;
    FNearGroupRect.Bottom = FSplitRow > 0 ? NearEnd : A1;
    FFarGroupRect.Top = FSplitRow < FRowCount ? FarStart : A2;
    FFarGroupRect.Bottom = A2;
  } else {
    FNearGroupRect.Left = A1;
    FNearGroupRect.Right = FSplitRow > 0 ? NearEnd : A1;
    FFarGroupRect.Left = FSplitRow < FRowCount ? FarStart : A2;
    FFarGroupRect.Right = A2;
  }
}

// The forward button is the right or lower one, or the other in a reversed row. It stays enabled
// until the last tab is reached and either everything fits or that tab is the only one shown,
// which means that scrolling on would bring nothing more into view.
bool TcxCustomTabControl::IsNavigatorButtonEnabled(TcxPCNavigatorButton B) const {
  const int N = FVisibleTabs->Count();
  const TcxPCNavigatorButton Forward = IsReversedRow() ? nbTopLeft : nbBottomRight;
  switch (B) {
    case nbGoDialog: return true;
    case nbClose: return FCurrentVisibleIndex >= 0;
    default:
      if (B == Forward) return !(FLastShown >= N - 1 && (FAllFit || FLastShown == FFirstShown));
      return FFirstShown > 0;
  }
}

// Only the change to or from the disabled state is made here; hot and pressed are left as they are
// while a button stays enabled. The dialog button is not in the list because it has no disabled
// state.
void TcxCustomTabControl::UpdateNavigatorButtons() {
  bool Changed = false;
  for (TcxPCNavigatorButton B : {nbTopLeft, nbBottomRight, nbClose}) {
    if (!FShownButtons.Contains(B)) continue;
    const int Old = FButtonState[B];
    int New = Old;
    if (!IsNavigatorButtonEnabled(B))
      New = nbsDisabled;
    else if (Old == nbsDisabled)
      New = nbsNormal;
    if (New == Old) continue;
    FButtonState[B] = New;
    if (New == nbsDisabled) {
      FHotButtons.Exclude(B);
      FPressedButtons.Exclude(B);
    }
    if (FPainter) FPainter->RepaintNavigatorButton(B, Old);
    Changed = true;
  }
  // During a layout the hot tracking is left out, because RequestLayout does it itself once the
  // positions are final.
  if (Changed && !FLayoutGuard) UpdateHotTrack(KeyboardShift());
}

// Moves the first shown tab by one step in the direction that is seen on the screen. The layout
// then corrects the position if the step left unused room at the end.
void TcxCustomTabControl::ScrollTabs(TcxPCNavigatorButton Button) {
  if (FButtonState[Button] == nbsDisabled || !IsNavigatorButtonEnabled(Button)) return;
  bool Forward = Button == nbBottomRight;
  if (IsReversedRow()) Forward = !Forward;
  FFirstShown += Forward ? 1 : -1;
  RequestLayout();
}

// Only changes the first shown position; the caller has to request the layout. A tab before the
// first becomes the first itself, and a tab that is already fully shown changes nothing.
void TcxCustomTabControl::MakeTabVisible(int V) {
  if (V < FFirstShown) {
    FFirstShown = V;
    return;
  }
  if (V < FLastShown || (V == FLastShown && FAllFit)) return;
  FPainter->CalculateTabsArea(FShownButtons, FTabsArea);
  const int L = FTabsArea.Length;
  FFirstShown = V;
  if (L < 1) return;
  const int I = SpacingInRow();
  int D = FVisibleTabs->GetTab(V)->Extent();
  // Walks back from the wanted tab to show as many of its predecessors as fit. With a length of
  // 100, no spacing, tabs of 40 and V at 3, tab 2 makes 80 and tab 1 would make 120, so the row
  // begins at 2.
  while (D + I < L && FFirstShown >= 1) {
    --FFirstShown;
    D += I + FVisibleTabs->GetTab(FFirstShown)->Extent();
    if (D > L) {
      ++FFirstShown;
      break;
    }
  }
}

// Returns a visible index, not a tab index. The rectangle test comes first, and the painter then
// decides for shapes that do not fill their rectangle.
int TcxCustomTabControl::GetTabAt(int X, int Y) const {
  if (FHideTabs || !FPainter) return -1;
  const int N = FVisibleTabs->Count();
  const int From = FMultiLine ? 0 : std::max(0, FFirstShown);
  const int To = FMultiLine ? N - 1 : FLastShown;
  for (int V = From; V <= To && V < N; ++V) {
    if (FVisibleTabs->GetTab(V)->DisplayRect().Contains({X, Y}) && FPainter->IsPointInTab(V, X, Y)) return V;
  }
  return -1;
}

// Aligned children are fitted into the painter's display rectangle; this is how a sheet with
// client alignment comes to lie beside the tabs and not under them.
void TcxCustomTabControl::AdjustClientRect(TRect& Rect) const {
  if (!FPainter) return;
  Rect = FPainter->GetDisplayRect();
}

void TcxCustomTabControl::Resize() {
  inherited::Resize();
  RequestLayout();
  if (FOptions.Contains(pcoRedrawOnResize) && FPainter && FPainter->NeedsRedrawOnResize()) Invalidate();
}

void TcxCustomTabControl::CreateWnd() {
  inherited::CreateWnd();
  RequestLayout();
}

// The index read from the stream was only stored while loading. It is put aside and the property
// reset to -1, so that SetTabIndex sees a change and applies its usual checks: an index that is
// out of range leaves no current tab. The lock keeps the change events silent, and it is released
// on failure too.
void TcxCustomTabControl::Loaded() {
  const int Read = FTabIndex;
  inherited::Loaded();
  FTabIndex = -1;
  RequestLayout();
  LockChangeEvents();
  try {
    SetTabIndex(Read);
  } catch (...) {
    UnlockChangeEvents();
    throw;
  }
  UnlockChangeEvents();
}

void TcxCustomTabControl::Paint() {
  if (IsDestroying() || !FPainter) return;
  PaintTo(GetCxCanvas());
}

// Saving and restoring the device context keeps the painter's clipping and selected objects from
// affecting later drawing.
void TcxCustomTabControl::PaintTo(TcxCanvas* ACanvas) {
  const int Saved = SaveDC(ACanvas->GetDC());
  FPainter->Paint(ACanvas);
  RestoreDC(ACanvas->GetDC(), Saved);
}

// --- events and virtual operations ------------------------------------------

bool TcxCustomTabControl::CanChange(int /*NewIndex*/) {
  bool Allow = true;
  if (!ChangeEventsLocked() && OnChanging.Assigned()) OnChanging(this, Allow);
  return Allow;
}

void TcxCustomTabControl::Change() {
  if (!ChangeEventsLocked() && OnChange.Assigned()) OnChange(this);
}

bool TcxCustomTabControl::CanCloseActive() {
  bool Can = true;
  if (OnCanClose.Assigned()) OnCanClose(this, Can);
  return Can;
}

// The tab itself is deleted here. TcxPageControl replaces this with deleting the sheet, which
// removes its tab in turn.
void TcxCustomTabControl::CloseActive() {
  if (FTabIndex >= 0) FTabs->Delete(FTabIndex);
}

bool TcxCustomTabControl::CanSelectTab(int Index) const {
  TcxTab* T = FTabs->GetTab(Index);
  return T->GetVisible() && T->RealEnabled();
}

// The handler has the last word on the index, so the range check comes after it. Without a usable
// image list, or with an index beyond its end, the tab is treated as having no image.
int TcxCustomTabControl::GetTabImageIndex(int Index) const {
  int I = FTabs->GetTab(Index)->StoredImageIndex();
  if (OnGetImageIndex.Assigned()) OnGetImageIndex(const_cast<TcxCustomTabControl*>(this), Index, I);
  if (I < 0) return -1;
  const TCustomImageList* Images = GetImages();
  if (!Images || Images->GetWidth() <= 0 || Images->GetHeight() <= 0 || I >= Images->Count()) return -1;
  return I;
}

// The steps go from general to special: the control's font, then the painter's colour for the tab,
// and last the handler, which can override both.
void TcxCustomTabControl::PrepareTabFont(TcxTab* ATab, TcxCanvas* ACanvas) {
  ACanvas->GetFont()->Assign(GetFont());
  const int V = ATab->VisibleIndex();
  if (FPainter && V >= 0) ACanvas->GetFont()->SetColor(FPainter->GetTabTextColor(V));
  if (OnDrawTabEx.Assigned()) OnDrawTabEx(this, ATab, ACanvas->GetFont());
}

// Hidden and disabled tabs are passed over, so a later tab with the same letter can still answer.
// The cast to unsigned char keeps characters above 127 from turning into wrong codes when they are
// widened.
bool TcxCustomTabControl::SelectTabByAccelerator(char C) {
  if (!CanFocus()) return false;
  for (int I = 0; I < FTabs->GetCount(); ++I) {
    TcxTab* T = FTabs->GetTab(I);
    if (IsAccel(Word(static_cast<unsigned char>(C)), T->GetCaption()) && CanSelectTab(I)) {
      SetTabIndex(I);
      return true;
    }
  }
  return false;
}

std::vector<std::pair<AnsiString, int>> TcxCustomTabControl::GoDialogEntries() const {
  struct Entry {
    AnsiString Key, Caption;
    int Index;
  };
  std::vector<Entry> E;
  for (int V = 0; V < FVisibleTabs->Count(); ++V) {
    TcxTab* T = FVisibleTabs->GetTab(V);
    if (!T->RealEnabled()) continue;
    AnsiString Key;
    const AnsiString& C = T->GetCaption();
    // The sort key leaves out the accelerator marks: "&File" is sorted as "File", and a doubled
    // ampersand counts as one. The entry keeps the original caption.
    for (size_t K = 0; K < C.size(); ++K) {
      if (C[K] == '&' && K + 1 < C.size()) ++K;
      else if (C[K] == '&') continue;
      Key += C[K];
    }
    E.push_back({Key, C, T->Index()});
  }
  // Each entry carries its tab index, so sorting does not disturb the selection. The stable sort
  // leaves equal names in tab order.
  if (FOptions.Contains(pcoSort))
    std::stable_sort(E.begin(), E.end(),
                     [](const Entry& A, const Entry& B) { return AnsiCompareText(A.Key, B.Key) < 0; });
  std::vector<std::pair<AnsiString, int>> R;
  for (auto& X : E) R.push_back({X.Caption, X.Index});
  return R;
}

// A negative index means that nothing was chosen, and then only the button is released. The flag
// has to be cleared first, since UpdateHotTrack does nothing while the dialog counts as shown.
void TcxCustomTabControl::GoDialogItemClicked(int Index) {
  FGoDialogShown = false;
  if (FShownButtons.Contains(nbGoDialog)) {
    const int Old = FButtonState[nbGoDialog];
    FButtonState[nbGoDialog] = nbsNormal;
    if (FPainter) FPainter->RepaintNavigatorButton(nbGoDialog, Old);
  }
  FPressedButtons = {};
  if (Index >= 0) SetTabIndex(Index);
  UpdateHotTrack(KeyboardShift());
}

// --- current tab ------------------------------------------------------------

void TcxCustomTabControl::SetTabIndex(int Value) {
  // During loading the tabs may not exist yet, so the number is kept unchecked and Loaded applies
  // it.
  if (IsLoading()) {
    FTabIndex = Value;
    return;
  }
  if (Value < -1 || Value >= FTabs->GetCount()) return;
  // If the current tab follows visibility, a hidden tab cannot become current, and asking for one
  // means asking for none.
  if (Value >= 0 && CurrentTabFollowsVisibility() && !FTabs->GetTab(Value)->GetVisible()) Value = -1;
  if (Value == FTabIndex || !CanChange(Value)) return;
  // The change is made in two steps: the old tab first loses its current mark and is repainted,
  // then the selection, multiple selection and focus marks are cleared, and only after that does
  // the new tab become current.
  FTabIndex = -1;
  FTabs->SyncCurrentTab();
  for (int I = 0; I < FTabs->GetCount(); ++I) {
    TcxTab* T = FTabs->GetTab(I);
    if (T->GetSelected()) {
      T->FSelected = false;
      T->Changed(tckSelected);
    }
  }
  FMultiSelect = false;
  FFocusedTab = -1;
  FTabIndex = Value;
  FTabs->SyncCurrentTab();
  // A single row may have to scroll, which needs a full layout. Several rows only need
  // rearranging, and only if the painter wants the active row next to the page.
  if (!FMultiLine) {
    if (FCurrentVisibleIndex >= 0) MakeTabVisible(FCurrentVisibleIndex);
    RequestLayout();
  } else if (FPainter && FPainter->PainterClass()->ActiveRowNextToPage) {
    ArrangeRows();
    Realign();
    Invalidate();
  }
  UpdateNavigatorButtons();
  UpdateHotTrack(KeyboardShift());
  // Comes last, so that a handler finds the control in its final state.
  Change();
}

// --- input ------------------------------------------------------------------

void TcxCustomTabControl::UpdateHotTrack(TShiftState Shift) {
  // The tracking works on the real cursor position and therefore needs a window. While the dialog
  // is open it rests, and so it does in design mode.
  if (IsLoading() || IsDestroying() || ComponentState().Contains(csDesigning) || !HandleAllocated() ||
      FGoDialogShown || !FPainter)
    return;
  // Native painting tracks the pointer even without HotTrack.
  if (!(FHotTrack || FPainter->IsNativePainting()) || !GetEnabled()) return;
  TPoint P;
  GetCursorPos(&P);
  P = ScreenToClient(P);
  TcxPCNavigatorButton B;
  TcxPCNavigatorButtons NewHot;
  const bool LeftDown = Shift.Contains(ssLeft);
  int NewHotTab = FHotTab;
  // Buttons are looked at before tabs, and a hot button means that no tab is hot. With the left
  // button held down over tabs that act as buttons, the hot tab stays as it was.
  if (!LeftDown && FPainter->GetNavigatorButtonAt(P.X, P.Y, B) && FShownButtons.Contains(B) &&
      FButtonState[B] != nbsPressed && FButtonState[B] != nbsDisabled) {
    NewHot.Include(B);
    NewHotTab = -1;
  } else if (!(LeftDown && FPainter->PainterClass()->TabsActAsButtons)) {
    NewHotTab = GetTabAt(P.X, P.Y);
    if (NewHotTab >= 0 && !FVisibleTabs->GetTab(NewHotTab)->GetEnabled()) NewHotTab = -1;
  }
  // A button that loses the pointer goes back to normal only if it is still in the hot state; one
  // that was pressed or disabled meanwhile keeps that state.
  if (NewHot != FHotButtons) {
    for (TcxPCNavigatorButton X : {nbTopLeft, nbBottomRight, nbGoDialog, nbClose}) {
      if (FHotButtons.Contains(X) && !NewHot.Contains(X) && FButtonState[X] == nbsHot) {
        FButtonState[X] = nbsNormal;
        FPainter->RepaintNavigatorButton(X, nbsHot);
      }
      if (NewHot.Contains(X) && !FHotButtons.Contains(X)) {
        const int Old = FButtonState[X];
        FButtonState[X] = nbsHot;
        FPainter->RepaintNavigatorButton(X, Old);
      }
    }
    FHotButtons = NewHot;
  }
  FTabs->SetHotTab(NewHotTab);
}

// Without Ctrl a click simply makes the tab current, which clears any selection. With multiple
// selection active, a Ctrl+click toggles the tab, and on the current tab it removes the current
// one altogether.
void TcxCustomTabControl::TabClick(int V, TShiftState Shift) {
  TcxTab* T = FVisibleTabs->GetTab(V);
  if (FMultiSelect && FPainter->PainterClass()->AllowsMultiSelect && Shift.Contains(ssCtrl)) {
    if (V == FCurrentVisibleIndex)
      SetTabIndex(-1);
    else
      T->SetSelected(!T->GetSelected());
    return;
  }
  if (FPainter->PainterClass()->AllowsMultiSelect && Shift.Contains(ssCtrl) && FCurrentVisibleIndex >= 0 &&
      V != FCurrentVisibleIndex) {
    // The first Ctrl+click: the current tab counts as selected.
    FVisibleTabs->GetTab(FCurrentVisibleIndex)->SetSelected(true);
    // Selecting the second tab is what turns FMultiSelect on, because SetSelected then finds the
    // current tab already selected. The order of these two calls therefore matters.
    T->SetSelected(true);
    return;
  }
  SetTabIndex(T->Index());
}

// In design mode any mouse button can choose a tab, even a disabled one; at run time only the left
// button counts. Navigator buttons are tested before tabs.
void TcxCustomTabControl::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseDown(Button, Shift, X, Y);
  const bool Designing = ComponentState().Contains(csDesigning);
  if ((!Designing && Button != mbLeft) || FHideTabs || !FPainter) return;
  UpdateHotTrack(Shift);
  TcxPCNavigatorButton B;
  if (FPainter->GetNavigatorButtonAt(X, Y, B) && FShownButtons.Contains(B)) {
    if (FButtonState[B] == nbsPressed || FButtonState[B] == nbsDisabled) return;
    const int Old = FButtonState[B];
    FButtonState[B] = nbsPressed;
    FPressedButtons = {B};
    FPainter->RepaintNavigatorButton(B, Old);
    if (B == nbTopLeft || B == nbBottomRight) {
      ScrollTabs(B);
      // The first scroll step happens at once. If it reached the end, the layout has disabled the
      // button and no repeat is started.
      if (FButtonState[B] == nbsPressed) {
        if (!FTimer) {
          FTimer = std::make_unique<TcxTimer>(nullptr);
          FTimer->SetOnTimer(TNotifyEvent(this, &TcxCustomTabControl::TimerTick));
        }
        // Switching the timer off and on starts a full 300 ms wait, even if it was still running
        // from an earlier press.
        FTimer->SetEnabled(false);
        FTimer->SetInterval(300);
        FTimer->SetEnabled(true);
      }
    }
    return;
  }
  const int V = GetTabAt(X, Y);
  if (V < 0) return;
  TcxTab* T = FVisibleTabs->GetTab(V);
  if (!T->RealEnabled() && !Designing) return;
  // Such tabs are only marked as pressed here. The click follows in MouseUp if the pointer is
  // still over the same tab.
  if (FPainter->PainterClass()->TabsActAsButtons && !Designing) {
    FPressedTab = V;
    FTabs->TabChanged(V, tckPressed);
    return;
  }
  TabClick(V, Shift);
}

// Continues the scrolling while an arrow button is held. It stops as soon as no arrow is pressed,
// or when the step just made has disabled the button.
void TcxCustomTabControl::TimerTick(TObject*) {
  TcxPCNavigatorButton B = nbTopLeft;
  bool Any = false;
  for (TcxPCNavigatorButton X : {nbTopLeft, nbBottomRight})
    if (FPressedButtons.Contains(X) && FButtonState[X] == nbsPressed) {
      B = X;
      Any = true;
    }
  if (!Any) {
    FTimer->SetEnabled(false);
    return;
  }
  // After the longer first wait the repeat runs at 150 ms.
  if (FTimer->GetInterval() != 150) FTimer->SetInterval(150);
  ScrollTabs(B);
  if (FButtonState[B] != nbsPressed) FTimer->SetEnabled(false);
}

// Leaving a pressed button or tab cancels the press for good: coming back with the mouse button
// still down does not press it again.
void TcxCustomTabControl::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseMove(Shift, X, Y);
  if (FHideTabs || FGoDialogShown || !FPainter) return;
  for (TcxPCNavigatorButton B : {nbTopLeft, nbBottomRight, nbGoDialog, nbClose}) {
    if (!FPressedButtons.Contains(B)) continue;
    TcxPCNavigatorButton At;
    if (!(FPainter->GetNavigatorButtonAt(X, Y, At) && At == B)) {
      if (FTimer) FTimer->SetEnabled(false);
      FPressedButtons.Exclude(B);
      if (FButtonState[B] == nbsPressed) {
        FButtonState[B] = nbsNormal;
        FPainter->RepaintNavigatorButton(B, nbsPressed);
      }
    }
  }
  if (FPressedTab >= 0 && FPressedTab != GetTabAt(X, Y)) {
    const int Old = FPressedTab;
    FPressedTab = -1;
    FTabs->TabChanged(Old, tckPressed);
  }
  UpdateHotTrack(Shift);
}

void TcxCustomTabControl::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseUp(Button, Shift, X, Y);
  if (Button != mbLeft || FHideTabs || FGoDialogShown || !FPainter) return;
  const bool Designing = ComponentState().Contains(csDesigning);
  TcxPCNavigatorButton B;
  if (FPainter->GetNavigatorButtonAt(X, Y, B) && FShownButtons.Contains(B)) {
    if (FTimer) FTimer->SetEnabled(false);
    if (FButtonState[B] == nbsDisabled) return;
    const bool WasPressed = FPressedButtons.Contains(B);
    FPressedButtons = {};
    if (!Designing && B == nbGoDialog && WasPressed) {
      // The flag is set before the popup opens, so mouse messages that arrive meanwhile do not
      // disturb the hot tracking. The button keeps its pressed look until GoDialogItemClicked
      // releases it.
      FGoDialogShown = true;
      if (!FGoDialog) FGoDialog = std::make_unique<TcxPCGoDialog>(nullptr, this);
      FGoDialog->Popup(FOptions.Contains(pcoSort));
      return;
    }
    const int Old = FButtonState[B];
    FButtonState[B] = nbsNormal;
    FPainter->RepaintNavigatorButton(B, Old);
    // Closing needs the press and the release on the same button, and the OnCanClose handler must
    // agree.
    if (B == nbClose && WasPressed && CanCloseActive()) CloseActive();
    UpdateNavigatorButtons();
  } else if (FPainter->PainterClass()->TabsActAsButtons && !Designing) {
    // The click counts only on the tab where the press began. The press is cleared before
    // TabClick, so handlers called from there find the tab released.
    const int V = GetTabAt(X, Y);
    if (V >= 0 && V == FPressedTab) {
      FPressedTab = -1;
      FTabs->TabChanged(V, tckPressed);
      TabClick(V, Shift);
    }
  }
  UpdateHotTrack(Shift);
}

// Returns true when the key belongs to the tabs, even if there is no further tab to go to, so that
// the key is not passed on. Alt without Ctrl is left to others. The movement is counted in visible
// positions.
bool TcxCustomTabControl::HandleKey(Word& Key, TShiftState Shift) {
  const int N = FVisibleTabs->Count();
  if (FHideTabs || N == 0) return false;
  const bool Alt = Shift.Contains(ssAlt);
  if (Alt && !Shift.Contains(ssCtrl)) return false;
  const bool Ctrl = Shift.Contains(ssCtrl);
  // In a reversed row the arrows, Home and End are turned round, so that they follow the direction
  // seen on the screen and not the order of the tabs.
  const int Fwd = IsReversedRow() ? -1 : 1;
  int Step = 0;
  bool Wrap = false, FromEnd = false;
  switch (Key) {
    case VK_TAB:
      if (!Ctrl) return false;
      Step = Shift.Contains(ssShift) ? -1 : 1;
      Wrap = true;
      break;
    case VK_LEFT:
    case VK_UP: Step = -Fwd; break;
    case VK_RIGHT:
    case VK_DOWN: Step = Fwd; break;
    case VK_HOME:
      Step = Fwd;
      FromEnd = true;
      break;
    case VK_END:
      Step = -Fwd;
      FromEnd = true;
      break;
    case VK_RETURN:
    case VK_SPACE:
      if (FFocusedTab < 0) return false;
      SetTabIndex(FVisibleTabs->GetTab(FFocusedTab)->Index());
      return true;
    default: return false;
  }
  int Start;
  if (FromEnd)
    Start = Step > 0 ? 0 : N - 1;
  else if (FFocusedTab >= 0)
    Start = FFocusedTab + Step;
  else if (FCurrentVisibleIndex >= 0)
    Start = FCurrentVisibleIndex + Step;
  else
    Start = Step > 0 ? 0 : N - 1;
  // Ctrl+Tab goes round in a circle, while the arrow keys stop at the ends. With four tabs and the
  // last one current, Ctrl+Tab gives 4, which becomes 0.
  if (Start < 0 || Start >= N) {
    if (!Wrap) return true;
    Start = Start < 0 ? N - 1 : 0;
  }
  int V = Start;
  // Disabled tabs are skipped. The counter ends the search after one round, even if no tab is
  // enabled.
  for (int K = 0; K < N; ++K) {
    if (FVisibleTabs->GetTab(V)->RealEnabled()) {
      // When tabs act as buttons, the arrow keys only move the focus mark and Enter or Space makes
      // that tab current. Ctrl+Tab changes the current tab directly in either case.
      if (FPainter->PainterClass()->TabsActAsButtons && Key != VK_TAB)
        FTabs->SetFocusedTab(V);
      else if (V != FCurrentVisibleIndex)
        SetTabIndex(FVisibleTabs->GetTab(V)->Index());
      return true;
    }
    V += Step;
    if (V < 0 || V >= N) {
      if (!Wrap) return true;
      V = V < 0 ? N - 1 : 0;
    }
  }
  return true;
}

void TcxCustomTabControl::KeyDown(Word& Key, TShiftState Shift) {
  inherited::KeyDown(Key, Shift);
  // Setting the key to 0 marks it as used, so nothing further is done with it.
  if (Key != 0 && HandleKey(Key, Shift)) Key = 0;
}

void TcxCustomTabControl::FocusModified() {
  inherited::FocusModified();
  if (!IsDestroying() && FCurrentVisibleIndex >= 0 && FVisibleTabs->GetTab(FCurrentVisibleIndex)->IsShown())
    FTabs->TabChanged(FCurrentVisibleIndex, tckFocus);
}

// The pointer leaving for the open dialog must not clear the marks, so tracking is skipped while
// it is shown.
void TcxCustomTabControl::NotifyMouseLeave(TControl* AControl) {
  inherited::NotifyMouseLeave(AControl);
  if (!FGoDialogShown) UpdateHotTrack(KeyboardShift());
}

bool TcxCustomTabControl::CanFocus() const { return FFocusable && inherited::CanFocus(); }

void TcxCustomTabControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_MOUSEWHEEL:
      // Over the row of a single-line control the wheel scrolls the tabs,
      // one step a notch; elsewhere it is left to the default handling.
      if (!FMultiLine && FFirstShown >= 0 && HandleAllocated()) {
        // Wheel messages carry screen coordinates, unlike other mouse messages, and these can be
        // negative with several monitors; the macros keep the sign.
        const TPoint P = ScreenToClient(TPoint{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)});
        const TRect T = FTabs->GetVisibleTab(FFirstShown)->Bounds();
        const bool Horizontal = FTabPosition == tpTop || FTabPosition == tpBottom;
        // Only the direction across the row is compared, so the wheel also works over the empty
        // part beside the last tab.
        const bool OverRow = Horizontal ? P.Y >= T.Top && P.Y < T.Bottom : P.X >= T.Left && P.X < T.Right;
        if (OverRow) {
          ScrollTabs(short(HIWORD(Message.WParam)) < 0 ? nbBottomRight : nbTopLeft);
          Message.Result = 1;
          return;
        }
      }
      break;
    case WM_GETDLGCODE:
      // The default answer is obtained first and the arrow keys are added to it. Without this flag
      // a dialog would use them to move between its controls.
      inherited::Dispatch(Message);
      Message.Result |= DLGC_WANTARROWS;
      return;
    case CM_DIALOGCHAR:
      if (SelectTabByAccelerator(char(Message.WParam))) {
        Message.Result = 1;
        return;
      }
      break;
    case CM_DIALOGKEY:
      // Dialog keys are offered to many controls, so the page keys are taken only if the focus is
      // in this control or in one of its children.
      if (HandleAllocated() && (Focused() || IsChild(FHandle, GetFocus()))) {
        Word Key = Word(Message.WParam);
        if (HandleKey(Key, KeyboardShift())) {
          Message.Result = 1;
          return;
        }
      }
      break;
    case CM_ENABLEDCHANGED:
      inherited::Dispatch(Message);
      Invalidate();
      return;
    default: break;
  }
  inherited::Dispatch(Message);
}

// ===========================================================================
// TcxTabSheet

TcxTabSheet::TcxTabSheet(TComponent* AOwner) : TCustomControl(AOwner) {
  // A new sheet is invisible and becomes visible only when the page control makes it the active
  // page; client alignment then gives it the whole display area.
  FControlStyle.Include(csAcceptsControls);
  FVisible = false;
  FTabStop = false;
  SetAlign(alClient);
}

TcxTabSheet::~TcxTabSheet() {
  // The page control may have noted this sheet for deletion after undocking, so the note is
  // cleared before the sheet disappears.
  if (FPageControl && FPageControl->FUndockSheet == this) FPageControl->FUndockSheet = nullptr;
  if (FPageControl) FPageControl->RemovePage(this);
}

void TcxTabSheet::Published(TPublished<TcxTabSheet>& P) {
  P.Property("Caption", &TcxTabSheet::GetCaption, &TcxTabSheet::SetCaption);
  SX_PUBLISH_COLOR(TcxTabSheet);
  P.Property("Enabled", &TcxTabSheet::GetEnabled, &TcxTabSheet::SetEnabled).Default(true);
  P.Property("Font", &TcxTabSheet::GetFont, &TcxTabSheet::SetFont).Stored(&TcxTabSheet::IsFontStored);
  P.Property("Highlighted", &TcxTabSheet::GetHighlighted, &TcxTabSheet::SetHighlighted).Default(false);
  P.Property("ImageIndex", &TcxTabSheet::GetImageIndex, &TcxTabSheet::SetImageIndex).Default(-1);
  P.Property("PageIndex", &TcxTabSheet::GetPageIndex, &TcxTabSheet::SetPageIndex).Stored(false);
  P.Property("ParentColor", &TcxTabSheet::GetParentColor, &TcxTabSheet::SetParentColor).Default(true);
  P.Property("ParentFont", &TcxTabSheet::GetParentFont, &TcxTabSheet::SetParentFont).Default(true);
  P.Property("TabVisible", &TcxTabSheet::GetTabVisible, &TcxTabSheet::SetTabVisible).Default(true);
  P.Property("OnHide", &TcxTabSheet::OnHide, &TcxTabSheet::OnHide);
  P.Property("OnShow", &TcxTabSheet::OnShow, &TcxTabSheet::OnShow);
}

// A parent that is not a page control is ignored without an error. The sheet leaves its old page
// control first and joins the new one only after the window's parent has changed. A null parent
// just takes it out.
void TcxTabSheet::SetParent(TWinControl* AParent) {
  auto* PC = dynamic_cast<TcxPageControl*>(AParent);
  if (AParent && !PC) return;  // only a page control can hold a sheet
  if (FPageControl && FPageControl != PC) FPageControl->RemovePage(this);
  inherited::SetParent(AParent);
  if (PC && FPageControl != PC) PC->InsertPage(this);
}

void TcxTabSheet::SetPageControl(TcxPageControl* Value) { SetParent(Value); }

Integer TcxTabSheet::GetPageIndex() const {
  if (!FPageControl) return -1;
  const auto& P = FPageControl->FPages;
  return Integer(std::find(P.begin(), P.end(), this) - P.begin());
}

// The sheet list and the tab collection are moved by the same step, since a page's index must
// equal that of its tab. An index outside the pages raises an exception before anything has moved.
void TcxTabSheet::SetPageIndex(Integer Value) {
  if (!FPageControl) return;
  auto& P = FPageControl->FPages;
  const int Count = int(P.size());
  if (Value > Count - 1) throw EListError(Format(sInvalidPageIndex, {Value, Count - 1}));
  if (Value < 0) throw EListError("List index out of bounds (" + IntToStr(Value) + ")");
  const Integer Old = GetPageIndex();
  if (Old == Value) return;
  P.erase(P.begin() + Old);
  P.insert(P.begin() + Value, this);
  FPageControl->Tabs()->Move(Old, Value);
  FTab = FPageControl->Tabs()->GetTab(Value);
  FPageControl->UpdateTab(this);
  FPageControl->LockChangeEvents();
  // The active page is the same, but its number may have changed. Resetting the index to -1 first
  // makes SetTabIndex do its work even if the number happens to be equal, and the lock keeps the
  // user's handlers out of it.
  FPageControl->SetTabIndexDirect(-1);
  FPageControl->SetTabIndex(FPageControl->FActivePage && FPageControl->FActivePage->FTabVisible
                                ? FPageControl->FActivePage->GetPageIndex()
                                : -1);
  FPageControl->UnlockChangeEvents();
}

void TcxTabSheet::SetTabVisible(bool Value) {
  if (FTabVisible == Value) return;
  FTabVisible = Value;
  if (FPageControl) FPageControl->UpdateTab(this);
}

void TcxTabSheet::SetHighlighted(bool Value) {
  if (FHighlighted == Value) return;
  FHighlighted = Value;
  if (FPageControl) FPageControl->UpdateTab(this);
}

void TcxTabSheet::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  FImageIndex = Value;
  if (FPageControl) FPageControl->UpdateTab(this);
}

void TcxTabSheet::Paint() {
  if (!FPageControl || !FPageControl->Painter()) return;
  TcxCanvas C(Canvas());
  if (FPageControl->Painter()->IsNativePainting()) {
    // The visual style's pane, as it lies under the whole page: the
    // control's frame rectangle, two pixels larger, in the sheet's place.
    TRect F = FPageControl->Painter()->GetFrameRect();
    // For example, a frame from 0, 20 to 200, 150 and a sheet placed at 4, 24 give -6, -6 to 198,
    // 128 in the sheet's coordinates.
    F = {F.Left - 2 - FLeft, F.Top - 2 - FTop, F.Right + 2 - FLeft, F.Bottom + 2 - FTop};
    DrawThemeBackground(GetThemeHandle(totTab), C.GetDC(), 9, 0, &F, nullptr);
    return;
  }
  // The sheet shows the page area's colour of its control.
  C.FillRect(TRect{0, 0, FWidth, FHeight}, FPageControl->Painter()->GetPageColor());
}

void TcxTabSheet::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_SHOWINGCHANGED:
      inherited::Dispatch(Message);
      // An exception raised in a handler is shown here and goes no further, so it cannot cut a
      // page switch short between hiding one sheet and activating the next.
      try {
        if (FShowing) {
          if (OnShow.Assigned()) OnShow(this);
        } else if (OnHide.Assigned()) {
          OnHide(this);
        }
      } catch (Exception& E) {
        if (Application) Application->ShowException(E);
      }
      return;
    case CM_TEXTCHANGED:
    case CM_ENABLEDCHANGED:
      // The default handling runs first, and the tab then receives the new caption or state.
      inherited::Dispatch(Message);
      if (FPageControl) FPageControl->UpdateTab(this);
      return;
    default: break;
  }
  inherited::Dispatch(Message);
}

// ===========================================================================
// TcxPageControl

TcxPageControl::TcxPageControl(TComponent* AOwner) : TcxCustomTabControl(AOwner) {}

// The sheets may live longer than this destructor. With their links cleared, their own destructors
// no longer try to leave a page control that is gone.
TcxPageControl::~TcxPageControl() {
  for (TcxTabSheet* S : FPages) {
    S->FPageControl = nullptr;
    S->FTab = nullptr;
  }
  FPages.clear();
}

void TcxPageControl::Published(TPublished<TcxPageControl>& P) {
  P.Property("ActivePage", &TcxPageControl::GetActivePage, &TcxPageControl::SetActivePage);
  P.Property("Align", &TcxPageControl::GetAlign, &TcxPageControl::SetAlign).Default(alNone);
  P.Property("Enabled", &TcxPageControl::GetEnabled, &TcxPageControl::SetEnabled).Default(true);
  P.Property("Focusable", &TcxPageControl::GetFocusable, &TcxPageControl::SetFocusable).Default(true);
  P.Property("HideTabs", &TcxPageControl::GetHideTabs, &TcxPageControl::SetHideTabs).Default(false);
  P.Property("HotTrack", &TcxPageControl::GetHotTrack, &TcxPageControl::SetHotTrack).Default(false);
  P.Property("LookAndFeel", &TcxPageControl::GetLookAndFeel, &TcxPageControl::SetLookAndFeel);
  P.Property("MultiLine", &TcxPageControl::GetMultiLine, &TcxPageControl::SetMultiLine).Default(false);
  P.Property("Rotate", &TcxPageControl::GetRotate, &TcxPageControl::SetRotate).Default(false);
  P.Property("ShowFrame", &TcxPageControl::GetShowFrame, &TcxPageControl::SetShowFrame).Default(false);
  P.Property("Style", &TcxPageControl::GetStyle, &TcxPageControl::SetStyle).Default(0);
  P.Property("TabHeight", &TcxPageControl::GetTabHeight, &TcxPageControl::SetTabHeight).Default(SmallInt(0));
  P.Property("TabOrder", &TcxPageControl::GetTabOrder, &TcxPageControl::SetTabOrder).Default(-1);
  P.Property("TabPosition", &TcxPageControl::GetTabPosition, &TcxPageControl::SetTabPosition).Default(tpTop);
  P.Property("TabWidth", &TcxPageControl::GetTabWidth, &TcxPageControl::SetTabWidth).Default(SmallInt(0));
  P.Property("Visible", &TcxPageControl::GetVisible, &TcxPageControl::SetVisible).Default(true);
  P.Property("OnChange", &TcxPageControl::OnChange, &TcxPageControl::OnChange);
  P.Property("OnPageChanging", &TcxPageControl::OnPageChanging, &TcxPageControl::OnPageChanging);
  P.Property("DockSite", &TcxPageControl::GetDockSite, &TcxPageControl::SetDockSite).Default(false);
  P.Property("DragCursor", &TcxPageControl::GetDragCursor, &TcxPageControl::SetDragCursor).Default(crDrag);
  P.Property("DragKind", &TcxPageControl::GetDragKind, &TcxPageControl::SetDragKind).Default(dkDrag);
  P.Property("DragMode", &TcxPageControl::GetDragMode, &TcxPageControl::SetDragMode).Default(dmManual);
  SX_PUBLISH_DOCK_EVENTS(TcxPageControl);
  P.Property("OnDragDrop", &TcxPageControl::OnDragDrop, &TcxPageControl::OnDragDrop);
  P.Property("OnDragOver", &TcxPageControl::OnDragOver, &TcxPageControl::OnDragOver);
  P.Property("OnEndDrag", &TcxPageControl::OnEndDrag, &TcxPageControl::OnEndDrag);
  P.Property("OnStartDrag", &TcxPageControl::OnStartDrag, &TcxPageControl::OnStartDrag);
}

TcxTabSheet* TcxPageControl::Pages(int Index) const {
  if (Index < 0 || Index >= PageCount()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
  return FPages[size_t(Index)];
}

TWinControl* TcxPageControl::GetPage(int Index) const { return Pages(Index); }

// A number outside the pages means no active page and does not raise an exception, unlike Pages.
void TcxPageControl::SetActivePageNo(int Index) {
  SetActivePage(Index >= 0 && Index < PageCount() ? FPages[size_t(Index)] : nullptr);
}

TcxTabSheet* TcxPageControl::GetNextPage(TcxTabSheet* Sheet, bool Forward, bool OnlyVisible) const {
  if (FPages.empty()) return nullptr;
  const int Count = PageCount();
  auto It = std::find(FPages.begin(), FPages.end(), Sheet);
  // A sheet that is not in the list, including null, gets a start that makes the first step reach
  // page 0 going forward, or the last page going back. The search goes all the way round and tests
  // the start last, so the result can be the given sheet itself.
  const int Start = It == FPages.end() ? (Forward ? Count - 1 : 0) : int(It - FPages.begin());
  int I = Start;
  do {
    I = Forward ? (I + 1) % Count : (I + Count - 1) % Count;
    TcxTabSheet* S = FPages[size_t(I)];
    if (!OnlyVisible || (S->FTabVisible && S->GetEnabled())) return S;
  } while (I != Start);
  return nullptr;
}

void TcxPageControl::MoveToNextPage(bool Forward, bool OnlyVisible) {
  TcxTabSheet* S = GetNextPage(FActivePage, Forward, OnlyVisible);
  if (S && S != FActivePage) SetActivePage(S);
}

// The sheet is entered in the list before its tab is added, so the counts agree when the tab's
// insertion causes a layout. The lock keeps that first tab from raising change events. The first
// page with a visible tab becomes active if none is.
void TcxPageControl::InsertPage(TcxTabSheet* Sheet) {
  FInserting = true;
  FPages.push_back(Sheet);
  Sheet->FPageControl = this;
  LockChangeEvents();
  try {
    Tabs()->Add(Sheet->GetCaption());
  } catch (...) {
    UnlockChangeEvents();
    FInserting = false;
    throw;
  }
  UnlockChangeEvents();
  FInserting = false;
  Sheet->FTab = Tabs()->GetTab(Tabs()->GetCount() - 1);
  UpdateTab(Sheet);
  if (!IsLoading() && !FActivePage && Sheet->FTabVisible) SetActivePage(Sheet);
}

void TcxPageControl::RemovePage(TcxTabSheet* Sheet) {
  auto It = std::find(FPages.begin(), FPages.end(), Sheet);
  if (It == FPages.end()) return;
  // The successor must be found while the sheet is still in the list, because the search starts
  // from its place. Design mode also accepts hidden and disabled pages.
  TcxTabSheet* Next = GetNextPage(Sheet, true, !ComponentState().Contains(csDesigning));
  const int Index = int(It - FPages.begin());
  FPages.erase(It);
  std::erase_if(FDockSheets, [Sheet](const auto& D) { return D.second == Sheet; });
  Sheet->FTab = nullptr;
  LockChangeEvents();
  Tabs()->Delete(Index);
  UnlockChangeEvents();
  // The remaining pages have moved up, so the old number may now mean another tab. It is reset
  // here and set again from the active page below.
  SetTabIndexDirect(-1);
  if (Next == Sheet) Next = nullptr;
  if (FActivePage == Sheet) {
    // Cleared before the successor is activated, so the switch does not try to hide the departing
    // sheet or move the focus out of it.
    FActivePage = nullptr;
    if (!IsDestroying()) SetActivePage(Next);
  } else if (FActivePage) {
    LockChangeEvents();
    SetTabIndex(FActivePage->FTabVisible ? FActivePage->GetPageIndex() : -1);
    UnlockChangeEvents();
  }
  Sheet->FPageControl = nullptr;
}

// Passes the sheet's whole state to its tab; setters whose value is unchanged do nothing. Hiding
// the active page's tab leaves the page active, and the tab index then becomes -1.
void TcxPageControl::UpdateTab(TcxTabSheet* Sheet) {
  if (IsLoading() || !Sheet->FTab) return;
  TcxTab* T = Sheet->FTab;
  T->SetCaption(Sheet->GetCaption());
  T->SetEnabled(Sheet->GetEnabled());
  T->SetImageIndex(Sheet->FImageIndex);
  T->SetHighlighted(Sheet->FHighlighted);
  T->SetVisible(Sheet->FTabVisible);
  if (Sheet == FActivePage) {
    LockChangeEvents();
    SetTabIndex(T->GetVisible() ? T->Index() : -1);
    UnlockChangeEvents();
  }
}

// The page is switched first and the tab follows only if the switch took place, since a handler or
// the focus change can refuse it. A sheet that belongs to another page control is ignored.
void TcxPageControl::SetActivePage(TcxTabSheet* Value) {
  if (Value && Value->FPageControl != this) return;
  ChangeActivePage(Value);
  if (FActivePage == Value) {
    LockChangeEvents();
    SetTabIndex(Value && Value->FTabVisible ? Value->GetPageIndex() : -1);
    UnlockChangeEvents();
  }
}

// The switch has three stages: the focus is moved out of the old page, the sheets change places,
// and the focus goes to the new page or, if that cannot take it, to the control.
void TcxPageControl::ChangeActivePage(TcxTabSheet* Value) {
  if (FActivePage == Value || !PageChanging(Value)) return;
  TCustomForm* Form = GetParentForm(this);
  if (Form && FActivePage && FActivePage->ContainsControl(Form->GetActiveControl())) {
    Form->SetActiveControl(FActivePage);
    // If the focus did not move, the control that has it refused to let go. The tab index is put
    // back and the old page stays.
    if (Form->GetActiveControl() != FActivePage) {
      LockChangeEvents();
      SetTabIndex(FActivePage->GetPageIndex());
      UnlockChangeEvents();
      return;
    }
  }
  TWinControl* Focus = nullptr;
  if (Value && Form && FActivePage && Form->GetActiveControl() == FActivePage) {
    Focus = Value->GetEnabled() && GetVisible() && GetEnabled() ? static_cast<TWinControl*>(Value) : this;
  }
  // The new sheet is made visible before the focus is given to it, because a hidden window cannot
  // receive the focus.
  if (FActivePage) FActivePage->SetVisible(false);
  if (Value) {
    Value->BringToFront();
    Value->SetVisible(true);
  }
  if (Focus && Form) Form->SetActiveControl(Focus);
  FActivePage = Value;
  ActivePageChanged();
}

bool TcxPageControl::PageChanging(TcxTabSheet* NewPage) {
  bool Allow = true;
  if (!ChangeEventsLocked() && OnPageChanging.Assigned()) OnPageChanging(this, NewPage, Allow);
  return Allow;
}

void TcxPageControl::ActivePageChanged() {
  if (!ChangeEventsLocked() && OnChange.Assigned()) OnChange(this);
}

// The general OnChanging question comes first, then the page question. The second is skipped when
// no page or the same page would become current.
bool TcxPageControl::CanChange(int NewIndex) {
  if (!inherited::CanChange(NewIndex)) return false;
  if (NewIndex == GetTabIndex() || NewIndex < 0 || NewIndex >= PageCount()) return true;
  return PageChanging(FPages[size_t(NewIndex)]);
}

void TcxPageControl::SyncActivePage() {
  const int I = GetTabIndex();
  TcxTabSheet* S = I >= 0 && I < PageCount() ? FPages[size_t(I)] : nullptr;
  if (S == FActivePage) return;
  // The page changing question was asked for the tab already.
  auto Saved = OnPageChanging;
  OnPageChanging = {};
  ChangeActivePage(S);
  OnPageChanging = Saved;
}

void TcxPageControl::Change() {
  // A locked change comes from the active page itself (a page whose tab is
  // hidden stays active without a current tab); only the user's choice of
  // a tab moves the page.
  if (ChangeEventsLocked()) return;
  // While the sheets are switched the events are locked, so ActivePageChanged stays silent.
  // OnChange is then raised once by the inherited method after the lock is released.
  LockChangeEvents();
  try {
    SyncActivePage();
  } catch (...) {
    UnlockChangeEvents();
    throw;
  }
  UnlockChangeEvents();
  inherited::Change();
}

// The sheet's destructor removes the page and its tab and activates the next one. Without an
// active page nothing happens.
void TcxPageControl::CloseActive() { delete FActivePage; }

// The sheet paints itself with the painter's page colour or native pane, so it has to be drawn
// again whenever the layout or style changes.
void TcxPageControl::RequestLayout() {
  inherited::RequestLayout();
  if (FActivePage) FActivePage->Invalidate();
}

void TcxPageControl::ImagesChanged() {
  if (!FInserting)
    for (TcxTabSheet* S : FPages)
      if (S->FTab) S->FTab->SetImageIndex(S->FImageIndex);
  inherited::ImagesChanged();
}

// UpdateTab does nothing during loading, so the tabs get the state of their sheets now. At run
// time a disabled page does not stay active. The last loop makes the active sheet the only visible
// one, whatever the stream said.
void TcxPageControl::Loaded() {
  inherited::Loaded();
  for (TcxTabSheet* S : FPages) UpdateTab(S);
  if (FActivePage && !FActivePage->GetEnabled() && !ComponentState().Contains(csDesigning)) SetActivePage(nullptr);
  if (!FActivePage) {
    LockChangeEvents();
    SetTabIndex(-1);
    UnlockChangeEvents();
  }
  for (TcxTabSheet* S : FPages) S->SetVisible(S == FActivePage);
}

void TcxPageControl::ShowControl(TControl* AControl) {
  if (auto* S = dynamic_cast<TcxTabSheet*>(AControl); S && S->FPageControl == this) SetActivePage(S);
}

// A click may take the focus only on the tab that belongs to the active page; the other tabs and
// the empty area leave the focus where it is.
bool TcxPageControl::MayFocusOnClickAt(int X, int Y) const {
  if (!inherited::MayFocusOnClickAt(X, Y)) return false;
  const int V = GetTabAt(X, Y);
  return V >= 0 && FActivePage && FActivePage->FTab && VisibleTabs()->GetTab(V) == FActivePage->FTab;
}

// --- docking ----------------------------------------------------------------

TcxTabSheet* TcxPageControl::SheetOfDockClient(const TControl* Client) const {
  // Null means that the control is not docked here, and the other docking methods use that as
  // their test.
  for (const auto& D : FDockSheets)
    if (D.first == Client) return D.second;
  return nullptr;
}

// A client already docked here starts out as refused, before the inherited method and its handlers
// have their say.
void TcxPageControl::GetSiteInfo(TControl* Client, TRect& InfluenceRect, TPoint MousePos, bool& CanDock) {
  CanDock = SheetOfDockClient(Client) == nullptr;
  inherited::GetSiteInfo(Client, InfluenceRect, MousePos, CanDock);
}

void TcxPageControl::DockOver(TDragDockObject* Source, Integer X, Integer Y, TDragState State, bool& Accept) {
  // The docking frame covers the whole control and is given in screen coordinates, hence the
  // conversion through the parent.
  const TPoint O = GetParent() ? GetParent()->ClientToScreen({FLeft, FTop}) : TPoint{FLeft, FTop};
  Source->DockRect = Bounds(O.X, O.Y, FWidth, FHeight);
  if (OnDockOver.Assigned()) OnDockOver(this, Source, X, Y, State, Accept);
}

void TcxPageControl::DockDrop(TDragDockObject* Source, Integer X, Integer Y) {
  DockClientToNewSheet(Source);
  if (OnDockDrop.Assigned()) OnDockDrop(this, Source, X, Y);
}

// Docks a client by giving it a sheet of its own. A client that is already here gets no second
// one; its sheet just moves to the end.
int TcxPageControl::DockClientToNewSheet(TDragDockObject* DockObject) {
  TControl* Client = DockObject->Control();
  if (TcxTabSheet* Sheet = SheetOfDockClient(Client)) {
    Sheet->SetPageIndex(PageCount() - 1);
    return 0;
  }
  FNewDockSheet = new TcxTabSheet(this);
  try {
    if (auto* F = dynamic_cast<TCustomForm*>(Client)) FNewDockSheet->SetCaption(F->GetCaption());
    FNewDockSheet->SetPageControl(this);
    // While FNewDockSheet is set, Dispatch lets the docking message through to the inherited
    // handling and DoAddDockClient puts the client into that sheet. This is why the field is set
    // before this call and cleared at the end.
    Client->Dock(this, Client->BoundsRect());
  } catch (...) {
    // If docking fails, the new sheet is removed again, and the cleared field lets the next dock
    // start afresh.
    delete FNewDockSheet;
    FNewDockSheet = nullptr;
    throw;
  }
  // A hidden client gets a hidden tab and does not become the active page; a later change of its
  // visibility arrives as a dock notification.
  FNewDockSheet->SetTabVisible(Client->GetVisible());
  if (Client->GetVisible()) SetActivePage(FNewDockSheet);
  Client->SetAlign(alClient);
  FNewDockSheet = nullptr;
  return 0;
}

void TcxPageControl::DoAddDockClient(TControl* Client, const TRect& ARect) {
  (void)ARect;
  if (!FNewDockSheet) return;
  FDockSheets.emplace_back(Client, FNewDockSheet);
  Client->SetParent(FNewDockSheet);
}

// The inherited method decides first; the sheet is noted and the alignment changed only if
// undocking may go ahead.
bool TcxPageControl::DoUnDock(TWinControl* NewTarget, TControl* Client) {
  return inherited::DoUnDock(NewTarget, Client) && PrepareUndock(NewTarget, Client);
}

bool TcxPageControl::PrepareUndock(TWinControl* NewTarget, TControl* Client) {
  (void)NewTarget;
  FUndockSheet = SheetOfDockClient(Client);
  // The client was aligned to fill its sheet; without the reset it would also fill whatever parent
  // it goes to next.
  Client->SetAlign(alNone);
  return true;
}

// Another page is activated before the emptied sheet is deleted. The field is cleared ahead of the
// deletion, and a null sheet is harmless there. While the control is being destroyed only the
// entry is removed.
void TcxPageControl::DoRemoveDockClient(TControl* Client) {
  std::erase_if(FDockSheets, [Client](const auto& D) { return D.first == Client; });
  if (IsDestroying()) return;
  MoveToNextPage(true, true);
  TcxTabSheet* Sheet = FUndockSheet;
  FUndockSheet = nullptr;
  delete Sheet;
}

void TcxPageControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DOCKCLIENT:
      // A dock that did not come through DockDrop (ManualDock) needs its
      // sheet too: without one the client would be left with no parent.
      if (!FNewDockSheet) {
        if (auto* Source = reinterpret_cast<TDragDockObject*>(Message.WParam)) DockClientToNewSheet(Source);
        Message.Result = 0;
        return;
      }
      break;
    case CM_UNDOCKCLIENT:
      inherited::Dispatch(Message);
      // The sheet is looked up after the inherited handling and kept for DoRemoveDockClient, which
      // deletes it.
      FUndockSheet = SheetOfDockClient(reinterpret_cast<TControl*>(Message.LParam));
      return;
    case CM_DOCKNOTIFICATION: {
      auto* Client = reinterpret_cast<TControl*>(Message.WParam);
      const auto* Rec = reinterpret_cast<const TDockNotifyRec*>(Message.LParam);
      TcxTabSheet* Sheet = SheetOfDockClient(Client);
      // Notifications about controls that are not docked here go to the default handling.
      if (!Sheet || !Rec) break;
      if (Rec->ClientMsg == WM_SETTEXT) {
        AnsiString Text = Rec->MsgLParam ? AnsiString(reinterpret_cast<const char*>(Rec->MsgLParam)) : AnsiString();
        // A tab shows one line, so the text is cut at the first line break: "Report", a line break
        // and "Draft" give the caption "Report".
        const size_t End = Text.find_first_of("\r\n");
        if (End != AnsiString::npos) Text.resize(End);
        Sheet->SetCaption(Text);
      } else if (Rec->ClientMsg == CM_VISIBLECHANGED) {
        Sheet->SetTabVisible(Rec->MsgWParam != 0);
      }
      return;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const bool Double = Message.Msg == WM_LBUTTONDBLCLK;
      const int X = GET_X_LPARAM(Message.LParam), Y = GET_Y_LPARAM(Message.LParam);
      // The inherited handling runs first, so the click has already chosen its tab before a drag
      // can begin.
      inherited::Dispatch(Message);
      if (!FDockSite) return;
      const int V = GetTabAt(X, Y);
      if (V < 0) return;
      TcxTab* Tab = VisibleTabs()->GetTab(V);
      for (TcxTabSheet* S : FPages)
        if (S->FTab == Tab && S->ControlCount() > 0 && SheetOfDockClient(S->Controls(0)) == S) {
          TControl* Client = S->Controls(0);
          // A double click makes the client float. A single press only prepares a drag, which
          // begins once the mouse has moved, so plain clicks on the tab still work.
          if (Double) Client->ManualDock(nullptr);
          else Client->BeginDrag(false);
          return;
        }
      return;
    }
    default: break;
  }
  inherited::Dispatch(Message);
}

void RegisterTabControlClasses() { RegisterClasses({TcxPageControl::StaticClass(), TcxTabSheet::StaticClass()}); }
