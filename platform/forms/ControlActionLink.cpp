/*
 * Connects a control to an action, so that the action's caption, enabled state, hint, visibility
 * and execute handler reach the control. TControl::SetAction creates the link when there is none,
 * through the maker registered for the nearest class, and attaches the action to it. ActionChange
 * then copies the action's values, and the link's setters forward later ones for properties that
 * are still linked. FAttaching, raised around the attachment, keeps those setters from writing in
 * between.
 */
#include "platform/forms/ControlActionLink.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {
// The list is built on first use, so a registration made during static initialisation already
// finds it.
std::vector<std::pair<TClass, TControlActionLinkMaker>>& LinkMakers() {
  static std::vector<std::pair<TClass, TControlActionLinkMaker>> Makers;
  return Makers;
}

std::unique_ptr<TControlActionLink> MakeActionLink(TControl* AClient) {
  // Walks from the control's own class up through its ancestors, so a maker also serves
  // descendants unless a nearer class has its own.
  for (TClass C = AClient->ClassType(); C; C = C->ClassParent())
    for (const auto& [Class, Maker] : LinkMakers())
      if (Class == C) return Maker(AClient);
  return std::make_unique<TControlActionLink>(AClient);
}
}  // namespace

void RegisterControlActionLinkClass(TClass AControlClass, TControlActionLinkMaker AMaker) {
  // Removing first leaves at most one entry for a class; a null maker therefore just unregisters.
  UnregisterControlActionLinkClass(AControlClass);
  if (AControlClass && AMaker) LinkMakers().emplace_back(AControlClass, AMaker);
}

void UnregisterControlActionLinkClass(TClass AControlClass) {
  auto& M = LinkMakers();
  M.erase(std::remove_if(M.begin(), M.end(), [&](const auto& E) { return E.first == AControlClass; }), M.end());
}

void TControlActionLink::SetCaption(const AnsiString& Value) {
  if (!FAttaching && IsCaptionLinked()) FControl->SetCaption(Value);
}
void TControlActionLink::SetEnabled(bool Value) {
  if (!FAttaching && IsEnabledLinked()) FControl->SetEnabled(Value);
}
void TControlActionLink::SetHint(const AnsiString& Value) {
  if (!FAttaching && IsHintLinked()) FControl->SetHint(Value);
}
void TControlActionLink::SetVisible(bool Value) {
  if (!FAttaching && IsVisibleLinked()) FControl->SetVisible(Value);
}
void TControlActionLink::SetOnExecute(const TNotifyEvent& Value) {
  if (!FAttaching && IsOnExecuteLinked()) FControl->OnClick = Value;
}

TBasicAction* TControl::GetAction() const { return FActionLink ? FActionLink->GetAction() : nullptr; }

void TControl::SetAction(TBasicAction* Value) {
  if (!Value) {
    if (FActionLink) {
      if (TBasicAction* Old = FActionLink->GetAction()) Old->RemoveFreeNotification(this);
      FActionLink.reset();
    }
    FControlStyle.Exclude(csActionClient);
    return;
  }
  if (Value == GetAction()) return;
  FControlStyle.Include(csActionClient);
  if (!FActionLink) FActionLink = MakeActionLink(this);
  if (TBasicAction* Old = FActionLink->GetAction()) Old->RemoveFreeNotification(this);
  // Without the flag the link could overwrite loaded values before ActionChange has checked them.
  FActionLink->FAttaching = true;
  FActionLink->SetAction(Value);
  FActionLink->FAttaching = false;
  ActionChange(Value, ComponentState().Contains(csLoading));
  Value->FreeNotification(this);
}

// With CheckDefaults set, as during loading, values that look customised win: a caption of "Open"
// stays, while an empty one, or one equal to the control's name, takes the action's.
void TControl::ActionChange(TObject* Sender, bool CheckDefaults) {
  auto* A = dynamic_cast<TCustomAction*>(Sender);
  if (!A) return;
  if (!CheckDefaults || GetCaption().empty() || GetCaption() == GetName()) SetCaption(A->GetCaption());
  if (!CheckDefaults || GetEnabled()) SetEnabled(A->GetEnabled());
  if (!CheckDefaults || GetHint().empty()) SetHint(A->GetHint());
  if (!CheckDefaults || GetVisible()) SetVisible(A->GetVisible());
  if (!CheckDefaults || !OnClick.Assigned()) OnClick = A->OnExecute;
}

void TControl::Published(TPublished<TControl>& P) {
  P.Property("Left", &TControl::GetLeft, &TControl::SetLeft);
  P.Property("Top", &TControl::GetTop, &TControl::SetTop);
  P.Property("Width", &TControl::GetWidth, &TControl::SetWidth);
  P.Property("Height", &TControl::GetHeight, &TControl::SetHeight);
  P.Property("Action", &TControl::GetAction, &TControl::SetAction);
  P.Property("Cursor", &TControl::GetCursor, &TControl::SetCursor).Default(crDefault);
  P.Property("Hint", &TControl::GetHint, &TControl::SetHint);
  P.Property("HelpContext", &TControl::FHelpContext, &TControl::FHelpContext).Default(0);
}
