/*
 * Passes an action's command to whoever handles it, and its state to the clients that show it. A
 * command is offered to the action list's handler, then to the action's own event, then by message
 * to the application window, and stops at the first taker; an update takes the same path. State
 * runs the other way: a setter tells the linked clients, then stores the value. Links, actions and
 * lists point at each other without owning, so the destructors here detach from the other side.
 */
#include "platform/forms/ActnList.h"

#include <algorithm>

#include "platform/forms/Application.h"
#include "platform/rtl/Filer.h"
#include "platform/win/MessageQueue.h"

bool TBasicAction::Execute() {
  // An assigned handler counts as having handled the action; it has no way to decline.
  if (!OnExecute.Assigned()) return false;
  OnExecute(this);
  return true;
}

bool TContainedAction::Execute() {
  if (inherited::Execute()) return true;
  if (!Application) return false;
  // The message is sent, not posted, so the action pointer only has to live until the call
  // returns. Any answer but 1 means that no form took the action.
  return SendMessageA(Application->Handle(), CM_ACTIONEXECUTE, 0, LPARAM(this)) == 1;
}

// ---------------------------------------------------------------------------
// TActionLink

TActionLink::~TActionLink() { SetAction(nullptr); }

bool TActionLink::IsCustom() const { return dynamic_cast<TCustomAction*>(FAction) != nullptr; }

void TActionLink::SetAction(TBasicAction* Value) {
  if (FAction == Value) return;
  // Only a TCustomAction keeps a list of its clients; a plain TBasicAction is merely pointed at
  // and pushes no state.
  if (auto* Old = dynamic_cast<TCustomAction*>(FAction))
    Old->FClients.erase(std::remove(Old->FClients.begin(), Old->FClients.end(), this), Old->FClients.end());
  // Stored before AssignState runs, because the Is…Linked tests look at FAction.
  FAction = Value;
  if (auto* New = dynamic_cast<TCustomAction*>(FAction)) {
    New->FClients.push_back(this);
    AssignState();
  }
}

void TActionLink::AssignState() {
  auto* A = dynamic_cast<TCustomAction*>(FAction);
  if (!A) return;
  if (IsCaptionLinked()) SetCaption(A->GetCaption());
  if (IsCheckedLinked()) SetChecked(A->GetChecked());
  if (IsEnabledLinked()) SetEnabled(A->GetEnabled());
  if (IsHintLinked()) SetHint(A->GetHint());
  if (IsImageIndexLinked()) SetImageIndex(A->GetImageIndex());
  if (IsShortCutLinked()) SetShortCut(A->GetShortCut());
  if (IsVisibleLinked()) SetVisible(A->GetVisible());
  if (IsOnExecuteLinked()) SetOnExecute(A->OnExecute);
}

bool TActionLink::Execute(TComponent*) { return FAction && FAction->Execute(); }

bool TActionLink::Update() {
  auto* A = dynamic_cast<TCustomAction*>(FAction);
  return A && A->Update();
}

// ---------------------------------------------------------------------------
// TCustomAction

TCustomAction::~TCustomAction() {
  Destroying();
  // Walks a copy, since SetAction(nullptr) erases the link from FClients. The object is still a
  // TCustomAction at this point, so the cast in SetAction finds that list.
  for (TActionLink* L : std::vector<TActionLink*>(FClients)) L->SetAction(nullptr);
  SetActionList(nullptr);
}

// The clients hear a change before it is stored: a client follows the
// action only while its own value still equals the action's old one.
void TCustomAction::SetCaption(const AnsiString& Value) {
  if (FCaption == Value) return;
  Tell([&](TActionLink* L) {
    if (L->IsCaptionLinked()) L->SetCaption(Value);
  });
  FCaption = Value;
}

void TCustomAction::SetChecked(bool Value) {
  if (FChecked == Value) return;
  Tell([&](TActionLink* L) {
    if (L->IsCheckedLinked()) L->SetChecked(Value);
  });
  FChecked = Value;
}

void TCustomAction::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  Tell([&](TActionLink* L) {
    if (L->IsEnabledLinked()) L->SetEnabled(Value);
  });
  FEnabled = Value;
}

void TCustomAction::SetHint(const AnsiString& Value) {
  if (FHint == Value) return;
  Tell([&](TActionLink* L) {
    if (L->IsHintLinked()) L->SetHint(Value);
  });
  FHint = Value;
}

void TCustomAction::SetImageIndex(Integer Value) {
  if (FImageIndex == Value) return;
  Tell([&](TActionLink* L) {
    if (L->IsImageIndexLinked()) L->SetImageIndex(Value);
  });
  FImageIndex = Value;
}

void TCustomAction::SetShortCut(TShortCut Value) {
  if (FShortCut == Value) return;
  Tell([&](TActionLink* L) {
    if (L->IsShortCutLinked()) L->SetShortCut(Value);
  });
  FShortCut = Value;
}

void TCustomAction::SetVisible(bool Value) {
  if (FVisible == Value) return;
  Tell([&](TActionLink* L) {
    if (L->IsVisibleLinked()) L->SetVisible(Value);
  });
  FVisible = Value;
}

void TCustomAction::SetActionList(TActionList* Value) {
  if (FActionList == Value) return;
  if (FActionList) {
    auto& V = FActionList->FActions;
    V.erase(std::remove(V.begin(), V.end(), this), V.end());
  }
  FActionList = Value;
  if (FActionList) FActionList->FActions.push_back(this);
}

TComponent* TCustomAction::GetParentComponent() { return FActionList; }

// A parent that is not an action list casts to null, which takes the action out of its present
// list.
void TCustomAction::SetParentComponent(TComponent* Value) { SetActionList(dynamic_cast<TActionList*>(Value)); }

void TCustomAction::ReadState(TReader* Reader) {
  inherited::ReadState(Reader);
  if (auto* L = dynamic_cast<TActionList*>(Reader->Parent())) SetActionList(L);
}

bool TCustomAction::Execute() {
  // Updating first lets an OnUpdate handler enable or disable the action just before the flag is
  // tested.
  Update();
  if (!FEnabled) return false;
  if (FActionList && FActionList->ExecuteAction(this)) return true;
  return inherited::Execute();
}

bool TCustomAction::Update() {
  if (FActionList && FActionList->UpdateAction(this)) return true;
  if (OnUpdate.Assigned()) {
    OnUpdate(this);
    return true;
  }
  if (!Application) return false;
  return SendMessageA(Application->Handle(), CM_ACTIONUPDATE, 0, LPARAM(this)) == 1;
}

// ---------------------------------------------------------------------------
// TActionList

TActionList::~TActionList() {
  Destroying();
  // Each call erases its action from FActions, hence the copy.
  for (TCustomAction* A : std::vector<TCustomAction*>(FActions)) A->SetActionList(nullptr);
}

TCustomAction* TActionList::Actions(Integer Index) const {
  if (Index < 0 || Index >= ActionCount())
    throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
  return FActions[size_t(Index)];
}

bool TActionList::ExecuteAction(TBasicAction* Action) {
  bool Handled = false;
  if (OnExecute.Assigned()) OnExecute(Action, Handled);
  return Handled;
}

bool TActionList::UpdateAction(TBasicAction* Action) {
  // Stays false unless the handler sets it; an assigned handler alone does not stop the search,
  // unlike the action's own OnUpdate.
  bool Handled = false;
  if (OnUpdate.Assigned()) OnUpdate(Action, Handled);
  return Handled;
}

bool TActionList::IsShortCut(TShortCut AShortCut) {
  // Zero means no shortcut; without this test it would match the first action that has none.
  if (!AShortCut) return false;
  for (TCustomAction* A : std::vector<TCustomAction*>(FActions)) {
    if (A->GetShortCut() != AShortCut) continue;
    A->Update();
    // A disabled match ends the search, so a later action with the same shortcut gets no turn.
    if (!A->GetEnabled()) return false;
    A->Execute();
    return true;
  }
  return false;
}

void TActionList::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (TCustomAction* A : FActions)
    if (A->Owner() == Root) Proc(A);
}

void TActionList::SetChildOrder(TComponent* Child, Integer Order) {
  auto It = std::find(FActions.begin(), FActions.end(), Child);
  // Order is checked against the count before the removal, so the insertion point stays within the
  // shortened list. Moving the first of three actions to 2 leaves two, and inserting at 2 appends
  // it.
  if (It == FActions.end() || Order < 0 || Order >= ActionCount()) return;
  TCustomAction* A = *It;
  FActions.erase(It);
  FActions.insert(FActions.begin() + Order, A);
}
