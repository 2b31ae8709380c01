#include "fields/memo/cxMemo.h"

#include <algorithm>
#include "fields/base/cxEditConsts.h"
#include "platform/gdi/Rects.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/EditControl.h"
#include "platform/win/Input.h"
#include "platform/win/Messages.h"

namespace {
int GMemoStart = 0;
}  // namespace

AnsiString NormalizeReplacedLineBreaks(const AnsiString& AText) {
  AnsiString R;
  R.reserve(AText.size());
  for (size_t I = 0; I < AText.size(); ++I) {
    if (AText[I] == '\n' && I + 1 < AText.size() && AText[I + 1] == '\r') {
      R += "\r\n\r\n";
      ++I;
      continue;
    }
    R += AText[I];
  }
  return R;
}

// ---------------------------------------------------------------------------
// Properties

TcxCustomMemoProperties::TcxCustomMemoProperties(TPersistent* AOwner) : TcxCustomTextEditProperties(AOwner) {
  AutoSelect = false;
  GetAlignment()->SetVert(taTopJustify);
}

void TcxCustomMemoProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomMemoProperties*>(Source);
  if (!S) {
    TcxCustomTextEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  TcxCustomTextEditProperties::Assign(Source);
  FScrollBars = S->FScrollBars;
  FVisibleLineCount = S->FVisibleLineCount;
  FWantReturns = S->FWantReturns;
  FWantTabs = S->FWantTabs;
  FWordWrap = S->FWordWrap;
  Changed();
  EndUpdate();
}

AnsiString TcxCustomMemoProperties::GetDisplayText(const Variant& AEditValue, bool AFullText) const {
  const AnsiString T = VarIsNull(AEditValue) || VarIsEmpty(AEditValue) ? AnsiString() : VarToStr(AEditValue);
  if (AFullText) return T;
  const size_t End = std::min(T.find_first_of("\r\n"), size_t(250));
  return T.substr(0, std::min(End, T.size()));
}

void TcxMemoProperties::Published(TPublished<TcxMemoProperties>& P) {
  using C = TcxMemoProperties;
  P.Property("AutoSelect", &C::AutoSelect, &C::AutoSelect).Default(false);
  P.Property("CharCase", &C::GetCharCase, &C::SetCharCase).Default(ecNormal);
  P.Property("HideSelection", &C::GetHideSelection, &C::SetHideSelection).Default(true);
  P.Property("MaxLength", &C::GetMaxLength, &C::SetMaxLength).Stored(&C::IsMaxLengthStored);
  P.Property("ScrollBars", &C::GetScrollBars, &C::SetScrollBars).Default(ssNone);
  P.Property("VisibleLineCount", &C::GetVisibleLineCount, &C::SetVisibleLineCount).Default(0);
  P.Property("WantReturns", &C::GetWantReturns, &C::SetWantReturns).Default(true);
  P.Property("WantTabs", &C::GetWantTabs, &C::SetWantTabs).Default(false);
  P.Property("WordWrap", &C::GetWordWrap, &C::SetWordWrap).Default(true);
  P.Property("OnChange", &C::OnChange, &C::OnChange);
  P.Property("OnEditValueChanged", &C::OnEditValueChanged, &C::OnEditValueChanged);
}

// ---------------------------------------------------------------------------
// The inner memo

TcxCustomInnerMemo::TcxCustomInnerMemo(TComponent* AOwner) : TcxCustomInnerTextEdit(AOwner) {}

TcxCustomMemoProperties* TcxCustomInnerMemo::MemoProperties() const {
  auto* M = dynamic_cast<TcxCustomMemo*>(OwnerEdit());
  return M ? M->MemoProperties() : nullptr;
}

void TcxCustomInnerMemo::CreateParams(TCreateParams& Params) {
  TcxCustomInnerTextEdit::CreateParams(Params);
  Params.Style |= ES_MULTILINE | ES_AUTOVSCROLL;
  TcxCustomMemoProperties* P = MemoProperties();
  const bool Wrap = !P || (P->GetWordWrap() && P->GetScrollBars() != ssHorizontal && P->GetScrollBars() != ssBoth);
  if (Wrap) Params.Style &= ~DWORD(ES_AUTOHSCROLL);
  if (!P || P->GetWantReturns()) Params.Style |= ES_WANTRETURN;
}

void TcxCustomInnerMemo::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case EM_REPLACESEL:
      if (Message.LParam) {
        const AnsiString Text = NormalizeReplacedLineBreaks(reinterpret_cast<const char*>(Message.LParam));
        TMessage Copy = Message;
        Copy.LParam = LPARAM(Text.c_str());
        TcxCustomInnerTextEdit::Dispatch(Copy);
        Message.Result = Copy.Result;
        return;
      }
      break;
    default: break;
  }
  TcxCustomInnerTextEdit::Dispatch(Message);
}

// ---------------------------------------------------------------------------
// The memo

TcxCustomMemo::TcxCustomMemo(TComponent* AOwner, bool AIsInplace) : TcxCustomTextEdit(AOwner, AIsInplace) {
  InitializeEdit();
  // The memo keeps the height it is given (no sizing to a line count yet).
  SetAutoSize(false);
  SetBounds(GetLeft(), GetTop(), 185, 89);
}

bool TcxCustomMemo::IsMemoEditKey(Word Key, TShiftState Shift) const {
  TcxCustomMemoProperties* P = MemoProperties();
  if (Key == VK_RETURN) return P->GetWantReturns() || Shift.Contains(ssCtrl);
  if (Key == VK_TAB) return P->GetWantTabs();
  return false;
}

bool TcxCustomMemo::IsValueChangingKey(Word Key, TShiftState Shift) const {
  return TcxCustomTextEdit::IsValueChangingKey(Key, Shift) || IsMemoEditKey(Key, Shift);
}

void TcxCustomMemo::PositionInnerEdit() {
  if (FPositioning || !InnerTextEdit() || IsBeingDestroyed() || !HandleAllocated()) return;
  FPositioning = true;
  // The inner window has no edge of its own: it takes the client area.
  const TRect R = ViewInfo()->ClientRect;
  if (InnerTextEdit()->BoundsRect() != R) InnerTextEdit()->SetBoundsRect(R);
  AlignControls(InnerTextEdit(), ViewInfo()->ClientRect);
  FPositioning = false;
}

void TcxCustomMemo::DoEditKeyDown(Word& Key, TShiftState Shift) {
  TcxCustomTextEdit::DoEditKeyDown(Key, Shift);
  if (Key == 'A' && Shift == TShiftState{ssCtrl} && !GetText().empty()) {
    SelectAll();
    DoOnKeyDown(Key, Shift);
    Key = 0;
  }
}

bool TcxCustomMemo::HandleInnerControlMessage(TMessage& Message) {
  if (Message.Msg == WM_CHAR) {
    TcxCustomMemoProperties* P = MemoProperties();
    // Tab is text only with WantTabs (else the editor moved the focus on
    // its key-down); Enter only with WantReturns or Ctrl held.
    if (Message.WParam == VK_TAB && P->GetWantTabs()) return false;
    if (Message.WParam == '\r' && !P->GetWantReturns() && GetKeyState(VK_CONTROL) >= 0) return true;
  }
  return TcxCustomTextEdit::HandleInnerControlMessage(Message);
}

void TcxCustomMemo::EnterTextWithLookup(const AnsiString& AText) {
  TcxCustomTextEdit::EnterTextWithLookup(NormalizeReplacedLineBreaks(AText));
}

void TcxCustomMemo::PropertiesChanged(TObject* Sender) {
  TcxCustomMemoProperties* P = MemoProperties();
  // The window's style holds the wrap and Enter settings: a change makes it anew.
  if (InnerTextEdit() && InnerTextEdit()->HandleAllocated() &&
      (P->GetScrollBars() != FWindowScrollBars || P->GetWordWrap() != FWindowWordWrap ||
       P->GetWantReturns() != FWindowWantReturns))
    InnerTextEdit()->RecreateWnd();
  FWindowScrollBars = P->GetScrollBars();
  FWindowWordWrap = P->GetWordWrap();
  FWindowWantReturns = P->GetWantReturns();
  TcxCustomTextEdit::PropertiesChanged(Sender);
}

TcxMemo::TcxMemo(TComponent* AOwner, bool AIsInplace) : TcxCustomMemo(AOwner, AIsInplace) { InitializeEdit(); }

void TcxMemo::Published(TPublished<TcxMemo>& P) {
  using C = TcxMemo;
  P.Property("Enabled", &C::GetEnabled, &C::SetEnabled).Default(true);
  P.Property("Properties", &C::GetProperties, &C::SetProperties);
  P.Property("Style", &C::GetStyle, &C::SetStyle);
  P.Property("StyleDisabled", &C::GetStyleDisabled, &C::SetStyleDisabled);
  P.Property("StyleFocused", &C::GetStyleFocused, &C::SetStyleFocused);
  P.Property("StyleHot", &C::GetStyleHot, &C::SetStyleHot);
  P.Property("TabOrder", &C::GetTabOrder, &C::SetTabOrder);
  P.Property("Text", &C::GetText, &C::SetText);
}

void cxMemoInitialization() {
  if (GMemoStart++ != 0) return;
  EditPropertiesRegistry().AddClass(TcxMemoProperties::StaticClass(), cxGetResourceString(scxSEditRepositoryMemoItem));
}

void cxMemoFinalization() {
  if (GMemoStart == 0 || --GMemoStart != 0) return;
  EditPropertiesRegistry().RemoveClass(TcxMemoProperties::StaticClass());
}
