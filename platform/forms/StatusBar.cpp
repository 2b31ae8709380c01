/*
 * Keeps the panels of a status bar and paints either them or one simple text. Setters only store
 * the value and invalidate the bar; drawing waits for Paint, which takes each panel's place from
 * PanelRect, frames it, and draws its text or hands it to OnDrawPanel.
 */
#include "platform/forms/StatusBar.h"

#include <algorithm>

#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/Text.h"
#include "platform/win/Messages.h"

void TStatusPanel::SetText(const AnsiString& Value) {
  if (Value == FText) return;
  FText = Value;
  FBar->Invalidate();
}

void TStatusPanel::SetWidth(Integer Value) {
  if (Value == FWidth) return;
  FWidth = Value;
  FBar->Invalidate();
}

void TStatusPanel::SetStyle(TStatusPanelStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  FBar->Invalidate();
}

// Found by a linear search on the pointer; -1 when the bar's list does not hold this panel.
Integer TStatusPanel::Index() const {
  for (Integer I = 0; I < FBar->Panels()->Count(); ++I)
    if (FBar->Panels()->Items(I) == this) return I;
  return -1;
}

TStatusPanel* TStatusPanels::Add() {
  FItems.push_back(std::make_unique<TStatusPanel>(FBar));
  FBar->Invalidate();
  return FItems.back().get();
}

// Destroys the panels, so pointers obtained from Add or Items dangle afterwards.
void TStatusPanels::Clear() {
  FItems.clear();
  FBar->Invalidate();
}

TStatusBar::TStatusBar(TComponent* AOwner) : TCustomControl(AOwner), FPanels(std::make_unique<TStatusPanels>(this)) {
  SetColor(clBtnFace);
  SetBounds(0, 0, 100, 19);
  SetAlign(alBottom);
}

TStatusBar::~TStatusBar() = default;

void TStatusBar::SetSimplePanel(bool Value) {
  if (Value == FSimplePanel) return;
  FSimplePanel = Value;
  Invalidate();
}

void TStatusBar::SetSimpleText(const AnsiString& Value) {
  if (Value == FSimpleText) return;
  FSimpleText = Value;
  if (FSimplePanel) Invalidate();
}

// Index must name an existing panel. Widths 50, 80 and -1 on a 300 wide bar give 0 to 50, 50 to
// 130 and 130 to 300.
TRect TStatusBar::PanelRect(Integer Index) const {
  Integer Left = 0;
  for (Integer I = 0; I < Index; ++I) Left += std::max(FPanels->Items(I)->GetWidth(), 0);
  const Integer W = FPanels->Items(Index)->GetWidth();
  // Width -1 (or any negative width): the rest of the bar.
  const Integer Right = W < 0 ? ClientWidth() : Left + W;
  return {Left, 0, std::min(Right, ClientWidth()), ClientHeight()};
}

void TStatusBar::Paint() {
  HDC DC = Canvas()->GetHandle();
  const TRect C = GetClientRect();
  FillRect(DC, &C, GetSysColorBrush(COLOR_BTNFACE));
  Canvas()->SetFont(GetFont());
  Canvas()->GetHandle();
  SetBkMode(DC, TRANSPARENT);
  SetTextColor(DC, ColorToRGB(clBtnText));
  auto Text = [&](TRect R, AnsiString S) {
    R = {R.Left + 3, R.Top + 2, R.Right - 2, R.Bottom - 1};
    DrawTextA(DC, S.data(), Integer(S.size()), &R, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  };
  // A bar without panels shows the simple text too, even with FSimplePanel off.
  if (FSimplePanel || FPanels->Count() == 0) {
    TRect R{C.Left, C.Top + 2, C.Right, C.Bottom};
    DrawEdge(DC, &R, BDR_SUNKENOUTER, BF_RECT);
    Text(R, FSimpleText);
    return;
  }
  for (Integer I = 0; I < FPanels->Count(); ++I) {
    TRect R = PanelRect(I);
    R = {R.Left, R.Top + 2, R.Right - 2, R.Bottom};
    // A panel that starts beyond the bar's right edge ends up with Right below Left and is not
    // drawn.
    if (R.IsEmpty()) continue;
    DrawEdge(DC, &R, BDR_SUNKENOUTER, BF_RECT);
    TStatusPanel* P = FPanels->Items(I);
    if (P->GetStyle() == psOwnerDraw) {
      if (OnDrawPanel) OnDrawPanel(this, P, {R.Left + 1, R.Top + 1, R.Right - 1, R.Bottom - 1});
    } else
      Text(R, P->GetText());
  }
}

void TStatusBar::WndProc(TMessage& Message) {
  if (Message.Msg == WM_ERASEBKGND) {
    // Paint fills the whole client area, so a separate erase would only add flicker.
    Message.Result = 1;
    return;
  }
  TCustomControl::WndProc(Message);
}
