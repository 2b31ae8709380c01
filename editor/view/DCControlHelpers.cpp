/*
 * Measures fonts on the screen's DC, reads and sets window scroll bars, picks a control's border
 * bits and finds or creates forms. The font functions all go through TScreenFontDC, which borrows
 * the DC and selects the font for a single measure, so none of them needs a window or a paint in
 * progress. The scroll and border helpers act straight on the handle or parameters they are given.
 */
#include "editor/view/DCControlHelpers.h"

#include <string>

#include "platform/forms/Screen.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/DrawingTools.h"
#include "platform/gdi/Text.h"
#include "platform/win/Paint.h"
#include "platform/win/ScrollBars.h"

namespace {
// The screen's DC with Font selected, for the length of one measure.
class TScreenFontDC {
public:
  // FDc must stay declared ahead of FOld, because members are initialised in that order and FOld's
  // value uses FDc. A null Font leaves the DC's own font in place, and that is what gets measured.
  explicit TScreenFontDC(TFont* Font)
      : FDc(GetDC(nullptr)), FOld(FDc && Font ? SelectObject(FDc, Font->GetHandle()) : nullptr) {}
  ~TScreenFontDC() {
    // The old font goes back before the DC is released, so the TFont's handle is not left selected
    // in it.
    if (FOld && FOld != HGDI_ERROR) SelectObject(FDc, FOld);
    if (FDc) ReleaseDC(nullptr, FDc);
  }
  TScreenFontDC(const TScreenFontDC&) = delete;
  TScreenFontDC& operator=(const TScreenFontDC&) = delete;
  HDC Dc() const { return FDc; }

private:
  HDC FDc;
  HGDIOBJ FOld;
};

Integer TextHeight(TFont* Font, const char* Text) {
  TScreenFontDC Dc(Font);
  TSize Size{0, 0};
  GetTextExtentPoint32A(Dc.Dc(), Text, int(std::char_traits<char>::length(Text)), &Size);
  return Size.cy;
}
}  // namespace

Integer GetFontHeight(TFont* Font) { return TextHeight(Font, "Wg"); }
Integer GetFontXHeight(TFont* Font) { return TextHeight(Font, "x"); }

Integer GetFontAveCharWidth(TFont* Font) { return GetFontMetrics(Font).tmAveCharWidth; }

TEXTMETRICA GetFontMetrics(TFont* Font) {
  TScreenFontDC Dc(Font);
  // Zeroed first, so a failed call gives metrics of 0 instead of stack garbage.
  TEXTMETRICA Tm{};
  GetTextMetricsA(Dc.Dc(), &Tm);
  return Tm;
}

bool IsFixedPitchFont(TFont* Font) { return !(GetFontMetrics(Font).tmPitchAndFamily & TMPF_FIXED_PITCH); }

Integer GetScrollTrackPos(HWND Wnd, int Bar) {
  SCROLLINFO Info{};
  Info.cbSize = sizeof Info;
  // The 32-bit track position is asked for because scroll messages carry only 16 bits of it.
  Info.fMask = SIF_TRACKPOS;
  return GetScrollInfo(Wnd, Bar, &Info) ? Info.nTrackPos : 0;
}

void SetScrollPosIfChanged(HWND Wnd, int Bar, Integer Pos) {
  // Skipping an equal position avoids a needless redraw of the bar.
  if (GetScrollPos(Wnd, Bar) != Pos) SetScrollPos(Wnd, Bar, Pos, TRUE);
}

void SetScrollRangePage(HWND Wnd, int Bar, Integer Min, Integer Max, Integer Page) {
  SCROLLINFO Info{};
  Info.cbSize = sizeof Info;
  // The position is not in the mask, so it is kept unless the new range forces it in. Max is
  // inclusive: with Min 0, Max 99 and Page 10 the thumb stops at 90, which is Max - Page + 1.
  Info.fMask = SIF_RANGE | SIF_PAGE;
  Info.nMin = Min;
  Info.nMax = Max;
  Info.nPage = UINT(Page);
  SetScrollInfo(Wnd, Bar, &Info, TRUE);
}

void UpdateBorderStyle(TWinControl::TCreateParams& Params, TBorderStyle BorderStyle, bool Ctl3D) {
  if (BorderStyle != bsSingle) return;
  if (Ctl3D) {
    // The plain border is cleared so that the window does not get both edges.
    Params.Style &= ~DWORD(WS_BORDER);
    Params.ExStyle |= WS_EX_CLIENTEDGE;
  } else {
    Params.Style |= WS_BORDER;
  }
}

TCustomForm* CreateFormOfClass(TClass FormClass) {
  // The null test comes first, since InheritsFrom is called through FormClass. After this line the
  // class is a form class, which the cast below relies on.
  if (!FormClass || !FormClass->InheritsFrom(TCustomForm::StaticClass())) FormClass = TForm::StaticClass();
  return static_cast<TCustomForm*>(CreateComponent(FormClass, nullptr));
}

TCustomForm* FindScreenForm(TClass FormClass) {
  if (!FormClass || !Screen) return nullptr;
  for (Integer I = 0; I < Screen->FormCount(); ++I)
    if (TCustomForm* Form = Screen->Forms(I); Form && Form->InheritsFrom(FormClass)) return Form;
  return nullptr;
}

TCustomForm* GetOwnerForm(TComponent* Component) {
  if (auto* Control = dynamic_cast<TControl*>(Component))
    if (TCustomForm* Form = GetParentForm(Control)) return Form;
  // The walk starts at the owner, so Component itself is not tested here.
  for (TComponent* C = Component ? Component->Owner() : nullptr; C; C = C->Owner())
    if (auto* Form = dynamic_cast<TCustomForm*>(C)) return Form;
  return nullptr;
}
