// FieldsDemoForm.h — the editor family's demonstration form: no form of the
// program places an editor, so this form (its description is
// tests/fixtures/fields/TFieldsDemoForm.dfm) is their consumer in the tests
// and in sx-fields-demo. TcxDemoContainer is a container that publishes its
// four styles, as the editors do, and can host a standard EDIT.
#pragma once
#include <string>
#include "fields/container/cxContainer.h"
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"

class TcxDemoContainer : public TcxContainer {
  SX_CLASS(TcxDemoContainer, TcxContainer)
public:
  static void Published(TPublished<TcxDemoContainer>& P);
  explicit TcxDemoContainer(TComponent* AOwner) : TcxContainer(AOwner) {}
  ~TcxDemoContainer() override;

  TcxContainerStyle* GetStyle() const { return Styles()->Normal(); }
  void SetStyle(TcxContainerStyle* V) { Styles()->Normal()->Assign(V); }
  TcxContainerStyle* GetStyleDisabled() const { return Styles()->Disabled(); }
  void SetStyleDisabled(TcxContainerStyle* V) { Styles()->Disabled()->Assign(V); }
  TcxContainerStyle* GetStyleFocused() const { return Styles()->Focused(); }
  void SetStyleFocused(TcxContainerStyle* V) { Styles()->Focused()->Assign(V); }
  TcxContainerStyle* GetStyleHot() const { return Styles()->Hot(); }
  void SetStyleHot(TcxContainerStyle* V) { Styles()->Hot()->Assign(V); }
  // Hosts a standard EDIT as its inner control.
  bool GetHostsEdit() const { return FEdit != nullptr; }
  void SetHostsEdit(bool Value);
  TEdit* Edit() const { return FEdit; }

private:
  TEdit* FEdit = nullptr;
};

// A controller whose styles a description can set (the editors' own
// controller publishes them the same way).
class TcxDemoStyleController : public TcxStyleController {
  SX_CLASS(TcxDemoStyleController, TcxStyleController)
public:
  static void Published(TPublished<TcxDemoStyleController>& P);
  explicit TcxDemoStyleController(TComponent* AOwner) : TcxStyleController(AOwner) {}
  TcxContainerStyle* GetStyle() const { return Styles()->Normal(); }
  void SetStyle(TcxContainerStyle* V) { Styles()->Normal()->Assign(V); }
  TcxContainerStyle* GetStyleHot() const { return Styles()->Hot(); }
  void SetStyleHot(TcxContainerStyle* V) { Styles()->Hot()->Assign(V); }
};

class TFieldsDemoForm : public TForm {
  SX_CLASS(TFieldsDemoForm, TForm)
public:
  explicit TFieldsDemoForm(TComponent* AOwner) : TForm(AOwner) { InitializeForm(); }
};

// Registers the classes and the form's description (read from the fixture
// at SourceDir/tests/fixtures/fields); false when the file is missing.
bool RegisterFieldsDemoForm(const std::string& SourceDir);
