// ControlActionLink.h — a control's link to its action: the action's
// caption, enabled state, hint, visibility and execute handler reach the
// control; the control's click runs the action. A control class whose link
// carries more (a check box's Checked) registers the maker of its link.
#pragma once
#include <memory>
#include "platform/forms/ActnList.h"
#include "platform/forms/Controls.h"

class TControlActionLink : public TActionLink {
public:
  explicit TControlActionLink(TControl* AClient) : TActionLink(AClient), FControl(AClient) {}
  void SetCaption(const AnsiString& Value) override;
  void SetEnabled(bool Value) override;
  void SetHint(const AnsiString& Value) override;
  void SetVisible(bool Value) override;
  void SetOnExecute(const TNotifyEvent& Value) override;

protected:
  // While the control is joining the action and takes its state itself.
  bool IsAttaching() const { return FAttaching; }
  TControl* FControl;

private:
  friend class TControl;
  bool FAttaching = false;   // the control takes the state itself (ActionChange)
};

// Makes the link of a control of a registered class (or a descendant; the
// nearest registered class wins); other controls get a TControlActionLink.
using TControlActionLinkMaker = std::unique_ptr<TControlActionLink> (*)(TControl* AClient);
void RegisterControlActionLinkClass(TClass AControlClass, TControlActionLinkMaker AMaker);
void UnregisterControlActionLinkClass(TClass AControlClass);
