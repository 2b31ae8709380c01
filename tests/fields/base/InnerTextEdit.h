// InnerTextEdit.h — the smallest text kind the editor tests build on: a
// standard EDIT inside shows the edit value as text, and its own changes
// reach the editor as content changes (not those the editor makes itself).
#pragma once
#include "fields/base/cxEdit.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/Variants.h"

class TInnerTextEdit : public TcxCustomEdit {
  SX_CLASS(TInnerTextEdit, TcxCustomEdit)
public:
  using TcxCustomEdit::TcxCustomEdit;
  ~TInnerTextEdit() override { SetInnerControl(nullptr); }
  TEdit* Edit() const { return FEdit; }

protected:
  // Called by the derived constructor once its properties are in place.
  void MakeInnerEdit() {
    FEdit = new TEdit(this);
    FEdit->SetBorderStyle(bsNone);
    FEdit->SetAutoSize(false);
    FEdit->SetParent(this);
    FEdit->OnChange = TNotifyEvent(this, &TInnerTextEdit::EditChange);
    SetInnerControl(FEdit);
  }
  void GetCurrentDisplayText(AnsiString& AText) const override { AText = FEdit->GetText(); }
  void SetInnerEditDisplayValue(const Variant& V) override { SetText(VarToStr(V)); }
  void RefreshDisplayFromEditValue() override { SetText(VarToStr(GetEditValue())); }
  void SelectAll() override { FEdit->SelectAll(); }

private:
  void SetText(const AnsiString& S) {
    FSetting = true;
    FEdit->SetText(S);
    FSetting = false;
  }
  void EditChange(TObject*) {
    if (!FSetting) ContentChanged();
  }
  TEdit* FEdit = nullptr;
  bool FSetting = false;
};
