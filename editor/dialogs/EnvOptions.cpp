/*
 * Keeps a sorted registry of option pages and runs a modal dialog that shows each of them in a
 * tab. Execute adds one sheet per class, and a sheet creates its form only once both it and the
 * dialog are showing. The new form is first announced to the dialog, which grows to fit it, and is
 * then embedded through TDCFormParent, which saves the form's window state and later restores it.
 * On closing, the outcome is broadcast to the forms that exist, and the sheets delete their forms
 * when they are destroyed.
 */
#include "editor/dialogs/EnvOptions.h"

#include <algorithm>

#include "editor/base/EdConsts.h"
#include "editor/base/ObjectParams.h"
#include "editor/dialogs/DialogSetup.h"
#include "platform/forms/ControlMessages.h"
#include "platform/forms/FormLoader.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Exceptions.h"

using namespace EdConsts;

bool EnvOptionsShowLastPage = false;
bool EnvOptionsRunning = false;

namespace {

// The page control fills what the bottom panel leaves, and Panel2 is aligned right, so the buttons
// stay at the right edge when FitPageForm enlarges the dialog.
const char* const EnvFormText = R"(object EnvForm: TEnvForm
  Left = 200
  Top = 120
  Width = 473
  Height = 360
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Properties'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  OldCreateOrder = False
  Position = poScreenCenter
  Scaled = False
  PixelsPerInch = 96
  OnCreate = FormCreate
  object PageProps: TPageControl
    Left = 0
    Top = 0
    Width = 467
    Height = 291
    Align = alClient
    TabOrder = 0
  end
  object pnlButtons: TPanel
    Left = 0
    Top = 291
    Width = 467
    Height = 41
    Align = alBottom
    BevelOuter = bvNone
    TabOrder = 1
    object Panel2: TPanel
      Left = 226
      Top = 0
      Width = 241
      Height = 41
      Align = alRight
      BevelOuter = bvNone
      TabOrder = 0
      object OkBut: TButton
        Left = 0
        Top = 8
        Width = 75
        Height = 25
        Caption = '&OK'
        Default = True
        TabOrder = 0
        OnClick = OkButClick
      end
      object CancelBut: TButton
        Left = 80
        Top = 8
        Width = 75
        Height = 25
        Cancel = True
        Caption = '&Cancel'
        TabOrder = 1
        OnClick = CancelButClick
      end
      object HelpBut: TButton
        Left = 160
        Top = 8
        Width = 75
        Height = 25
        Caption = '&Help'
        Enabled = False
        TabOrder = 2
      end
    end
  end
end
)";

// A static inside a function is built on first use, so pages can be registered during static
// initialisation of other units without depending on its order.
std::vector<TOptionFormItem>& OptionForms() {
  static std::vector<TOptionFormItem> Items;
  return Items;
}

// The pages' classes in registration order: the caption list's order.
std::vector<TClass>& CaptionOrder() {
  static std::vector<TClass> Classes;
  return Classes;
}

}  // namespace

// --- the option pages ----------------------------------------------------------

Integer RegisterOptionForm(TClass FormClass, Integer Order, const AnsiString& Caption, TOptionFormCreator Create) {
  // Dropping an old entry first keeps each class in both lists at most once. Registering A again
  // in the caption order A, B, C gives B, C, A and the answer 2; B and C move down by one, so
  // indexes handed out earlier no longer hold.
  UnRegisterOptionForm(FormClass);
  auto& Items = OptionForms();
  // upper_bound finds the first entry with a greater order, which puts a new page behind its
  // equals: with orders 1, 2, 2, 3 a new 2 goes to index 3, before the 3.
  auto At = std::upper_bound(Items.begin(), Items.end(), Order,
                             [](Integer O, const TOptionFormItem& I) { return O < I.Order; });
  Items.insert(At, TOptionFormItem{FormClass, Order, Caption, std::move(Create)});
  CaptionOrder().push_back(FormClass);
  return Integer(CaptionOrder().size()) - 1;
}

// Does nothing for a class that is not registered; RegisterOptionForm relies on that for first
// registrations.
void UnRegisterOptionForm(TClass FormClass) {
  auto& Items = OptionForms();
  Items.erase(std::remove_if(Items.begin(), Items.end(),
                             [FormClass](const TOptionFormItem& I) { return I.FormClass == FormClass; }),
              Items.end());
  std::erase(CaptionOrder(), FormClass);
}

std::vector<TClass> GetOptionFormClassList() {
  std::vector<TClass> L;
  for (const TOptionFormItem& I : OptionForms()) L.push_back(I.FormClass);
  return L;
}

TClass GetOptionFormClass(Integer Index) {
  const auto& Items = OptionForms();
  return Index >= 0 && std::size_t(Index) < Items.size() ? Items[std::size_t(Index)].FormClass : nullptr;
}

// The pointer refers into the registry's vector, so it holds only until the next registration or
// removal. Null means the class is not registered.
const TOptionFormItem* GetOptionFormItem(TClass FormClass) {
  for (const TOptionFormItem& I : OptionForms())
    if (I.FormClass == FormClass) return &I;
  return nullptr;
}

AnsiString GetOptionFormCaption(TClass FormClass) {
  const TOptionFormItem* I = GetOptionFormItem(FormClass);
  return I ? I->Caption : AnsiString();
}

// --- TDCFormParent ---------------------------------------------------------------

TDCFormParent::~TDCFormParent() {
  // An exception leaving a destructor would end the program, so a failure while giving the form
  // back is swallowed.
  try {
    Embed(nullptr);
  } catch (...) {
  }
}

void TDCFormParent::SetParentControl(TWinControl* Value) {
  if (Value == FParentControl) return;
  if (!Value) Embed(nullptr);
  FParentControl = Value;
  // Asks to be told when the control is freed, so that Notification can clear the pointer.
  if (Value) Value->FreeNotification(this);
}

void TDCFormParent::Restore() {
  TForm* F = FEmbedded;
  // Cleared first, so that a resize set off by the calls below finds no embedded form in
  // FitToParent. A form already being destroyed is left alone.
  FEmbedded = nullptr;
  if (!F || F->ComponentState().Contains(csDestroying)) return;
  F->RemoveFreeNotification(this);
  // Hidden while its parent, border and bounds change back; the saved visibility is applied last.
  F->SetVisible(false);
  F->SetParent(FSavedParent);
  F->SetBorderStyle(FSavedBorder);
  F->SetBoundsRect(FSavedBounds);
  F->SetPosition(FSavedPosition);
  F->SetVisible(FSavedVisible);
}

void TDCFormParent::Embed(TForm* Form) {
  if (Form == FEmbedded) return;
  // A form cannot be placed inside itself. The test comes before Restore, so a refused call leaves
  // the present form embedded.
  if (Form && FParentControl && GetParentForm(FParentControl) == Form)
    throw Exception(LoadResText(SCircularReference));
  Restore();
  if (!Form || !FParentControl) {
    FEmbedded = Form;
    return;
  }
  // Set before the work below because FitToParent acts on FEmbedded.
  FEmbedded = Form;
  try {
    // The state must be read before the first change; afterwards the border, parent and bounds
    // would be those of the embedded form.
    FSavedBorder = Form->GetBorderStyle();
    FSavedParent = Form->GetParent();
    FSavedVisible = Form->GetVisible();
    FSavedPosition = Form->GetPosition();
    FSavedBounds = Form->BoundsRect();
    Form->SetPosition(poDesigned);
    // A child window has no frame of its own.
    Form->SetBorderStyle(bsNone);
    Form->SetParent(FParentControl);
    Form->SetBounds(0, 0, Form->GetWidth(), Form->GetHeight());
    FitToParent();
    Form->SetVisible(true);
    Form->FreeNotification(this);
  } catch (...) {
    // Callers may delete the form after a failure, as MakePageForm does, and the free notification
    // is requested only as the last step, so a pointer kept here could dangle.
    FEmbedded = nullptr;
    throw;
  }
}

void TDCFormParent::FitToParent() {
  if (FEmbedded && FParentControl)
    FEmbedded->SetBounds(0, 0, FParentControl->ClientWidth(), FParentControl->ClientHeight());
}

void TDCFormParent::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // Forgets the freed component without touching it; Restore would call into a form that is going
  // away.
  if (AComponent == FEmbedded) FEmbedded = nullptr;
  if (AComponent == FParentControl) FParentControl = nullptr;
}

// --- the tab sheets ----------------------------------------------------------------

TDCFormTabSheet::TDCFormTabSheet(TComponent* AOwner) : TTabSheet(AOwner), FFormParent(new TDCFormParent(this)) {
  FFormParent->SetParentControl(this);
}

TDCFormTabSheet::~TDCFormTabSheet() {
  try {
    SetPageForm(nullptr);
  } catch (...) {
  }
}

void TDCFormTabSheet::SetPageForm(TForm* Form) { FFormParent->Embed(Form); }

void TDCFormTabSheet::Resize() {
  TTabSheet::Resize();
  FFormParent->FitToParent();
}

TDCFormTabSheet2::~TDCFormTabSheet2() {
  // Read before the form is let go, since PageForm returns null afterwards. The form has no owner,
  // so it is deleted here; if it was freed earlier, Notification has cleared the pointer and the
  // delete does nothing.
  TForm* F = PageForm();
  try {
    SetPageForm(nullptr);
  } catch (...) {
  }
  delete F;
}

void TDCFormTabSheet2::Dispatch(TMessage& Message) {
  TDCFormTabSheet::Dispatch(Message);
  // While the dialog itself is still coming up its shown state is not set,
  // and a child added now would stay hidden: the dialog makes the page
  // once it shows (TEnvForm::Dispatch).
  if (Message.Msg == CM_SHOWINGCHANGED && Showing())
    if (TCustomForm* Dialog = GetParentForm(this); Dialog && Dialog->Showing()) MakePageForm();
}

void TDCFormTabSheet2::MakePageForm() {
  // Makes repeated calls harmless: a sheet that has its form, has no class yet or is not showing
  // is passed over. TEnvForm::Dispatch can therefore call this on every sheet, and only a showing
  // one makes a form.
  if (PageForm() || !PageFormClass || !Showing()) return;
  const TOptionFormItem* Item = GetOptionFormItem(PageFormClass);
  if (!Item || !Item->Create) return;
  TForm* F = Item->Create();
  try {
    // Sent before embedding, while the form still has its designed size. Once embedded it is
    // resized to the sheet, and the dialog could no longer tell how much room it needs.
    if (TCustomForm* Dialog = GetParentForm(this))
      Dialog->Perform(DCM_PAGEFORMCREATED, WPARAM(this), LPARAM(F));
    SetPageForm(F);
  } catch (...) {
    delete F;
    throw;
  }
}

// --- TEnvForm -----------------------------------------------------------------------

TEnvForm::TEnvForm(TComponent* AOwner) : TForm(AOwner) { InitializeForm(); }

void TEnvForm::Published(TPublished<TEnvForm>& P) {
  using F = TEnvForm;
  P.Property("PageProps", &F::PageProps, &F::PageProps).Stored(false);
  P.Property("pnlButtons", &F::pnlButtons, &F::pnlButtons).Stored(false);
  P.Property("Panel2", &F::Panel2, &F::Panel2).Stored(false);
  P.Property("OkBut", &F::OkBut, &F::OkBut).Stored(false);
  P.Property("CancelBut", &F::CancelBut, &F::CancelBut).Stored(false);
  P.Property("HelpBut", &F::HelpBut, &F::HelpBut).Stored(false);
  P.Method("FormCreate", &F::FormCreate);
  P.Method("OkButClick", &F::OkButClick);
  P.Method("CancelButClick", &F::CancelButClick);
}

void TEnvForm::FormCreate(TObject*) {
  SetCaption(LoadResText(SPropertiesCaption));
  SetupDialogButtons(OkBut, CancelBut, HelpBut);
}

void TEnvForm::BroadcastToPages(UINT Msg) {
  // Tabs that were never shown have no form and are skipped, so their options stay as they are.
  for (Integer I = 0; I < PageProps->PageCount(); ++I)
    if (auto* Sheet = dynamic_cast<TDCFormTabSheet*>(PageProps->Pages(I)))
      if (TForm* Page = Sheet->PageForm()) Page->Perform(Msg, 0, 0);
}

void TEnvForm::OkButClick(TObject*) {
  // Runs before the modal result is set: if a page raises, for example on a block indent that is
  // no number, the result is not set to mrOk.
  BroadcastToPages(DCM_OPTIONSOK);
  SetModalResult(mrOk);
}

void TEnvForm::CancelButClick(TObject*) {
  BroadcastToPages(DCM_OPTIONSCANCEL);
  SetModalResult(mrCancel);
}

void TEnvForm::AddPages(TPageControl* Pages, const std::vector<TClass>& Classes) {
  for (TClass C : Classes) {
    // The dialog owns the sheets, so they and their page forms go when it is destroyed.
    auto* Sheet = new TDCFormTabSheet2(this);
    try {
      Sheet->SetPageControl(Pages);
    } catch (...) {
      delete Sheet;
      throw;
    }
    Sheet->PageFormClass = C;
    Sheet->SetCaption(GetOptionFormCaption(C));
  }
}

bool TEnvForm::Execute(TPageControl* Pages, const std::vector<TClass>& Classes) {
  AddPages(Pages, Classes);
  if (Pages->PageCount() > 0 && EnvOptionsShowLastPage) Pages->SetActivePageIndex(Pages->PageCount() - 1);
  else if (Pages->PageCount() > 0) Pages->SetActivePageIndex(0);
  const TModalResult R = ShowModal();
  // Also covers a close that used neither button, such as the system menu, which counts as a
  // cancel. After a button click the pages get the message a second time, so their handlers must
  // bear repetition.
  BroadcastToPages(R == mrOk ? DCM_OPTIONSOK : DCM_OPTIONSCANCEL);
  return R == mrOk;
}

void TEnvForm::FitPageForm(TForm* Page) {
  if (!Page || PageProps->PageCount() == 0) return;
  TTabSheet* Tab = PageProps->Pages(0);
  // The frame the page control and the button row put round a page.
  const Integer NeedH = Page->GetHeight() + PageProps->GetHeight() + pnlButtons->GetHeight() - Tab->ClientHeight();
  const Integer NeedW = Page->GetWidth() + PageProps->GetWidth() - Tab->ClientWidth();
  if (ClientHeight() < NeedH) SetClientHeight(NeedH);
  if (ClientWidth() < NeedW) SetClientWidth(NeedW);
}

void TEnvForm::Dispatch(TMessage& Message) {
  if (Message.Msg == DCM_PAGEFORMCREATED) {
    FitPageForm(reinterpret_cast<TForm*>(Message.LParam));
    return;
  }
  // The base class goes first so that Showing is up to date below. This makes the form of the tab
  // that is active at opening; later tabs make theirs through their own Dispatch.
  TForm::Dispatch(Message);
  if (Message.Msg == CM_SHOWINGCHANGED && Showing() && PageProps)
    for (Integer I = 0; I < PageProps->PageCount(); ++I)
      if (auto* Sheet = dynamic_cast<TDCFormTabSheet2*>(PageProps->Pages(I))) Sheet->MakePageForm();
}

// --- showing it ------------------------------------------------------------------------

bool ExecuteEnvForm(const std::vector<TClass>& Classes) {
  // The dialog is built anew for each call and freed on return, even when Execute raises.
  std::unique_ptr<TEnvForm> F(new TEnvForm(nullptr));
  return F->Execute(F->PageProps, Classes);
}

void RegisterEnvFormClasses() {
  RegisterClasses({TEnvForm::StaticClass(), TDCFormTabSheet::StaticClass(), TDCFormTabSheet2::StaticClass()});
  RegisterFormDescription("TEnvForm", EnvFormText);
}
