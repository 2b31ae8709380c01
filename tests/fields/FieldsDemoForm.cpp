#include "fields/FieldsDemoForm.h"

#include <fstream>
#include <sstream>
#include "platform/forms/FormLoader.h"
#include "platform/rtl/ClassRegistry.h"

namespace {
// The demonstration container and editor publish the same properties.
template <class C>
void PublishHostProperties(TPublished<C>& P) {
  P.Property("Enabled", &C::GetEnabled, &C::SetEnabled).Default(true);
  P.Property("TabOrder", &C::GetTabOrder, &C::SetTabOrder);
  P.Property("HostsEdit", &C::GetHostsEdit, &C::SetHostsEdit).Default(false);
  P.Property("Style", &C::GetStyle, &C::SetStyle);
  P.Property("StyleDisabled", &C::GetStyleDisabled, &C::SetStyleDisabled);
  P.Property("StyleFocused", &C::GetStyleFocused, &C::SetStyleFocused);
  P.Property("StyleHot", &C::GetStyleHot, &C::SetStyleHot);
}

// The standard EDIT a demonstration control hosts as its inner control;
// the host sizes it to its client.
TEdit* NewInnerEdit(TWinControl* Host, TComponent* Owner) {
  auto* Edit = new TEdit(Owner);
  Edit->SetBorderStyle(bsNone);
  Edit->SetAutoSize(false);
  Edit->SetParent(Host);
  return Edit;
}
}  // namespace

void TcxDemoContainer::Published(TPublished<TcxDemoContainer>& P) { PublishHostProperties(P); }

void TcxDemoStyleController::Published(TPublished<TcxDemoStyleController>& P) {
  using C = TcxDemoStyleController;
  P.Property("Style", &C::GetStyle, &C::SetStyle);
  P.Property("StyleHot", &C::GetStyleHot, &C::SetStyleHot);
}

void TcxDemoEdit::Published(TPublished<TcxDemoEdit>& P) { PublishHostProperties(P); }

TcxDemoEdit::~TcxDemoEdit() { SetHostsEdit(false); }

void TcxDemoEdit::SetHostsEdit(bool Value) {
  if (Value == GetHostsEdit()) return;
  if (Value) {
    FEdit = NewInnerEdit(this, /*Owner=*/nullptr);  // the editor's part, not a component of the form
    SetInnerControl(FEdit);
  } else {
    SetInnerControl(nullptr);
    delete FEdit;
    FEdit = nullptr;
  }
}

TcxDemoContainer::~TcxDemoContainer() { SetInnerControl(nullptr); }

void TcxDemoContainer::SetHostsEdit(bool Value) {
  if (Value == GetHostsEdit()) return;
  if (Value) {
    FEdit = NewInnerEdit(this, /*Owner=*/this);
    SetInnerControl(FEdit);
  } else {
    SetInnerControl(nullptr);
    delete FEdit;
    FEdit = nullptr;
  }
}

void RegisterFieldsDemoClasses() {
  RegisterClasses({TcxDemoContainer::StaticClass(), TFieldsDemoForm::StaticClass(),
                   TcxDemoStyleController::StaticClass(), TEdit::StaticClass(), TcxDemoEdit::StaticClass(),
                   TcxEditStyleController::StaticClass(), TcxEditButton::StaticClass()});
}

bool RegisterFieldsDemoForm(const std::string& SourceDir) {
  RegisterFieldsDemoClasses();
  std::ifstream In(SourceDir + "/tests/fixtures/fields/TFieldsDemoForm.dfm");
  if (!In) return false;
  std::stringstream Text;
  Text << In.rdbuf();
  RegisterFormDescription("TFieldsDemoForm", Text.str());
  return true;
}
