/*
 * Measures, hit-tests and draws a row of tabs in the classic look. No layout is kept between
 * calls: TabRects works out the rectangles afresh from the font, the images and the tabs handed
 * in, and TabRect, IndexOfTabAt and Paint all build on it. A click therefore meets the tab that
 * was drawn only if both calls get the same list.
 */
#include "platform/forms/TabStrip.h"

#include <algorithm>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiGuards.h"
#include "platform/gdi/ImageList.h"
#include "platform/win/Paint.h"

int TTabStrip::RowHeight() const {
  TEXTMETRICA Tm{};
  {
    TMemoryDc Dc(FFont->GetHandle());
    GetTextMetricsA(Dc.Dc(), &Tm);
  }
  // A 13-pixel font gives 19, and 16-pixel images raise that to 20. The 2 added at the end are the
  // gap above the tabs, which the active tab grows into, so the row is 22.
  int H = int(Tm.tmHeight) + 6;
  if (FImages) H = std::max(H, FImages->GetHeight() + 4);
  return H + 2;
}

int TTabStrip::TabWidth(HDC Dc, const TTabStripItem& Tab) const {
  AnsiString Text = Tab.Caption;
  TRect Calc{0, 0, 0, 0};
  DrawTextA(Dc, Text.data(), int(Text.size()), &Calc, DT_CALCRECT | DT_SINGLELINE);
  // The 12 is a margin of 6 on each side; Paint starts its content 6 in from the left to match.
  int W = Calc.Width() + 12;
  if (FImages && Tab.ImageIndex >= 0) W += FImages->GetWidth() + 3;
  return W;
}

std::vector<TRect> TTabStrip::TabRects(const std::vector<TTabStripItem>& Tabs) const {
  std::vector<TRect> Result;
  if (Tabs.empty()) return Result;
  const int H = RowHeight();
  TMemoryDc Dc(FFont->GetHandle());
  int X = 2;
  for (const TTabStripItem& Tab : Tabs) {
    const int W = TabWidth(Dc.Dc(), Tab);
    Result.push_back({X, 2, X + W, H});
    X += W;
  }
  return Result;
}

TRect TTabStrip::TabRect(const std::vector<TTabStripItem>& Tabs, Integer Index) const {
  if (Index < 0 || Index >= Integer(Tabs.size())) return TRect{};
  return TabRects(Tabs)[size_t(Index)];
}

Integer TTabStrip::IndexOfTabAt(const std::vector<TTabStripItem>& Tabs, Integer X, Integer Y) const {
  const std::vector<TRect> Rects = TabRects(Tabs);
  for (size_t I = 0; I < Rects.size(); ++I)
    if (Rects[I].Contains({X, Y})) return Integer(I);
  return -1;
}

TRect TTabStrip::DisplayRect(Integer Width, Integer Height, bool HasTabs) const {
  TRect R{0, 0, Width, Height};
  // With a row of 22, a control of 200 by 100 leaves 4, 26, 196, 96.
  if (HasTabs) R.Top = RowHeight();
  R.Left += 4;
  R.Top += 4;
  R.Right -= 4;
  R.Bottom -= 4;
  // A control smaller than its margins gets an empty area, not an inverted one.
  if (R.Right < R.Left) R.Right = R.Left;
  if (R.Bottom < R.Top) R.Bottom = R.Top;
  return R;
}

void TTabStrip::Paint(TCanvas* Canvas, Integer Width, Integer Height, const std::vector<TTabStripItem>& Tabs,
                      Integer Active, bool Focused) const {
  HDC Dc = Canvas->GetHandle();
  TRect All{0, 0, Width, Height};
  FillRect(Dc, &All, GetSysColorBrush(COLOR_BTNFACE));
  const int Row = Tabs.empty() ? 0 : RowHeight();
  TRect Frame{0, Row, Width, Height};
  // The frame is drawn before the tabs so that the active one can cover its top line.
  DrawEdge(Dc, &Frame, EDGE_RAISED, BF_RECT);
  HGDIOBJ OldFont = SelectObject(Dc, FFont->GetHandle());
  SetBkMode(Dc, TRANSPARENT);
  const std::vector<TRect> Rects = TabRects(Tabs);
  for (size_t I = 0; I < Rects.size(); ++I) {
    const TTabStripItem& Tab = Tabs[I];
    TRect R = Rects[I];
    const bool On = Integer(I) == Active;
    if (On) {
      R.Left -= 2;
      R.Top -= 2;
      R.Right += 2;
      R.Bottom += 1;  // over the frame's top line: the tab opens into its body
    }
    TRect Fill = R;
    FillRect(Dc, &Fill, GetSysColorBrush(COLOR_BTNFACE));
    TRect E = R;
    DrawEdge(Dc, &E, EDGE_RAISED, BF_LEFT | BF_TOP | BF_RIGHT | BF_SOFT);
    AnsiString Text = Tab.Caption;
    TRect T = R;
    T.Left += 6;
    if (FImages && Tab.ImageIndex >= 0) {
      FImages->Draw(Canvas, T.Left, T.Top + (T.Height() - FImages->GetHeight()) / 2, Tab.ImageIndex, true);
      T.Left += FImages->GetWidth() + 3;
    }
    SetTextColor(Dc, GetSysColor(Tab.Enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawTextA(Dc, Text.data(), int(Text.size()), &T, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    if (On && Focused) {
      TRect F = R;
      F.Left += 3;
      F.Top += 3;
      F.Right -= 3;
      F.Bottom -= 2;
      DrawFocusRect(Dc, &F);
    }
  }
  // The context belongs to the canvas, so it gets its earlier font back.
  SelectObject(Dc, OldFont);
}
