// TextEditTest.h — the demonstration form with its text and masked editors,
// and the few steps the tests of these editors repeat: focus an editor,
// type, press keys and read its inner edit's text and selection.
#pragma once
#include "fields/FieldsTestSupport.h"
#include "fields/masks/cxMaskEdit.h"
#include "fields/text/cxTextEdit.h"
#include "platform/forms/Clipbrd.h"
#include "platform/rtl/VirtualKeys.h"

class TextEditTest : public FieldsDemoTest {
protected:
  template <class T = TcxTextEdit>
  T* Ed(const char* Name) {
    return sxtest::Named<T>(Form.get(), Name);
  }
  void Focus(TcxCustomTextEdit* E) {
    E->SetFocus();
    Pump();
  }
  void Type(const AnsiString& S) {
    sxtest::Type(S);
    Pump();
  }
  void Keys(std::initializer_list<WORD> Vk, bool Ctrl = false, bool Shift = false) {
    for (WORD K : Vk) sxtest::Key(K, Ctrl, Shift);
    Pump();
  }
  // Puts the caret at AStart with ALength selected, as a click would.
  void Select(TcxCustomTextEdit* E, int AStart, int ALength) {
    E->InnerTextEdit()->TCustomEdit::SetSelStart(AStart);
    E->InnerTextEdit()->TCustomEdit::SetSelLength(ALength);
    Pump();
  }
  int SelStart(TcxCustomTextEdit* E) { return E->InnerTextEdit()->GetSelStart(); }
  int SelLength(TcxCustomTextEdit* E) { return E->InnerTextEdit()->GetSelLength(); }
  void Paste(const AnsiString& S) {
    Clipboard()->SetAsText(S);
    sxtest::Key('V', /*Ctrl=*/true);
    Pump();
  }
  int Beeps() { return D().Beeps(); }
};
