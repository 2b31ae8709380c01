// FieldsDescriptionFuzz.cpp — the fuzz entry for form descriptions with
// editors: the bytes are a description text of a form with containers and
// style controllers (the demonstration form's classes). Loading either
// succeeds or fails with an exception the caller can show (a clear load
// error); it never crashes or hangs, and what was loaded stays sound: every
// style resolves its values (controller chains end) and the form paints.
// The replay test beside this file calls FieldsDescriptionFuzzOne; the
// libFuzzer target (tests/fuzz) builds this file with
// SX_FIELDS_DESCRIPTION_FUZZER, which adds the entry point.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "fields/FieldsDemoForm.h"
#include "fields/cxFieldsLibrary.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/ObjectText.h"

void FieldsDescriptionFuzzOne(const std::uint8_t* Data, std::size_t Size) {
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  auto Form = std::make_unique<TForm>(nullptr);
  try {
    TextToComponent(Text, Form.get());
  } catch (const Exception&) {
    // A clear load error; what was read before it stays and must be sound.
  }
  for (int I = 0; I < Form->ComponentCount(); ++I) {
    TComponent* C = Form->Components(I);
    TcxContainerStyles* Styles = nullptr;
    if (auto* Box = dynamic_cast<TcxContainer*>(C)) Styles = Box->Styles();
    if (auto* Ctl = dynamic_cast<TcxStyleController*>(C)) Styles = Ctl->Styles();
    if (!Styles) continue;
    for (auto State : {TcxContainerStateItem::csNormal, TcxContainerStateItem::csActive,
                       TcxContainerStateItem::csDisabled, TcxContainerStateItem::csHotTrack}) {
      TcxContainerStyle* S = Styles->Style(State);
      (void)S->GetColor();
      (void)S->GetBorderStyle();
      (void)S->GetEdges();
      (void)S->GetVisibleFont();
      (void)S->GetStyleController();
      if (auto* ES = dynamic_cast<TcxCustomEditStyle*>(S)) {
        (void)ES->GetButtonStyle();
        (void)ES->GetButtonTransparency();
        (void)ES->GetPopupBorderStyle();
      }
    }
  }
  Form->SetBounds(0, 0, 300, 200);
  Form->Show();
  Form->Repaint();
}

#ifdef SX_FIELDS_DESCRIPTION_FUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  static const bool Once = [] {
    InitFieldsLibrary();
    // The family ends before the statics its units lean on go.
    std::atexit(&DoneFieldsLibrary);
    RegisterFieldsDemoClasses();
    return true;
  }();
  (void)Once;
  FieldsDescriptionFuzzOne(Data, Size);
  return 0;
}
#endif
