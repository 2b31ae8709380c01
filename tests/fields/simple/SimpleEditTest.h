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
    const std::string Path = std::string(SX_SOURCE_DIR) + "/tests/fixtures/fields/" + Name;
    if (const char* U = std::getenv("SX_UPDATE_GOLDENS"); U && std::string(U) == "1") {
      ASSERT_TRUE(D().SaveScreenshot(Path, &Screen));
      return;
    }
    int W = 0, H = 0;
    std::vector<std::uint32_t> Pixels;
    ASSERT_TRUE(cxtest::ReadPng(Path, W, H, Pixels)) << Path;
    ASSERT_EQ(W, AArea.Width());
    ASSERT_EQ(H, AArea.Height());
    for (const TPoint& P : Points) {
      const COLORREF C = D().ScreenPixel(Screen.Left + P.X, Screen.Top + P.Y);
      const std::uint32_t Got = (GetRValue(C) << 16) | (GetGValue(C) << 8) | GetBValue(C);
      EXPECT_EQ(Got, Pixels[size_t(P.Y) * size_t(W) + size_t(P.X)] & 0xFFFFFF)
          << Name << " at " << P.X << "," << P.Y;
    }
  }
};
