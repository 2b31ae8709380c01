// The date edit on a real X server: the drop-down button opens the
// calendar through an XTest click, and a click on a day picks that date
// and closes the popup.
#include "FieldsX11Fixture.h"

#include <cmath>

#include "fields/dateedit/cxDateEdit.h"
#include "platform/rtl/DateTime.h"

namespace {
class DateEditX11Test : public TFieldsX11Fixture {
protected:
  void Populate() override {
    E = new TcxDateEdit(Form.get());
    E->SetParent(Form.get());
    E->SetBounds(20, 20, 160, 21);
    E->SetDate(EncodeDate(2024, 5, 10));
  }
  TcxDateEdit* E = nullptr;
};
}  // namespace

TEST_F(DateEditX11Test, ADayClickedInTheCalendarBecomesTheDate) {
  const TRect B = E->EditViewInfo()->Buttons.at(0)->Bounds;
  const TPoint Button = E->ClientToScreen({(B.Left + B.Right) / 2, (B.Top + B.Bottom) / 2});
  Session->MoveTo(Button.X, Button.Y);
  Settle(100);
  Session->Click(Button.X, Button.Y);
  ASSERT_TRUE(PumpUntil([&] { return E->GetDroppedDown(); })) << "the button opens the calendar";
  ASSERT_TRUE(PumpUntil([&] { return Viewable(X->XWindowOf(E->PopupWindow()->Handle())); }));
  Settle(200);
  TcxPopupCalendar* C = E->Calendar();
  // Monday 20 May 2024: row 3, column 1 with Sunday first; found by date
  // so that another first day of the week moves nothing.
  TPoint Cell{-1, -1};
  for (int Row = 0; Row < 6 && Cell.X < 0; ++Row)
    for (int Col = 0; Col < 7; ++Col)
      if (C->DateAt(Col, Row) == EncodeDate(2024, 5, 20)) {
        const TRect R = C->CellRect(Col, Row);
        Cell = C->ClientToScreen({(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2});
        break;
      }
  ASSERT_GE(Cell.X, 0);
  Session->Click(Cell.X, Cell.Y);
  EXPECT_TRUE(PumpUntil([&] { return !E->GetDroppedDown(); }, 5000));
  EXPECT_DOUBLE_EQ(std::trunc(E->GetDate()), EncodeDate(2024, 5, 20));
}

TEST_F(DateEditX11Test, AClickInAnotherWindowClosesTheCalendar) {
  E->SetFocus();
  Settle(100);
  E->SetDroppedDown(true);
  ASSERT_TRUE(PumpUntil([&] { return E->GetDroppedDown(); }));
  Settle(200);
  const TPoint Far = Form->ClientToScreen({300, 250});
  Session->Click(Far.X, Far.Y);
  EXPECT_TRUE(PumpUntil([&] { return !E->GetDroppedDown(); }, 5000));
  EXPECT_DOUBLE_EQ(std::trunc(E->GetDate()), EncodeDate(2024, 5, 10)) << "closing elsewhere picks nothing";
}
