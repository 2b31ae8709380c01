/*
 * Shows one month as six weeks, from which the user picks a day by mouse or keyboard; the
 * date-time kind adds a clock, a time edit and an OK button. Two dates carry the state:
 * FFirstDate, the first of the shown month, and FSelectDate, the chosen day, which may lie in
 * another month. CalculateLayout derives the sizes from the font once there is a window handle,
 * and painting and hit tests then read the same rectangles. Header arrows, wheel and pop-up month
 * list all end in SetFirstDate, which ignores dates outside the supported years.
 */
#include "fields/dateedit/cxCalendar.h"

#include <algorithm>
#include <cmath>
#include <vector>
#include "controls/lookandfeel/dxThemeManager.h"
#include "fields/base/cxEditConsts.h"
#include "fields/base/cxEditUtils.h"
#include "fields/masks/cxDateUtils.h"
#include "fields/masks/cxFormats.h"
#include "platform/forms/Screen.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Input.h"
#include "platform/win/Paint.h"
#include "platform/win/UxTheme.h"
#include "platform/win/Window.h"

namespace {
constexpr TDateTime NoCalendarDate = -699999;

// Cuts toward zero because a TDateTime before day 0 counts its time away from zero: -1.25 is day
// -1 at 06:00, and rounding down would give day -2.
TDateTime DateOnly(TDateTime D) { return std::trunc(D); }

int MulDivInt(int A, int B, int C) { return C == 0 ? 0 : int((long long)A * B / C); }
}  // namespace

// The ranges are tested on the ints before the casts to Word, since a year of -1 would otherwise
// wrap to 65535. Parts that make no date give NoCalendarDate, which SetFirstDate ignores, so
// callers pass the result on untested.
TDateTime DateFromParts(int Year, int Month, int Day) {
  if (Year < MinYear || Year > MaxYear || Month < 1 || Month > 12) return NoCalendarDate;
  if (Day < 1 || Day > GetDaysInMonth(Word(Year), Word(Month))) return NoCalendarDate;
  return EncodeDate(Word(Year), Word(Month), Word(Day));
}

// NullDate counts as valid here and means that no date is chosen. Code that needs a real day, such
// as SetFirstDate and KeyDown, tests for NullDate as well.
bool IsValidCalendarDate(TDateTime X) {
  return X == NullDate || (X >= EncodeDate(MinYear, 1, 1) && X <= cxMaxDateTime);
}

// ---------------------------------------------------------------------------
// Clock

TcxClock::TcxClock(TComponent* AOwner) : TcxControl(AOwner) {
  SetColor(clWindow);
  SetParentColor(false);
  SetTabStop(false);
  SetWidth(60);
  SetHeight(60);
}

void TcxClock::Published(TPublished<TcxClock>& P) {
  P.Property("Color", &TcxClock::GetColor, &TcxClock::SetColor).Default(clWindow);
  P.Property("MinuteDotColor", &TcxClock::GetMinuteDotColor, &TcxClock::SetMinuteDotColor).Default(clWindow);
  P.Property("Time", &TcxClock::GetTime, &TcxClock::SetTime);
}

// Keeps the time as a fraction from 0 up to but not including 1. The sign is dropped, so -1.25 and
// 1.25 both show 06:00; infinite and not-a-number values show midnight.
void TcxClock::SetTime(double Value) {
  if (!std::isfinite(Value)) Value = 0;
  const double F = std::fabs(Value - std::trunc(Value));
  if (F == FTime) return;
  FTime = F;
  Invalidate();
}

void TcxClock::SetMinuteDotColor(TColor Value) {
  if (Value == FMinuteDotColor) return;
  FMinuteDotColor = Value;
  Invalidate();
}

void TcxClock::Paint() {
  TcxCanvas* C = GetCxCanvas();
  const int W = ClientWidth(), H = ClientHeight();
  const double CX = W / 2, CY = H / 2;
  // The radii stop two pixels inside the edge so that the 3 x 3 hour dots fit: at width 60 the
  // rightmost dot is centred on 58 and fills 57 to 59.
  const double RX = W / 2.0 - 2, RY = H / 2.0 - 2;
  C->FillRect(GetClientRect(), GetColor());
  // Hour marks: a 3 x 3 dot lit from the top left.
  for (int I = 0; I < 60; I += 5) {
    const double A = I * 2 * M_PI / 60;
    const int X = int(std::lround(CX + RX * std::cos(A))), Y = int(std::lround(CY + RY * std::sin(A)));
    const TRect R{X - 1, Y - 1, X + 2, Y + 2};
    C->FillRect(R, clTeal);
    C->FillRect({R.Left, R.Top, R.Right, R.Top + 1}, clAqua);
    C->FillRect({R.Left, R.Top, R.Left + 1, R.Bottom}, clAqua);
    C->FillRect({R.Left + 1, R.Bottom - 1, R.Right, R.Bottom}, clBtnText);
    C->FillRect({R.Right - 1, R.Top + 1, R.Right, R.Bottom}, clBtnText);
  }
  Word Hour, Min, Sec, MSec;
  DecodeTime(FTime, Hour, Min, Sec, MSec);
  // Fills a kite: the tip and tail lie along the angle at fractions of the radius, and S1 and S2
  // lie half the width to either side of the centre. The pen is off during the fill so no outline
  // widens the shape, and goes back to solid because the second hand is drawn with it.
  auto Hand = [&](double Angle, double Tip, double Tail, int Width) {
    const double Half = Width / 2.0;
    const TPoint PTip{int(std::lround(CX + Tip * RX * std::cos(Angle))), int(std::lround(CY + Tip * RY * std::sin(Angle)))};
    const TPoint PTail{int(std::lround(CX - Tail * RX * std::cos(Angle))),
                       int(std::lround(CY - Tail * RY * std::sin(Angle)))};
    const TPoint S1{int(std::lround(CX + Half * std::cos(Angle + M_PI / 2))),
                    int(std::lround(CY + Half * std::sin(Angle + M_PI / 2)))};
    const TPoint S2{int(std::lround(CX + Half * std::cos(Angle - M_PI / 2))),
                    int(std::lround(CY + Half * std::sin(Angle - M_PI / 2)))};
    C->GetBrush()->SetColor(clTeal);
    C->GetBrush()->SetStyle(bsSolid);
    C->GetPen()->SetColor(clTeal);
    C->GetPen()->SetStyle(psClear);
    C->Polygon({PTip, S1, PTail, S2});
    C->GetPen()->SetStyle(psSolid);
    C->SetPixel(PTip.X, PTip.Y, clTeal);
  };
  // Angle 0 points right and grows clockwise, as Y runs down the screen, so each hand subtracts a
  // quarter turn, here 10800 of 43200 seconds. At 12:00 the result is -10800, which points
  // straight up; at 3:00 it is 0.
  Hand(((Hour % 12) * 3600 + Min * 60 + Sec - 10800) * 2 * M_PI / 43200, 0.75, 0.15, 9);
  Hand((Min * 60 + Sec - 900) * 2 * M_PI / 3600, 0.85, 0.2, 7);
  const double SA = (Sec - 15) * 2 * M_PI / 60;
  C->GetPen()->SetColor(clRed);
  C->MoveTo(int(CX), int(CY));
  C->LineTo(int(std::lround(CX + 0.9 * RX * std::cos(SA))), int(std::lround(CY + 0.9 * RY * std::sin(SA))));
}

// ---------------------------------------------------------------------------
// Month list

TMonthListBox::TMonthListBox(TcxCustomCalendar* ACalendar)
    : TcxCustomPopupWindow(ACalendar), FCalendar(ACalendar), FTimer(std::make_unique<TcxTimer>(nullptr)) {
  FTimer->SetEnabled(false);
  FTimer->SetInterval(200);
  FTimer->SetOnTimer(TNotifyEvent(this, &TMonthListBox::TimerTick));
  SetFrameStyle(TcxPopupFrameStyle(2));
  SetCaptureFocus(false);
  SetTopMost(true);
}

TMonthListBox::~TMonthListBox() { FTimer->SetEnabled(false); }

// Picks between the list's two ways of working. With years it shows seven months, scrolls, holds
// the mouse capture and takes the choice when the button is released; without, it shows the twelve
// months of the base year and takes the choice from a click.
bool TMonthListBox::ShowsYears() const {
  return !FCalendar->GetArrowsForYear() || FCalendar->GetYearsInMonthList();
}

void TMonthListBox::CreateParams(TCreateParams& Params) {
  TcxCustomPopupWindow::CreateParams(Params);
  Params.WindowClass.style |= CS_SAVEBITS;
}

// Turns year and month into one running month number, so an offset can cross a year end in either
// direction. Base February 2024 with FTopIndex -3 gives 2024 * 12 + 1 - 3 = 24286 for item 0,
// which is year 2023, remainder 10, so November 2023.
void TMonthListBox::ItemDate(int I, int& Year, int& Month) const {
  const int Months = FBaseYear * 12 + (FBaseMonth - 1) + FTopIndex + I;
  Year = Months / 12;
  Month = Months % 12 + 1;
}

void TMonthListBox::ShowPopup(TWinControl* AFocusControl) {
  TControlStyle CS = ControlStyle();
  CS.Include(csCaptureMouse);
  CS.Include(csOpaque);
  if (ShowsYears()) CS.Exclude(csClickEvents);
  else CS.Include(csClickEvents);
  SetControlStyle(CS);
  FItemCount = ShowsYears() ? 7 : 12;
  GetFont()->Assign(FCalendar->GetFont());
  FItemHeight = std::max(1, FCalendar->HeaderHeight() - 2);
  SetWidth(6 * FCalendar->ColWidth() + 2);
  SetHeight(FItemCount * FItemHeight + 2);
  Word Y, M, D;
  DecodeDate(FCalendar->GetFirstDate(), Y, M, D);
  FBaseYear = Y;
  FBaseMonth = M;
  // With years, -3 puts the shown month in the middle of the seven rows. Without, 1 - M makes row
  // 0 January: for May it is -4, four months back.
  FTopIndex = ShowsYears() ? -3 : 1 - M;
  // Centred on the month text.
  const TRect R = FCalendar->MonthTextRect();
  TPoint Centre{(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2};
  Centre = FCalendar->ClientToScreen(Centre);
  FPosition = {Centre.X - GetWidth() / 2, Centre.Y - GetHeight() / 2};
  FItemIndex = -1;
  FHiding = false;
  TcxCustomPopupWindow::ShowPopup(AFocusControl);
}

void TMonthListBox::DoShowed() {
  TcxCustomPopupWindow::DoShowed();
  // The capture waits until the window is up. With it the list goes on getting moves outside its
  // bounds, which MouseMove needs for scrolling, and the release of the button wherever that
  // happens.
  if (ShowsYears() && HandleAllocated()) SetCapture(Handle());
}

void TMonthListBox::StopTimer() { FTimer->SetEnabled(false); }

void TMonthListBox::HidePopup() {
  // If releasing the capture or hiding the window leads back here, the flag makes the nested call
  // return at once.
  if (FHiding) return;
  FHiding = true;
  StopTimer();
  if (HandleAllocated() && GetCapture() == Handle()) ReleaseCapture();
  const bool WasVisible = GetVisible();
  TcxCustomPopupWindow::HidePopup();
  // Only the mode with years commits here; Click does it for the other. The index is cleared
  // before the calendar is told, so one choice is applied once. A marked row also counts when
  // something other than the mouse closes the list.
  if (WasVisible && FItemIndex >= 0 && ShowsYears()) {
    int Y, M;
    ItemDate(FItemIndex, Y, M);
    FItemIndex = -1;
    FCalendar->SetFirstDate(DateFromParts(Y, M, 1));
  }
  FHiding = false;
}

void TMonthListBox::Click() {
  TcxCustomPopupWindow::Click();
  if (ShowsYears()) return;
  const int I = FItemIndex;
  HidePopup();
  if (I >= 0) FCalendar->SetFirstDate(DateFromParts(FBaseYear, I + 1, 1));
}

void TMonthListBox::SetItemIndex(int Value) {
  if (Value >= 0) {
    int Y, M;
    ItemDate(Value, Y, M);
    // A row outside the supported years cannot be marked, and so cannot be chosen; PaintWindow
    // leaves it blank.
    if (Y < MinYear || Y > MaxYear) Value = -1;
  }
  if (Value == FItemIndex) return;
  FItemIndex = Value;
  Invalidate();
}

void TMonthListBox::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxCustomPopupWindow::MouseMove(Shift, X, Y);
  const TRect R = GetClientRect();
  if (X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom) {
    StopTimer();
    // One pixel is taken off for the frame, and the clamp covers the frame lines themselves: with
    // rows of 15, Y = 31 gives row 2.
    SetItemIndex(std::clamp((Y - 1) / std::max(1, FItemHeight), 0, FItemCount - 1));
    return;
  }
  SetItemIndex(-1);
  if (Y >= R.Top && Y < R.Bottom) {
    StopTimer();
    return;
  }
  if (!ShowsYears()) return;
  int Distance;
  if (Y < R.Top) {
    Distance = -Y;
    FScrollSign = -1;
  } else {
    Distance = Y + 1 - ClientHeight();
    FScrollSign = 1;
  }
  const int Steps = Distance / std::max(1, FItemHeight);
  // The further out the pointer, the faster the scroll: with rows of 15, a pointer 40 pixels below
  // the list gives 2 steps and a tick every 100 ms.
  const unsigned Interval = Steps == 0 ? 500 : Steps == 1 ? 250 : Steps == 2 ? 100 : 50;
  if (!FTimer->GetEnabled() || FTimer->GetInterval() != Interval) {
    FTimer->SetInterval(Interval);
    FTimer->SetEnabled(true);
  }
}

void TMonthListBox::TimerTick(TObject*) {
  int Y, M;
  if (FScrollSign < 0) {
    // Tests the row about to come into view, so scrolling halts at the first and last supported
    // month. The timer itself runs on until MouseMove or HidePopup stops it.
    ItemDate(-1, Y, M);
    if (Y < MinYear) return;
  } else {
    ItemDate(FItemCount, Y, M);
    if (Y > MaxYear) return;
  }
  FTopIndex += FScrollSign;
  Invalidate();
}

void TMonthListBox::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxCustomPopupWindow::MouseUp(Button, Shift, X, Y);
  if (ShowsYears()) HidePopup();
}

void TMonthListBox::PaintWindow(HDC DC) {
  TCanvas Canvas;
  Canvas.SetHandle(DC);
  TcxCanvas C(&Canvas);
  const TRect R = GetClientRect();
  C.FrameSides(R, clBlack);
  C.AssignFont(FCalendar->GetFont());
  const TColor Back = FCalendar->GetColor();
  for (int I = 0; I < FItemCount; ++I) {
    const TRect IR{1, 1 + I * FItemHeight, R.Right - 1, 1 + (I + 1) * FItemHeight};
    const bool Selected = I == FItemIndex;
    C.FillRect(IR, Selected ? clWindowText : Back);
    int Y, M;
    ItemDate(I, Y, M);
    if (Y < MinYear || Y > MaxYear) continue;
    AnsiString Text = FormatSettings().LongMonthNames[M - 1];
    if (ShowsYears()) Text += " " + IntToStr(Y);
    C.GetFont()->SetColor(Selected ? Back : clWindowText);
    C.GetBrush()->SetStyle(bsClear);
    C.DrawTextWithFlags(Text, IR, cxAlignHCenter | cxAlignVCenter | cxSingleLine);
    C.GetBrush()->SetStyle(bsSolid);
  }
  // The device context was passed in by the caller, so it is taken out of the canvas before the
  // canvas goes.
  Canvas.SetHandle(nullptr);
}

// ---------------------------------------------------------------------------
// Calendar

TcxCustomCalendar::TcxCustomCalendar(TComponent* AOwner) : TcxControl(AOwner) {
  SetControlStyle(TControlStyle{csCaptureMouse, csOpaque});
  FSelectDate = Date();
  Word Y, M, D;
  DecodeDate(FSelectDate, Y, M, D);
  FFirstDate = EncodeDate(Y, M, 1);
  SetWidth(20);
  SetHeight(20);
  SetColor(clWindow);
  SetParentColor(false);
  FArrowTimer = std::make_unique<TcxTimer>(nullptr);
  FArrowTimer->SetEnabled(false);
  FArrowTimer->SetInterval(200);
  FArrowTimer->SetOnTimer(TNotifyEvent(this, &TcxCustomCalendar::ArrowTimerTick));
  FMonthList = new TMonthListBox(this);
  FMonthList->OwnerParent = this;
  SetWantedKeys((1u << wkAll) | (1u << wkArrows) | (1u << wkChars) | (1u << wkTab));
  const unsigned Captions[4] = {cxSDateClear, cxSDateNow, cxSDateToday, cxSDateOK};
  const int TabOrders[4] = {3, 2, 1, 4};
  const int Tags[4] = {0, 1, 2, 3};
  for (int I = 0; I < 4; ++I) {
    auto* B = new TcxButton(this);
    B->SetCaption(cxGetResourceString(Captions[I]));
    B->SetTabOrder(TabOrders[I]);
    B->SetTag(Tags[I]);
    B->UseSystemPaint = false;
    B->SetVisible(false);
    B->OnClick = TNotifyEvent(this, &TcxCustomCalendar::CalendarButtonClick);
    FButtons[I] = B;
  }
  FButtons[cbOk]->SetDefault(true);
  FTimeEdit = new TcxTimeEdit(this);
  FTimeEdit->SetVisible(false);
  FTimeEdit->SetTabOrder(0);
  FTimeEdit->GetProperties()->SetCircular(true);
  FTimeEdit->GetProperties()->OnChange = TNotifyEvent(this, &TcxCustomCalendar::TimeChanged);
  FClock = new TcxClock(this);
  FClock->SetVisible(false);
  for (TcxButton* B : FButtons) B->SetParent(this);
  FTimeEdit->SetParent(this);
  FClock->SetParent(this);
}

TcxCustomCalendar::~TcxCustomCalendar() {
  StopMouseLeaveWatch(this);
  FArrowTimer->SetEnabled(false);
  if (FMonthList) {
    // The month list calls back into the calendar through FCalendar, so its timer is stopped and
    // it is deleted while the calendar still exists.
    FMonthList->StopTimer();
    delete FMonthList;
    FMonthList = nullptr;
  }
}

namespace {
// The start of each character of S: two bytes for a lead byte of the
// active code page.
std::vector<size_t> CharacterStarts(const AnsiString& S) {
  std::vector<size_t> Starts;
  // A lead byte at the very end, with no second byte, counts as one character so the index stays
  // in the string. A two-byte character followed by a letter gives the starts 0 and 2.
  for (size_t I = 0; I < S.size(); I += IsDBCSLeadByte(BYTE(S[I])) && I + 1 < S.size() ? 2 : 1) Starts.push_back(I);
  return Starts;
}
}  // namespace

AnsiString CalendarDayLetter(const AnsiString& AShortName, BYTE ACharset, const AnsiString& ASundayName) {
  const std::vector<size_t> Starts = CharacterStarts(AShortName);
  if (Starts.empty()) return {};
  // Chinese and Arabic short names carry the day in their last character
  // ("week" comes first), unless the names are plain one-letter ones.
  const BYTE C = ACharset == DEFAULT_CHARSET ? CharsetFromCodePage(GetACP()) : ACharset;
  const bool PlainSunday = ASundayName.size() == 1 && BYTE(ASundayName[0]) < 0x80;
  const bool Last = (C == GB2312_CHARSET || C == CHINESEBIG5_CHARSET || C == ARABIC_CHARSET) && !PlainSunday;
  // Takes the last character from its start to the end, otherwise the first one: a name of three
  // two-byte characters has the starts 0, 2 and 4 and gives bytes 4 and 5, while Mon gives M.
  const size_t From = Last ? Starts.back() : 0;
  const size_t To = Last || Starts.size() == 1 ? AShortName.size() : Starts[1];
  return AShortName.substr(From, To - From);
}

bool TcxCustomCalendar::NeedsBackgroundErase() const {
  return FButtons[cbToday]->LookAndFeel()->GetNativeStyle() && AreThemesAvailable();
}

int TcxCustomCalendar::FontSize() const { return std::max(1, GetFont()->GetSize()); }

TcxLookAndFeelPainterClass TcxCustomCalendar::CalendarPainter() const {
  return FButtons[cbOk]->LookAndFeel()->GetActivePainter();
}

TColor TcxCustomCalendar::HeaderColor() const {
  return IsOffice11() ? CalendarPainter()->DefaultColor26() : clBtnFace;
}

bool TcxCustomCalendar::IsOffice11() const { return CalendarPainter() == TcxOffice11LookAndFeelPainter::Instance(); }

// btnNow alone does not ask for a bar in the date kind, because PlaceControls shows that button
// only in the date-time kind.
bool TcxCustomCalendar::HasButtonBar() const {
  return FKind == ckDateTime || FDateButtons.Contains(btnToday) || FDateButtons.Contains(btnClear);
}

TcxTimeEditTimeFormat TcxCustomCalendar::GetTimeFormat() const { return FTimeEdit->GetProperties()->GetTimeFormat(); }
void TcxCustomCalendar::SetTimeFormat(TcxTimeEditTimeFormat Value) {
  if (Value == GetTimeFormat()) return;
  FTimeEdit->GetProperties()->SetTimeFormat(Value);
  CalculateLayout();
}
bool TcxCustomCalendar::GetUse24HourFormat() const { return FTimeEdit->GetProperties()->GetUse24HourFormat(); }
void TcxCustomCalendar::SetUse24HourFormat(bool Value) {
  if (Value == GetUse24HourFormat()) return;
  FTimeEdit->GetProperties()->SetUse24HourFormat(Value);
  CalculateLayout();
}

void TcxCustomCalendar::SetArrowsForYear(bool Value) {
  if (Value == FArrowsForYear) return;
  FArrowsForYear = Value;
  CalculateLayout();
}

void TcxCustomCalendar::SetFlat(bool Value) {
  if (Value == FFlat) return;
  FFlat = Value;
  CalculateLayout();
}

void TcxCustomCalendar::SetKind(TcxCalendarKind Value) {
  if (Value == FKind) return;
  FKind = Value;
  TControlStyle CS = ControlStyle();
  // The date-time kind confirms a day by double click, so it needs these events. The date kind
  // confirms when the button is released, in MouseUp.
  if (FKind == ckDateTime) {
    CS.Include(csClickEvents);
    CS.Include(csDoubleClicks);
  } else {
    CS.Exclude(csClickEvents);
    CS.Exclude(csDoubleClicks);
  }
  SetControlStyle(CS);
  CalculateLayout();
}

void TcxCustomCalendar::SetDateButtons(TDateButtons Value) {
  if (Value == FDateButtons) return;
  FDateButtons = Value;
  CalculateLayout();
}

int TcxCustomCalendar::GetHeaderGap() { return FontSize() / 2; }

TPoint TcxCustomCalendar::GetOuterMargins() {
  const int M = MulDivInt(FontSize(), 3, 4);
  return {M, M};
}

TDateTime TcxCustomCalendar::GetLastDate() const {
  Word Y, M, D;
  DecodeDate(FFirstDate, Y, M, D);
  return EncodeDate(Y, M, GetDaysInMonth(Y, M));
}

TDateTime TcxCustomCalendar::DateAt(int AColumn, int ARow) const {
  const int Index = GetDayIndexInWeek(FFirstDate);
  // Cell (0, 0) is the start of the week that holds the first of the month. If the month begins in
  // column 3, cell (3, 0) is the 1st and cell (0, 1) the 5th. Six rows are enough in each case: at
  // most 7 leading days plus 31 make 38 of 42 cells.
  TDateTime D = FFirstDate - Index + 7 * ARow + AColumn;
  // A month that begins on the first day of the week shows the previous
  // month's last week first, except where there is none.
  if (Index == 0 && FFirstDate > EncodeDate(MinYear, 1, 1)) D -= 7;
  return D;
}

TDateTime TcxCustomCalendar::GetFirstVisibleDate() const { return DateAt(0, 0); }

TRect TcxCustomCalendar::CellRect(int AColumn, int ARow) const {
  const int L = FGridRect.Left + FMargin + AColumn * FColWidth;
  const int T = FGridRect.Top + FDayNamesHeight + ARow * FRowHeight;
  return {L, T, L + FColWidth, T + FRowHeight};
}

// NullDate means no usable day: the point is outside the grid, or its cell lies beyond the
// supported dates. The edges are half open, so a point on a shared border belongs to one cell.
TDateTime TcxCustomCalendar::DateAtPoint(TPoint P) const {
  for (int R = 0; R < 6; ++R)
    for (int C = 0; C < 7; ++C) {
      const TRect CR = CellRect(C, R);
      if (P.X >= CR.Left && P.X < CR.Right && P.Y >= CR.Top && P.Y < CR.Bottom) {
        const TDateTime D = DateAt(C, R);
        return IsValidCalendarDate(D) ? D : NullDate;
      }
    }
  return NullDate;
}

// Used for drawing the header text as well as for hot tracking and clicks, so the area that reacts
// is the one that shows the text.
TRect TcxCustomCalendar::NarrowedTextRect(const TRect& R) const {
  TRect N = R;
  if (FKind == ckDateTime || !FFlat) N.Top += 1;
  N.Bottom -= 1;
  return N;
}

void TcxCustomCalendar::SetFirstDate(TDateTime Value) {
  if (!IsValidCalendarDate(Value) || Value == NullDate) return;
  Word Y, M, D;
  DecodeDate(DateOnly(Value), Y, M, D);
  const TDateTime F = EncodeDate(Y, M, 1);
  if (F == FFirstDate) return;
  FFirstDate = F;
  Invalidate();
}

// Stores the date without raising OnDateTimeChanged. With AShowMonth false the shown month stays,
// so the cells do not shift under the pointer during a drag. The date-time kind repaints whole
// because its top strip shows the date; otherwise the weeks are enough.
void TcxCustomCalendar::InternalSetSelectDate(bool AShowMonth, TDateTime Value) {
  if (Value == FSelectDate || !IsValidCalendarDate(Value)) return;
  FSelectDate = Value;
  if (AShowMonth && Value != NullDate) SetFirstDate(DateOnly(Value));
  if (AShowMonth || FKind == ckDateTime)
    Invalidate();
  else
    InvalidateWeeks();
}

void TcxCustomCalendar::InvalidateWeeks() {
  if (!HandleAllocated()) return;
  const TRect R{FGridRect.Left, FGridRect.Top + FDayNamesHeight, FGridRect.Right, FGridRect.Bottom};
  InvalidateRect(Handle(), &R, FALSE);
}

// Arrows 0 and 1 go one month back and forward, 2 and 3 one year, the same numbers ArrowAt
// returns. Back from January 2024 gives December 2023.
void TcxCustomCalendar::StepShownMonth(int AArrow) {
  Word Y, M, D;
  DecodeDate(FFirstDate, Y, M, D);
  int Year = Y, Month = M;
  switch (AArrow) {
    case 0: if (--Month < 1) { Month = 12; --Year; } break;
    case 1: if (++Month > 12) { Month = 1; ++Year; } break;
    case 2: --Year; break;
    case 3: ++Year; break;
    default: return;
  }
  SetFirstDate(DateFromParts(Year, Month, 1));
}

void TcxCustomCalendar::DoDateTimeChanged() {
  if (OnDateTimeChanged) OnDateTimeChanged(this);
}

void TcxCustomCalendar::CalendarButtonClick(TObject* Sender) {
  auto* B = dynamic_cast<TcxButton*>(Sender);
  if (!B) return;
  TDateTime V = NullDate;
  switch (B->GetTag()) {
    case 0: V = NullDate; break;
    case 1: V = Now(); break;
    // In a TDateTime the time counts away from zero, so before day 0 it has to be subtracted;
    // DateSign supplies the sign.
    case 2: V = Date() + DateSign(Date()) * FClock->GetTime(); break;
    case 3: V = FSelectDate + DateSign(FSelectDate) * FClock->GetTime(); break;
    default: return;
  }
  FClock->SetTime(V == NullDate ? 0 : std::fabs(V - std::trunc(V)));
  FTimeEdit->SetTime(FClock->GetTime());
  SetSelectDate(V);
  DoDateTimeChanged();
  HidePopup(this, 4);
}

void TcxCustomCalendar::HidePopup(TObject*, Byte) {
  FArrowTimer->SetEnabled(false);
  FMonthList->StopTimer();
  if (FMonthList->GetVisible()) FMonthList->HidePopup();
}

// --- Layout

// As wide as an editor of the time edit's kind needs for midnight, plus a
// digit of room.
int TcxCustomCalendar::TimeEditWidth() {
  TcxCanvas* C = GetCxCanvas();
  C->AssignFont(GetFont());
  const int Zero = C->TextWidth("0");
  TSize Size{0, 0};
  GetEditValueSize(FTimeEdit->GetProperties(), C, FTimeEdit->GetStyle(), /*AIsInplace=*/false,
                   Variant::FromDate(0), TcxEditSizeProperties(), Size);
  return Size.cx + Zero;
}

TSize TcxCustomCalendar::GetSize() {
  // Adds up the metrics that CalculateLayout set. With a digit 13 high the day names take 16, the
  // weeks 6 * 15 and the header 18, so a date calendar without a bar, in a look other than Office
  // 11, is 16 + 90 + 18 + 1 + 1 = 126 high.
  int H = FDayNamesHeight + 6 * FRowHeight + FHeaderHeight + 1;
  if (HasButtonBar()) H += FButtonBarHeight;
  const TPoint Outer = GetOuterMargins();
  if (FKind == ckDateTime)
    H += Outer.Y + FHeaderHeight + GetHeaderGap();
  else
    H += 1;
  if (FKind == ckDate && IsOffice11()) H += 2;
  int W = FGridWidth;
  // This branch also stores FClockSize, which PlaceControls reads, so a call to GetSize is more
  // than a query.
  if (FKind == ckDateTime) {
    const int S = (FButtonBarHeight - FButtonHeight - 1) / 2;
    // The clock fills what the calendar's present height leaves; a layout
    // that changes the height settles on the next one.
    FClockSize = GetHeight() - (FHeaderHeight + Outer.Y + FButtonBarHeight + FTimeEdit->GetHeight() + 3 * S);
    const int TimeArea = 2 * S + std::max(FClockSize, TimeEditWidth());
    W = 2 * Outer.X + FGridWidth + FColWidth + TimeArea;
  }
  return {W, H};
}

bool TcxCustomCalendar::CanResize(Integer& NewWidth, Integer& NewHeight) {
  // After the first layout the requested size is replaced by the computed one; before that there
  // are no metrics and any size passes.
  if (FColWidth > 0) {
    const TSize S = GetSize();
    NewWidth = S.cx;
    NewHeight = S.cy;
  }
  return true;
}

void TcxCustomCalendar::CreateWnd() {
  TcxControl::CreateWnd();
  CalculateLayout();
}

void TcxCustomCalendar::FontModified() {
  TcxControl::FontModified();
  CalculateLayout();
}

void TcxCustomCalendar::UpdateSize() {
  const TSize S = GetSize();
  SetBounds(GetLeft(), GetTop(), S.cx, S.cy);
  PlaceControls();
}

void TcxCustomCalendar::CalculateLayout() {
  // Measuring text needs the window handle, so earlier calls do nothing and CreateWnd makes up for
  // them. The flag stops a layout from starting again inside itself should a step below, such as
  // setting fonts or bounds, call back.
  if (!HandleAllocated() || FLayingOut) return;
  FLayingOut = true;
  const bool DT = FKind == ckDateTime;
  FTimeEdit->SetTabStop(DT);
  for (TcxButton* B : FButtons) B->SetTabStop(DT);
  FTimeEdit->SetTabOrder(0);
  FButtons[cbToday]->SetTabOrder(1);
  FButtons[cbNow]->SetTabOrder(2);
  FButtons[cbClear]->SetTabOrder(3);
  FButtons[cbOk]->SetTabOrder(4);
  TcxWantedKeys Keys = (1u << wkAll) | (1u << wkArrows) | (1u << wkChars);
  // The date kind takes Tab itself; in the date-time kind Tab has to move between the edit and the
  // buttons.
  if (!DT) Keys |= 1u << wkTab;
  SetWantedKeys(Keys);
  TcxCanvas* C = GetCxCanvas();
  C->AssignFont(GetFont());
  const int ZeroW = C->TextWidth("0"), ZeroH = C->TextHeight("0");
  // Column widths come from the digit 0: at 6 pixels a column is 18, the side margins are 12 each,
  // and the grid is 2 * 12 + 7 * 18 = 150.
  FColWidth = 3 * ZeroW;
  FMargin = 2 * ZeroW;
  FRowHeight = ZeroH + 2;
  FHeaderHeight = ZeroH + 5 - (!DT && IsOffice11() ? 1 : 0);
  FDayNamesHeight = FRowHeight + 1;
  FGridWidth = 2 * FMargin + 7 * FColWidth;
  int Widest = 0;
  auto Consider = [&](TCalendarButton B) { Widest = std::max(Widest, C->TextWidth(FButtons[B]->GetCaption())); };
  if (FDateButtons.Contains(btnToday)) Consider(cbToday);
  if (FDateButtons.Contains(btnNow) && DT) Consider(cbNow);
  if (FDateButtons.Contains(btnClear)) Consider(cbClear);
  if (DT) Consider(cbOk);
  FButtonWidth = Widest + FColWidth;
  FButtonGap = FontSize() / 2;
  FButtonHeight = MulDivInt(C->TextHeight("Wg"), 20, 13) + 1;
  // For the date-time bar an odd value gets one more, so that the space around the buttons halves
  // evenly: font size 9 gives 11, plus 1 makes 12, and PlaceControls puts 6 above and 6 below.
  const int F54 = MulDivInt(FontSize(), 5, 4);
  if (DT)
    FButtonBarHeight = F54 + 1 + (F54 % 2 ? 1 : 0) + FButtonHeight;
  else
    FButtonBarHeight = MulDivInt(FontSize(), 3, 4) + FButtonHeight - 1 + FButtonGap;
  for (TcxButton* B : FButtons) B->GetFont()->Assign(GetFont());
  FTimeEdit->GetStyle()->GetFont()->Assign(GetFont());
  // UpdateSize has to run before CalculateHeader, which reads the new width for the date-time
  // strip.
  UpdateSize();
  CalculateHeader();
  Invalidate();
  FLayingOut = false;
}

void TcxCustomCalendar::PlaceControls() {
  if (!HandleAllocated()) return;
  const bool DT = FKind == ckDateTime;
  FButtons[cbClear]->SetVisible(FDateButtons.Contains(btnClear));
  FButtons[cbNow]->SetVisible(FDateButtons.Contains(btnNow) && DT);
  FButtons[cbToday]->SetVisible(FDateButtons.Contains(btnToday));
  FButtons[cbOk]->SetVisible(DT);
  FClock->SetVisible(DT);
  FTimeEdit->SetVisible(DT);
  if (!DT) {
    const bool Today = FButtons[cbToday]->GetVisible(), Clear = FButtons[cbClear]->GetVisible();
    const int Top = ClientHeight() + FButtonGap - FButtonBarHeight;
    // The free width is split into equal gaps, three with both buttons and two with one. At grid
    // width 150 and button width 50, Today starts at 50 / 3 = 16 and Clear at 100 - 16 = 84; Today
    // alone starts at 50.
    const int TodayLeft = (FGridWidth - FButtonWidth - (Clear ? FButtonWidth : 0)) / (Clear ? 3 : 2);
    const int ClearLeft =
        FGridWidth - FButtonWidth - (FGridWidth - FButtonWidth - (Today ? FButtonWidth : 0)) / (Today ? 3 : 2);
    FButtons[cbToday]->SetBounds(TodayLeft, Top, FButtonWidth + 1, FButtonHeight);
    FButtons[cbClear]->SetBounds(ClearLeft, Top, FButtonWidth + 1, FButtonHeight);
    return;
  }
  const int G = MulDivInt(FontSize(), 5, 4);
  const int Top = GetHeight() - FButtonBarHeight + 1 + (FButtonBarHeight - FButtonHeight - 1) / 2;
  std::vector<TcxButton*> Shown;
  // OK comes last and is visible throughout this kind, so the list is never empty and OK takes the
  // right end. With two buttons the other stands next to OK; with more, the others start from the
  // left with a gap of G.
  for (TCalendarButton B : {cbToday, cbNow, cbClear, cbOk})
    if (FButtons[B]->GetVisible()) Shown.push_back(FButtons[B]);
  const int LastLeft = GetWidth() - G - FButtonWidth - 1;
  for (size_t I = 0; I < Shown.size(); ++I) {
    int Left;
    if (I + 1 == Shown.size())
      Left = LastLeft;
    else if (Shown.size() == 2)
      Left = LastLeft - (G + 1) - FButtonWidth;
    else
      Left = G + int(I) * (G + FButtonWidth + 1);
    Shown[I]->SetBounds(Left, Top, FButtonWidth, FButtonHeight);
  }
  const TPoint Outer = GetOuterMargins();
  const int S = (FButtonBarHeight - FButtonHeight - 1) / 2;
  const int ClockRight = GetWidth() - S - Outer.X;
  const int ClockTop = Outer.Y + FHeaderHeight + S;
  // FClockSize comes from the height at the time of measuring and is negative while the calendar
  // is still too low, as with its initial height of 20.
  const int Clock = std::max(FClockSize, 0);
  FClock->SetBounds(ClockRight - Clock, ClockTop, Clock, Clock);
  const int TW = TimeEditWidth();
  const int AreaWidth = FClockSize + 2 * S;
  const int AreaRight = GetWidth() - Outer.X;
  const int TimeBottom = GetHeight() - FButtonBarHeight - S;
  FTimeEdit->SetBounds(AreaRight - AreaWidth + (AreaWidth - TW) / 2, TimeBottom - FTimeEdit->GetHeight(), TW,
                       FTimeEdit->GetHeight());
  FTimeEdit->SetSelStart(0);
}

void TcxCustomCalendar::CalculateHeader() {
  const bool DT = FKind == ckDateTime;
  const TRect Inset = !DT && IsOffice11() ? TRect{2, 2, 2, 0} : TRect{0, 0, 0, 0};
  const int A = DT ? 1 : (FFlat ? 0 : 1);
  const int AW = FColWidth - 2, AH = FHeaderHeight - 1;
  TcxCanvas* C = GetCxCanvas();
  C->AssignFont(GetFont());
  auto ArrowAtLeft = [&](int Left) { return TRect{Left, A + Inset.Top, Left + AW, A + Inset.Top + AH}; };
  FArrowRects[0] = ArrowAtLeft(A + Inset.Left);
  const int RightEnd = FGridWidth - A - Inset.Right;
  if (!FArrowsForYear) {
    FLastArrowIndex = 1;
    FArrowRects[1] = ArrowAtLeft(RightEnd - AW);
    FArrowRects[2] = FArrowRects[3] = TRect{};
    FMonthTextRect = {FArrowRects[0].Right, Inset.Top, FArrowRects[1].Left, Inset.Top + FHeaderHeight};
    FYearTextRect = TRect{};
  } else {
    FLastArrowIndex = 3;
    int M = 0;
    for (const AnsiString& N : FormatSettings().LongMonthNames) M = std::max(M, C->TextWidth(N));
    const int Y = C->TextWidth("9999");
    // What is left after both texts and the four arrows, each FColWidth - 2 wide, hence the + 8.
    // Month and year share it by text width: 150 wide without insets, with columns of 18, M = 54
    // and Y = 24 leave 8, of which the month gets 54 * 8 / 78 = 5.
    const int Free = FGridWidth - 2 * A - Inset.Left - Inset.Right - M - Y - 4 * FColWidth + 8;
    FArrowRects[3] = ArrowAtLeft(RightEnd - AW);
    const int Left1 = FArrowRects[0].Right + M + (M + Y > 0 ? M * Free / (M + Y) : 0);
    FArrowRects[1] = ArrowAtLeft(Left1);
    FArrowRects[2] = ArrowAtLeft(FArrowRects[1].Right);
    FMonthTextRect = {FArrowRects[0].Right, Inset.Top, FArrowRects[1].Left, Inset.Top + FHeaderHeight};
    FYearTextRect = {FArrowRects[2].Right, Inset.Top, FArrowRects[3].Left, Inset.Top + FHeaderHeight};
  }
  FHeaderRect = {0, FMonthTextRect.Top, FGridWidth, FMonthTextRect.Bottom};
  FGridRect = {0, FHeaderRect.Bottom + 1, FGridWidth, FHeaderRect.Bottom + 1 + FDayNamesHeight + 6 * FRowHeight + 1};
  FDateTimeStripRect = TRect{};
  if (DT) {
    FDateTimeStripRect = {0, 0, GetWidth(), FHeaderHeight};
    if (IsOffice11()) FDateTimeStripRect = {2, 2, GetWidth() - 2, FHeaderHeight};
    const TPoint Outer = GetOuterMargins();
    const int DX = Outer.X, DY = Outer.Y + FDateTimeStripRect.Bottom;
    // Everything so far was laid out from the corner 0, 0; the date-time kind shifts it below the
    // strip and in by the margin. Empty rectangles are skipped so they stay at zero.
    auto Move = [&](TRect& R) {
      if (R.Right > R.Left || R.Bottom > R.Top) R = {R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY};
    };
    for (TRect& R : FArrowRects) Move(R);
    Move(FMonthTextRect);
    Move(FYearTextRect);
    Move(FHeaderRect);
    Move(FGridRect);
  }
}

// --- Painting

void TcxCustomCalendar::Paint() {
  if (FColWidth == 0) return;
  TcxCanvas* C = GetCxCanvas();
  C->AssignFont(GetFont());
  const bool DT = FKind == ckDateTime;
  const bool Themed = CalendarPainter() == TcxWinXPLookAndFeelPainter::Instance() &&
                      AreThemesAvailable(ThemeClassBit(totHeader));
  const TColor Back = GetColor();
  C->FillRect(GetClientRect(), Back);
  if (DT) {
    // The chosen date and time.
    TRect S = FDateTimeStripRect;
    if (Themed) {
      DrawThemeBackground(GetThemeHandle(totHeader), C->GetDC(), 2, 1, &S, nullptr);
    } else {
      C->FillRect(S, HeaderColor());
      if (FFlat)
        C->FillRect({S.Left, S.Bottom - 1, S.Right, S.Bottom}, clBtnText);
      else {
        C->Draw3DEdgeRing(S, false, true);
        S = {S.Left + 1, S.Top + 1, S.Right - 1, S.Bottom - 1};
      }
    }
    AnsiString Text;
    if (FSelectDate != NullDate) Text = DateTimeToStr(FSelectDate + DateSign(FSelectDate) * FTimeEdit->GetTime());
    C->GetFont()->SetColor(clBtnText);
    C->GetBrush()->SetStyle(bsClear);
    C->DrawTextWithFlags(Text, S, cxAlignHCenter | cxAlignVCenter | cxSingleLine);
    C->GetBrush()->SetStyle(bsSolid);
  }
  PaintHeader(C, Themed);
  PaintGrid(C);
  if (DT) {
    const TRect B{0, GetHeight() - FButtonBarHeight, GetWidth(), GetHeight()};
    C->FillRect({B.Left, B.Top, B.Right, B.Top + 1}, clBtnText);
    if (!FFlat) C->Draw3DEdgeRing({B.Left, B.Top + 1, B.Right, B.Bottom}, false, true);
    // GetSize leaves one column width between the grid and the time area, and the dividing line
    // stands in the middle of it.
    const int X = FGridRect.Right + FColWidth / 2;
    C->FillRect({X, FGridRect.Top, X + 1, FTimeEdit->GetTop() + FTimeEdit->GetHeight()}, clBtnShadow);
  }
}

void TcxCustomCalendar::PaintHeader(TcxCanvas* C, bool Themed) {
  const bool DT = FKind == ckDateTime;
  const bool Office = !DT && IsOffice11();
  const TColor HeaderColor = this->HeaderColor();
  if (Themed) {
    DrawThemeBackground(GetThemeHandle(totHeader), C->GetDC(), 2, 1, &FHeaderRect, nullptr);
  } else {
    C->FillRect(FHeaderRect, HeaderColor);
  }
  for (int I = 0; I <= FLastArrowIndex; ++I) {
    const TRect& R = FArrowRects[I];
    if (!FArrowsForYear && I > 1) break;
    if (!Themed) C->FillRect(R, HeaderColor);
    const int CX = (R.Left + R.Right) / 2, CY = (R.Top + R.Bottom) / 2;
    // A quarter of the shorter side, but at least 2 so the triangle stays visible. A 16 x 17 arrow
    // gives 4: the point is 2 from the centre and the base reaches 5 up and down.
    const int Size = std::max(2, std::min(R.Width(), R.Height()) / 4);
    const bool Left = I == 0 || I == 2;
    C->GetBrush()->SetColor(clBtnText);
    C->GetPen()->SetColor(clBtnText);
    if (Left)
      C->Polygon({{CX - Size / 2, CY}, {CX + Size / 2 + 1, CY - Size - 1}, {CX + Size / 2 + 1, CY + Size + 1}});
    else
      C->Polygon({{CX + Size / 2, CY}, {CX - Size / 2 - 1, CY - Size - 1}, {CX - Size / 2 - 1, CY + Size + 1}});
  }
  Word Y, M, D;
  DecodeDate(FFirstDate, Y, M, D);
  const AnsiString MonthName = FormatSettings().LongMonthNames[M - 1];
  C->GetBrush()->SetStyle(bsClear);
  // Part is compared with FHotPart, where 1 is the month and 2 the year, so UpdateHotHeader must
  // use the same numbers. Without year arrows, month and year are one text and count as part 1.
  auto Text = [&](const AnsiString& S, const TRect& R, Byte Part) {
    C->GetFont()->SetColor(FHotPart == Part ? GetHotTrackTextColor() : clBtnText);
    C->DrawTextWithFlags(S, NarrowedTextRect(R), cxAlignHCenter | cxAlignVCenter | cxSingleLine);
  };
  if (FArrowsForYear) {
    Text(MonthName, FMonthTextRect, 1);
    Text(IntToStr(Y), FYearTextRect, 2);
  } else {
    Text(MonthName + " " + IntToStr(Y), FMonthTextRect, 1);
  }
  C->GetBrush()->SetStyle(bsSolid);
  if (Themed) return;
  if (!FFlat)
    C->Draw3DEdgeRing(FHeaderRect, false, true);
  else if (DT)
    C->FrameSides(FHeaderRect, IsOffice11() ? GetColor() : clBtnShadow);
  else if (Office)
    C->FrameSides({FHeaderRect.Left - 2, FHeaderRect.Top - 2, FHeaderRect.Right + 2, FHeaderRect.Bottom + 1},
                  GetColor(), 2);
  else
    C->FillRect({FHeaderRect.Left, FHeaderRect.Bottom - 1, FHeaderRect.Right, FHeaderRect.Bottom}, clBtnText);
}

void TcxCustomCalendar::PaintGrid(TcxCanvas* C) {
  const TColor Back = GetColor();
  const TRect& G = FGridRect;
  const int NamesBottom = G.Top + FDayNamesHeight;
  C->FillRect({G.Left + FMargin, NamesBottom - 2, G.Right - FMargin, NamesBottom - 1}, clBtnShadow);
  C->FillRect({G.Left + FMargin, NamesBottom - 1, G.Right - FMargin, NamesBottom}, clWindow);
  if (FKind == ckDate && HasButtonBar()) {
    const int Y = ClientHeight() - FButtonBarHeight;
    C->FillRect({G.Left + FMargin, Y, G.Right - FMargin, Y + 1}, clBtnShadow);
  }
  const Byte Start = FormatControllerInstance()->StartOfWeek();
  for (int J = 0; J < 7; ++J) {
    const auto& Names = FormatSettings().ShortDayNames;
    // Day names start at Sunday, index 0, and wrap round: with a week starting at 1, columns 0 to
    // 6 use names 1 to 6 and then 0.
    const AnsiString Letter = CalendarDayLetter(Names[(Start + J) % 7], GetFont()->GetCharset(), Names[0]);
    const TRect R{G.Left + FMargin + J * FColWidth, G.Top, G.Left + FMargin + (J + 1) * FColWidth - 3,
                  NamesBottom - 2};
    C->GetFont()->SetColor(clBtnText);
    C->GetBrush()->SetColor(Back);
    C->DrawTextWithFlags(Letter, R, cxAlignRight | cxAlignVCenter | cxSingleLine);
  }
  const TDateTime Today = Date();
  const TDateTime Last = GetLastDate();
  // The painter's own selection colours (the system highlight unless the
  // look and feel has its own).
  const TColor SelectionColor = CalendarPainter()->DefaultColor27();
  const TColor SelectionTextColor = CalendarPainter()->DefaultColor28();
  for (int Row = 0; Row < 6; ++Row)
    for (int Col = 0; Col < 7; ++Col) {
      const TDateTime D = DateAt(Col, Row);
      const TRect R = CellRect(Col, Row);
      // With no date chosen, today is highlighted in its place, the same day KeyDown starts from.
      const bool Selected = D == DateOnly(FSelectDate) || (FSelectDate == NullDate && D == Today);
      C->FillRect(R, Selected ? SelectionColor : Back);
      TRect TextRect = R;
      if (D == Today) {
        C->FrameSides(R, clMaroon);
        TextRect = {R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1};
      }
      TColor TextColor = clWindowText;
      if (Selected)
        TextColor = SelectionTextColor;
      else if (D < FFirstDate || D > Last)
        TextColor = clGrayText;
      // The cell background is already filled at this point, so a day outside the supported range
      // stays blank.
      if (!IsValidCalendarDate(D)) continue;
      Word Y, M, Day;
      DecodeDate(D, Y, M, Day);
      C->GetFont()->SetColor(TextColor);
      C->GetBrush()->SetStyle(bsClear);
      C->DrawTextWithFlags(IntToStr(Day), {TextRect.Left, TextRect.Top, TextRect.Right - 3, TextRect.Bottom},
                           cxAlignRight | cxAlignVCenter | cxSingleLine);
      C->GetBrush()->SetStyle(bsSolid);
    }
}

// --- Input

void TcxCustomCalendar::SetHotHeaderPart(Byte Value) {
  if (Value == FHotPart) return;
  const Byte Old = FHotPart;
  FHotPart = Value;
  // The pointer shows a hand over a part that reacts.
  if (Screen) {
    // The cursor is saved only on the way from no part to some part. Moving from the month to the
    // year would otherwise save the hand and leave it in place afterwards.
    if (Old == 0) FSavedCursor = Screen->GetCursor();
    Screen->SetCursor(Value != 0 ? crHandPoint : FSavedCursor);
  }
  if (HandleAllocated()) InvalidateRect(Handle(), &FHeaderRect, FALSE);
}

void TcxCustomCalendar::UpdateHotHeader() {
  if (!HandleAllocated()) return;
  // While the list is open or a window of this thread holds the capture, as during a drag, nothing
  // is hot.
  if (FMonthList->GetVisible() || GetCapture() != nullptr) {
    SetHotHeaderPart(0);
    return;
  }
  TPoint P;
  GetCursorPos(&P);
  P = ScreenToClient(P);
  auto In = [&](const TRect& R) { return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom; };
  Byte Part = 0;
  if (In(NarrowedTextRect(FMonthTextRect))) Part = 1;
  else if (FArrowsForYear && In(NarrowedTextRect(FYearTextRect))) Part = 2;
  SetHotHeaderPart(Part);
}

int TcxCustomCalendar::ArrowAt(TPoint P) const {
  for (int I = 0; I <= FLastArrowIndex; ++I) {
    const TRect& R = FArrowRects[I];
    if (P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom) return I;
  }
  return -1;
}

void TcxCustomCalendar::KeyDown(Word& Key, TShiftState Shift) {
  TDateTime Sel = FSelectDate == NullDate ? Date() : DateOnly(FSelectDate);
  const double Time = FSelectDate == NullDate ? 0 : FSelectDate - DateOnly(FSelectDate);
  Word Y, M, D;
  DecodeDate(Sel, Y, M, D);
  TDateTime New = NullDate;
  bool Handled = true;
  switch (Key) {
    case VK_PRIOR:
    case VK_NEXT: {
      int Year = Y, Month = M + (Key == VK_PRIOR ? -1 : 1);
      if (Month < 1) { Month = 12; --Year; }
      if (Month > 12) { Month = 1; ++Year; }
      if (Year < MinYear || Year > MaxYear) { Handled = false; break; }
      // The day is fitted to the new month, since DateFromParts refuses a day the month does not
      // have: from 31 January, Page Down would otherwise do nothing.
      New = DateFromParts(Year, Month, ClampDayToMonth(Word(Year), Word(Month), D));
      break;
    }
    case VK_HOME:
      // Ctrl goes to the ends of the month, otherwise the keys go to the ends of the week: a day
      // at index 3 goes back 3 for Home and forward 3 for End.
      New = Shift == TShiftState{ssCtrl} ? DateFromParts(Y, M, 1) : Sel - GetDayIndexInWeek(Sel);
      break;
    case VK_END:
      New = Shift == TShiftState{ssCtrl} ? DateFromParts(Y, M, GetDaysInMonth(Y, M))
                                         : Sel - GetDayIndexInWeek(Sel) + 6;
      break;
    case VK_LEFT: New = Sel - 1; break;
    case VK_RIGHT: New = Sel + 1; break;
    case VK_UP:
    case VK_DOWN:
      if (Shift == TShiftState{ssAlt}) Handled = false;
      else New = Sel + (Key == VK_UP ? -7 : 7);
      break;
    default: Handled = false; break;
  }
  // A step out of the supported range is dropped and the selection stays. NullDate needs its own
  // test because IsValidCalendarDate accepts it.
  if (Handled && IsValidCalendarDate(New) && New != NullDate) SetSelectDate(New + (New >= 0 ? Time : -Time));
  TcxControl::KeyDown(Key, Shift);
}

void TcxCustomCalendar::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseDown(Button, Shift, X, Y);
  UpdateHotHeader();
  if (Button != mbLeft) return;
  const TDateTime D = DateAtPoint({X, Y});
  // Days are tried first, then arrows, then the month text. A press on a day only selects it: the
  // commit waits for the release or, in the date-time kind, for a double click or a button.
  if (D != NullDate) {
    InternalSetSelectDate(false, D + (FSelectDate != NullDate ? DateSign(D) * (FSelectDate - DateOnly(FSelectDate)) : 0));
    return;
  }
  const int A = ArrowAt({X, Y});
  if (A >= 0) {
    // The first step is made at once, and the timer repeats it while the button stays down.
    StepShownMonth(A);
    FArrowTimer->SetEnabled(true);
    return;
  }
  const TRect R = NarrowedTextRect(FMonthTextRect);
  if (X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom) {
    SetHotHeaderPart(0);
    FMonthList->ShowPopup(nullptr);
  }
}

void TcxCustomCalendar::ArrowTimerTick(TObject*) {
  // Looks up the arrow again at each tick: off the arrows the repeat pauses, and over another
  // arrow it goes on with that one.
  TPoint P;
  GetCursorPos(&P);
  const int A = ArrowAt(ScreenToClient(P));
  if (A >= 0) StepShownMonth(A);
}

void TcxCustomCalendar::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseMove(Shift, X, Y);
  UpdateHotHeader();
  WatchMouseLeave();
  if (FArrowTimer->GetEnabled()) return;
  if (Shift.Contains(ssLeft)) {
    const TDateTime D = DateAtPoint({X, Y});
    if (D != NullDate) InternalSetSelectDate(false, D);
  }
}

void TcxCustomCalendar::MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  TcxControl::MouseUp(Button, Shift, X, Y);
  UpdateHotHeader();
  // This release ends an arrow press and nothing else, so turning months neither closes the popup
  // nor reports a date.
  if (FArrowTimer->GetEnabled()) {
    FArrowTimer->SetEnabled(false);
    return;
  }
  if (FKind == ckDate) {
    const TRect C = GetClientRect();
    const TRect MR = NarrowedTextRect(FMonthTextRect), YR = NarrowedTextRect(FYearTextRect);
    auto In = [&](const TRect& R) { return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom; };
    // Releases on the header texts and arrows keep the popup open. Elsewhere inside the calendar
    // it closes, and the change is reported only when the release was over a day, so one on the
    // margin closes without an event.
    if (In(C) && !In(MR) && !(FArrowsForYear && In(YR)) && ArrowAt({X, Y}) < 0) {
      const bool OverDate = DateAtPoint({X, Y}) != NullDate;
      HidePopup(this, 4);
      if (OverDate) DoDateTimeChanged();
    }
  } else if (FSelectDate != NullDate) {
    // A grey day picked from a neighbouring month brings up that month now, once the button is up,
    // and not during the drag.
    SetFirstDate(DateOnly(FSelectDate));
  }
}

void TcxCustomCalendar::DblClick() {
  TcxControl::DblClick();
  if (FKind != ckDateTime) return;
  TPoint P;
  GetCursorPos(&P);
  const TDateTime D = DateAtPoint(ScreenToClient(P));
  if (D == NullDate) return;
  SetSelectDate(D);
  HidePopup(this, 4);
  DoDateTimeChanged();
}

bool TcxCustomCalendar::DoMouseWheel(TShiftState Shift, int AWheelDelta, TPoint AMousePos) {
  if (TcxControl::DoMouseWheel(Shift, AWheelDelta, AMousePos)) return true;
  if (FMonthList->GetVisible()) return false;
  const TPoint P = ScreenToClient(AMousePos);
  auto In = [&](const TRect& R) { return P.X >= R.Left && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom; };
  // Turning the wheel up goes back in time, as arrows 0 and 2 are the backward steps. Off the
  // month and year texts the wheel is reported as unhandled.
  if (In(FMonthTextRect)) StepShownMonth(AWheelDelta > 0 ? 0 : 1);
  else if (FArrowsForYear && In(FYearTextRect)) StepShownMonth(AWheelDelta > 0 ? 2 : 3);
  else return false;
  return true;
}

void TcxCustomCalendar::NotifyMouseEnter(TControl* AControl) {
  TcxControl::NotifyMouseEnter(AControl);
  UpdateHotHeader();
  WatchMouseLeave();
}

void TcxCustomCalendar::NotifyMouseLeave(TControl* AControl) {
  TcxControl::NotifyMouseLeave(AControl);
  UpdateHotHeader();
  StopMouseLeaveWatch(this);
}

void TcxCustomCalendar::NotifyMouseLeft() {
  UpdateHotHeader();
  StopMouseLeaveWatch(this);
}

void TcxCustomCalendar::WatchMouseLeave() {
  if (HandleAllocated()) StartMouseLeaveWatch(this, {0, 0, GetWidth(), GetHeight()}, this);
}

void TcxCustomCalendar::TimeChanged(TObject*) {
  // The edit is the source and the clock follows. CalendarButtonClick sets the edit from the
  // clock, and as the clock ignores an equal time, the round trip ends there.
  FClock->SetTime(FTimeEdit->GetTime());
  if (!HandleAllocated()) return;
  // Only the date-time strip shows the time as text, so the rest of the calendar is not repainted;
  // with a 3D edge one more pixel is left out on each side.
  TRect R{0, 0, GetWidth(), FHeaderHeight - 1};
  if (!FFlat) R = {1, 1, GetWidth() - 1, FHeaderHeight - 2};
  InvalidateRect(Handle(), &R, FALSE);
}
