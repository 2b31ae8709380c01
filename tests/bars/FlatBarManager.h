// FlatBarManager.h — the bar manager the code-built test forms start from:
// Flat look, no menu animation (so a menu is whole the moment it opens).
#pragma once
#include "bars/model/dxBarManager.h"
#include "platform/forms/Forms.h"

namespace bartest {

// Owned by Form, named as the forms' descriptions name it.
inline TdxBarManager* NewFlatBarManager(TForm* Form) {
  auto* M = new TdxBarManager(Form);
  M->SetName("dxBarManager");
  M->SetStyle(bmsFlat);
  M->SetMenuAnimations(maNone);
  return M;
}

}  // namespace bartest
