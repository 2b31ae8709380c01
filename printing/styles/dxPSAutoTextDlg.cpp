#include "printing/styles/dxPSAutoTextDlg.h"

#include <algorithm>

#include "platform/forms/Menus.h"
#include "platform/forms/Screen.h"
#include "platform/gdi/Canvas.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/EditControl.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Win.h"
#include "platform/win/Window.h"
#include "printing/core/dxPSPopupMan.h"
#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"
#include "printing/styles/dxPSAutoText.h"
#include "printing/styles/dxPSHFFunctions.h"

Integer AutoTextDialogHelpContext = 0;

namespace {
// The "In&sert AutoText" button: its click shows the entries' popup under it.
class TdxAutoTextButton : public TSpeedButton {
  SX_CLASS(TdxAutoTextButton, TSpeedButton)
public:
  explicit TdxAutoTextButton(TComponent* AOwner) : TSpeedButton(AOwner) {}
  void Click() override {
    TSpeedButton::Click();
    auto* Popup = dynamic_cast<TPopupMenu*>(TagToObject(GetTag()));
    if (!Popup) return;
    const TPoint P = ClientToScreen({0, GetHeight()});
    PSPopupMenuController()->ShowPopup(P.X, P.Y, Popup, this);
  }
};
}  // namespace

void BuildHFFunctionToolBar(TToolBar* AToolBar, TImageList* AImageList, bool ACentered,
                            TNotifyEvent AOnAutoTextEntryClick, TNotifyEvent AOnFunctionClick, TStrings* AEntries,
                            TStrings* ATemplates, bool AShowAutoText) {
  if (!AToolBar) return;
  // Every button goes, the AutoText button's popup with it.
  for (Integer I = AToolBar->ComponentCount() - 1; I >= 0; --I) {
    TComponent* C = AToolBar->Components(I);
    if (dynamic_cast<TToolButton*>(C) || dynamic_cast<TSpeedButton*>(C) || dynamic_cast<TPopupMenu*>(C)) delete C;
  }
  for (Integer I = AToolBar->ControlCount() - 1; I >= 0; --I) {
    TControl* C = AToolBar->Controls(I);
    if (dynamic_cast<TToolButton*>(C) || dynamic_cast<TSpeedButton*>(C)) delete C;
  }
  const AnsiString AutoTextCaption = dxPSLoadStr(sdxInsertAutoText);
  Integer AutoTextWidth = 0;
  if (AShowAutoText) {
    HDC DC = GetDC(nullptr);
    HGDIOBJ Old = SelectObject(DC, AToolBar->GetFont()->GetHandle());
    TSize Ext{};
    GetTextExtentPoint32A(DC, AutoTextCaption.c_str(), Integer(AutoTextCaption.size()), &Ext);
    SelectObject(DC, Old);
    ReleaseDC(nullptr, DC);
    AutoTextWidth = Ext.cx + 22;
  }
  const Integer Count = ATemplates ? ATemplates->GetCount() : 0;
  if (Count > 0 && AImageList) {
    AImageList->AllocBy = Count;
    for (Integer I = 0; I < Count; ++I) {
      auto* F = dynamic_cast<TdxHFCustomFunction*>(ATemplates->GetObjects(I));
      TBitmap* Glyph = F ? F->GetGlyph() : nullptr;
      if (Glyph && !Glyph->Empty())
        AImageList->AddMasked(Glyph, Glyph->Canvas()->GetPixel(0, Glyph->GetHeight() - 1));
    }
    AToolBar->SetImages(AImageList);
  }
  const Integer ButtonWidth = AToolBar->GetButtonWidth();
  Integer Buttons = Count;
  Integer Width = Buttons * ButtonWidth + AutoTextWidth + 4;
  TWinControl* Parent = AToolBar->GetParent();
  if (Parent && Width > Parent->ClientWidth() - 4) {
    Buttons = std::max(0, (Parent->ClientWidth() - AutoTextWidth - 8) / ButtonWidth);
    Width = Buttons * ButtonWidth + AutoTextWidth + 4;
  }
  AToolBar->SetWidth(Width);
  if (ACentered && Parent) AToolBar->SetLeft((Parent->ClientWidth() - Width) / 2);
  for (Integer I = 0; I < Buttons; ++I) {
    auto* B = new TToolButton(AToolBar);
    B->SetParent(AToolBar);
    B->SetTag(I);
    B->SetImageIndex(I);
    if (auto* F = dynamic_cast<TdxHFCustomFunction*>(ATemplates->GetObjects(I))) B->SetHint(F->GetHint());
    B->SetShowHint(true);
    B->OnClick = AOnFunctionClick;
  }
  if (AShowAutoText) {
    auto* Popup = new TPopupMenu(AToolBar);
    const Integer EntryCount = AEntries ? AEntries->GetCount() : 0;
    for (Integer I = 0; I < EntryCount; ++I) {
      auto* Item = new TMenuItem(Popup);
      Item->SetCaption(AEntries->GetStrings(I));
      Item->SetTag(I);
      Item->OnClick = AOnAutoTextEntryClick;
      Popup->Items()->Add(Item);
    }
    auto* B = new TdxAutoTextButton(AToolBar);
    B->SetParent(AToolBar);
    B->SetBounds(Buttons * ButtonWidth, 0, AutoTextWidth, AToolBar->GetHeight());
    B->SetCaption(AutoTextCaption);
    B->SetGlyph(AutoTextArrowGlyph());
    B->SetLayout(blGlyphRight);
    B->SetFlat(AToolBar->GetFlat());
    B->SetTag(ObjectToTag(Popup));
  }
  AToolBar->SetVisible(AToolBar->ControlCount() > 0);
}

// --- the dialog ---

namespace {
template <class T>
T* Make(TdxfmAutoText* Form, TWinControl* Parent, const char* Name, Integer L, Integer Tp, Integer W, Integer H) {
  auto* C = new T(Form);
  C->SetName(Name);
  C->SetParent(Parent);
  C->SetBounds(L, Tp, W, H);
  return C;
}
}  // namespace

TdxfmAutoText::TdxfmAutoText(TComponent* AOwner) : TCustomdxPSForm(AOwner) {
  SetName("fmAutoText");
  SetCaption(dxPSLoadStr(sdxEditAutoTextEntriesCaption));
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(380);
  SetClientHeight(300);
  SetKeyPreview(true);

  gbxEntries = Make<TGroupBox>(this, this, "gbxEntries", 8, 8, 364, 190);
  gbxEntries->SetCaption(dxPSLoadStr(sdxEnterAutoTextEntriesHere));
  tbrFunctions = Make<TToolBar>(this, gbxEntries, "tbrFunctions", 8, 18, 200, 24);
  tbrFunctions->SetFlat(true);
  cbxAutoEntries = Make<TComboBox>(this, gbxEntries, "cbxAutoEntries", 8, 46, 260, 134);
  cbxAutoEntries->SetStyle(csSimple);
  cbxAutoEntries->SetSorted(true);
  cbxAutoEntries->OnChange = TNotifyEvent(this, &TdxfmAutoText::EntriesChange);
  cbxAutoEntries->OnSelect = TNotifyEvent(this, &TdxfmAutoText::EntriesSelect);
  cbxAutoEntries->OnEnter = TNotifyEvent(this, &TdxfmAutoText::EntriesEnter);
  cbxAutoEntries->OnExit = TNotifyEvent(this, &TdxfmAutoText::EntriesExit);
  btnAdd = Make<TButton>(this, gbxEntries, "btnAdd", 276, 46, 80, 23);
  btnAdd->SetCaption(dxPSLoadStr(sdxBtnAdd));
  btnAdd->SetDefault(true);
  btnAdd->OnClick = TNotifyEvent(this, &TdxfmAutoText::AddClick);
  btnDelete = Make<TButton>(this, gbxEntries, "btnDelete", 276, 75, 80, 23);
  btnDelete->SetCaption(dxPSLoadStr(sdxBtnDeleteEllipsis));
  btnDelete->OnClick = TNotifyEvent(this, &TdxfmAutoText::DeleteClick);

  gbxPreview = Make<TGroupBox>(this, this, "gbxPreview", 8, 204, 364, 56);
  gbxPreview->SetCaption(RemoveAccelChars(dxPSLoadStr(sdxPreviewAccelerated)));
  pbxPreview = Make<TdxAutoTextPreviewBox>(this, gbxPreview, "pbxPreview", 8, 18, 348, 30);
  pbxPreview->OnPaint = TNotifyEvent(this, &TdxfmAutoText::PreviewPaint);

  btnOK = Make<TButton>(this, this, "btnOK", 128, 268, 80, 23);
  btnOK->SetCaption(dxPSLoadStr(sdxBtnOK));
  btnOK->SetModalResult(mrOk);
  btnCancel = Make<TButton>(this, this, "btnCancel", 210, 268, 80, 23);
  btnCancel->SetCaption(dxPSLoadStr(sdxBtnCancel));
  btnCancel->SetModalResult(mrCancel);
  btnCancel->SetCancel(true);
  btnHelp = Make<TButton>(this, this, "btnHelp", 292, 268, 80, 23);
  btnHelp->SetCaption(dxPSLoadStr(sdxBtnHelp));
  SetHelpContext(AutoTextDialogHelpContext);
  if (AutoTextDialogHelpContext == 0) {
    btnHelp->SetVisible(false);
    btnCancel->SetLeft(btnHelp->GetLeft());
    btnOK->SetLeft(210);
  }

  FImages = std::make_unique<TImageList>(nullptr);
  GetHFFunctionTemplates(&FTemplates);
  BuildHFFunctionToolBar(tbrFunctions, FImages.get(), false, TNotifyEvent(),
                         TNotifyEvent(this, &TdxfmAutoText::FunctionClick), nullptr, &FTemplates, false);
  SetToolBarEnabled(false);
  SetActiveControl(cbxAutoEntries);
  UpdateControlsState();
}

TdxfmAutoText::~TdxfmAutoText() {
  if (tbrFunctions) tbrFunctions->SetImages(nullptr);
}

void TdxfmAutoText::SetEntries(TStrings* AEntries) {
  cbxAutoEntries->GetItems()->Assign(AEntries);
  if (cbxAutoEntries->GetItems()->GetCount() > 0) SelectEntry(0);
  UpdateControlsState();
}

void TdxfmAutoText::SelectEntry(Integer AIndex) {
  TStrings* Items = cbxAutoEntries->GetItems();
  if (AIndex < 0 || AIndex >= Items->GetCount()) return;
  cbxAutoEntries->SetItemIndex(AIndex);
  if (cbxAutoEntries->GetText() != Items->GetStrings(AIndex)) cbxAutoEntries->SetText(Items->GetStrings(AIndex));
  UpdateControlsState();
  pbxPreview->Invalidate();
}

void TdxfmAutoText::EntriesSelect(TObject*) {
  UpdateControlsState();
  pbxPreview->Invalidate();
}

void TdxfmAutoText::GetEntries(TStrings* AEntries) { AEntries->Assign(cbxAutoEntries->GetItems()); }

Integer TdxfmAutoText::IndexOfEntry(const AnsiString& AText) {
  TStrings* Items = cbxAutoEntries->GetItems();
  for (Integer I = 0; I < Items->GetCount(); ++I)
    if (SameText(Items->GetStrings(I), AText)) return I;
  return -1;
}

void TdxfmAutoText::UpdateControlsState() {
  const AnsiString Text = cbxAutoEntries->GetText();
  const bool Exists = IndexOfEntry(Text) >= 0;
  btnAdd->SetEnabled(!Text.empty() && !Exists);
  btnDelete->SetEnabled(Exists);
}

void TdxfmAutoText::SetToolBarEnabled(bool Value) {
  tbrFunctions->SetEnabled(Value);
  for (Integer I = 0; I < tbrFunctions->ButtonCount(); ++I) tbrFunctions->Buttons(I)->SetEnabled(Value);
}

void TdxfmAutoText::EntriesEnter(TObject*) { SetToolBarEnabled(true); }
void TdxfmAutoText::EntriesExit(TObject*) { SetToolBarEnabled(false); }

void TdxfmAutoText::EntriesChange(TObject*) {
  UpdateControlsState();
  const Integer Index = IndexOfEntry(cbxAutoEntries->GetText());
  if (Index >= 0 && Index != cbxAutoEntries->GetItemIndex()) {
    // Selecting puts the entry's own text in the edit; the caret stays at the end.
    cbxAutoEntries->SetItemIndex(Index);
  }
  pbxPreview->Invalidate();
}

void TdxfmAutoText::AddClick(TObject*) {
  const AnsiString Text = cbxAutoEntries->GetText();
  if (Text.empty() || IndexOfEntry(Text) >= 0) return;
  cbxAutoEntries->GetItems()->Add(Text);
  cbxAutoEntries->SetText("");
  UpdateControlsState();
  if (cbxAutoEntries->CanFocus()) cbxAutoEntries->SetFocus();
  pbxPreview->Invalidate();
}

void TdxfmAutoText::DeleteClick(TObject*) {
  Integer Index = IndexOfEntry(cbxAutoEntries->GetText());
  if (Index < 0) return;
  cbxAutoEntries->GetItems()->Delete(Index);
  const Integer Count = cbxAutoEntries->GetItems()->GetCount();
  if (Count > 0) SelectEntry(std::min(Index, Count - 1));
  else cbxAutoEntries->SetText("");
  UpdateControlsState();
  pbxPreview->Invalidate();
}

void TdxfmAutoText::FunctionClick(TObject* Sender) {
  auto* B = dynamic_cast<TComponent*>(Sender);
  if (!B || GetActiveControl() != cbxAutoEntries) return;
  const Integer Index = B->GetTag();
  if (Index < 0 || Index >= FTemplates.GetCount()) return;
  const AnsiString Template = FTemplates.GetStrings(Index);
  if (HWND Edit = cbxAutoEntries->EditHandle())
    SendMessageA(Edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(Template.c_str()));
  UpdateControlsState();
  pbxPreview->Invalidate();
}

void TdxfmAutoText::KeyDown(Word& Key, TShiftState Shift) {
  if (Key == VK_RETURN && Shift.Empty() && GetActiveControl() == cbxAutoEntries) {
    Key = 0;
    if (btnAdd->GetEnabled()) AddClick(btnAdd);
    return;
  }
  inherited::KeyDown(Key, Shift);
}

void TdxfmAutoText::PreviewPaint(TObject*) {
  DrawPreview(pbxPreview->Canvas(), TRect{0, 0, pbxPreview->GetWidth(), pbxPreview->GetHeight()});
}

void TdxfmAutoText::DrawPreview(TCanvas* ACanvas, const TRect& R) {
  // The edit border colour of a themed look; plain black without one.
  ACanvas->Brush()->SetColor(clBlack);
  ACanvas->FrameRect(R);
  TRect In = R;
  InflateRect(&In, -1, -1);
  ACanvas->Brush()->SetColor(clWindow);
  ACanvas->FillRect(In);
  const Integer Index = cbxAutoEntries->GetItemIndex();
  const AnsiString Entry = IndexOfEntry(cbxAutoEntries->GetText()) >= 0 ? cbxAutoEntries->GetText()
                           : Index >= 0 ? cbxAutoEntries->GetItems()->GetStrings(Index)
                                        : AnsiString();
  if (Entry.empty()) return;
  AnsiString Left, Centre, Right;
  SplitAutoTextEntry(Entry, Left, Centre, Right);
  TRect Area = R;
  InflateRect(&Area, -2, -2);
  const Integer Third = (Area.Right - Area.Left) / 3;
  ACanvas->Font()->Assign(GetFont());
  ACanvas->Font()->SetColor(clWindowText);
  ACanvas->Brush()->SetStyle(bsClear);
  HDC DC = ACanvas->GetHandle();
  SelectObject(DC, ACanvas->Font()->GetHandle());
  SetBkMode(DC, TRANSPARENT);
  auto Draw = [&](const AnsiString& AText, TRect ARect, UINT AAlign) {
    const AnsiString T = ProcessHFString(AText);
    AnsiString Buf = T;
    DrawTextA(DC, Buf.data(), Integer(Buf.size()), &ARect, AAlign | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER);
  };
  Draw(Left, Area, DT_LEFT);
  Draw(Centre, TRect{Area.Left + Third, Area.Top, Area.Right - Third, Area.Bottom}, DT_CENTER);
  Draw(Right, TRect{Area.Right - Third, Area.Top, Area.Right, Area.Bottom}, DT_RIGHT);
  ACanvas->Brush()->SetStyle(bsSolid);
}

bool ShowAutoHFTextEntriesDlg(TStrings* AEntries) {
  if (!AEntries) return false;
  TdxfmAutoText* Form = dxPSCreateForm<TdxfmAutoText>(nullptr);
  bool Result = false;
  try {
    Form->SetEntries(AEntries);
    Result = Form->ShowModal() == mrOk;
    if (Result) {
      TStringList Edited;
      Form->GetEntries(&Edited);
      AEntries->Assign(&Edited);
    }
  } catch (...) {
    dxPSFreeForm(Form);
    throw;
  }
  dxPSFreeForm(Form);
  return Result;
}
