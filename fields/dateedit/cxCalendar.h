// cxCalendar.h — the month calendar of the date edit's drop-down: a header
// with the month and year between navigation arrows, six weeks of seven
// days starting on the regional first day of the week, and the Today, Now,
// Clear and OK buttons. The date-and-time kind adds a strip with the chosen
// date and time, an analog clock and a time edit. A click on the month name
// opens a small list of months. The calendar sizes itself from its font.
//
// Steps that would leave the years 100..9999 do nothing; a date outside
// them is never selected or shown.
#pragma once
#include <array>
#include "controls/base/cxControlHelpers.h"
#include "controls/base/cxControls.h"
#include "controls/base/cxTimer.h"
#include "fields/buttons/cxButtons.h"
#include "fields/container/cxContainerPopup.h"
#include "fields/simple/cxTimeEdit.h"
#include "platform/rtl/Sets.h"

SX_ENUM(TcxCalendarKind, ckDate, ckDateTime)
SX_ENUM(TDateButton, btnClear, btnNow, btnToday)
using TDateButtons = TSet<TDateButton>;
enum TCalendarButton : Byte { cbClear, cbNow, cbToday, cbOk };

// A date from its parts, or -699999 (no calendar date) outside the years
// 100..9999 or the month's days.
TDateTime DateFromParts(int Year, int Month, int Day);
bool IsValidCalendarDate(TDateTime X);
inline double DateSign(TDateTime X) { return X >= 0 ? 1 : -1; }

class TcxCustomCalendar;

// The one character of a short day name the day-name row shows: the first,
// or the last for the Chinese and Arabic character sets (DEFAULT_CHARSET:
// the system's) when the Sunday name is not one plain letter.
AnsiString CalendarDayLetter(const AnsiString& AShortName, BYTE ACharset, const AnsiString& ASundayName);

class TcxClock : public TcxControl {
  SX_CLASS(TcxClock, TcxControl)
public:
  static void Published(TPublished<TcxClock>& P);
  explicit TcxClock(TComponent* AOwner);
  double GetTime() const { return FTime; }
  void SetTime(double Value);
  TColor GetMinuteDotColor() const { return FMinuteDotColor; }
  void SetMinuteDotColor(TColor Value);

protected:
  void Paint() override;

private:
  double FTime = 0;
  TColor FMinuteDotColor = clWindow;
};

// The popup list of months under the calendar's month name.
class TMonthListBox : public TcxCustomPopupWindow {
  SX_CLASS(TMonthListBox, TcxCustomPopupWindow)
public:
  explicit TMonthListBox(TcxCustomCalendar* ACalendar);
  ~TMonthListBox() override;
  void ShowPopup(TWinControl* AFocusControl) override;
  void CalcPosition(TPoint& P) override { P = FPosition; }
  void CalcPopupSize() override {}
  void HidePopup() override;
  bool ShowsYears() const;
  int TopIndex() const { return FTopIndex; }
  int ItemCount() const { return FItemCount; }
  int ItemIndex() const { return FItemIndex; }
  int ItemHeight() const { return FItemHeight; }
  TcxTimer* ScrollTimer() const { return FTimer.get(); }
  // The year and month of item I.
  void ItemDate(int I, int& Year, int& Month) const;
  void StopTimer();

protected:
  void CreateParams(TCreateParams& Params) override;
  void PaintWindow(HDC DC) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void Click() override;
  void DoShowed() override;

private:
  void SetItemIndex(int Value);
  void TimerTick(TObject*);
  TcxCustomCalendar* FCalendar;
  int FBaseMonth = 1, FBaseYear = 2000;
  int FTopIndex = 0, FItemCount = 12, FItemIndex = -1, FItemHeight = 16;
  int FScrollSign = 1;
  std::unique_ptr<TcxTimer> FTimer;
  TPoint FPosition;
  bool FHiding = false;
};

class TcxCustomCalendar : public TcxControl, public IcxMouseTrackingCaller {
  SX_CLASS(TcxCustomCalendar, TcxControl)
public:
  explicit TcxCustomCalendar(TComponent* AOwner);
  ~TcxCustomCalendar() override;

  virtual void CalculateLayout();
  virtual void UpdateHotHeader();
  virtual int GetHeaderGap();
  virtual TDateTime GetLastDate() const;
  virtual TPoint GetOuterMargins();
  virtual TDateTime GetFirstVisibleDate() const;
  virtual TDateTime GetLastVisibleDate() const { return GetFirstVisibleDate() + 41; }
  virtual TSize GetSize();
  virtual void HidePopup(TObject* Sender, Byte Reason);
  virtual TDateTime DateAtPoint(TPoint P) const;
  virtual void SetFirstDate(TDateTime Value);
  virtual void SetSelectDate(TDateTime Value) { InternalSetSelectDate(true, Value); }

  void UpdateSize();
  void StepShownMonth(int AArrow);
  void InternalSetSelectDate(bool AShowMonth, TDateTime Value);
  void DoDateTimeChanged();
  void CalendarButtonClick(TObject* Sender);
  // The date of grid cell (column, row).
  TDateTime DateAt(int AColumn, int ARow) const;

  TDateTime GetFirstDate() const { return FFirstDate; }
  TDateTime GetSelectDate() const { return FSelectDate; }
  bool GetArrowsForYear() const { return FArrowsForYear; }
  void SetArrowsForYear(bool Value);
  TDateButtons GetDateButtons() const { return FDateButtons; }
  void SetDateButtons(TDateButtons Value);
  bool GetFlat() const { return FFlat; }
  void SetFlat(bool Value);
  TcxCalendarKind GetKind() const { return FKind; }
  void SetKind(TcxCalendarKind Value);
  bool GetYearsInMonthList() const { return FYearsInMonthList; }
  void SetYearsInMonthList(bool Value) { FYearsInMonthList = Value; }
  TcxTimeEditTimeFormat GetTimeFormat() const;
  void SetTimeFormat(TcxTimeEditTimeFormat Value);
  bool GetUse24HourFormat() const;
  void SetUse24HourFormat(bool Value);
  Byte HotHeaderPart() const { return FHotPart; }

  TcxButton* Button(TCalendarButton B) const { return FButtons[B]; }
  TcxClock* Clock() const { return FClock; }
  TcxTimeEdit* TimeEdit() const { return FTimeEdit; }
  TMonthListBox* MonthList() const { return FMonthList; }
  TcxTimer* ArrowTimer() const { return FArrowTimer.get(); }
  const TRect& ArrowRect(int I) const { return FArrowRects[I]; }
  const TRect& GridRect() const { return FGridRect; }
  const TRect& HeaderRect() const { return FHeaderRect; }
  const TRect& MonthTextRect() const { return FMonthTextRect; }
  const TRect& YearTextRect() const { return FYearTextRect; }
  const TRect& DateTimeStripRect() const { return FDateTimeStripRect; }
  // The month text narrowed as it is drawn and hit.
  TRect NarrowedTextRect(const TRect& R) const;
  TRect CellRect(int AColumn, int ARow) const;
  int ColWidth() const { return FColWidth; }
  int RowHeight() const { return FRowHeight; }
  int HeaderHeight() const { return FHeaderHeight; }
  int ButtonBarHeight() const { return FButtonBarHeight; }
  int GridWidth() const { return FGridWidth; }
  int Margin() const { return FMargin; }
  int DayNamesHeight() const { return FDayNamesHeight; }
  int FontSize() const;
  TcxLookAndFeelPainterClass CalendarPainter() const;
  bool IsOffice11() const;
  // The header and date-time strip face: the Office 2003 look has its own.
  TColor HeaderColor() const;
  bool HasButtonBar() const;

  TNotifyEvent OnDateTimeChanged;

protected:
  bool CanResize(Integer& NewWidth, Integer& NewHeight) override;
  // The themed buttons want the background erased under them.
  bool NeedsBackgroundErase() const override;
  void Paint() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void DblClick() override;
  bool DoMouseWheel(TShiftState Shift, int AWheelDelta, TPoint AMousePos) override;
  void FontModified() override;
  void NotifyMouseEnter(TControl* AControl) override;
  void NotifyMouseLeave(TControl* AControl) override;
  // The pointer left the calendar without a message saying so (it moved
  // straight onto another window): the hot header part goes cold.
  void NotifyMouseLeft() override;
  void WatchMouseLeave();
  void CreateWnd() override;
  void SetHotHeaderPart(Byte Value);
  void InvalidateWeeks();

private:
  void PlaceControls();
  void CalculateHeader();
  int TimeEditWidth();
  void ArrowTimerTick(TObject*);
  void TimeChanged(TObject*);
  void PaintHeader(TcxCanvas* C, bool Themed);
  void PaintGrid(TcxCanvas* C);
  int ArrowAt(TPoint P) const;

  bool FArrowsForYear = true;
  int FButtonHeight = 0, FButtonGap = 0, FButtonWidth = 0, FButtonBarHeight = 0;
  TDateButtons FDateButtons{btnClear, btnToday};
  std::array<TcxButton*, 4> FButtons{};
  TcxClock* FClock = nullptr;
  int FClockSize = 0;
  int FColWidth = 0, FDayNamesHeight = 0, FGridWidth = 0;
  TDateTime FFirstDate = 0;
  bool FFlat = true;
  int FHeaderHeight = 0;
  Byte FHotPart = 0;
  TcxCalendarKind FKind = ckDate;
  TMonthListBox* FMonthList = nullptr;
  TCursor FSavedCursor = crDefault;
  int FRowHeight = 0;
  TDateTime FSelectDate = 0;
  int FMargin = 0;
  TcxTimeEdit* FTimeEdit = nullptr;
  std::unique_ptr<TcxTimer> FArrowTimer;
  std::array<TRect, 4> FArrowRects{};
  TRect FGridRect, FDateTimeStripRect, FHeaderRect, FMonthTextRect, FYearTextRect;
  Byte FLastArrowIndex = 3;
  bool FYearsInMonthList = true;
  bool FLayingOut = false;
};
