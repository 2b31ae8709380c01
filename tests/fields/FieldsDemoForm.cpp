#include "fields/FieldsDemoForm.h"

#include <fstream>
#include <sstream>
#include "platform/forms/FormLoader.h"
#include "platform/forms/Menus.h"
#include "platform/rtl/ClassRegistry.h"
#include "fields/blob/cxBlobEdit.h"
#include "fields/dropdown/cxComboBox.h"
#include "fields/calcedit/cxCalcEdit.h"
#include "fields/dateedit/cxDateEdit.h"
#include "fields/dropdown/cxImageComboBox.h"
#include "fields/dropdown/cxMRUEdit.h"
#include "fields/groups/cxRadioGroup.h"
#include "platform/forms/Panels.h"
#include "fields/progress/cxProgressBar.h"
#include "fields/masks/cxFormats.h"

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

namespace {
// One line of the edit value's text in the style's font, with the margins
// of a text editor.
class TcxDemoEditViewData : public TcxCustomEditViewData {
public:
  using TcxCustomEditViewData::TcxCustomEditViewData;
  void GetContentSize(TcxCanvas* ACanvas, const Variant& AEditValue, const TcxEditSizeProperties&,
                      TSize& ASize) override {
    TPoint M;
    GetTextMargins(M);
    ACanvas->AssignFont(Style->GetVisibleFont());
    const AnsiString Text = VarIsNull(AEditValue) || VarIsEmpty(AEditValue) ? AnsiString() : VarToStr(AEditValue);
    ASize = {ACanvas->TextWidth(Text) + M.X, ACanvas->TextHeight("Zg") + M.Y};
  }
};
}  // namespace

std::unique_ptr<TcxCustomEditViewData> TcxDemoEditProperties::CreateViewData(TcxCustomEditStyle* AStyle,
                                                                             bool AIsInplace, bool AEmptyDisplay) {
  auto D = std::make_unique<TcxDemoEditViewData>(this, AStyle, AIsInplace);
  D->EmptyDisplay = AEmptyDisplay;
  D->ButtonsOnly = ButtonsLayout == TcxEditButtonsLayout::eblButtonsOnly;
  return D;
}

TcxDemoEdit::TcxDemoEdit(TComponent* AOwner, bool AIsInplace) : TcxCustomEdit(AOwner, AIsInplace) {
  InitializeEdit();
  TcxCustomEdit::SetAutoSize(false);
}

void TcxDemoEdit::Published(TPublished<TcxDemoEdit>& P) {
  PublishHostProperties(P);
  using C = TcxDemoEdit;
  P.Property("AutoSize", &C::GetAutoSize, &C::SetAutoSize).Default(false);
  P.Property("Transparent", &C::GetTransparent, &C::SetTransparent).Default(false);
  P.Property("EditValue", &C::GetEditValue, &C::SetEditValue).Stored(&C::IsEditValueStored);
}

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
                   TcxEditStyleController::StaticClass(), TcxEditButton::StaticClass(),
                   TcxEditRepository::StaticClass(), TcxEditRepositoryItem::StaticClass(),
                   TcxDemoEditProperties::StaticClass(), TcxEditRepositoryDemoItem::StaticClass()});
  // The drop-down editors and the panel they show.
  RegisterClasses({TcxComboBox::StaticClass(), TcxComboBoxProperties::StaticClass(), TcxPopupEdit::StaticClass(),
                   TcxPopupEditProperties::StaticClass(), TPanel::StaticClass()});
  // The calc and date editors.
  RegisterClasses({TcxCalcEdit::StaticClass(), TcxCalcEditProperties::StaticClass(), TcxDateEdit::StaticClass(),
                   TcxDateEditProperties::StaticClass()});
  RegisterClasses({TcxImageComboBox::StaticClass(), TcxImageComboBoxProperties::StaticClass(),
                   TcxImageComboBoxItem::StaticClass(), TcxMRUEdit::StaticClass(),
                   TcxMRUEditProperties::StaticClass(), TcxDemoImageList::StaticClass()});
  // The group, radio and progress editors.
  RegisterClasses({TcxRadioGroup::StaticClass(), TcxRadioButton::StaticClass(), TcxProgressBar::StaticClass()});
  // The BLOB edit.
  RegisterClasses({TcxBlobEdit::StaticClass(), TcxBlobEditProperties::StaticClass()});
  // The standalone calculator, the push buttons and the drop-down menu of
  // one of them, and the form a popup edit shows.
  RegisterClasses({TcxDemoCalculator::StaticClass(), TcxButton::StaticClass(), TPopupMenu::StaticClass(),
                   TMenuItem::StaticClass(), TFieldsDemoPopupForm::StaticClass()});
}

void TcxDemoImageList::Loaded() {
  TImageList::Loaded();
  if (Count() > 0) return;
  const TColor Colors[] = {TColor(0x0000FF), TColor(0x00A000), TColor(0xFF0000), TColor(0x00FFFF)};
  for (int I = 0; I < 4; ++I) {
    TBitmap B;
    B.SetSize(16, 16);
    TCanvas* C = B.Canvas();
    C->Brush()->SetColor(clFuchsia);
    C->FillRect(TRect{0, 0, 16, 16});
    C->Brush()->SetColor(Colors[I]);
    C->Pen()->SetColor(clBlack);
    if (I == 3) C->Ellipse(1, 1, 15, 15);
    else C->Rectangle(2, 2, 14, 14);
    AddMasked(&B, clFuchsia);
  }
}

// The text and masked editors of the form.
void TcxDemoDateMaskEdit::Loaded() {
  TcxMaskEdit::Loaded();
  TcxFormatController* C = FormatControllerInstance();
  TcxCustomMaskEditProperties* P = GetProperties();
  P->SetEditMask(P->GetMaskKind() == emkStandard ? C->StandardDateEditMask() : C->RegExprDateEditMask());
}

namespace {
void RegisterTextEditorClasses() {
  RegisterClasses({TcxTextEdit::StaticClass(), TcxMaskEdit::StaticClass(), TcxButtonEdit::StaticClass(),
                   TcxDemoDateMaskEdit::StaticClass(), TcxTextEditProperties::StaticClass(),
                   TcxMaskEditProperties::StaticClass(), TcxButtonEditProperties::StaticClass()});
}
}  // namespace

namespace {
// The check box, spin, time, currency and hyperlink editors of the form.
void RegisterSimpleEditorClasses() {
  RegisterClasses({TcxCheckBox::StaticClass(), TcxSpinEdit::StaticClass(), TcxTimeEdit::StaticClass(),
                   TcxCurrencyEdit::StaticClass(), TcxHyperLinkEdit::StaticClass(), TcxMemo::StaticClass()});
  RegisterClasses({TcxImage::StaticClass(), TcxImageProperties::StaticClass()});
}
}  // namespace

namespace {
// Registers the description of the form class Name from its fixture.
bool RegisterDescription(const std::string& SourceDir, const char* Name) {
  std::ifstream In(SourceDir + "/tests/fixtures/fields/" + Name + ".dfm");
  if (!In) return false;
  std::stringstream Text;
  Text << In.rdbuf();
  RegisterFormDescription(Name, Text.str());
  return true;
}
}  // namespace

bool RegisterFieldsDemoForm(const std::string& SourceDir) {
  RegisterTextEditorClasses();
  RegisterSimpleEditorClasses();
  RegisterFieldsDemoClasses();
  return RegisterDescription(SourceDir, "TFieldsDemoForm") && RegisterDescription(SourceDir, "TFieldsDemoPopupForm");
}

// ---- The calculator, the popup form and the form's own code ----

void TcxDemoCalculator::Published(TPublished<TcxDemoCalculator>& P) {
  P.Property("Display", &TcxDemoCalculator::GetDisplay, &TcxDemoCalculator::SetDisplay);
  P.Property("TabOrder", &TcxDemoCalculator::GetTabOrder, &TcxDemoCalculator::SetTabOrder);
}

TcxDemoCalculator::~TcxDemoCalculator() { SetDisplay(nullptr); }

void TcxDemoCalculator::SetDisplay(TcxCustomTextEdit* Value) {
  if (FDisplay == Value) return;
  if (FDisplay) FDisplay->RemoveFreeNotification(this);
  FDisplay = Value;
  if (FDisplay) FDisplay->FreeNotification(this);
}

void TcxDemoCalculator::GetEditorText(AnsiString& Text) { Text = FDisplay ? FDisplay->GetText() : FText; }

void TcxDemoCalculator::SetEditorText(const AnsiString& Text) {
  FText = Text;
  if (FDisplay) FDisplay->SetText(Text);
}

void TcxDemoCalculator::Notification(TComponent* AComponent, TOperation Operation) {
  TcxCustomCalculator::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FDisplay) FDisplay = nullptr;
}

void TFieldsDemoPopupForm::Published(TPublished<TFieldsDemoPopupForm>& P) {
  using F = TFieldsDemoPopupForm;
  P.Property("Note", &F::Note, &F::Note).Stored(false);
  P.Property("OkButton", &F::OkButton, &F::OkButton).Stored(false);
}

// The popup form is made here, not named by the description: a form is
// no component of another form's description. The push buttons report
// their clicks in code, as a description loaded into another root (the
// fuzz replays) could not find a handler by name.
TFieldsDemoForm::TFieldsDemoForm(TComponent* AOwner) : TForm(AOwner) {
  InitializeForm();
  for (int I = 0; I < ComponentCount(); ++I)
    if (auto* B = dynamic_cast<TcxButton*>(Components(I))) B->OnClick = TNotifyEvent(this, &TFieldsDemoForm::PushButtonClick);
  auto* Edit = dynamic_cast<TcxPopupEdit*>(FindComponent("PopupFormEdit"));
  if (!Edit) return;
  FPopupForm = new TFieldsDemoPopupForm(this);
  Edit->GetProperties()->SetPopupControl(FPopupForm);
  if (FPopupForm->OkButton) FPopupForm->OkButton->OnClick = TNotifyEvent(this, &TFieldsDemoForm::PopupFormOkClick);
}

void TFieldsDemoForm::PushButtonClick(TObject* Sender) {
  if (auto* C = dynamic_cast<TComponent*>(Sender)) Clicks.push_back(C->GetName());
}

// OK's modal result closes the popup; the note becomes the editor's text
// as if typed there.
void TFieldsDemoForm::PopupFormOkClick(TObject*) {
  auto* Edit = dynamic_cast<TcxPopupEdit*>(FindComponent("PopupFormEdit"));
  if (Edit && FPopupForm->Note) Edit->SetTextIfEditable(FPopupForm->Note->GetText());
}
