/*
 * Implements one toolbar's persistent state and the collection that holds a manager's toolbars.
 * Property setters store a value and then pass the change on: to the bar's window through a
 * deferred relayout, to the manager as a modification, or to listeners through the dxBarNotify
 * calls. While the manager is loading, the dock site, docking style and visibility are only
 * recorded, and ApplyPending replays them through the same setters once loading is over. The
 * window is not owned here but reached through the item links, so code that may run before the
 * links exist or after they are gone tests for them first. Font handling is delegated to an
 * own-font object that falls back on the manager's font.
 */
#include "bars/model/dxBar.h"

#include <algorithm>
#include "bars/model/dxBarCustomizingHooks.h"

#include "bars/items/dxBarItem.h"
#include "bars/items/dxBarItems.h"
#include "bars/model/dxBarItemLinks.h"
#include "bars/model/dxBarManager.h"
#include "bars/model/dxBarOwnFont.h"
#include "bars/model/dxBarUnitServices.h"
#include "bars/windows/dxBarWindows.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/DrawingTools.h"
#include "platform/rtl/CodePages.h"

// ---------------------------------------------------------------------------
// TdxBar

void TdxBar::Published(TPublished<TdxBar>& P) {
  // Bound straight to the field, so reading a stored form sets the value without the modification
  // mark and notification that SetAllowClose would cause. RotateWhenVertical below is bound the
  // same way and rebuilds no controls while being read.
  P.Property("AllowClose", &TdxBar::FAllowClose, &TdxBar::FAllowClose).Default(true);
  P.Property("AllowCustomizing", &TdxBar::FAllowCustomizing, &TdxBar::FAllowCustomizing).Default(true);
  P.Property("AllowQuickCustomizing", &TdxBar::FAllowQuickCustomizing, &TdxBar::FAllowQuickCustomizing)
      .Default(true);
  P.Property("AllowReset", &TdxBar::FAllowReset, &TdxBar::FAllowReset).Default(true);
  // Default only decides whether the value is written out; it does not initialise the field. The
  // two have to agree, or a value left out on saving would come back different.
  P.Property("AlphaBlendValue", &TdxBar::GetAlphaBlendValue, &TdxBar::SetAlphaBlendValue).Default(255);
  P.Property("BackgroundBitmap", &TdxBar::GetBackgroundBitmap, &TdxBar::SetBackgroundBitmap);
  P.Property("BorderStyle", &TdxBar::GetBorderStyle, &TdxBar::SetBorderStyle).Default(bbsSingle);
  P.Property("Caption", &TdxBar::GetCaption, &TdxBar::SetCaption);
  P.Property("Color", &TdxBar::GetColor, &TdxBar::SetColor).Default(clDefault);
  P.Property("DockControl", &TdxBar::GetDockControl, &TdxBar::SetDockControl);
  P.Property("DockedDockControl", &TdxBar::GetDockedDockControl, &TdxBar::SetDockedDockControl);
  P.Property("DockedDockingStyle", &TdxBar::GetDockedDockingStyle, &TdxBar::SetDockedDockingStyle)
      .Stored(&TdxBar::IsDockedDockingStyleStored);
  P.Property("DockedLeft", &TdxBar::GetDockedLeft, &TdxBar::SetDockedLeft).Default(0);
  P.Property("DockedTop", &TdxBar::GetDockedTop, &TdxBar::SetDockedTop).Default(0);
  P.Property("DockingStyle", &TdxBar::GetDockingStyle, &TdxBar::SetDockingStyle).Stored(&TdxBar::IsDockingStyleStored);
  P.Property("FloatLeft", &TdxBar::GetFloatLeft, &TdxBar::SetFloatLeft).Default(0);
  P.Property("FloatTop", &TdxBar::GetFloatTop, &TdxBar::SetFloatTop).Default(0);
  P.Property("FloatClientWidth", &TdxBar::GetFloatClientWidth, &TdxBar::SetFloatClientWidth).Default(0);
  P.Property("FloatClientHeight", &TdxBar::GetFloatClientHeight, &TdxBar::SetFloatClientHeight).Default(0);
  // Written only while the bar uses its own font; otherwise the font follows the manager's and
  // there is nothing of the bar's own to save.
  P.Property("Font", &TdxBar::GetFont, &TdxBar::SetFont).Stored(&TdxBar::GetUseOwnFont);
  P.Property("Hidden", &TdxBar::GetHidden, &TdxBar::SetHidden).Default(false);
  P.Property("IsMainMenu", &TdxBar::GetIsMainMenu, &TdxBar::SetIsMainMenu).Default(false);
  P.Property("ItemLinks", &TdxBar::GetItemLinksProp, &TdxBar::SetItemLinksProp);
  P.Property("MultiLine", &TdxBar::GetMultiLine, &TdxBar::SetMultiLine).Default(false);
  P.Property("Name", &TdxBar::GetName, &TdxBar::SetName);
  P.Property("NotDocking", &TdxBar::GetNotDocking, &TdxBar::SetNotDocking).Default(TdxBarDockingStyles{});
  P.Property("OneOnRow", &TdxBar::GetOneOnRow, &TdxBar::SetOneOnRow).Default(false);
  P.Property("RotateWhenVertical", &TdxBar::FRotateWhenVertical, &TdxBar::FRotateWhenVertical).Default(true);
  P.Property("Row", &TdxBar::GetRow, &TdxBar::SetRow).Default(0);
  P.Property("ShowMark", &TdxBar::GetShowMark, &TdxBar::SetShowMark).Default(true);
  P.Property("SizeGrip", &TdxBar::GetSizeGrip, &TdxBar::SetSizeGrip).Default(true);
  P.Property("UseOwnFont", &TdxBar::GetUseOwnFont, &TdxBar::SetUseOwnFont).Default(false);
  P.Property("UseRecentItems", &TdxBar::GetUseRecentItems, &TdxBar::SetUseRecentItems).Default(true);
  P.Property("UseRestSpace", &TdxBar::GetUseRestSpace, &TdxBar::SetUseRestSpace).Default(false);
  P.Property("Visible", &TdxBar::GetVisible, &TdxBar::SetVisible).Default(false);
  P.Property("WholeRow", &TdxBar::GetWholeRow, &TdxBar::SetWholeRow).Default(false);
}

// The font object gets functions rather than values, so it asks for the manager's current font and
// scaling each time, and a bar without a manager gives it null and false. OnBarAdd fires last,
// when font and links both exist, and not for bars created by loading.
TdxBar::TdxBar(TCollection* ACollection)
    : TCollectionItem(ACollection), FBackgroundBitmap(std::make_unique<TBitmap>()) {
  TdxBarManager* M = GetBarManager();
  FOwnFont = std::make_unique<TdxBarOwnFont>(
      [this]() -> TFont* {
        TdxBarManager* BM = GetBarManager();
        return BM ? BM->Font() : nullptr;
      },
      [this] {
        TdxBarManager* BM = GetBarManager();
        return BM && BM->GetScaled();
      },
      [this] { WindowFontChanged(); });
  FItemLinks = std::make_unique<TdxBarItemLinks>(M, this);
  if (M && !M->IsLoading()) {
    if (M->OnBarAdd) M->OnBarAdd(M, this);
    M->DesignerModified();
  }
}

// Listeners, OnBarDelete and the sub-items are told while the item links are still whole, so they
// can still look into the bar. When the manager itself is being destroyed none of this runs.
TdxBar::~TdxBar() {
  TdxBarManager* M = GetBarManager();
  if (M && !M->IsDestroying()) {
    M->DesignerModified();
    if (M->OnBarDelete) M->OnBarDelete(M, this);
    dxBarNotifyBarRemoved(this);
    // Sub-items torn off as this bar lose it.
    for (Integer I = 0; I < M->GetItemCount(); ++I)
      if (auto* S = dynamic_cast<TCustomdxBarSubItem*>(M->GetItem(I))) S->BarRemoved(this);
  }
  FVisible = false;
  // Done even while the manager is being destroyed, so that it never keeps a pointer to a freed
  // bar.
  if (M && M->FMainMenuBar == this) M->FMainMenuBar = nullptr;
  FItemLinks.reset();
}

// Null for a bar whose collection is not a TdxBars, which is why callers test the result.
TdxBarManager* TdxBar::GetBarManager() const {
  auto* Bars = dynamic_cast<TdxBars*>(Collection());
  return Bars ? Bars->BarManager() : nullptr;
}

// Needs the item links, so it must not be called before the constructor has made them or after the
// destructor has reset them. Relayout and WindowFontChanged test the links themselves instead.
TCustomdxBarControl* TdxBar::GetBarControl() const { return FItemLinks->BarControl(); }

bool TdxBar::ManagerLoading() const {
  TdxBarManager* M = GetBarManager();
  return M && M->IsLoading();
}

TdxBarItemLinks* TdxBar::GetItemLinksProp() const { return FItemLinks.get(); }
void TdxBar::SetItemLinksProp(TdxBarItemLinks* Value) { FItemLinks->Assign(Value); }

WideString TdxBar::GetWideCaption() const {
  // The wide characters count only while their ANSI form is still the caption; otherwise, or when
  // none are stored, the caption is read in the ANSI code page.
  if (!FWideCaption.empty() && WideToAnsi(FWideCaption) == FCaption) return FWideCaption;
  return AnsiToWide(FCaption);
}

void TdxBar::SetCaption(const AnsiString& Value) {
  // Setting the ANSI text the bar already has keeps its wide characters, so StoreCaption sees no
  // change. Without this, reading Caption and writing it back would turn characters outside the
  // code page into '?'.
  StoreCaption(Value, Value == FCaption ? GetWideCaption() : AnsiToWide(Value));
}

void TdxBar::SetWideCaption(const WideString& Value) { StoreCaption(WideToAnsi(Value), Value); }

void TdxBar::StoreCaption(const AnsiString& Value, const WideString& Chars) {
  if (FCaption == Value && GetWideCaption() == Chars) return;
  TdxBarManager* M = GetBarManager();
  if (M && M->FindBarByWideCaption(Chars)) return;  // captions are unique among the bars
  FCaption = Value;
  // The wide form is kept only when the ANSI text cannot reproduce it; empty means that FCaption
  // says it all.
  FWideCaption = Chars == AnsiToWide(Value) ? WideString() : Chars;
  if (auto* W = dynamic_cast<TdxBarControl*>(GetBarControl())) W->CaptionChanged();
  // An unnamed bar takes its name from its first caption set outside loading, and later captions
  // leave the name alone.
  if (FName.empty() && M && !M->IsLoading()) {
    AnsiString Candidate = Value;
    // Numbers are tried until the name is free or belongs to this bar: with "Tools" and "Tools1"
    // taken by others, the bar becomes "Tools2". An empty caption ends the loop at once and leaves
    // the name empty.
    for (int N = 1; !Candidate.empty() && M->FindBarByName(Candidate) && M->FindBarByName(Candidate) != this; ++N)
      Candidate = Value + std::to_string(N);
    FName = Candidate;
  }
  if (M) M->DesignerModified();
  dxBarNotifyBarChanged(this);
}

void TdxBar::SetName(const AnsiString& Value) {
  if (FName == Value) return;
  FName = Value;
  if (TdxBarManager* M = GetBarManager()) M->DesignerModified();
}

// Showing is refused once the manager is being destroyed, while hiding still goes through. The
// window is updated before OnBarVisibleChange and the listeners are called.
void TdxBar::SetVisible(bool Value) {
  TdxBarManager* M = GetBarManager();
  if (Value && M && M->IsDestroying()) return;
  // An equal value is still taken while loading, because it may have to replace a different one
  // recorded earlier.
  if (FVisible == Value && !(M && M->IsLoading())) return;
  FAutoHidden = false;
  if (M && M->IsLoading()) {
    // FVisible stays as it was; ApplyPending calls this setter again with the recorded value.
    FPendingVisible = Value;
    FHasPendingVisible = true;
    return;
  }
  FVisible = Value;
  dxBarUpdateBarWindow(this);
  if (M && !M->IsDestroying() && M->OnBarVisibleChange) M->OnBarVisibleChange(M, this);
  if (M && !M->IsDestroying()) dxBarNotifyBarChanged(this);
}

void TdxBar::SetAllowClose(bool Value) {
  if (FAllowClose == Value) return;
  FAllowClose = Value;
  if (TdxBarManager* M = GetBarManager()) M->DesignerModified();
  dxBarNotifyBarChanged(this);
}

void TdxBar::SetRotateWhenVertical(bool Value) {
  if (FRotateWhenVertical == Value) return;
  FRotateWhenVertical = Value;
  if (TdxBarManager* M = GetBarManager(); M && !M->IsLoading())
    if (TCustomdxBarControl* W = GetBarControl(); W && IsLiveBarControl(W)) {
      // The controls change kind and size with the turn.
      W->DestroyControlsNow();
      W->Recalculate();
    }
}

void TdxBar::SetHidden(bool Value) {
  if (FHidden == Value) return;
  FHidden = Value;
  if (TdxBarManager* M = GetBarManager()) M->DesignerModified();
}

void TdxBar::SetIsMainMenu(bool Value) {
  if (FIsMainMenu == Value) return;
  TdxBarManager* M = GetBarManager();
  // Held until the method returns, so handing over the main menu and the layout changes that
  // follow fall under one update lock.
  std::unique_ptr<TdxBarLockUpdateGuard> Lock;
  if (M) Lock = std::make_unique<TdxBarLockUpdateGuard>(M);
  // A manager has one main menu at a time. The former one is demoted through this same setter,
  // which also clears FMainMenuBar and takes away its whole row and multiple lines.
  if (Value && M && M->FMainMenuBar && M->FMainMenuBar != this) M->FMainMenuBar->SetIsMainMenu(false);
  // Must be set before SetMultiLine(false) below, which refuses to act while the bar is still the
  // main menu.
  FIsMainMenu = Value;
  // Giving up the role clears the manager's pointer only if it names this bar; another bar's claim
  // is left alone.
  if (M) M->FMainMenuBar = Value ? this : (M->FMainMenuBar == this ? nullptr : M->FMainMenuBar);
  if (Value) {
    SetWholeRow(true);
    SetMultiLine(true);
  } else {
    SetMultiLine(false);
    SetWholeRow(false);
  }
  dxBarNotifyBarChanged(this);
}

void TdxBar::SetMultiLine(bool Value) {
  // A main menu cannot be made single-line; it has to give up that role first.
  if (FMultiLine == Value || (!Value && FIsMainMenu)) return;
  FMultiLine = Value;
  Relayout();
}

void TdxBar::SetWholeRow(bool Value) {
  if (FWholeRow == Value) return;
  FWholeRow = Value;
  Relayout();
}

void TdxBar::SetBorderStyle(TdxBarBorderStyle Value) {
  // Values outside the enumeration's range, as a cast or a stored form could bring, are ignored.
  if (Value < bbsNone || Value > bbsSingle || FBorderStyle == Value) return;
  FBorderStyle = Value;
  Relayout();
}

void TdxBar::SetShowMark(bool Value) {
  if (FShowMark == Value) return;
  FShowMark = Value;
  Relayout();
}

void TdxBar::SetSizeGrip(bool Value) {
  if (FSizeGrip == Value) return;
  FSizeGrip = Value;
  // The flag changes nothing visible unless the bar is in a place that can show a grip, so other
  // bars are spared the layout.
  if (CanHaveSizeGrip()) Relayout();
}

void TdxBar::SetUseRestSpace(bool Value) {
  if (FUseRestSpace == Value) return;
  FUseRestSpace = Value;
  Relayout();
}

bool TdxBar::CanHaveSizeGrip() const {
  // A grip needs a borderless bar that fills its row at the bottom edge. The side is taken from
  // GetDockingStyle, so a bar in a dock control counts by that control's side.
  return FBorderStyle == bbsNone && GetDockingStyle() == dsBottom && FWholeRow;
}

void TdxBar::SetOneOnRow(bool Value) {
  if (FOneOnRow == Value) return;
  FOneOnRow = Value;
  if (TdxBarManager* M = GetBarManager()) M->DesignerModified();
}

#define SX_BAR_INT_SETTER(Name, Field, Clamp)      \
  void TdxBar::Set##Name(Integer Value) {         \
    if (Clamp && Value < 0) Value = 0;            \
    if (Field == Value) return;                   \
    Field = Value;                                \
    if (TdxBarManager* M = GetBarManager()) M->DesignerModified(); \
  }
// Row and docked offsets are raised to 0, so -5 is stored as 0. The floating values pass
// unchanged: a window left of or above the primary monitor has negative screen coordinates.
SX_BAR_INT_SETTER(Row, FRow, true)
SX_BAR_INT_SETTER(DockedLeft, FDockedLeft, true)
SX_BAR_INT_SETTER(DockedTop, FDockedTop, true)
SX_BAR_INT_SETTER(FloatLeft, FFloatLeft, false)
SX_BAR_INT_SETTER(FloatTop, FFloatTop, false)
SX_BAR_INT_SETTER(FloatClientWidth, FFloatClientWidth, false)
SX_BAR_INT_SETTER(FloatClientHeight, FFloatClientHeight, false)
#undef SX_BAR_INT_SETTER

TdxBarDockingStyle TdxBar::GetDockingStyle() const {
  // A dock control decides the side by itself; the stored style counts only while there is none.
  if (FDockControl) return FDockControl->DockingStyle();
  return FStoredDockingStyle;
}

TdxBarDockingStyle TdxBar::GetDockedDockingStyle() const {
  if (FDockedDockControl) return FDockedDockControl->DockingStyle();
  return FStoredDockedDockingStyle;
}

bool TdxBar::IsOwnSite(TdxBarDockControl* Value) const {
  // A site bound to another manager outlives none of this bar's guarantees:
  // when its form goes, that manager clears only its own bars.
  return !Value || Value->BarManager() == GetBarManager();
}

// Docks by side rather than by site, so any dock control is dropped. FFollowingWindow keeps the
// window from being redocked and FDockingChange holds back the manager's event.
void TdxBar::SetDockingStyle(TdxBarDockingStyle Value) {
  if (Value < dsNone || Value > dsBottom) return;
  TdxBarManager* M = GetBarManager();
  if (M && M->IsLoading()) {
    // Only recorded, without touching the stored style; ApplyPending uses it if no dock control
    // was recorded as well.
    FPendingDockingStyle = Value;
    FHasPendingDockingStyle = true;
    return;
  }
  if (FStoredDockingStyle == Value) return;
  FStoredDockingStyle = Value;
  // The last real side is remembered, so a bar that goes from dsTop to dsNone still has dsTop as
  // its docked style.
  if (Value != dsNone) FStoredDockedDockingStyle = Value;
  FDockControl = nullptr;
  FItemLinks->SetRecentItemCount(-1);
  if (!FFollowingWindow) dxBarRedockBarWindow(this);
  if (M && !FDockingChange) M->DoBarDockingStyleChange(this);
}

void TdxBar::SetDockedDockingStyle(TdxBarDockingStyle Value) {
  if (Value < dsNone || Value > dsBottom || FStoredDockedDockingStyle == Value) return;
  FStoredDockedDockingStyle = Value;
  if (TdxBarManager* M = GetBarManager()) M->DesignerModified();
}

void TdxBar::SetDockControl(TdxBarDockControl* Value) {
  TdxBarManager* M = GetBarManager();
  // While loading, the ownership test is put off: the site is only recorded, and it is tested when
  // ApplyPending comes back through here. Outside loading, a site of another manager is silently
  // ignored.
  if (!(M && M->IsLoading()) && !IsOwnSite(Value)) return;
  if (M && M->IsLoading()) {
    FPendingDockControl = Value;
    FHasPendingDockControl = true;
    return;
  }
  if (FDockControl == Value) return;
  FDockControl = Value;
  FItemLinks->SetRecentItemCount(-1);
  if (!FFollowingWindow) dxBarRedockBarWindow(this);
  if (M && !FDockingChange) M->DoBarDockingStyleChange(this);
}

void TdxBar::SetDockedDockControl(TdxBarDockControl* Value) {
  if (FDockedDockControl == Value || !IsOwnSite(Value)) return;
  FDockedDockControl = Value;
  if (TdxBarManager* M = GetBarManager()) M->DesignerModified();
}

void TdxBar::SetNotDocking(TdxBarDockingStyles Value) {
  if (FNotDocking == Value) return;
  FNotDocking = Value;
  Relayout();
}

// The links are told as well, since they are what keeps the usage counts.
void TdxBar::SetUseRecentItems(bool Value) {
  if (FUseRecentItems == Value) return;
  FUseRecentItems = Value;
  FItemLinks->SetKeepsUsage(Value);
}

bool TdxBar::CanClose() const {
  if (!FAllowClose || FIsMainMenu) return false;
  // Only a window with a caption has a place for the close button.
  auto* W = dynamic_cast<TdxBarControl*>(GetBarControl());
  // Without a window yet, the flags alone decide.
  return !W || W->HasFloatingCaption();
}

bool TdxBar::IsMovable() const {
  TdxBarDockingStyles All{dsNone, dsLeft, dsTop, dsRight, dsBottom};
  TdxBarManager* M = GetBarManager();
  // Set intersection: a bar is immovable when its own set, or the manager's, holds all five
  // styles, dsNone included. Refusing only the four sides leaves it movable, since it can still
  // float.
  bool Refused = (FNotDocking * All) == All || (M && (M->GetNotDocking() * All) == All);
  return !Refused;
}

void TdxBar::SetItemLinksLocked(bool Value) {
  if (FItemLinksLocked == Value) return;
  FItemLinksLocked = Value;
  // Rebuilding on unlock brings the lists up to date with what changed under the lock.
  if (!Value) FItemLinks->RebuildLists();
}

bool TdxBar::HasVisibleLinks() const {
  // The count comes from lists that may be stale, so they are rebuilt first; despite being const,
  // the call does that work each time.
  FItemLinks->RebuildLists();
  return FItemLinks->GetVisibleCount() > 0;
}

// Must be called after the manager has stopped loading, since otherwise the setters would just
// record the values again. Docking comes before visibility, so the bar is shown where it belongs.
// Each flag is cleared before its setter runs.
void TdxBar::ApplyPending() {
  if (FHasPendingDockControl) {
    FHasPendingDockControl = false;
    SetDockControl(FPendingDockControl);
  } else if (FHasPendingDockingStyle) {
    FHasPendingDockingStyle = false;
    SetDockingStyle(FPendingDockingStyle);
  }
  // When a dock control was recorded too, it wins and the style is discarded here.
  FHasPendingDockingStyle = false;
  if (FHasPendingVisible) {
    FHasPendingVisible = false;
    SetVisible(FPendingVisible);
  }
}

namespace {
// The site of this bar's manager that stands for Site: Site itself when it
// is one, else the site of the same name on the manager's form (a reset's
// model bar docks in the designed copy's sites); nil when there is none.
TdxBarDockControl* OwnSiteFor(TdxBarManager* M, TdxBarDockControl* Site) {
  if (!Site || !M || Site->BarManager() == M) return Site;
  TCustomForm* F = M->OwnerForm();
  auto* Own = F && !Site->GetName().empty() ? dynamic_cast<TdxBarDockControl*>(F->FindComponent(Site->GetName()))
                                            : nullptr;
  // A control of the right name is not enough; it must also belong to this manager, or
  // SetDockControl would refuse it.
  return Own && Own->BarManager() == M ? Own : nullptr;
}
}  // namespace

void TdxBar::Assign(TPersistent* Source) {
  auto* B = dynamic_cast<TdxBar*>(Source);
  if (!B) {
    inherited::Assign(Source);
    return;
  }
  FAllowClose = B->FAllowClose;
  FAllowCustomizing = B->FAllowCustomizing;
  FAllowQuickCustomizing = B->FAllowQuickCustomizing;
  FAllowReset = B->FAllowReset;
  // Goes through the uniqueness check, so if a bar of this manager already has that caption, this
  // bar keeps its own.
  SetWideCaption(B->GetWideCaption());
  TdxBarManager* M = GetBarManager();
  // The source's site may belong to another manager; its namesake here is used, or null when there
  // is none.
  SetDockedDockControl(OwnSiteFor(M, B->FDockedDockControl));
  FStoredDockedDockingStyle = B->FStoredDockedDockingStyle;
  SetDockedLeft(B->FDockedLeft);
  SetDockedTop(B->FDockedTop);
  SetFloatLeft(B->FFloatLeft);
  SetFloatTop(B->FFloatTop);
  SetFloatClientWidth(B->FFloatClientWidth);
  SetFloatClientHeight(B->FFloatClientHeight);
  SetHidden(B->FHidden);
  SetIsMainMenu(B->FIsMainMenu);
  FItemLinks->Assign(B->FItemLinks.get());
  SetNotDocking(B->FNotDocking);
  SetOneOnRow(B->FOneOnRow);
  FRotateWhenVertical = B->FRotateWhenVertical;
  SetRow(B->FRow);
  // Comes after SetIsMainMenu, which sets the whole-row flag itself, so that the source's value is
  // the one that stays.
  SetWholeRow(B->FWholeRow);
  // A null result has two meanings. If the source has no site, its style is copied; if it has one
  // without a counterpart here, this bar's docking is left as it is.
  if (TdxBarDockControl* Site = OwnSiteFor(M, B->FDockControl)) SetDockControl(Site);
  else if (!B->FDockControl) SetDockingStyle(B->FStoredDockingStyle);
  SetUseRecentItems(B->FUseRecentItems);
  FUseRestSpace = B->FUseRestSpace;
  SetColor(B->FColor);
  SetFont(B->GetFont());
  // Follows SetFont so that the source's flag has the last word on which font is in use.
  SetUseOwnFont(B->GetUseOwnFont());
  // Last, so that the window appears with the rest of the state already in place.
  SetVisible(B->FVisible);
}

// ---------------------------------------------------------------------------
// TdxBars

TdxBars::TdxBars(TdxBarManager* ABarManager) : TCollection(TdxBar::StaticClass()), FBarManager(ABarManager) {}

TdxBars::~TdxBars() {
  // Bars must go here and not in the base destructor: by then the collection is no longer a
  // TdxBars, so the bars' destructors would find no manager to notify. It also frees them before
  // the dock controls they may sit in.
  Clear();
  for (TdxDockControl*& D : FDockControls) {
    TdxDockControl* Site = D;
    // The slot is emptied before the delete, so GetDockControl returns null rather than a
    // half-destroyed control to code that runs meanwhile.
    D = nullptr;
    delete Site;
  }
}

// The cast holds because the collection was constructed to create TdxBar items.
TdxBar* TdxBars::GetItem(Integer Index) const { return static_cast<TdxBar*>(Items(Index)); }
TdxBar* TdxBars::Add() { return static_cast<TdxBar*>(TCollection::Add()); }
TPersistent* TdxBars::GetOwner() { return FBarManager; }

TdxDockControl* TdxBars::GetDockControl(TdxBarDockingStyle AStyle) const {
  // The array is indexed by style; dsNone and values out of range have no dock control and give
  // null.
  return AStyle > dsNone && AStyle <= dsBottom ? FDockControls[AStyle] : nullptr;
}

void TdxBars::SetDockControl(TdxBarDockingStyle AStyle, TdxDockControl* ADockControl) {
  // The collection takes ownership: its destructor deletes whatever stands in the slot.
  if (AStyle > dsNone && AStyle <= dsBottom) FDockControls[AStyle] = ADockControl;
}

void TdxBar::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  BackgroundChanged();
}

void TdxBar::SetBackgroundBitmap(TBitmap* Value) {
  const bool WasEmpty = FBackgroundBitmap->Empty();
  // The picture is copied, so the caller keeps its bitmap; null empties the bar's own.
  // FBackgroundBitmap itself is never null.
  if (Value) FBackgroundBitmap->Assign(Value);
  else FBackgroundBitmap->Assign(nullptr);
  // Replacing nothing with nothing is the one case that needs no new layout.
  if (!WasEmpty || !FBackgroundBitmap->Empty()) BackgroundChanged();
}

void TdxBar::SetAlphaBlendValue(Integer Value) {
  // Kept within a byte's range: 300 becomes 255 and -1 becomes 0.
  Value = std::clamp<Integer>(Value, 0, 255);
  if (FAlphaBlendValue == Value) return;
  FAlphaBlendValue = Value;
  if (auto* W = dynamic_cast<TdxBarControl*>(FItemLinks ? FItemLinks->BarControl() : nullptr)) W->ApplyAlphaBlend();
}

void TdxBar::BackgroundChanged() { Relayout(); }

void TdxBar::SetFont(TFont* Value) { FOwnFont->Assign(Value); }
TFont* TdxBar::GetFont() const { return FOwnFont->Font(); }
bool TdxBar::GetUseOwnFont() const { return FOwnFont->UseOwnFont(); }
void TdxBar::SetUseOwnFont(bool Value) { FOwnFont->SetUseOwnFont(Value); }
HFONT TdxBar::FontHandle() const { return FOwnFont->Handle(); }
// Called when the manager's font changes; the font object decides what that means for this bar and
// reports back through WindowFontChanged.
void TdxBar::ManagerFontChanged() { FOwnFont->SourceChanged(); }

void TdxBar::WindowFontChanged() {
  // The links are tested because the font object is created before them and may outlive them in
  // the destructor.
  if (TCustomdxBarControl* W = FItemLinks ? FItemLinks->BarControl() : nullptr) W->BarFontChanged();
}

void TdxBar::Relayout() {
  if (TCustomdxBarControl* W = FItemLinks ? FItemLinks->BarControl() : nullptr) {
    // The layout is deferred, so a setter does not wait for it. Painting is requested only when
    // the window has a handle, because there is nothing to invalidate before that.
    W->RecalculateLater();
    if (W->HandleAllocated()) W->Invalidate();
  }
}
