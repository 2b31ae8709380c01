/*
 * Keeps a tree of look-and-feel objects in step, with the root at its top. Each setter saves the
 * effective values, makes its change and lets NotifyDifferences compare; real differences refresh
 * the cache and go down to the listeners, which pass on what they do not assign themselves.
 * Children read their master's cached values, so a master must update its cache before it tells
 * them. Palette notifiers feed the same path when the system colours change.
 */
#include "controls/lookandfeel/cxLookAndFeels.h"

#include <algorithm>
#include "controls/lookandfeel/dxOffice11.h"
#include "platform/win/Window.h"

namespace {
// Kept apart from Root so that GetMaster can look at the slot without making the root.
TcxLookAndFeel*& RootSlot() {
  // Never freed: objects destroyed at exit may still ask for it.
  static TcxLookAndFeel* Root = nullptr;
  return Root;
}
int& ControllerCount() {
  static int Count = 0;
  return Count;
}
bool IsController(IcxLookAndFeelListener* L) {
  return dynamic_cast<TcxLookAndFeelController*>(L->GetListenerObject()) != nullptr;
}
}  // namespace

TcxLookAndFeel* GetRootLookAndFeel() { return TcxLookAndFeel::Root(); }

TcxLookAndFeel* TcxLookAndFeel::Root() {
  // The root's own constructor calls GetMaster, which finds the slot empty and comes back here.
  // Making then yields nil instead of a second root, and the constructor skips joining a master.
  static bool Making = false;
  TcxLookAndFeel*& R = RootSlot();
  if (!R && !Making) {
    Making = true;
    LockOffice11Scheme();
    auto* Obj = new TcxLookAndFeel(nullptr);
    Obj->FIsRoot = true;
    R = Obj;
    Making = false;
  }
  return R;
}

TcxLookAndFeel::TcxLookAndFeel(TPersistent* AOwner) : FOwner(AOwner) {
  // Joins the non-primary list, so look-and-feel objects hear of a palette change after the
  // primary notifiers.
  FPaletteNotifier = std::make_unique<TcxSystemPaletteChangedNotifier>(false);
  FPaletteNotifier->OnSystemPaletteChanged = TNotifyEvent(this, &TcxLookAndFeel::PaletteChanged);
  if (TcxLookAndFeel* M = GetMaster()) {
    // Joining comes with a first fill of the cache, since GetKind and GetNativeStyle answer from
    // it.
    M->AddChangeListener(this);
    FCachedKind = GetEffectiveKind();
    FCachedNativeStyle = GetEffectiveNativeStyle();
  }
}

TcxLookAndFeel::~TcxLookAndFeel() {
  FDestroying = true;
  // Dependent objects follow the root from now on; told in the order they
  // joined. Removals are ignored while destroying, so the copy stays whole.
  const std::vector<IcxLookAndFeelListener*> Listeners = std::move(FListeners);
  FListeners.clear();
  for (IcxLookAndFeelListener* L : Listeners) L->MasterDestroying(this);
  if (!FIsRoot)
    if (TcxLookAndFeel* M = GetMaster()) M->RemoveChangeListener(this);
}

void TcxLookAndFeel::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TcxLookAndFeel*>(Source)) {
    // Taken before any field changes, so the comparison at the end covers the whole assignment,
    // including what SetMaster altered.
    const TPrevious P = Save();
    FKind = S->FKind;
    FNativeStyle = S->FNativeStyle;
    FAssignedValues = S->FAssignedValues;
    SetMaster(S->GetMaster());
    NotifyDifferences(P);
  } else
    TPersistent::Assign(Source);
}

void TcxLookAndFeel::SetKind(TcxLookAndFeelKind Value) {
  const TPrevious P = Save();
  FKind = Value;
  // The value counts as assigned even if it equals the master's; later changes of the master's
  // Kind then no longer show here.
  FAssignedValues |= lfvBit(lfvKind);
  NotifyDifferences(P);
}

void TcxLookAndFeel::SetNativeStyle(bool Value) {
  const TPrevious P = Save();
  FNativeStyle = Value;
  FAssignedValues |= lfvBit(lfvNativeStyle);
  NotifyDifferences(P);
}

void TcxLookAndFeel::SetAssignedValues(TcxLookAndFeelValues Value) {
  if (Value == FAssignedValues) return;
  const TPrevious P = Save();
  FAssignedValues = Value;
  NotifyDifferences(P);
}

TcxLookAndFeel* TcxLookAndFeel::GetMaster() const {
  // The root is marked with FIsRoot before it enters the slot, which ends the chain of masters
  // there.
  if (FIsRoot) return nullptr;
  if (FMaster) return FMaster;
  TcxLookAndFeel* R = RootSlot();
  return R == this ? nullptr : R ? R : Root();
}

void TcxLookAndFeel::SetMaster(TcxLookAndFeel* Value) {
  if (FIsRoot || Value == this || Value == GetMaster()) return;
  const TPrevious P = Save();
  // The old master must be found while FMaster still names it; after the next line GetMaster
  // answers the new one.
  if (TcxLookAndFeel* Old = GetMaster()) Old->RemoveChangeListener(this);
  FMaster = Value;
  if (TcxLookAndFeel* New = GetMaster()) New->AddChangeListener(this);
  NotifyDifferences(P);
}

void TcxLookAndFeel::AddChangeListener(IcxLookAndFeelListener* AListener) {
  if (!AListener) return;
  const bool Controller = IsController(AListener);
  // Controllers are accepted by the root alone, and the duplicate test below keeps ControllerCount
  // at one per registered controller.
  if (Controller && !FIsRoot) return;
  if (std::find(FListeners.begin(), FListeners.end(), AListener) != FListeners.end()) return;
  FListeners.push_back(AListener);
  if (Controller) ++ControllerCount();
}

void TcxLookAndFeel::RemoveChangeListener(IcxLookAndFeelListener* AListener) {
  if (!AListener || FDestroying) return;
  auto It = std::find(FListeners.begin(), FListeners.end(), AListener);
  if (It == FListeners.end()) return;
  FListeners.erase(It);
  // The order of the tests matters: the count goes down just for a controller leaving the root,
  // and the reset follows when it reaches 0.
  if (FIsRoot && IsController(AListener) && --ControllerCount() == 0) ResetAssignedValues();
}

void TcxLookAndFeel::MasterModified(TcxLookAndFeel*, TcxLookAndFeelValues AChangedValues) {
  // Locally assigned values hide the master's. With Kind assigned (bit 0), a change mask of 3
  // becomes 2 and only NativeStyle travels on.
  NotifyChanged(AChangedValues & ~FAssignedValues);
}

void TcxLookAndFeel::MasterDestroying(TcxLookAndFeel* Sender) {
  if (FMaster == Sender) {
    // The master is going: its listener list is being emptied already.
    const TPrevious P = Save();
    // Save has just read the old master's cached values, which still exist while its destructor
    // body runs. With FMaster nil, GetMaster answers the root and the object joins it.
    FMaster = nullptr;
    if (TcxLookAndFeel* R = GetMaster()) R->AddChangeListener(this);
    NotifyDifferences(P);
  }
}

// Looks one level up: a value assigned here wins, otherwise the master's cached one is taken.
TcxLookAndFeelKind TcxLookAndFeel::GetEffectiveKind() const {
  if (FAssignedValues & lfvBit(lfvKind)) return FKind;
  if (FIsRoot) return lfUltraFlat;
  TcxLookAndFeel* M = GetMaster();
  return M ? M->FCachedKind : lfUltraFlat;
}

bool TcxLookAndFeel::GetEffectiveNativeStyle() const {
  if (FAssignedValues & lfvBit(lfvNativeStyle)) return FNativeStyle;
  if (FIsRoot) return false;
  TcxLookAndFeel* M = GetMaster();
  return M ? M->FCachedNativeStyle : false;
}

void TcxLookAndFeel::NotifyDifferences(const TPrevious& P) {
  TcxLookAndFeelValues Changed = 0;
  if (GetEffectiveKind() != P.Kind) Changed |= lfvBit(lfvKind);
  if (GetEffectiveNativeStyle() != P.NativeStyle) Changed |= lfvBit(lfvNativeStyle);
  // The cache follows even when nothing changed in effect (a value newly
  // assigned to what the master already said).
  FCachedKind = GetEffectiveKind();
  FCachedNativeStyle = GetEffectiveNativeStyle();
  NotifyChanged(Changed);
}

void TcxLookAndFeel::NotifyChanged(TcxLookAndFeelValues AChangedValues) {
  if (!AChangedValues || FDestroying) return;
  // Refreshed before the loop because the listeners compute their own values from this cache.
  FCachedKind = GetEffectiveKind();
  FCachedNativeStyle = GetEffectiveNativeStyle();
  for (std::size_t i = 0; i < FListeners.size();) {
    const std::size_t Count = FListeners.size();
    FListeners[i]->MasterModified(this, AChangedValues);
    // A listener that removed itself must not make the next one be skipped.
    if (FListeners.size() == Count) ++i;
  }
  if (OnChanged.Assigned()) OnChanged(this, AChangedValues);
}

TcxLookAndFeelPainterClass TcxLookAndFeel::GetPainterForThemeClass(TdxThemedObjectType AThemeClass) const {
  // Both conditions are needed: with NativeStyle set but the theme class unavailable, the painter
  // still comes from Kind.
  if (GetNativeStyle() && IsThemeClassAvailable(AThemeClass)) return TcxWinXPLookAndFeelPainter::Instance();
  return PainterOfKind(GetKind());
}

TcxLookAndFeelPainterClass TcxLookAndFeel::GetPainterForThemeSet(TdxThemeClasses AThemeClasses) const {
  if (GetNativeStyle() && AreThemesAvailable(AThemeClasses)) return TcxWinXPLookAndFeelPainter::Instance();
  return PainterOfKind(GetKind());
}

TcxLookAndFeelPainterClass TcxLookAndFeel::GetActivePainter() const {
  // A painter set through SetPainter wins over both values.
  return FPainter ? FPainter : GetPainterForThemeSet(0);
}

// --- controller ---

TcxLookAndFeelController::TcxLookAndFeelController(TComponent* AOwner) : TComponent(AOwner) {
  // Making a controller also makes the root if it does not exist yet.
  GetRootLookAndFeel()->AddChangeListener(this);
}

// Must happen in this destructor body, while dynamic_cast still sees a controller; otherwise the
// count would not go down.
TcxLookAndFeelController::~TcxLookAndFeelController() { GetRootLookAndFeel()->RemoveChangeListener(this); }

// --- palette-changed notifiers ---

namespace {
// The lists hold plain pointers that each notifier adds in its constructor and removes in its
// destructor.
struct TPaletteListener : TObject {
  std::vector<TcxSystemPaletteChangedNotifier*> Primary, Others;
  HWND Wnd = nullptr;
  void WndProc(TMessage& Message) {
    if (Message.Msg == WM_SYSCOLORCHANGE) NotifySystemPaletteChanged();
    // The message also goes to the default handling after the notifiers ran.
    Message.Result = DefWindowProcA(Wnd, Message.Msg, Message.WParam, Message.LParam);
  }
};
// Never destroyed: a notifier freed by another unit's static teardown (a
// brush cache whose finalization never ran) leaves the lists at exit, in
// whatever order the statics go.
TPaletteListener& PaletteListener() {
  static TPaletteListener* L = new TPaletteListener;
  return *L;
}
}  // namespace

TcxSystemPaletteChangedNotifier::TcxSystemPaletteChangedNotifier(bool AIsPrimary) : FIsPrimary(AIsPrimary) {
  (FIsPrimary ? PaletteListener().Primary : PaletteListener().Others).push_back(this);
}

TcxSystemPaletteChangedNotifier::~TcxSystemPaletteChangedNotifier() {
  auto& L = FIsPrimary ? PaletteListener().Primary : PaletteListener().Others;
  L.erase(std::remove(L.begin(), L.end(), this), L.end());
}

void NotifySystemPaletteChanged() {
  ReloadOffice11Scheme();
  TPaletteListener& P = PaletteListener();
  for (auto* List : {&P.Primary, &P.Others}) {
    // With A, B and C in the list, C is called first. If its handler frees A, A is still in the
    // copy but no longer in the live list, and is skipped. A notifier that joins this list
    // meanwhile is not in the copy and waits for the next change.
    const auto Copy = *List;  // a handler may free a notifier
    for (auto It = Copy.rbegin(); It != Copy.rend(); ++It)
      if (std::find(List->begin(), List->end(), *It) != List->end()) (*It)->DoChanged();
  }
}

HWND SystemPaletteListenerWindow() {
  TPaletteListener& P = PaletteListener();
  // Made on the first call, and again if the old handle no longer names a window.
  if (!P.Wnd || !IsWindow(P.Wnd)) P.Wnd = AllocateHWnd(TWndMethod(&P, &TPaletteListener::WndProc));
  return P.Wnd;
}
