// FieldsDemoForm.h — the editor family's demonstration form: no form of the
// program places an editor, so this form (its description is
// tests/fixtures/fields/TFieldsDemoForm.dfm) is their consumer in the tests
// and in sx-fields-demo. TcxDemoContainer is a container that publishes its
// four styles, as the editors do, and can host a standard EDIT. A second,
// small form (TFieldsDemoPopupForm.dfm beside it) is what one popup edit of
// the form shows in its popup.
#pragma once
#include <string>
#include <vector>
#include "fields/base/cxEdit.h"
#include "fields/buttons/cxButtons.h"
#include "fields/calc/cxCalc.h"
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
#include "platform/gdi/ImageList.h"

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

// Four 16 × 16 pictures (red, green, blue squares and a yellow disc on
// grey) the image editors of the form show; a description cannot carry
// them, so they are drawn once loaded.
class TcxDemoImageList : public TImageList {
  SX_CLASS(TcxDemoImageList, TImageList)
public:
  explicit TcxDemoImageList(TComponent* AOwner) : TImageList(AOwner, 16, 16) {}

protected:
  void Loaded() override;
};

// The standalone calculator of the form. The engine has no display of its
// own; this one shows its number in a text editor of the form (Display),
// as the calc edit's popup uses its editor's text, and keeps the text
// itself while it has none.
class TcxDemoCalculator : public TcxCustomCalculator {
  SX_CLASS(TcxDemoCalculator, TcxCustomCalculator)
public:
  static void Published(TPublished<TcxDemoCalculator>& P);
  explicit TcxDemoCalculator(TComponent* AOwner) : TcxCustomCalculator(AOwner) {}
  ~TcxDemoCalculator() override;
  TcxCustomTextEdit* GetDisplay() const { return FDisplay; }
  void SetDisplay(TcxCustomTextEdit* Value);
  AnsiString DisplayText() {
    AnsiString Text;
    GetEditorText(Text);
    return Text;
  }

protected:
  void GetEditorText(AnsiString& Text) override;
  void SetEditorText(const AnsiString& Text) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TcxCustomTextEdit* FDisplay = nullptr;
  AnsiString FText;
};

// The small form a popup edit of the demonstration form shows in its
// popup: a note and an OK button that closes the popup.
class TFieldsDemoPopupForm : public TForm {
  SX_CLASS(TFieldsDemoPopupForm, TForm)
public:
  static void Published(TPublished<TFieldsDemoPopupForm>& P);
  explicit TFieldsDemoPopupForm(TComponent* AOwner) : TForm(AOwner) { InitializeForm(); }
  TcxTextEdit* Note = nullptr;
  TcxButton* OkButton = nullptr;
};

class TFieldsDemoForm : public TForm {
  SX_CLASS(TFieldsDemoForm, TForm)
public:
  explicit TFieldsDemoForm(TComponent* AOwner);
  // The form that PopupFormEdit shows; owned by this form.
  TFieldsDemoPopupForm* PopupForm() const { return FPopupForm; }
  // The names of the push buttons clicked, in order.
  std::vector<std::string> Clicks;

private:
  void PushButtonClick(TObject* Sender);
  void PopupFormOkClick(TObject* Sender);
  TFieldsDemoPopupForm* FPopupForm = nullptr;
};

// Registers the classes the form's description names.
void RegisterFieldsDemoClasses();
// Registers the classes and the descriptions of the form and of its popup
// form (read from the fixtures at SourceDir/tests/fixtures/fields); false
// when a file is missing.
bool RegisterFieldsDemoForm(const std::string& SourceDir);
