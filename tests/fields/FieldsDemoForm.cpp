#include "fields/FieldsDemoForm.h"

#include <fstream>
#include <sstream>
#include "platform/forms/FormLoader.h"
#include "platform/rtl/ClassRegistry.h"

void TcxDemoContainer::Published(TPublished<TcxDemoContainer>& P) {
  using C = TcxDemoContainer;
  P.Property("Enabled", &C::GetEnabled, &C::SetEnabled).Default(true);
  P.Property("TabOrder", &C::GetTabOrder, &C::SetTabOrder);
  P.Property("HostsEdit", &C::GetHostsEdit, &C::SetHostsEdit).Default(false);
  P.Property("Style", &C::GetStyle, &C::SetStyle);
  P.Property("StyleDisabled", &C::GetStyleDisabled, &C::SetStyleDisabled);
  P.Property("StyleFocused", &C::GetStyleFocused, &C::SetStyleFocused);
  P.Property("StyleHot", &C::GetStyleHot, &C::SetStyleHot);
}

void TcxDemoStyleController::Published(TPublished<TcxDemoStyleController>& P) {
  using C = TcxDemoStyleController;
  P.Property("Style", &C::GetStyle, &C::SetStyle);
  P.Property("StyleHot", &C::GetStyleHot, &C::SetStyleHot);
}

void TcxDemoEdit::Published(TPublished<TcxDemoEdit>& P) {
  using C = TcxDemoEdit;
  P.Property("Enabled", &C::GetEnabled, &C::SetEnabled).Default(true);
  P.Property("TabOrder", &C::GetTabOrder, &C::SetTabOrder);
  P.Property("HostsEdit", &C::GetHostsEdit, &C::SetHostsEdit).Default(false);
  P.Property("Style", &C::GetStyle, &C::SetStyle);
  P.Property("StyleDisabled", &C::GetStyleDisabled, &C::SetStyleDisabled);
  P.Property("StyleFocused", &C::GetStyleFocused, &C::SetStyleFocused);
  P.Property("StyleHot", &C::GetStyleHot, &C::SetStyleHot);
}

TcxDemoEdit::~TcxDemoEdit() { SetHostsEdit(false); }

void TcxDemoEdit::SetHostsEdit(bool Value) {
  if (Value == GetHostsEdit()) return;
  if (Value) {
    FEdit = new TEdit(nullptr);  // the editor's part, not a component of the form
    FEdit->SetBorderStyle(bsNone);
    FEdit->SetAutoSize(false);
    FEdit->SetParent(this);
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
    FEdit = new TEdit(this);
    FEdit->SetBorderStyle(bsNone);
    FEdit->SetAutoSize(false);  // the container sizes it to its client
    FEdit->SetParent(this);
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
