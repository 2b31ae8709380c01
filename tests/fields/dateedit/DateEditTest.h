// DateEditTest.h — the demonstration form with its calc and date editors,
// a fixed "today", and the steps the tests repeat: focus an editor, open
// its popup with Alt+Down, type, and log the popup's close reasons.
#pragma once
#include <cstdlib>
#include <string>
#include <vector>
#include "controls/ControlsTestSupport.h"
#include "fields/FieldsTestSupport.h"
#include "fields/dropdown/DropDownTest.h"
#include "fields/calcedit/cxCalcEdit.h"
#include "fields/dateedit/cxDateEdit.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/VirtualKeys.h"
#include "support/GoldenPictures.h"

struct TCloseLog : TObject {
  std::vector<int> Reasons;
  void Reason(TObject*, Byte R) { Reasons.push_back(R); }
  void Bind(TcxCustomEditProperties* P) { P->OnCloseReason = TEvent<void(TObject*, Byte)>(this, &TCloseLog::Reason); }
  int Last() const { return Reasons.empty() ? -1 : Reasons.back(); }
};

class DateEditTest : public DropDownFormTest {
protected:
  void SetUp() override {
    // Wednesday 15 May 2024, 10:20:30.
    SetNowForTesting(EncodeDate(2024, 5, 15) + EncodeTime(10, 20, 30, 0));
    DropDownFormTest::SetUp();
    Calc = sxtest::Named<TcxCalcEdit>(Form.get(), "CalcEdit");
    DateE = sxtest::Named<TcxDateEdit>(Form.get(), "DateEdit");
    DateMask = sxtest::Named<TcxDateEdit>(Form.get(), "DateEditMask");
    DateText = sxtest::Named<TcxDateEdit>(Form.get(), "DateEditText");
    DateTime = sxtest::Named<TcxDateEdit>(Form.get(), "DateTimeEdit");
  }
  void TearDown() override {
    DropDownFormTest::TearDown();
    SetNowForTesting(-1);
  }
  void TypeText(const AnsiString& S) {
    sxtest::Type(S);
    Pump();
  }
  // Focuses the editor, replaces its text by typing, and leaves it for
  // another editor (which validates).
  void TypeInto(TcxCustomTextEdit* E, const AnsiString& S) {
    Focus(E);
    E->SelectAll();
    TypeText(S);
  }
  // Compares the screen rectangle R with its reviewed picture at the given
  // points (relative to R); SX_UPDATE_GOLDENS=1 writes the picture instead.
  void ExpectScreenMatchesGolden(const TRect& R, const std::string& Name, const std::vector<TPoint>& Points) {
    sxtest::ExpectScreenMatchesGolden(sxtest::FixtureFile("fields/dateedit/" + Name), R, sxtest::GoldenPoints(Points));
  }
  TcxCalcEdit* Calc = nullptr;
  TcxDateEdit* DateE = nullptr;
  TcxDateEdit* DateMask = nullptr;
  TcxDateEdit* DateText = nullptr;
  TcxDateEdit* DateTime = nullptr;
  TCloseLog Log;
};
