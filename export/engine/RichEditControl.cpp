// RichEditControl.cpp — the control's messages behind the target seam, and
// the engine's rendering of a control.
#include "export/engine/RichEditControl.h"
#include "export/engine/DocumentEngine.h"
#include "platform/forms/Forms.h"
#include "platform/richedit/RichEdit.h"

// Render and Range go to the control unchanged and its answer comes back as is, so a null Range
// arrives as a zero LPARAM.
LRESULT TgtRichEditControlTarget::FormatRange(WPARAM Render, FORMATRANGE* Range) {
  return FRichEdit.Perform(EM_FORMATRANGE, Render, reinterpret_cast<LPARAM>(Range));
}

Integer TgtRichEditControlTarget::GetTextLen() { return FRichEdit.GetTextLen(); }

WideString TgtRichEditControlTarget::GetTextRange(Integer CpMin, Integer CpMax) {
  return FRichEdit.Document().GetText(CpMin, CpMax);
}

std::vector<TRichUndrawnPicture> TgtRichEditControlTarget::UndrawnPictures() { return FRichEdit.UndrawnPictures(); }

void TgtCustomDocumentEngine::RenderRichEdit(TCustomRichEdit* RichEdit, Integer StartChar, double Left,
                                             double Top, double Right, double Bottom, Integer EndChar,
                                             TColor BackColor) {
  // A null control draws nothing and raises nothing.
  if (!RichEdit) return;
  // The adapter selects the overload that takes a target, so this call does not recurse; it lives
  // only until that overload returns.
  TgtRichEditControlTarget Target(*RichEdit);
  RenderRichEdit(Target, StartChar, Left, Top, Right, Bottom, EndChar, BackColor);
}

namespace {
// A hidden control on a form of its own, freed (control first) however the
// rendering ends.
struct THiddenRichEdit {
  // Members are destroyed in reverse order of declaration, so Form must stay declared before
  // RichEdit: swapped, the parent would go while its control still exists.
  std::unique_ptr<TForm> Form = std::make_unique<TForm>(nullptr);
  std::unique_ptr<TRichEdit> RichEdit = std::make_unique<TRichEdit>(nullptr);
  THiddenRichEdit() {
    RichEdit->SetParent(Form.get());
    RichEdit->SetVisible(false);
  }
};
}  // namespace

void TgtCustomDocumentEngine::RenderRTFFile(const AnsiString& FileName, Integer StartChar, double Left,
                                            double Top, double Right, double Bottom, Integer EndChar,
                                            TColor BackColor) {
  THiddenRichEdit Hidden;
  Hidden.RichEdit->GetLines()->LoadFromFile(FileName);
  // Goes through the control overload above; Hidden stays in scope until the rendering has
  // returned.
  RenderRichEdit(Hidden.RichEdit.get(), StartChar, Left, Top, Right, Bottom, EndChar, BackColor);
}

void TgtCustomDocumentEngine::RenderRTFStream(TStream* Stream, Integer StartChar, double Left, double Top,
                                              double Right, double Bottom, Integer EndChar, TColor BackColor) {
  // Checked before the hidden form is built, so a null stream costs nothing and draws nothing.
  if (!Stream) return;
  THiddenRichEdit Hidden;
  // Loading starts at the beginning wherever the caller left the stream: one just written,
  // standing at its end, is still read whole. The caller's old position is not restored.
  Stream->SetPosition(0);
  Hidden.RichEdit->GetLines()->LoadFromStream(Stream);
  RenderRichEdit(Hidden.RichEdit.get(), StartChar, Left, Top, Right, Bottom, EndChar, BackColor);
}
