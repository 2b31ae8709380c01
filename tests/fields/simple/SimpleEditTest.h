// SimpleEditTest.h — the demonstration form with its check box, spin,
// time, currency and hyperlink editors, the steps their tests repeat, and
// the comparison of a part of the form with a small reviewed golden at
// chosen pixels.
#pragma once
#include <cstdlib>
#include <string>
#include <vector>
#include "controls/ControlsTestSupport.h"
#include "fields/FieldsTestSupport.h"
#include "fields/text/TextEditTest.h"
#include "fields/simple/cxCheckBox.h"
#include "fields/simple/cxCurrencyEdit.h"
#include "fields/simple/cxHyperLinkEdit.h"
#include "fields/simple/cxSpinEdit.h"
#include "fields/simple/cxTimeEdit.h"
#include "platform/forms/Clipbrd.h"
#include "platform/rtl/ObjectText.h"
#include "platform/rtl/VirtualKeys.h"
#include "support/GoldenPictures.h"

// Counts the events it hears.
struct TEventCount : public TObject {
  int N = 0;
  void Heard(TObject*) { ++N; }
  TNotifyEvent Handler() { return TNotifyEvent(this, &TEventCount::Heard); }
};

class SimpleEditTest : public TextEditTest {
protected:
  // Any editor of the form, the check box among them.
  void Focus(TWinControl* E) {
    E->SetFocus();
    Pump();
  }
  AnsiString TextOf(TcxCustomTextEdit* E) { return E->InnerTextEdit()->GetText(); }
  void Repaint(TControl* C) {
    C->Repaint();
    Pump();
  }

  // Compares the form's area (client coordinates of the form) with the
  // golden tests/fixtures/fields/<Name> at the points (relative to the
  // area). SX_UPDATE_GOLDENS=1 writes the golden instead.
  void ExpectAreaMatchesGolden(const TRect& AArea, const std::string& Name, const std::vector<TPoint>& Points) {
    const TPoint TL = Form->ClientToScreen({AArea.Left, AArea.Top});
    const TRect Screen{TL.X, TL.Y, TL.X + AArea.Width(), TL.Y + AArea.Height()};
    sxtest::ExpectScreenMatchesGolden(sxtest::FixtureFile("fields/" + Name), Screen, sxtest::GoldenPoints(Points));
  }
};
