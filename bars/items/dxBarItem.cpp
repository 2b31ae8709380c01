/*
 * Implements what all bar items share, and the link through which an action drives one. An item
 * joins a manager when it is constructed; the setters that affect its look store the value and,
 * once loading is over, call a change hook that walks the item's links and tells the controls
 * showing it. ItemLoading is the gate they share. An action reaches the item in two ways:
 * ActionChange copies its state on assignment, and the link's setters pass later changes on only
 * while the item's value still equals the action's. A click goes through DoClick, which tells the
 * manager first and then runs OnClick or the action.
 */
#include "bars/items/dxBarItem.h"

#include <algorithm>
#include "bars/items/dxBarItems.h"
#include "bars/model/dxBarCategories.h"
#include "bars/model/dxBarItemLinks.h"
#include "bars/model/dxBarManager.h"
#include "bars/windows/dxBarItemControls.h"
#include "bars/windows/dxBarWindows.h"
#include "controls/base/cxClasses.h"
#include "platform/forms/ActnList.h"
#include "platform/forms/Application.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/ImageList.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Filer.h"

// ---------------------------------------------------------------------------
// Action link

TdxBarItemActionLink::TdxBarItemActionLink(TdxBarItem* AClient) : TActionLink(AClient), FClient(AClient) {}

namespace {
TCustomAction* AsCustomAction(TBasicAction* A) { return dynamic_cast<TCustomAction*>(A); }
}  // namespace

// Linked means that the item's value still equals the action's. An item given a caption of its own
// stops following the action here, and IsCaptionStored then lets that caption be written to the
// form.
bool TdxBarItemActionLink::IsCaptionLinked() {
  auto* A = AsCustomAction(GetAction());
  return TActionLink::IsCaptionLinked() && A && FClient->GetCaption() == A->GetCaption();
}
bool TdxBarItemActionLink::IsCheckedLinked() {
  auto* A = AsCustomAction(GetAction());
  auto* B = dynamic_cast<TdxBarButton*>(FClient);
  return TActionLink::IsCheckedLinked() && A && B && B->GetDown() == A->GetChecked();
}
bool TdxBarItemActionLink::IsEnabledLinked() {
  auto* A = AsCustomAction(GetAction());
  return TActionLink::IsEnabledLinked() && A && FClient->GetEnabled() == A->GetEnabled();
}
bool TdxBarItemActionLink::IsHelpContextLinked() {
  auto* A = AsCustomAction(GetAction());
  return IsCustom() && A && FClient->GetHelpContext() == A->HelpContext;
}
// A hint that merely repeats the caption counts as linked too, so such an item goes on taking the
// action's hint and its own is not stored.
bool TdxBarItemActionLink::IsHintLinked() {
  auto* A = AsCustomAction(GetAction());
  return TActionLink::IsHintLinked() && A && (FClient->GetHint() == A->GetHint() || FClient->IsHintFromCaption());
}
bool TdxBarItemActionLink::IsImageIndexLinked() {
  auto* A = AsCustomAction(GetAction());
  return TActionLink::IsImageIndexLinked() && A && FClient->GetImageIndex() == A->GetImageIndex();
}
bool TdxBarItemActionLink::IsShortCutLinked() {
  auto* A = AsCustomAction(GetAction());
  return TActionLink::IsShortCutLinked() && A && FClient->GetShortCut() == A->GetShortCut();
}
// The three states of Visible are reduced to two: ivInCustomizing counts as hidden and so matches
// an action whose Visible is false.
bool TdxBarItemActionLink::IsVisibleLinked() {
  auto* A = AsCustomAction(GetAction());
  return TActionLink::IsVisibleLinked() && A && (FClient->GetVisible() == ivAlways) == A->GetVisible();
}
bool TdxBarItemActionLink::IsOnExecuteLinked() {
  return TActionLink::IsOnExecuteLinked() && GetAction() && FClient->OnClick == GetAction()->OnExecute;
}
// Replaces OnClick only while it is the handler taken from the action's OnExecute; a handler the
// program assigned itself stays.
void TdxBarItemActionLink::SetOnExecute(const TNotifyEvent& Value) {
  if (IsOnExecuteLinked()) FClient->OnClick = Value;
}
void TdxBarItemActionLink::SetCaption(const AnsiString& Value) {
  if (IsCaptionLinked() || FClient->FApplyingActionDefaults) FClient->SetCaption(Value);
}
void TdxBarItemActionLink::SetChecked(bool Value) {
  // The cast cannot yield null here: IsCheckedLinked is true only for a button.
  if (IsCheckedLinked()) dynamic_cast<TdxBarButton*>(FClient)->SetDown(Value);
}
void TdxBarItemActionLink::SetEnabled(bool Value) {
  if (IsEnabledLinked()) FClient->SetEnabled(Value);
}
void TdxBarItemActionLink::SetHint(const AnsiString& Value) {
  if (IsHintLinked()) FClient->SetHint(Value);
}
void TdxBarItemActionLink::SetImageIndex(Integer Value) {
  if (IsImageIndexLinked()) FClient->SetImageIndex(Value);
}
void TdxBarItemActionLink::SetShortCut(TShortCut Value) {
  if (IsShortCutLinked()) FClient->SetShortCut(Value);
}
// Writes ivAlways or ivNever, so an item at ivInCustomizing loses that state once a write passes
// the test.
void TdxBarItemActionLink::SetVisible(bool Value) {
  if (IsVisibleLinked()) FClient->SetVisible(Value ? ivAlways : ivNever);
}

// ---------------------------------------------------------------------------
// Item

void TdxBarItem::Published(TPublished<TdxBarItem>& P) {
  P.Property("Action", &TdxBarItem::GetAction, &TdxBarItem::SetAction);
  P.Property("Align", &TdxBarItem::GetAlign, &TdxBarItem::SetAlign).Default(iaLeft);
  P.Property("Caption", &TdxBarItem::GetCaption, &TdxBarItem::SetCaption)
      .Stored(&TdxBarItem::IsCaptionStored);
  P.Property("Category", &TdxBarItem::GetCategory, &TdxBarItem::SetCategory);
  P.Property("Description", &TdxBarItem::GetDescription, &TdxBarItem::SetDescription);
  // Reads the stored flag, not GetEnabled, which answers true for items with a category during
  // run-time customizing and would put that answer into the form.
  P.Property("Enabled", &TdxBarItem::GetStoredEnabled, &TdxBarItem::SetEnabled).Default(true)
      .Stored(&TdxBarItem::IsEnabledStored);
  P.Property("HelpContext", &TdxBarItem::FHelpContext, &TdxBarItem::FHelpContext).Default(0)
      .Stored(&TdxBarItem::IsHelpContextStored);
  P.Property("Hint", &TdxBarItem::GetHint, &TdxBarItem::SetHint)
      .Stored(&TdxBarItem::IsHintStored);
  P.Property("Visible", &TdxBarItem::GetVisible, &TdxBarItem::SetVisible).Default(ivAlways)
      .Stored(&TdxBarItem::IsVisibleStored);
  P.Property("OnDestroy", &TdxBarItem::OnDestroy, &TdxBarItem::OnDestroy);
}

TdxBarItem::TdxBarItem(TComponent* AOwner) : TComponent(AOwner) {
  // An owner that is not a form gives null here, and the first registered manager is taken
  // instead. With no manager at all FBarManager stays null, which is why the methods below test
  // it.
  TdxBarManager* M = GetBarManagerOfForm(dynamic_cast<TCustomForm*>(AOwner));
  if (!M && BarManagers().Count() > 0) M = BarManagers().Get(0);
  if (M) {
    FBarManager = M;
    M->AddItem(this);
  }
  FGlyph = std::make_unique<TBitmap>();
  // Drawing into the bitmap in place reaches the controls through this hook, without a call to
  // SetGlyph.
  FGlyph->OnChange = TNotifyEvent(this, &TdxBarItem::GlyphChange);
}

void TdxBarItem::BeforeDestruction() {
  inherited::BeforeDestruction();
  if (OnDestroy) OnDestroy(this);
}

TdxBarItem::~TdxBarItem() {
  Destroying();
  // Object links are cleared before anything is taken apart, so a guard such as the one in DoClick
  // can tell that the item is gone.
  ClearObjectLinks(this);
  if (FBarManager) FBarManager->RemoveFromGroups(this);
  // A link outlives its item only as an empty placement.
  while (!FLinks.empty()) {
    TdxBarItemLink* L = FLinks.back();
    // The link is unhooked on both sides before the delete: the list no longer holds it and it no
    // longer points here, so neither reaches the other while it is destroyed.
    FLinks.pop_back();
    L->FItem = nullptr;
    delete L;
  }
  if (FBarManager) FBarManager->RemoveItem(this);
  FActionLink.reset();
}

// Leaves the old manager's list before joining the new one, so the item is not listed by both.
// Null leaves the item without a manager. ManagerChanged comes last; sub-items use it to hand the
// new manager to their own links.
void TdxBarItem::SetBarManager(TdxBarManager* Value) {
  if (FBarManager == Value) return;
  if (FBarManager) FBarManager->RemoveItem(this);
  FBarManager = Value;
  if (FBarManager) FBarManager->AddItem(this);
  ManagerChanged();
}

// A manager that is still loading makes its items count as loading as well, even an item that was
// not itself read from the form.
bool TdxBarItem::ItemLoading() const {
  return ComponentState().Contains(csLoading) || (FBarManager && FBarManager->IsLoading());
}

void TdxBarItem::ReadState(TReader* Reader) {
  inherited::ReadState(Reader);
  if (auto* M = dynamic_cast<TdxBarManager*>(Reader->Parent())) {
    SetBarManager(M);
    // Called again because SetBarManager returns early when the constructor already found this
    // manager, and a constructor cannot reach the ManagerChanged of a derived class.
    ManagerChanged();
  }
}

TComponent* TdxBarItem::GetParentComponent() { return FCategory >= 0 ? FBarManager : nullptr; }

void TdxBarItem::SetParentComponent(TComponent* Value) {
  // A null parent during loading is ignored, so the manager found by the constructor is kept.
  if (ComponentState().Contains(csLoading) && !Value) return;
  auto* M = dynamic_cast<TdxBarManager*>(Value);
  if (Value && !M) throw EInvalidCast("Invalid class typecast");
  SetBarManager(M);
}

void TdxBarItem::Loaded() {
  inherited::Loaded();
  // The values read from the form win: with CheckDefaults true the action fills in only what is
  // still at its default.
  if (GetAction()) ActionChange(GetAction(), true);
}

void TdxBarItem::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // SetAction asked the action for this notice. Dropping the link here keeps GetAction from
  // returning a destroyed action.
  if (Operation == opRemove && FActionLink && AComponent == FActionLink->GetAction()) FActionLink.reset();
}

// SetVisible ignores an equal value, and loading has already stored this one, so FVisible is first
// set to something else. A pending ivNever makes it ivAlways, and SetVisible(ivNever) then runs
// VisibleChanged. Call it only after loading, since until then SetVisible just stores the value
// again.
void TdxBarItem::ApplyPendingVisible() {
  TdxBarItemVisible V = FPendingVisible;
  FVisible = V == ivAlways ? ivNever : ivAlways;  // force the change through
  SetVisible(V);
}

TdxBarItemLink* TdxBarItem::GetLink(Integer Index) const {
  return Index >= 0 && Index < GetLinkCount() ? FLinks[std::size_t(Index)] : nullptr;
}

void TdxBarItem::AddLink(TdxBarItemLink* ALink) {
  if (std::find(FLinks.begin(), FLinks.end(), ALink) == FLinks.end()) FLinks.push_back(ALink);
}
void TdxBarItem::RemoveLink(TdxBarItemLink* ALink) { std::erase(FLinks, ALink); }

bool TdxBarItem::HasControls() const {
  return std::any_of(FLinks.begin(), FLinks.end(), [](TdxBarItemLink* L) { return L->Control() != nullptr; });
}

// An ivAlways item without content, such as a list with no strings, is hidden except during
// customizing, when it must be there to be arranged.
bool TdxBarItem::IsActuallyVisible() const {
  bool Customizing = FBarManager && FBarManager->IsCustomizing();
  switch (FVisible) {
    case ivAlways: return HasContent() || Customizing;
    case ivInCustomizing: return Customizing;
    default: return false;
  }
}

Integer TdxBarItem::GetIndex() const {
  for (Integer I = 0; FBarManager && I < FBarManager->GetItemCount(); ++I)
    if (FBarManager->GetItem(I) == this) return I;
  return -1;
}

// Removes the first accelerator mark and the first ellipsis: "&Open..." gives "Open".
AnsiString TdxBarItem::GetCaptionForHint() const {
  AnsiString S = FCaption;
  if (auto P = S.find('&'); P != AnsiString::npos) S.erase(P, 1);
  if (auto P = S.find("..."); P != AnsiString::npos) S.erase(P, 3);
  return S;
}

// Compares only the short hint, the part before '|'. With the caption "&Open..." the hint
// "Open|Opens a file" counts as taken from the caption.
bool TdxBarItem::IsHintFromCaption() const {
  AnsiString Short = FHint.substr(0, FHint.find('|'));
  return Short == GetCaptionForHint();
}

bool TdxBarItem::GetEnabled() const {
  if (FBarManager && FBarManager->IsCustomizing() && !FBarManager->IsDesigning() && FCategory >= 0) return true;
  return FEnabled;
}

void TdxBarItem::SetCaption(const AnsiString& Value) {
  if (FCaption == Value) return;
  FWideCaption.clear();
  // Must be worked out before FCaption changes, because IsHintFromCaption compares the hint with
  // the old caption.
  bool HintFollows = !FApplyingActionDefaults && !dynamic_cast<TCustomdxBarSubItem*>(this) &&
                     (FHint.empty() || IsHintFromCaption());
  FCaption = Value;
  if (ItemLoading()) return;
  if (HintFollows) {
    // Only the short part is replaced. When "&Open..." becomes "&Load", the hint "Open|Opens a
    // file" becomes "Load|Opens a file".
    auto Bar = FHint.find('|');
    FHint = Bar == AnsiString::npos ? GetCaptionForHint() : GetCaptionForHint() + FHint.substr(Bar);
  }
  CaptionChanged();
}

WideString TdxBarItem::GetWideCaption() const {
  return FWideCaption.empty() ? AnsiToWide(FCaption) : FWideCaption;
}

void TdxBarItem::SetWideCaption(const WideString& Value) {
  const AnsiString Ansi = WideToAnsi(Value);
  // The characters are kept only when the trip through the ANSI code page loses some; otherwise an
  // empty FWideCaption means that the ANSI caption is enough.
  const WideString Chars = AnsiToWide(Ansi) == Value ? WideString() : Value;
  if (Ansi == FCaption && Chars == FWideCaption) return;
  // SetCaption clears FWideCaption, so the characters are stored after it. The extra
  // CaptionChanged is needed because SetCaption told the controls before the characters were
  // there, or told them nothing when the ANSI caption was the same.
  SetCaption(Ansi);
  FWideCaption = Chars;
  CaptionChanged();
}

// Once loading is over, an index outside the category list, -1 included, is ignored.
void TdxBarItem::SetCategory(Integer Value) {
  if (!FBarManager || Value < 0 || Value >= FBarManager->Categories()->GetCount()) {
    // While loading the categories may not be read yet; keep the index.
    if (ItemLoading() && Value >= -1) FCategory = Value;
    return;
  }
  FCategory = Value;
  FBarManager->DesignerModified();
}

void TdxBarItem::SetDescription(const AnsiString& Value) { FDescription = Value; }

void TdxBarItem::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  if (!ItemLoading()) EnabledChanged();
}

void TdxBarItem::SetHint(const AnsiString& Value) { FHint = Value; }

TCustomImageList* TdxBarItem::GetImages() const { return FBarManager ? FBarManager->GetImages() : nullptr; }

bool TdxBarItem::IsImageIndexValid() const {
  TCustomImageList* Images = GetImages();
  return Images && FImageIndex >= 0 && FImageIndex < Images->Count();
}

void TdxBarItem::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  // Sampled before the index changes. Going from one valid picture to another only tells the
  // controls; going from a valid one to -1 lays the bars out again as well.
  const bool Had = IsImageIndexValid();
  FImageIndex = Value;
  if (ItemLoading()) return;
  // A picture that comes or goes changes the size of the item's controls.
  if (Had != IsImageIndexValid()) RelayoutBars();
  GlyphChanged();
}

void TdxBarItem::SetShortCut(TShortCut Value) {
  if (FShortCut == Value) return;
  FShortCut = Value;
  if (!ItemLoading()) ShortCutChanged();
}

void TdxBarItem::SetVisible(TdxBarItemVisible Value) {
  if (Value < ivNever || Value > ivAlways) return;
  // While loading, the value is only remembered; ApplyPendingVisible plays it back later through
  // the normal path.
  if (ItemLoading()) {
    FPendingVisible = Value;
    FVisible = Value;
    return;
  }
  if (FVisible == Value) return;
  FVisible = Value;
  VisibleChanged();
}

void TdxBarItem::SetAlign(TdxBarItemAlign Value) {
  if (Value < iaLeft || Value > iaClient || FAlign == Value) return;
  FAlign = Value;
  if (!ItemLoading()) AlignChanged();
}

// Copies the picture into the item's own bitmap, so the bitmap object and its OnChange hook stay
// in place.
void TdxBarItem::SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }

TBasicAction* TdxBarItem::GetAction() const { return FActionLink ? FActionLink->GetAction() : nullptr; }

// Null drops the link but leaves the item with the values it took from the action. Outside loading
// a new action overwrites the item's state; during loading it only fills in defaults.
void TdxBarItem::SetAction(TBasicAction* Value) {
  if (!Value) {
    FActionLink.reset();
    return;
  }
  if (!FActionLink) FActionLink = std::make_unique<TdxBarItemActionLink>(this);
  FActionLink->SetAction(Value);
  ActionChange(Value, ItemLoading());
  Value->FreeNotification(this);
}

// With CheckDefaults false the action's values replace the item's. With true each is taken only
// where the item still has its default: an ImageIndex of 3 stays and -1 is replaced, and an item
// already disabled stays disabled even if the action is enabled.
void TdxBarItem::ActionChange(TObject* Sender, bool CheckDefaults) {
  auto* A = dynamic_cast<TCustomAction*>(Sender);
  if (!A) return;
  if (!CheckDefaults || FCaption.empty()) {
    // Keeps SetCaption from deriving a hint from the new caption. Otherwise an empty hint would be
    // filled there, and the FHint test below would no longer take the action's hint.
    FApplyingActionDefaults = CheckDefaults;
    SetCaption(A->GetCaption());
    FApplyingActionDefaults = false;
  }
  // A button's Down is the action's Checked (it is not written then).
  if (auto* B = dynamic_cast<TdxBarButton*>(this); B && (!CheckDefaults || !B->GetDown())) B->SetDown(A->GetChecked());
  if (!CheckDefaults || FEnabled) SetEnabled(A->GetEnabled());
  if (!CheckDefaults || FHelpContext == 0) SetHelpContext(A->HelpContext);
  if (!CheckDefaults || FHint.empty()) SetHint(A->GetHint());
  if (!CheckDefaults || FImageIndex == -1) SetImageIndex(A->GetImageIndex());
  if (!CheckDefaults || FShortCut == 0) SetShortCut(A->GetShortCut());
  if (!CheckDefaults || FVisible == ivAlways) SetVisible(A->GetVisible() ? ivAlways : ivNever);
  if (!CheckDefaults || !OnClick) OnClick = A->OnExecute;
}

void TdxBarItem::AssignTo(TPersistent* Dest) {
  auto* A = dynamic_cast<TCustomAction*>(Dest);
  if (!A) {
    inherited::AssignTo(Dest);
    return;
  }
  A->SetCaption(FCaption);
  if (auto* B = dynamic_cast<TdxBarButton*>(this)) A->SetChecked(B->GetDown());
  A->SetEnabled(GetEnabled());
  A->HelpContext = FHelpContext;
  A->SetHint(FHint);
  A->SetImageIndex(FImageIndex);
  A->SetShortCut(FShortCut);
  // Shown only while customizing has no counterpart: the action keeps its own.
  if (FVisible != ivInCustomizing) A->SetVisible(FVisible == ivAlways);
  A->OnExecute = OnClick;
}

void TdxBarItem::UpdateAction() {
  if (FActionLink) FActionLink->Update();
}

void TdxBarItem::DoClick() {
  if (!GetEnabled()) return;
  // A failing handler is reported here and goes no further: the menus and
  // hooks that called the click must not unwind through it.
  try {
    // The manager's handlers may destroy the item, so the item's own handler runs only if the
    // guard still finds it alive.
    TcxObjectLinkGuard Alive(this);
    if (FBarManager) FBarManager->DoClickItem(this);
    if (Alive.Alive()) RunClickHandler();
  } catch (...) {
    // Without an Application there is nothing to report to, so the exception goes on to the
    // caller.
    if (!Application) throw;
    Application->HandleException(this);
  }
}

void TdxBarItem::RunClickHandler() {
  TBasicAction* A = FActionLink ? FActionLink->GetAction() : nullptr;
  // OnClick taken over from the action's OnExecute runs as the action,
  // so the action's own dispatch (targets, its update) still applies.
  if (OnClick && (!A || !(OnClick == A->OnExecute))) {
    OnClick(this);
    return;
  }
  // At design time a click does not execute the action.
  if (!(FBarManager && FBarManager->IsDesigning()) && FActionLink && A) FActionLink->Execute(this);
}

bool TdxBarItem::CanSelectByKey(const TdxBarItemLink*) const { return GetEnabled(); }

void TdxBarItem::Click() {
  if (CanClick()) DoClick();
}

void TdxBarItem::RepaintControls() {
  if (ItemLoading()) return;
  for (TdxBarItemLink* L : FLinks)
    if (TdxBarItemControl* C = L->Control()) C->Repaint();
}

void TdxBarItem::RelayoutBars() {
  if (ItemLoading()) return;
  for (TdxBarItemLink* L : FLinks)
    if (TCustomdxBarControl* W = L->Links()->BarControl()) W->RecalculateLater();
}

void TdxBarItem::GlyphChange(TObject*) {
  if (!ItemLoading()) GlyphChanged();
}

void TdxBarItem::CaptionChanged() {
  if (ItemLoading()) return;
  for (TdxBarItemLink* L : FLinks)
    if (TdxBarItemControl* C = L->Control()) C->CaptionChanged();
}
void TdxBarItem::EnabledChanged() {
  if (ItemLoading()) return;
  // Walks a copy, so a link added or removed from within a control's EnabledChanged does not
  // invalidate the iteration.
  std::vector<TdxBarItemLink*> Links = FLinks;
  for (TdxBarItemLink* L : Links)
    if (TdxBarItemControl* C = L->Control()) C->EnabledChanged();
}
void TdxBarItem::GlyphChanged() {
  if (ItemLoading()) return;
  // A control may lay its bar out again: a picture can make a caption
  // appear or vanish.
  std::vector<TdxBarItemLink*> Links = FLinks;
  for (TdxBarItemLink* L : Links)
    if (TdxBarItemControl* C = L->Control()) C->GlyphChanged();
}
void TdxBarItem::ShortCutChanged() { RepaintControls(); }
void TdxBarItem::AlignChanged() { RelayoutBars(); }

// Rebuilds the lists that hold the item's links, under one update lock for all of them. At design
// time nothing happens, since hiding an item there would put it out of reach.
void TdxBarItem::VisibleChanged() {
  if (FBarManager && FBarManager->IsDesigning()) return;
  std::unique_ptr<TdxBarLockUpdateGuard> Lock;
  if (FBarManager) Lock = std::make_unique<TdxBarLockUpdateGuard>(FBarManager);
  bool Now = IsActuallyVisible();
  // A copy: marking use may rebuild lists but never changes this item's links.
  std::vector<TdxBarItemLink*> Links = FLinks;
  for (TdxBarItemLink* L : Links) {
    // The lists are rebuilt before the recent order is touched. A link that is now shown is marked
    // as recently used; a hidden one goes to the end of that order.
    L->Links()->RebuildLists();
    if (Now) L->MarkRecentlyUsed(false);
    else L->MoveToRecentEnd();
  }
}
