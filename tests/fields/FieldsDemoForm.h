// FieldsDemoForm.h — the editor family's demonstration form: no form of the
// program places an editor, so this form (its description is
// tests/fixtures/fields/TFieldsDemoForm.dfm) is their consumer in the tests
// and in sx-fields-demo. TcxDemoContainer is a container that publishes its
// four styles, as the editors do, and can host a standard EDIT.
#pragma once
#include <string>
#include <vector>
#include "fields/base/cxEdit.h"
#include "fields/container/cxContainer.h"
#include "fields/image/cxImage.h"
#include "fields/masks/cxMaskEdit.h"
#include "fields/memo/cxMemo.h"
#include "fields/simple/cxCheckBox.h"
#include "fields/simple/cxCurrencyEdit.h"
#include "fields/simple/cxHyperLinkEdit.h"
#include "fields/simple/cxSpinEdit.h"
#include "fields/simple/cxTimeEdit.h"
#include "fields/text/cxTextEdit.h"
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

// The demonstration kind's properties: its view data measures the edit
// value as one line of text, as the text kinds do.
class TcxDemoEditProperties : public TcxCustomEditProperties {
  SX_CLASS(TcxDemoEditProperties, TcxCustomEditProperties)
public:
  explicit TcxDemoEditProperties(TPersistent* AOwner) : TcxCustomEditProperties(AOwner) {}
  std::unique_ptr<TcxCustomEditViewData> CreateViewData(TcxCustomEditStyle* AStyle, bool AIsInplace,
                                                        bool AEmptyDisplay = false) override;
};

// The demonstration editor kind: an editor with buttons that publishes its
// styles and can host a standard EDIT, as the text kinds will. Unlike the
// kinds it does not size itself unless AutoSize is set.
class TcxDemoEdit : public TcxCustomEdit {
  SX_CLASS(TcxDemoEdit, TcxCustomEdit)
public:
  static void Published(TPublished<TcxDemoEdit>& P);
  explicit TcxDemoEdit(TComponent* AOwner) : TcxDemoEdit(AOwner, false) {}
  TcxDemoEdit(TComponent* AOwner, bool AIsInplace);
  ~TcxDemoEdit() override;
  TClass GetPropertiesClass() const override { return TcxDemoEditProperties::StaticClass(); }
  bool GetHostsEdit() const { return FEdit != nullptr; }
  void SetHostsEdit(bool Value);
  TEdit* Edit() const { return FEdit; }
  // What the buttons did, in order: "down 1", "up 1", "click 1".
  std::vector<std::string> ButtonLog;
  using TcxCustomEdit::DoButtonClick;

protected:
  // A kind with buttons stores its button values.
  TcxContainerStyleValues GetUnstoredStyleValues() const override { return 0; }
  void DoButtonDown(int AIndex) override { ButtonLog.push_back("down " + std::to_string(AIndex)); }
  void DoButtonUp(int AIndex) override { ButtonLog.push_back("up " + std::to_string(AIndex)); }
  void DoButtonClick(int AIndex) override {
    ButtonLog.push_back("click " + std::to_string(AIndex));
    TcxCustomEdit::DoButtonClick(AIndex);
  }
  void GetCurrentDisplayText(AnsiString& AText) const override { AText = FEdit ? FEdit->GetText() : AnsiString(); }
  void SetInnerEditDisplayValue(const Variant& V) override {
    if (FEdit) FEdit->SetText(VarToStr(V));
  }
  void RefreshDisplayFromEditValue() override { SetInnerEditDisplayValue(GetEditValue()); }
  void SelectAll() override {
    if (FEdit) FEdit->SelectAll();
  }

private:
  TEdit* FEdit = nullptr;
};

// A repository item of the demonstration kind (its name carries the base
// name after the family's prefix).
class TcxEditRepositoryDemoItem : public TcxEditRepositoryItem {
  SX_CLASS(TcxEditRepositoryDemoItem, TcxEditRepositoryItem)
public:
  explicit TcxEditRepositoryDemoItem(TComponent* AOwner) : TcxEditRepositoryItem(AOwner) {
    ReplaceProperties(std::make_unique<TcxDemoEditProperties>(this));
  }
};

// A masked editor that takes the format controller's date mask of its
// kind once loaded (a description cannot name the regional mask).
class TcxDemoDateMaskEdit : public TcxMaskEdit {
  SX_CLASS(TcxDemoDateMaskEdit, TcxMaskEdit)
public:
  explicit TcxDemoDateMaskEdit(TComponent* AOwner) : TcxMaskEdit(AOwner) {}

protected:
  void Loaded() override;
};

class TFieldsDemoForm : public TForm {
  SX_CLASS(TFieldsDemoForm, TForm)
public:
  explicit TFieldsDemoForm(TComponent* AOwner) : TForm(AOwner) { InitializeForm(); }
};

// Registers the classes the form's description names.
void RegisterFieldsDemoClasses();
// Registers the classes and the form's description (read from the fixture
// at SourceDir/tests/fixtures/fields); false when the file is missing.
bool RegisterFieldsDemoForm(const std::string& SourceDir);
