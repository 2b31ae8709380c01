// dxPSDlgUtl.h — what the printing dialogs share while they build their
// controls in code: a maker that names, parents and places a control, the
// help button's placement, and a separator bevel placed after its label.
#pragma once
#include "platform/forms/Forms.h"
#include "platform/forms/StdCtrls.h"

namespace dxdlg {

template <class T>
T* Make(TComponent* AOwner, TWinControl* AParent, const char* AName, Integer L, Integer T_, Integer W, Integer H) {
  auto* C = new T(AOwner);
  C->SetName(AName);
  C->SetParent(AParent);
  C->SetBounds(L, T_, W, H);
  return C;
}

// Help shows only for a non-zero context (with the help border icon);
// without one OK takes Cancel's place and Cancel takes Help's.
void PlaceHelpButton(TForm* AForm, TButton* AOK, TButton* ACancel, TButton* AHelp, Integer AHelpContext);

// The separator starts 10 pixels right of the control and keeps its right edge.
void PlaceBevelAfterLabel(TControl* ABevel, TControl* ALabel);

}  // namespace dxdlg
