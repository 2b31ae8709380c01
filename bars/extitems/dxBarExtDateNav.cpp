// dxBarExtDateNav.cpp — the date combo's drop-down calendar.
#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include "bars/extitems/dxBarExtItemControls.h"
#include "bars/extitems/dxBarExtItems.h"
#include "bars/model/dxBarManager.h"
#include "bars/windows/dxBarWindowsInternal.h"
#include "bars/model/dxBarStrs.h"
#include "bars/drawing/dxBarDrawing.h"
#include "bars/windows/dxBarWindows.h"
#include "controls/base/cxClasses.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Application.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/GdiGuards.h"
#include "platform/gdi/Rects.h"
#include "platform/gdi/Text.h"
#include "platform/gdi/DcApi.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Input.h"
#include "platform/win/Paint.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"

namespace {

// Runs the date combo's calendar, both as a drop-down window and inside a modal dialog with an
// edit box. The calendar keeps the month shown in FFirstDate and the selection in FSelStart, as
// day numbers, with dxBarNullDate for no date. A press takes the mouse capture and starts a day,
// button, arrow or month list action; the release completes it or goes back to FDragDate. A chosen
// date leaves through OnDateChosen: the drop-down closes and sets the combo's date, while the
// dialog copies it to its edit box and sets the date on OK. Sizes come from CalcMetrics, which
// must run again after a font change.
double DateOf(double D) { return std::floor(D + 1e-11); }

double FirstOfMonth(double D) {
  Word Y, M, Day;
  // DateOf adds 1e-11 before rounding down, so a value a rounding error short of midnight, such as
  // 45000 less 7e-12, counts as day 45000 and not 44999.
  DecodeDate(DateOf(D), Y, M, Day);
  return EncodeDate(Y, M, 1);
}

// Counts in months since year 0 so that years carry over by themselves. December 2023 plus one is
// 2023 * 12 + 11 + 1 = 24288, which divides into year 2024 and month 0 + 1, January. The result is
// the first of the month whatever day came in.
double ShiftMonth(double First, Integer Delta) {
  Word Y, M, Day;
  DecodeDate(First, Y, M, Day);
  Integer Months = Integer(Y) * 12 + (M - 1) + Delta;
  if (Months < 12) Months = 12;  // year 1 at the earliest
  return EncodeDate(Word(Months / 12), Word(Months % 12 + 1), 1);
}

}  // namespace

TdxBarDateNavigator::TdxBarDateNavigator(TComponent* AOwner, TdxBarDateCombo* ACombo, bool AIsPopup)
    : TCustomControl(AOwner), FCombo(ACombo), FIsPopup(AIsPopup), FStyle(AIsPopup ? 1 : 0) {
  SetVisible(false);
  SetBounds(0, 0, 20, 20);
  FFirstDate = FirstOfMonth(Date());
  FSelStart = DateOf(Date());
  FDragDate = FSelStart;
  // The drop-down has no parent control, so the application's window serves as its parent window.
  if (FIsPopup && Application && Application->Handle()) SetParentWindow(Application->Handle());
}

TdxBarDateNavigator::~TdxBarDateNavigator() {
  StopTracking();
  // Lets the link guard in WndProc notice that the calendar was destroyed while a message was
  // being handled.
  ClearObjectLinks(this);
}

void TdxBarDateNavigator::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style |= WS_CLIPCHILDREN;
  if (FIsPopup) {
    // Assigned, not added: the drop-down must lose the child style it would get as a control.
    // WS_CLIPCHILDREN from above therefore stays with the dialog's calendar alone.
    Params.Style = WS_POPUP | WS_BORDER;
    Params.ExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW;
    Params.WindowClass.style |= CS_SAVEBITS;
  }
  if (FStyle == 0) Params.ExStyle |= WS_EX_CLIENTEDGE;
}

void TdxBarDateNavigator::CreateWnd() {
  TCustomControl::CreateWnd();
  CalcMetrics();
}

// Derives every size from the font and then resizes the window. With a "0" of 6 by 13 pixels and
// size 8, the drop-down has columns of 18, sides of 12, rows of 15 and a header of 18. That makes
// it 2 + 24 + 126 = 152 wide and 2 + 18 + 16 + 90 + 1 = 127 high, plus 30 for the buttons' strip.
void TdxBarDateNavigator::CalcMetrics() {
  // Measured on a canvas of its own: the window's draws only while painting.
  TBitmap Measure;
  Measure.SetWidth(1);
  Measure.SetHeight(1);
  TCanvas* M = Measure.Canvas();
  M->Font()->Assign(GetFont());
  const TSize Z = M->TextExtent("0");
  FColWidth = 3 * Z.cx;
  FSideWidth = 2 * Z.cx;
  FRowHeight = Z.cy + 2;
  FHeaderHeight = Z.cy + 4 + (FStyle != 0 ? 1 : 0);
  FDaysOfWeekHeight = FRowHeight + 1;
  FTodayButtonWidth = M->TextWidth(dxBarStr(dxSBAR_DATETODAY)) + FColWidth;
  FClearButtonWidth = M->TextWidth(dxBarStr(dxSBAR_DATECLEAR)) + FColWidth;
  // A font given by its cell height has no positive point size; the buttons
  // then take the default font's.
  const Integer Size = GetFont()->GetSize() > 0 ? GetFont()->GetSize() : 8;
  FButtonsOffset = Size / 2;
  FButtonsHeight = MulDiv(Size, 5, 2);
  // For size 8: 4 above the buttons, 20 for the buttons and 6 below them, 30 in all.
  FButtonsRegionHeight = Size * 3 / 4 + FButtonsHeight + FButtonsOffset;
  const bool Buttons = FIsPopup && (ShowTodayButton || ShowClearButton);
  // The frame: a border line for the drop-down, a sunken edge for the dialog's.
  const Integer Frame = FStyle == 0 ? 4 : 2;
  SetBounds(GetLeft(), GetTop(), Frame + 2 * FSideWidth + 7 * FColWidth,
            Frame + FHeaderHeight + FDaysOfWeekHeight + 6 * FRowHeight + 1 + (FStyle == 0 ? 1 : 0) +
                (Buttons ? FButtonsRegionHeight : 0));
}

// Accepts any day and keeps the first of its month; the other methods rely on FFirstDate being a
// month's first day.
void TdxBarDateNavigator::SetFirstDate(double D) {
  const double F = FirstOfMonth(D);
  if (F == FFirstDate) return;
  FFirstDate = F;
  Invalidate();
}

// Moves the selection without raising OnDateChosen, so dragging, keys and the dialog's edit box
// can use it freely. The null date skips DateOf, which could alter it and break the comparisons
// with dxBarNullDate.
void TdxBarDateNavigator::SetSelStart(double D) {
  FSelStart = D == dxBarNullDate ? D : DateOf(D);
  MakeSelectionVisible();
  Invalidate();
}

void TdxBarDateNavigator::MakeSelectionVisible() {
  if (FSelStart == dxBarNullDate) return;
  if (GetFirstVisibleDate() > FSelStart) {
    // Coming from a later month the month before the selection's is shown
    // while its six weeks still hold the selection; never a grid without it.
    const double Before = ShiftMonth(FirstOfMonth(FSelStart), -1);
    // GetLastVisibleDate works from FFirstDate, so the candidate month is put there for the test.
    // The old value goes back before SetFirstDate, which would otherwise see no change and skip
    // the repaint.
    const double Saved = FFirstDate;
    FFirstDate = Before;
    const bool Holds = GetLastVisibleDate() >= FSelStart;
    FFirstDate = Saved;
    SetFirstDate(Holds ? Before : FSelStart);
  } else if (GetLastVisibleDate() < FSelStart) {
    SetFirstDate(FSelStart);
  }
}

// Days from the start of the week to the date, 0 to 6. With weeks from Monday a Wednesday gives 4
// - 1 - 1 = 2, and a Sunday gives 1 - 1 - 1 = -1, wrapped to 6.
Integer TdxBarDateNavigator::GetDayOffset(double D) const {
  // DayOfWeek: 1 Sunday .. 7 Saturday; the first day of the week 0 Sunday ..
  Integer O = Integer(DayOfWeek(D)) - Integer(dxBarFirstDayOfWeek()) - 1;
  if (O < 0) O += 7;
  return O;
}

double TdxBarDateNavigator::GetFirstVisibleDate() const {
  const Integer O = GetDayOffset(FFirstDate);
  // The grid always starts with days of the month before.
  return FFirstDate - (O == 0 ? 7 : O);
}

double TdxBarDateNavigator::GetLastVisibleDate() const { return GetFirstVisibleDate() + 41; }

// Gives the null date outside the day grid. With columns of 18, rows of 15 and a grid starting at
// 12, 34, the point 50, 70 lies in column 2 of row 2, which is the first visible date plus 16.
double TdxBarDateNavigator::GetDateAtPos(TPoint P) const {
  const Integer Top = FHeaderHeight + FDaysOfWeekHeight;
  const Integer X = P.X - FSideWidth, Y = P.Y - Top;
  // Negative values have to be refused before the division, which rounds toward zero and would
  // count points just outside as column or row 0.
  if (X < 0 || Y < 0 || X >= 7 * FColWidth || Y >= 6 * FRowHeight) return dxBarNullDate;
  return GetFirstVisibleDate() + 7 * (Y / FRowHeight) + X / FColWidth;
}

// The counterpart of GetDateAtPos for cells 0 to 41; both must use the same origin and steps, or
// clicks would miss the painted days.
TRect TdxBarDateNavigator::DayCellRect(Integer Index) const {
  const Integer Left = FSideWidth + (Index % 7) * FColWidth, Top = FHeaderHeight + FDaysOfWeekHeight + (Index / 7) * FRowHeight;
  return {Left, Top, Left + FColWidth, Top + FRowHeight};
}

TRect TdxBarDateNavigator::PrevMonthRect() const { return {1, 1, FColWidth - 1, FHeaderHeight - 1}; }
TRect TdxBarDateNavigator::NextMonthRect() const {
  const Integer W = ClientWidth();
  return {W - FColWidth, 1, W - 1 - (FStyle == 0 ? 1 : 0), FHeaderHeight - 1};
}
TRect TdxBarDateNavigator::MonthNameRect() const { return {FColWidth, 0, ClientWidth() - FColWidth, FHeaderHeight}; }

namespace {

// The Today and Clear buttons share the strip under the days: the free
// width is split into three equal gaps (two with one button, centring it).
TRect ButtonRect(Integer ClientW, Integer Top, Integer Height, Integer Width, Integer OtherWidth, bool Other,
                 bool Right) {
  if (!Other) {
    const Integer L = (ClientW - Width) / 2;
    return {L, Top, L + Width, Top + Height};
  }
  // In 150 pixels with buttons of 50 and 40 the gap is 20: the left button covers 20 to 70 and the
  // right one 90 to 130.
  const Integer Gap = (ClientW - Width - OtherWidth) / 3;
  const Integer L = Right ? ClientW - Gap - Width : Gap;
  return {L, Top, L + Width, Top + Height};
}

}  // namespace

TRect TdxBarDateNavigator::TodayButtonRect() const {
  // A button that is not shown has an empty rectangle, which contains no point and which Paint
  // skips, so callers need no test of their own.
  if (!FIsPopup || !ShowTodayButton) return {};
  return ButtonRect(ClientWidth(), ClientHeight() + FButtonsOffset - FButtonsRegionHeight, FButtonsHeight,
                    FTodayButtonWidth, FClearButtonWidth, ShowClearButton, false);
}

TRect TdxBarDateNavigator::ClearButtonRect() const {
  if (!FIsPopup || !ShowClearButton) return {};
  return ButtonRect(ClientWidth(), ClientHeight() + FButtonsOffset - FButtonsRegionHeight, FButtonsHeight,
                    FClearButtonWidth, FTodayButtonWidth, ShowTodayButton, true);
}

// Asks the painter each time instead of storing the answer, because the look can change during the
// calendar's life. Code that concerns the window's frame or layout tests FStyle itself, where 1
// covers both drop-down looks.
Integer TdxBarDateNavigator::GetStyle() const {
  if (FStyle != 1) return FStyle;
  return dxBarPainterOf(FCombo ? FCombo->BarManager() : nullptr)->IsFlatDateNavigator() ? 2 : 1;
}

TColor TdxBarDateNavigator::SelectedDayColor() const {
  switch (GetStyle()) {
    case 0: return clHighlight;
    case 1: return clBtnFace;
    default: return dxBarDefaultStyleBrushes().Color(5);
  }
}

void TdxBarDateNavigator::PaintFrame() {
  if (FStyle == 0 || !HandleAllocated()) return;
  // The border lies outside the client area, so this takes the whole window's DC, whose origin is
  // the window's corner. The dialog's calendar is left out because the system draws its edge.
  HDC DC = GetWindowDC(Handle());
  if (!DC) return;
  TRect W;
  GetWindowRect(Handle(), &W);
  const TRect R{0, 0, W.Width(), W.Height()};
  if (GetStyle() == 2) {
    TUniqueGdiObject<HBRUSH> Shadow(CreateSolidBrush(ColorToRGB(clBtnShadow)));
    FrameRect(DC, &R, Shadow.Get());
  } else {
    dxDrawEdge(DC, R, BDR_SUNKENOUTER, BF_RECT);
  }
  ReleaseDC(Handle(), DC);
}

// Fills the whole client area first, since WM_ERASEBKGND is answered without erasing. The rest
// goes over it in layers: title, arrows, weekday names, days, then the drop-down's buttons.
void TdxBarDateNavigator::Paint() {
  TCanvas* C = Canvas();
  C->Font()->Assign(GetFont());
  HDC DC = C->GetHandle();
  const TRect Client = GetClientRect();
  const Integer Style = GetStyle();
  C->Brush()->SetColor(clWindow);
  C->FillRect(Client);
  auto Text = [&](TRect R, const AnsiString& S, TColor Color, UINT Align) {
    // Over whatever the cell holds: no background of its own.
    C->Font()->SetColor(Color);
    C->Brush()->SetStyle(bsClear);
    HDC H = C->GetHandle();
    SetBkMode(H, TRANSPARENT);
    AnsiString T = S;
    DrawTextA(H, T.data(), int(T.size()), &R, Align | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    C->Brush()->SetStyle(bsSolid);
  };
  // Day and weekday texts end a few pixels inside their column.
  auto RightAligned = [&](TRect R, const AnsiString& S, TColor Color) {
    R.Right -= 3;
    Text(R, S, Color, DT_RIGHT);
  };
  // The title: the month and year between the arrows.
  TdxBarItemControlPainterClass Painter = dxBarPainterOf(FCombo ? FCombo->BarManager() : nullptr);
  TRect Head{0, 0, Client.Right, FHeaderHeight};
  C->Brush()->SetColor(Painter->GetDateNavigatorColor());
  C->FillRect(Head);
  if (Style == 0) {
    dxLine(DC, 0, Head.Bottom - 1, Head.Right, Head.Bottom - 1, clBtnText);
    dxLine(DC, Head.Right - 1, 0, Head.Right - 1, Head.Bottom - 1, clBtnText);
    TRect Inner = Head;
    Inner.Right -= 1;
    Inner.Bottom -= 1;
    dxDrawEdge(DC, Inner, BDR_RAISEDINNER, BF_RECT);
  } else if (Style == 2) {
    dxLine(DC, 0, Head.Bottom - 1, Head.Right, Head.Bottom - 1, clBtnShadow);
  } else {
    dxDrawEdge(DC, Head, BDR_RAISEDINNER, BF_RECT);
  }
  Word Y, M, D;
  DecodeDate(FFirstDate, Y, M, D);
  Text(MonthNameRect(), FormatSettings().LongMonthNames[M - 1] + " " + IntToStr(Y), clBtnText, DT_CENTER);
  {
    // The arrows: filled triangles half the title high (an odd height, so
    // they have a tip), a little in from the sides.
    Integer H = FHeaderHeight / 2;
    // With a header of 18, H is 9 and Half 4: the tip lies on row 9 and the base runs from row 5
    // to row 13.
    if (H % 2 == 0) --H;
    const Integer CY = FHeaderHeight / 2;
    const Integer Half = H / 2;
    const Integer LX = FSideWidth - 1, RX = Client.Right - FSideWidth;
    const TPoint LeftPts[3] = {{LX, CY}, {LX + Half, CY - Half}, {LX + Half, CY + Half}};
    const TPoint RightPts[3] = {{RX, CY}, {RX - Half, CY - Half}, {RX - Half, CY + Half}};
    dxPolygon(DC, LeftPts, 3, clBtnText);
    dxPolygon(DC, RightPts, 3, clBtnText);
  }
  // The weekday names, starting with the first day of the week.
  const Integer WeekTop = FHeaderHeight;
  for (Integer I = 0; I < 7; ++I) {
    // The day names start with Sunday at 0. With weeks from Monday the last column is (1 + 6) % 7
    // = 0, Sunday.
    const Integer Day = (Integer(dxBarFirstDayOfWeek()) + I) % 7;
    const TRect R{FSideWidth + I * FColWidth, WeekTop, FSideWidth + (I + 1) * FColWidth, WeekTop + FRowHeight};
    RightAligned(R, FormatSettings().ShortDayNames[std::size_t(Day)].substr(0, 1), clWindowText);
  }
  dxLine(DC, FSideWidth, WeekTop + FRowHeight, Client.Right - FSideWidth, WeekTop + FRowHeight, clBtnShadow);
  // The days: the month's own in the window text colour, the neighbours'
  // greyed, the chosen one on the style's selection colour, today framed.
  const double First = GetFirstVisibleDate(), Last = ShiftMonth(FFirstDate, 1);
  const double Today = DateOf(Date());
  for (Integer I = 0; I < 42; ++I) {
    const double Day = First + I;
    const TRect R = DayCellRect(I);
    const bool Own = Day >= FFirstDate && Day < Last;
    const bool Selected = Day == FSelStart;
    TColor Ink = Own ? clWindowText : clGrayText;
    // The flat style keeps the ordinary ink on its selection colour; the other two use the
    // highlight text colour.
    if (Selected && Style != 2) Ink = clHighlightText;
    TRect Back = R;
    if (Day == Today) {
      C->Brush()->SetColor(clMaroon);
      C->FrameRect(R);
      // Keeps the selection's fill inside the frame, so today stays marked when it is also the
      // selected day.
      InflateRect(&Back, -1, -1);
    }
    if (Selected) {
      C->Brush()->SetColor(SelectedDayColor());
      C->FillRect(Back);
    }
    Word DY, DM, DD;
    DecodeDate(Day, DY, DM, DD);
    RightAligned(R, IntToStr(DD), Ink);
  }
  if (!FIsPopup) return;
  // Today and Clear, under a line, sunken while pressed.
  if (ShowTodayButton || ShowClearButton) {
    const Integer LineY = ClientHeight() - FButtonsRegionHeight - 1;
    dxLine(DC, FSideWidth, LineY, Client.Right - FSideWidth, LineY, clBtnShadow);
  }
  for (auto [R, Caption, Pressed] :
       {std::tuple{TodayButtonRect(), dxBarStr(dxSBAR_DATETODAY), FTodayButtonActive && FTodayButtonPressed},
        std::tuple{ClearButtonRect(), dxBarStr(dxSBAR_DATECLEAR), FClearButtonActive && FClearButtonPressed}}) {
    if (R.Right <= R.Left) continue;
    // The look draws the buttons (flat, themed or raised).
    Painter->DrawPushButton(DC, Pressed, Caption, R);
  }
}

void TdxBarDateNavigator::DateChosen() {
  if (OnDateChosen) OnDateChosen(this);
}

// ---------------------------------------------------------------------------
// The mouse

void TdxBarDateNavigator::LButtonDown(TPoint P, bool Double) {
  if (FIsPopup) {
    const TRect T = TodayButtonRect(), C = ClearButtonRect();
    if (PtInRect(&T, P)) {
      FTodayButtonActive = FTodayButtonPressed = true;
      InvalidateRect(Handle(), &T, false);
      return;
    }
    if (PtInRect(&C, P)) {
      FClearButtonActive = FClearButtonPressed = true;
      InvalidateRect(Handle(), &C, false);
      return;
    }
    // The rest of the buttons' strip takes no presses.
    if ((ShowTodayButton || ShowClearButton) && P.Y >= ClientHeight() - FButtonsRegionHeight) return;
  }
  if (!Double) {
    // The date to return to if the press ends off the days. The second press of a double click
    // leaves both this and the selection as the first one set them.
    FDragDate = FSelStart;
    if (const double D = GetDateAtPos(P); D != dxBarNullDate) SetSelStart(D);
  }
  const TRect Name = MonthNameRect(), Prev = PrevMonthRect(), Next = NextMonthRect();
  if (PtInRect(&Name, P)) {
    OpenMonthList();
  } else if (PtInRect(&Prev, P)) {
    SetFirstDate(ShiftMonth(FFirstDate, -1));
    FTimer = SetTimer(Handle(), 1, ArrowRepeatInterval, nullptr) ? 1 : 0;
  } else if (PtInRect(&Next, P)) {
    SetFirstDate(ShiftMonth(FFirstDate, 1));
    FTimer = SetTimer(Handle(), 2, ArrowRepeatInterval, nullptr) ? 2 : 0;
  }
}

bool TdxBarDateNavigator::InArrowArea(UINT_PTR Which, TPoint P) const {
  const TRect R = Which == 1 ? PrevMonthRect() : NextMonthRect();
  return PtInRect(&R, P);
}

// Reads the pointer's present position. Off the arrow the month stands still while the timer runs
// on, so moving back resumes the repeat.
void TdxBarDateNavigator::ArrowTick() {
  TPoint P;
  GetCursorPos(&P);
  P = ScreenToClient(P);
  if (InArrowArea(FTimer, P)) SetFirstDate(ShiftMonth(FFirstDate, FTimer == 1 ? -1 : 1));
}

void TdxBarDateNavigator::TrackMouse(TPoint P, WPARAM Keys) {
  // The actions exclude each other and are tried in turn: a held arrow, the open month list, a
  // held button, and last the dragging of a day.
  if (FTimer) return;
  if (FListBox) {
    const TPoint Screen = ClientToScreen(P);
    // The calendar holds the mouse capture, so the list gets its moves from here, converted
    // through screen coordinates.
    FListBox->MouseMoveTo(FListBox->ScreenToClient(Screen));
    return;
  }
  // Returns true for a held button even with the pointer off it, so that dragging away from a
  // button does not start selecting days.
  auto Follow = [&](bool Active, bool& Pressed, const TRect& R) {
    if (!Active) return false;
    const bool In = PtInRect(&R, P);
    if (In != Pressed) {
      Pressed = In;
      InvalidateRect(Handle(), &R, false);
    }
    return true;
  };
  if (Follow(FTodayButtonActive, FTodayButtonPressed, TodayButtonRect())) return;
  if (Follow(FClearButtonActive, FClearButtonPressed, ClearButtonRect())) return;
  if (!(Keys & MK_LBUTTON) || GetCapture() != Handle()) return;
  const TRect Client = GetClientRect();
  if (!PtInRect(&Client, P)) {
    // Outside the calendar the earlier date shows again; moving back in picks the day under the
    // pointer.
    if (FSelStart != FDragDate) SetSelStart(FDragDate);
    return;
  }
  if (const double D = GetDateAtPos(P); D != dxBarNullDate && D != FSelStart) SetSelStart(D);
}

void TdxBarDateNavigator::LButtonUp(TPoint P, bool Double) {
  // Releasing an arrow just ends the repeat. No date is reported, as only the shown month has
  // changed.
  if (FTimer) {
    KillTimer(Handle(), FTimer);
    FTimer = 0;
    return;
  }
  if (FListBox) {
    // The list closes on release in any case. With no row under the pointer the month is null and
    // the calendar stays where it was; the selection is untouched either way.
    const double Month = CloseMonthList();
    if (Month != dxBarNullDate) {
      FFirstDate = ShiftMonth(Month, -FListBoxDelta);
      Invalidate();
    }
    return;
  }
  // Ends a button press and takes its value if the pointer is still on the button. Both flags fall
  // before SetSelStart, so the repaint shows the button up.
  auto EndPress = [&](bool& Active, bool& Pressed, const TRect& R, double Value) {
    const bool Taken = Active && Pressed;
    Active = Pressed = false;
    InvalidateRect(Handle(), &R, false);
    if (Taken) SetSelStart(Value);
    return Taken;
  };
  if (FTodayButtonActive) {
    // A press released off its button does nothing more. One released on it goes on to the test
    // below, which reports the new date.
    if (!EndPress(FTodayButtonActive, FTodayButtonPressed, TodayButtonRect(), DateOf(Date()))) return;
  } else if (FClearButtonActive) {
    if (!EndPress(FClearButtonActive, FClearButtonPressed, ClearButtonRect(), dxBarNullDate)) return;
  }
  // The release of the first click has reported the date already.
  if (Double) return;
  const TRect Client = GetClientRect(), T = TodayButtonRect(), C = ClearButtonRect();
  if (PtInRect(&Client, P) && (GetDateAtPos(P) != dxBarNullDate || PtInRect(&T, P) || PtInRect(&C, P)))
    DateChosen();
  else if (FSelStart != FDragDate)
    SetSelStart(FDragDate);
}

void TdxBarDateNavigator::OpenMonthList() {
  FListBox = new TAMonthListBox(this);
  FListBox->GetFont()->Assign(GetFont());
  FListBoxDelta = 0;
  // Three months earlier puts the current month in the fourth of the seven rows. As the list is
  // centred on the title, that row lies over the title.
  FListBox->SetTopDate(ShiftMonth(FFirstDate, -3));
  FListBox->UpdateSize();
  // Centred on the title, over it.
  const TRect Name{0, 0, ClientWidth(), FHeaderHeight};
  const TPoint Mid = ClientToScreen({(Name.Left + Name.Right) / 2, (Name.Top + Name.Bottom) / 2});
  const Integer W = FListBox->GetWidth(), H = FListBox->GetHeight();
  FListBox->HandleNeeded();
  // Shown without activation, so that focus stays where it is.
  SetWindowPos(FListBox->Handle(), HWND_TOPMOST, Mid.X - W / 2, Mid.Y - H / 2, W, H,
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  FListBox->SetVisible(true);
  UpdateWindow(FListBox->Handle());
}

double TdxBarDateNavigator::CloseMonthList() {
  TAMonthListBox* L = FListBox;
  if (!L) return dxBarNullDate;
  // Cleared before the deletion, so that a message arriving meanwhile finds no list to forward to
  // or close again. The month has to be read before the list goes.
  FListBox = nullptr;
  const double Month = L->GetSelectedMonth();
  delete L;
  return Month;
}

// Drops whatever the mouse had started, choosing nothing; a month marked in the list is discarded.
// It is called on lost capture, on closing and from the destructor, so it copes with nothing
// running and with no window.
void TdxBarDateNavigator::StopTracking() {
  if (FTimer) {
    if (HandleAllocated()) KillTimer(Handle(), FTimer);
    FTimer = 0;
  }
  CloseMonthList();
  // Noted before the flags are cleared, as it depends on them.
  const bool Repaint = FTodayButtonActive || FClearButtonActive;
  FTodayButtonActive = FTodayButtonPressed = FClearButtonActive = FClearButtonPressed = false;
  if (Repaint && HandleAllocated()) Invalidate();
}

// Moves the drop-down's selection by keyboard and returns whether it used the key. Enter alone
// reports the date; the others just move the selection and leave the calendar open.
bool TdxBarDateNavigator::DropDownKey(WORD Key, bool Ctrl) {
  if (!FIsPopup) return false;
  if (Key == VK_RETURN) {
    // EditKey takes this refusal to mean that the month list is open.
    if (FListBox) return false;
    DateChosen();
    return true;
  }
  // With no date selected the keys count from today.
  const double S = FSelStart == dxBarNullDate ? DateOf(Date()) : FSelStart;
  Word Y, M, D;
  DecodeDate(S, Y, M, D);
  auto DaysIn = [](Word Year, Word Month) {
    // The first of the next month less the first of this one, with December going on to January of
    // the next year: February 2024 gives 29.
    return Integer(EncodeDate(Month == 12 ? Word(Year + 1) : Year, Month == 12 ? 1 : Word(Month + 1), 1) -
                   EncodeDate(Year, Month, 1));
  };
  auto InMonth = [&](Integer Delta) {
    const double First = ShiftMonth(EncodeDate(Y, M, 1), Delta);
    Word NY, NM, ND;
    DecodeDate(First, NY, NM, ND);
    // The day is kept where the month has it and cut to the last day otherwise: one month on from
    // 31 January 2024 is 29 February.
    return First + std::min<Integer>(D, DaysIn(NY, NM)) - 1;
  };
  double To;
  switch (Key) {
    case VK_PRIOR: To = InMonth(-1); break;
    case VK_NEXT: To = InMonth(1); break;
    // Without Ctrl, End and Home go to the ends of the week. With weeks from Monday a Wednesday
    // has offset 2, so End adds 4 for Sunday and Home takes off 2 for Monday.
    case VK_END: To = Ctrl ? EncodeDate(Y, M, Word(DaysIn(Y, M))) : S + 6 - GetDayOffset(S); break;
    case VK_HOME: To = Ctrl ? EncodeDate(Y, M, 1) : S - GetDayOffset(S); break;
    case VK_LEFT: To = S - 1; break;
    case VK_RIGHT: To = S + 1; break;
    case VK_UP: To = S - 7; break;
    case VK_DOWN: To = S + 7; break;
    default: return false;
  }
  SetSelStart(To);
  return true;
}

void TdxBarDateNavigator::WndProc(TMessage& Message) {
  // While the mouse is captured the coordinates can be negative, so each half of LParam is read as
  // a signed 16-bit number.
  auto Point = [&] { return TPoint{short(Message.LParamLo()), short(Message.LParamHi())}; };
  switch (Message.Msg) {
    case WM_MOUSEACTIVATE:
      if (!FIsPopup) break;
      // A click must not activate the drop-down, or the focus would leave the edit it belongs to.
      Message.Result = MA_NOACTIVATE;
      return;
    case WM_ERASEBKGND:
      // Paint fills the whole client area itself, so erasing first would only flicker.
      Message.Result = 1;
      return;
    case WM_NCPAINT:
      if (FStyle == 0) break;
      PaintFrame();
      Message.Result = 0;
      return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      const bool Double = Message.Msg == WM_LBUTTONDBLCLK;
      // The release message does not tell whether it ends a double click, so this is remembered
      // for WM_LBUTTONUP.
      FDoubleClick = Double;
      if (!FIsPopup && CanFocus()) SetFocus();
      // Taken before LButtonDown so that moves and the release arrive even from outside the
      // window, as all the tracking needs.
      SetCapture(Handle());
      LButtonDown(Point(), Double);
      // A double click on a day of the dialog's calendar ends the dialog.
      if (Double && !FIsPopup && GetDateAtPos(Point()) != dxBarNullDate && OnDblClickDate) OnDblClickDate(this);
      return;
    }
    case WM_MOUSEMOVE:
      TrackMouse(Point(), Message.WParam);
      return;
    case WM_LBUTTONUP: {
      const bool Double = FDoubleClick;
      FDoubleClick = false;
      // ReleaseCapture sends WM_CAPTURECHANGED before it returns, and handling that may destroy
      // the calendar. No member may be touched afterwards until this has been checked.
      TcxObjectLinkGuard Alive(this);
      if (GetCapture() == Handle()) {
        // Letting the mouse go ends no tracking: the release does that.
        FReleasing = true;
        ReleaseCapture();
        if (!Alive.Alive()) return;
        FReleasing = false;
      }
      LButtonUp(Point(), Double);
      return;
    }
    case WM_TIMER:
      if (Message.WParam == FTimer && FTimer) {
        ArrowTick();
        return;
      }
      break;
    case WM_CANCELMODE:
    case WM_CAPTURECHANGED:
      // LParam names the window that gets the capture; getting it again ourselves is no loss.
      if (Message.Msg == WM_CAPTURECHANGED && (FReleasing || HWND(Message.LParam) == Handle())) break;
      StopTracking();
      break;
    default:
      break;
  }
  TCustomControl::WndProc(Message);
}

// ---------------------------------------------------------------------------
// The month list

TAMonthListBox::TAMonthListBox(TdxBarDateNavigator* ANavigator)
    : TCustomControl(nullptr), FNavigator(ANavigator), FTopDate(dxBarNullDate) {
  SetVisible(false);
  // For a popup window the parent is its owner, which keeps the list above the calendar.
  if (ANavigator->HandleAllocated()) SetParentWindow(ANavigator->Handle());
}

TAMonthListBox::~TAMonthListBox() { StopScrolling(); }

void TAMonthListBox::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = WS_POPUP | WS_BORDER;
  Params.ExStyle = WS_EX_TOPMOST;
  Params.WindowClass.style |= CS_SAVEBITS;
}

void TAMonthListBox::UpdateSize() {
  // The floor of 1 keeps the rows from vanishing under a tiny header. A header of 18 gives rows of
  // 16, 112 pixels for the seven without the border.
  FItemHeight = std::max<Integer>(FNavigator->HeaderHeight() - 2, 1);
  SetBounds(GetLeft(), GetTop(), 2 * GetSystemMetrics(SM_CXBORDER) + 6 * FNavigator->ColWidth(),
            2 * GetSystemMetrics(SM_CYBORDER) + 7 * FItemHeight);
}

void TAMonthListBox::SetTopDate(double D) {
  if (D == FTopDate) return;
  FTopDate = D;
  if (HandleAllocated()) Invalidate();
}

void TAMonthListBox::SetItemIndex(Integer Value) {
  if (Value == FItemIndex) return;
  if (HandleAllocated())
    for (Integer Row : {FItemIndex, Value})
      if (Row >= 0) {
        const TRect R{0, Row * FItemHeight, ClientWidth(), (Row + 1) * FItemHeight};
        InvalidateRect(Handle(), &R, false);
      }
  FItemIndex = Value;
}

double TAMonthListBox::GetSelectedMonth() const {
  if (FItemIndex < 0 || FTopDate == dxBarNullDate) return dxBarNullDate;
  // Rows are months counted from the top: with March on top, row 3 is June.
  return ShiftMonth(FTopDate, FItemIndex);
}

UINT TAMonthListBox::ScrollInterval(Integer Step) {
  switch (std::abs(Step)) {
    case 1: return 500;
    case 2: return 250;
    case 3: return 100;
    default: return 50;
  }
}

// Marks the row under the pointer, or scrolls while the pointer is above or below the list, faster
// with more distance. It is called by the calendar, which holds the capture, so points outside the
// list arrive as well.
void TAMonthListBox::MouseMoveTo(TPoint P) {
  const TRect Client = GetClientRect();
  if (PtInRect(&Client, P)) {
    StopScrolling();
    // The client area can be a little taller than seven rows; a point in that rest counts as the
    // last row.
    SetItemIndex(std::min<Integer>(P.Y / std::max<Integer>(FItemHeight, 1), 6));
    return;
  }
  // With no row marked, a release outside the list selects no month.
  SetItemIndex(-1);
  // Beside the list a running scroll goes on.
  Integer Y = P.Y;
  if (Y >= 0 && Y < Client.Bottom) return;
  // Below the list Y becomes the distance past its lower edge, from 1 up; above it Y is negative
  // already.
  if (Y > 0) Y = Y - Client.Bottom + 1;
  // One row's worth farther out every 12 pixels, four at the most.
  const Integer Step = std::clamp<Integer>((Y > 0 ? 1 : -1) + Y / 12, -4, 4);
  // Ids 1 to 4 scroll to earlier months and 6 to 9 to later ones. Step is not 0, so 5 is unused,
  // and 0 is left to mean that no timer runs.
  const UINT_PTR Id = UINT_PTR(5 + Step);
  // At an unchanged speed the timer is left alone; setting it anew on each move would put off the
  // next tick.
  if (Id == FTimerId) return;
  StopScrolling();
  if (HandleAllocated() && SetTimer(Handle(), Id, ScrollInterval(Step), nullptr)) FTimerId = Id;
}

void TAMonthListBox::StopScrolling() {
  if (!FTimerId) return;
  if (HandleAllocated()) KillTimer(Handle(), FTimerId);
  FTimerId = 0;
}

void TAMonthListBox::Paint() {
  TCanvas* C = Canvas();
  C->Font()->Assign(GetFont());
  HDC DC = C->GetHandle();
  SetBkMode(DC, OPAQUE);
  for (Integer I = 0; I < 7; ++I) {
    TRect R{0, I * FItemHeight, ClientWidth(), (I + 1) * FItemHeight};
    const bool Hot = I == FItemIndex;
    C->Brush()->SetColor(Hot ? clWindowText : clWindow);
    C->FillRect(R);
    C->Font()->SetColor(Hot ? clWindow : clWindowText);
    HDC H = C->GetHandle();
    // The text is drawn opaque, so its background has to match the row's fill, which is swapped
    // with the ink on the marked row.
    SetBkColor(H, ColorToRGB(Hot ? clWindowText : clWindow));
    SetTextColor(H, ColorToRGB(Hot ? clWindow : clWindowText));
    Word Y, M, D;
    DecodeDate(ShiftMonth(FTopDate == dxBarNullDate ? FirstOfMonth(Date()) : FTopDate, I), Y, M, D);
    AnsiString T = FormatSettings().LongMonthNames[M - 1] + " " + IntToStr(Y);
    DrawTextA(H, T.data(), int(T.size()), &R, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP | DT_NOPREFIX);
  }
  // Below the seven rows (a frame taller than they are).
  const TRect Rest{0, 7 * FItemHeight, ClientWidth(), ClientHeight()};
  if (Rest.Bottom > Rest.Top) {
    C->Brush()->SetColor(clWindow);
    C->FillRect(Rest);
  }
}

void TAMonthListBox::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ERASEBKGND:
      Message.Result = 1;
      return;
    case WM_MOUSEACTIVATE:
      Message.Result = MA_NOACTIVATE;
      return;
    case WM_TIMER:
      if (FTimerId && Message.WParam == FTimerId) {
        // The direction lies in the id, as MouseMoveTo made it: below 6 the list goes back a
        // month.
        SetTopDate(ShiftMonth(FTopDate, FTimerId < 6 ? -1 : 1));
        return;
      }
      break;
    case WM_DESTROY:
      // Stopped here because the timer can be killed only while the window handle still exists.
      StopScrolling();
      break;
    default:
      break;
  }
  TCustomControl::WndProc(Message);
}

// ---------------------------------------------------------------------------
// The combo's drop-down

TdxBarDateCombo::~TdxBarDateCombo() { delete FNavigator; }

// Creates the calendar on first use and keeps it, hidden, between drop-downs. It has no owner; the
// combo's destructor deletes it.
TdxBarDateNavigator* TdxBarDateCombo::Navigator() {
  if (!FNavigator) {
    FNavigator = new TdxBarDateNavigator(nullptr, this);
    FNavigator->OnDateChosen = TNotifyEvent(this, &TdxBarDateCombo::NavigatorDateChosen);
  }
  return FNavigator;
}

void TdxBarDateCombo::NavigatorDateChosen(TObject*) {
  // Runs from inside the calendar's own mouse or key handling, so the calendar is hidden and not
  // deleted. Closing leaves its selection alone, which is why the date can be read afterwards.
  CloseUp();
  SetDate(FNavigator->GetSelStart());
}

bool TdxBarDateCombo::DroppedDown() const {
  // Asks the window itself and does not go through Navigator, which would create a calendar just
  // to answer.
  return FNavigator && FNavigator->HandleAllocated() && IsWindowVisible(FNavigator->Handle());
}

void TdxBarDateCombo::DropDown(const TRect& AOwnerScreenRect, const AnsiString& ACurrentText) {
  TdxBarDateNavigator* N = Navigator();
  double D = ParseText(ACurrentText);
  // Text that gives no date opens the calendar with today selected.
  if (D == dxBarNullDate) D = Date();
  N->ShowTodayButton = GetShowTodayButton();
  N->ShowClearButton = GetShowClearButton();
  if (BarManager()) N->GetFont()->Assign(BarManager()->Font());
  N->GetFont()->SetColor(clWindowText);
  N->HandleNeeded();
  // Needed besides the call in CreateWnd, which does not run again for a window kept from an
  // earlier drop-down, while the font and the buttons may have changed.
  N->CalcMetrics();
  // Set before the selection so that the date's own month is shown. From a later month,
  // SetSelStart alone might settle on the month before.
  N->SetFirstDate(D);
  N->SetSelStart(D);
  const Integer W = N->GetWidth(), H = N->GetHeight();
  Integer X = AOwnerScreenRect.Left, Y = AOwnerScreenRect.Bottom;
  // Opens upward when there is no room below: on a screen 1080 high, with a calendar of 157 and an
  // owner from 980 to 1000, Y becomes 980 - 157 = 823.
  if (Y + H > GetSystemMetrics(SM_CYSCREEN)) Y = std::max<Integer>(AOwnerScreenRect.Top - H, 0);
  X = std::max<Integer>(0, std::min<Integer>(X, GetSystemMetrics(SM_CXSCREEN) - W));
  // The frame too: the look may have changed while the calendar was hidden.
  SetWindowPos(N->Handle(), HWND_TOPMOST, X, Y, W, H, SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  N->SetVisible(true);
}

void TdxBarDateCombo::CloseUp() {
  if (!FNavigator || !FNavigator->HandleAllocated()) return;
  if (GetCapture() == FNavigator->Handle()) ReleaseCapture();
  // Losing the capture has led here already when the calendar had it; this call covers closing
  // without capture, and a second run finds nothing left to stop.
  FNavigator->StopTracking();
  FNavigator->SetVisible(false);
  SetWindowPos(FNavigator->Handle(), nullptr, 0, 0, 0, 0,
               SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---------------------------------------------------------------------------
// The "Select the date" dialog

void TdxBarDateCombo::DoClick() {
  TCustomdxBarCombo::DoClick();
  // An assigned OnClick replaces the dialog, and a read-only or disabled combo does not open it.
  if (!OnClick && !GetReadOnly() && GetEnabled()) RunSelectDateDialog();
}

// Lets the user type or pick a date and returns whether OK was chosen. While one dialog is open a
// further call returns false, since the FDialog members can serve only one.
bool TdxBarDateCombo::RunSelectDateDialog() {
  if (FDialogForm) return false;
  std::unique_ptr<TForm> F(new TForm(nullptr));
  F->SetBorderStyle(bsDialog);
  F->SetCaption(dxBarStr(dxSBAR_DATEDIALOGCAPTION));
  if (BarManager()) F->GetFont()->Assign(BarManager()->Font());
  F->SetPosition(Forms::poScreenCenter);
  auto* Edit = new TEdit(F.get());
  Edit->SetParent(F.get());
  auto* Nav = new TdxBarDateNavigator(F.get(), this, false);
  Nav->GetFont()->Assign(F->GetFont());
  Nav->GetFont()->SetColor(clWindowText);
  Nav->SetParent(F.get());
  // The constructor hides the calendar, which suits the drop-down but not this use.
  Nav->SetVisible(true);
  Nav->HandleNeeded();
  // Measured before the layout, which takes the calendar's width, height and button sizes from it.
  Nav->CalcMetrics();
  // Declared after F and so destroyed before it: the members are null by the time the form deletes
  // its controls, and the handlers below test for that. It also covers leaving by an exception.
  struct TReset {
    TdxBarDateCombo* C;
    ~TReset() {
      C->FDialogForm = nullptr;
      C->FDialogEdit = nullptr;
      C->FDialogNavigator = nullptr;
    }
  } Reset{this};
  FDialogForm = F.get();
  FDialogEdit = Edit;
  FDialogNavigator = Nav;
  auto NewButton = [&](const AnsiString& Caption, TModalResult Result, Integer Tag) {
    auto* B = new TButton(F.get());
    B->SetParent(F.get());
    B->SetCaption(Caption);
    B->SetModalResult(Result);
    B->SetTag(Tag);
    // Buttons with a tag act on the calendar and, having mrNone, leave the dialog open. OK and
    // Cancel need no handler, as their modal result ends it.
    if (Tag) B->OnClick = TNotifyEvent(this, &TdxBarDateCombo::DialogButtonClick);
    return B;
  };
  TButton* OK = NewButton(dxBarStr(dxSBAR_LOOKUPDIALOGOK), mrOk, 0);
  OK->SetDefault(true);
  TButton* Cancel = NewButton(dxBarStr(dxSBAR_LOOKUPDIALOGCANCEL), mrCancel, 0);
  Cancel->SetCancel(true);
  TButton* Today = GetShowTodayButton() ? NewButton(dxBarStr(dxSBAR_DATETODAY), mrNone, 1) : nullptr;
  TButton* Clear = GetShowClearButton() ? NewButton(dxBarStr(dxSBAR_DATECLEAR), mrNone, 2) : nullptr;
  // The layout: the edit box over the calendar, the buttons in a column
  // beside them (OK and Cancel at the top, Today and Clear at the bottom).
  const Integer BW = MulDiv(Nav->TodayButtonWidth(), 3, 2), BH = MulDiv(Nav->ButtonsHeight(), 7, 6);
  const Integer G = Nav->ButtonsHeight() / 4;
  F->SetClientWidth(Nav->GetWidth() + BW + 3 * G);
  F->SetClientHeight(3 * G + Edit->GetHeight() + Nav->GetHeight());
  Edit->SetBounds(G, G, Nav->GetWidth(), Edit->GetHeight());
  Nav->SetBounds(G, Edit->GetTop() + Edit->GetHeight() + G, Nav->GetWidth(), Nav->GetHeight());
  const Integer BX = Edit->GetLeft() + Edit->GetWidth() + G;
  OK->SetBounds(BX, G, BW, BH);
  Cancel->SetBounds(BX, G + BH + G, BW, BH);
  if (Today) Today->SetBounds(BX, F->ClientHeight() - 2 * G - 2 * BH, BW, BH);
  if (Clear) Clear->SetBounds(BX, F->ClientHeight() - G - BH, BW, BH);
  // The calendar shows the date (today for none) and follows the edit box.
  const double D = GetDate();
  // Today's month has to be set separately, as a null selection does not move the calendar.
  Nav->SetFirstDate(D == dxBarNullDate ? Date() : D);
  Nav->SetSelStart(D);
  Edit->SetText(DateToDisplayText(D));
  // The handlers are attached after the first text and date are in place, so that filling the
  // dialog does not trigger them.
  Edit->OnChange = TNotifyEvent(this, &TdxBarDateCombo::DialogEditChange);
  Nav->OnDateChosen = TNotifyEvent(this, &TdxBarDateCombo::DialogNavigatorChange);
  Nav->OnDblClickDate = TNotifyEvent(this, &TdxBarDateCombo::DialogNavigatorDblClick);
  F->SetActiveControl(Edit);
  const bool Ok = F->ShowModal() == mrOk;
  // The edit box decides; picks in the calendar have been written into it by
  // DialogNavigatorChange.
  if (Ok) SetDate(ParseText(Edit->GetText()));
  return Ok;
}

// Typing moves the calendar. This cannot run in circles with DialogNavigatorChange, because
// SetSelStart does not raise OnDateChosen.
void TdxBarDateCombo::DialogEditChange(TObject*) {
  if (!FDialogEdit || !FDialogNavigator) return;
  const AnsiString T = FDialogEdit->GetText();
  const double D = ParseText(T);
  // Half-typed text leaves the calendar as it is; an empty box clears it.
  if (D == dxBarNullDate && !T.empty()) return;
  FDialogNavigator->SetSelStart(D);
}

void TdxBarDateCombo::DialogNavigatorChange(TObject*) {
  if (!FDialogEdit || !FDialogNavigator) return;
  FDialogEdit->SetText(DateToDisplayText(FDialogNavigator->GetSelStart()));
}

void TdxBarDateCombo::DialogNavigatorDblClick(TObject*) {
  // The first click of the pair has put the date into the edit box, so ending with OK takes that
  // date.
  if (FDialogForm) FDialogForm->SetModalResult(mrOk);
}

void TdxBarDateCombo::DialogButtonClick(TObject* Sender) {
  auto* B = dynamic_cast<TComponent*>(Sender);
  if (!B || !FDialogNavigator) return;
  // Tag 1 is Today and tag 2 is Clear, as given in RunSelectDateDialog.
  if (B->GetTag() == 1) FDialogNavigator->SetSelStart(DateOf(Date()));
  else if (B->GetTag() == 2) FDialogNavigator->SetSelStart(dxBarNullDate);
  // Called by hand, since SetSelStart reports nothing and the edit box would keep its old text.
  DialogNavigatorChange(Sender);
}

// ---------------------------------------------------------------------------
// Combos with a drop-down window of their own

void TdxBarPopupComboControl::DropDown() {
  if (!FParent || !IsLiveBarControl(FParent)) return;
  // Passes the text being edited, so the window opens on what has been typed so far.
  PopupDropDown(FParent->GetScreenLinkRect(this), GetText());
}

void TdxBarPopupComboControl::BeforeClick(bool ByMouse) {
  TCustomdxBarComboControl::BeforeClick(ByMouse);
  if (!ByMouse || !FParent || !IsLiveBarControl(FParent)) return;
  // A press on the button drops the window down.
  TPoint P;
  GetCursorPos(&P);
  P = FParent->ScreenToClient(P);
  const TRect R = FParent->GetLinkRect(this);
  // The button is the right end of the item: with a right edge of 200 and a width of 15 it covers
  // 185 to 199.
  if (P.X >= R.Right - ButtonWidth() && P.X < R.Right && P.Y >= R.Top && P.Y < R.Bottom) DropDown();
}

void TdxBarPopupComboControl::StopEditing(bool Accept) {
  // The window goes first, so that it does not stay open over a combo that is no longer being
  // edited.
  CloseUpIfDropped();
  TCustomdxBarComboControl::StopEditing(Accept);
}

// F4 and Alt+Down open or close the window. A negative GetKeyState means that the key is held;
// Down without Alt is left to the caller.
bool TdxBarPopupComboControl::PopupToggleKey(WORD Key) {
  if (Key != VK_F4 && !(Key == VK_DOWN && GetKeyState(VK_MENU) < 0)) return false;
  if (PopupDroppedDown()) PopupCloseUp();
  else DropDown();
  return true;
}

// ---------------------------------------------------------------------------
// The control's drop-down

bool TdxBarDateComboControl::PopupDroppedDown() const { return DateCombo() && DateCombo()->DroppedDown(); }
void TdxBarDateComboControl::PopupDropDown(const TRect& R, const AnsiString& AText) {
  if (TdxBarDateCombo* C = DateCombo()) C->DropDown(R, AText);
}
void TdxBarDateComboControl::PopupCloseUp() {
  if (TdxBarDateCombo* C = DateCombo()) C->CloseUp();
}

bool TdxBarDateComboControl::EditKey(WORD& Key) {
  TdxBarDateCombo* C = DateCombo();
  if (!C) return false;
  // Tried before the calendar's keys, where Down would move the selection a week even with Alt
  // held.
  if (PopupToggleKey(Key)) return true;
  if (!C->DroppedDown()) return false;
  // Escape closes the calendar and is used up by that, so typing goes on.
  if (Key == VK_ESCAPE) {
    C->CloseUp();
    return true;
  }
  // While the calendar is down the keys move its selection.
  TdxBarDateNavigator* N = C->Navigator();
  if (Key == VK_RETURN) {
    if (!N->DropDownKey(Key, false)) return true;  // the month list is open
    // DropDownKey has set the combo's date by now. Its text must reach the edit before Enter ends
    // the typing, or the old text would be accepted.
    if (FEdit) FEdit->SetText(C->GetText());
    return false;  // Enter also ends typing, with the chosen date
  }
  return N->DropDownKey(Key, GetKeyState(VK_CONTROL) < 0);
}

// Done in this class's destructor, while its own Popup methods still answer; in a base destructor
// these overrides would be gone.
TdxBarDateComboControl::~TdxBarDateComboControl() { CloseUpIfDropped(); }
