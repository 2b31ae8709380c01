/*
 * Resolves colours to RGB and converts them to and from text, using two tables: the system
 * colours, which can change at run time, and the constant list of identifiers. ColorToRGB sends
 * negative values to the system table and passes the others through. The text functions try the
 * identifier list first and fall back to a number, working on the unresolved value, so a system
 * colour is written by its name and not as the RGB it has at that moment.
 */
#include "platform/rtl/Colors.h"

#include <cstdio>

#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/SysColorTable.h"
#include "platform/rtl/IdentMaps.h"

namespace {

// The classic Windows default scheme, index = COLOR_*; SetSysColorEntry
// changes it while the program runs.
DWORD SysColors[COLOR_ENDCOLORS] = {
    RGB(212, 208, 200),  // COLOR_SCROLLBAR
    RGB(58, 110, 165),   // COLOR_BACKGROUND
    RGB(10, 36, 106),    // COLOR_ACTIVECAPTION
    RGB(128, 128, 128),  // COLOR_INACTIVECAPTION
    RGB(212, 208, 200),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(0, 0, 0),        // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(255, 255, 255),  // COLOR_CAPTIONTEXT
    RGB(212, 208, 200),  // COLOR_ACTIVEBORDER
    RGB(212, 208, 200),  // COLOR_INACTIVEBORDER
    RGB(128, 128, 128),  // COLOR_APPWORKSPACE
    RGB(10, 36, 106),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(212, 208, 200),  // COLOR_BTNFACE
    RGB(128, 128, 128),  // COLOR_BTNSHADOW
    RGB(128, 128, 128),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(212, 208, 200),  // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(64, 64, 64),     // COLOR_3DDKSHADOW
    RGB(212, 208, 200),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    0,                   // unassigned
    RGB(0, 0, 128),      // COLOR_HOTLIGHT
    RGB(166, 202, 240),  // COLOR_GRADIENTACTIVECAPTION
    RGB(192, 192, 192),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(10, 36, 106),    // COLOR_MENUHILIGHT: the highlight, as without flat menus
    RGB(212, 208, 200),  // COLOR_MENUBAR: the button face, as without flat menus
};

// Every colour that has an identifier. Aliases (clLtGray, clDkGray) have
// none: their values are written as clSilver and clGray.
constexpr TIdentMapEntry ColorIdents[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clActiveBorder, "clActiveBorder"},
    {clActiveCaption, "clActiveCaption"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clBackground, "clBackground"},
    {clBtnFace, "clBtnFace"},
    {clBtnHighlight, "clBtnHighlight"},
    {clBtnShadow, "clBtnShadow"},
    {clBtnText, "clBtnText"},
    {clCaptionText, "clCaptionText"},
    {clDefault, "clDefault"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clGrayText, "clGrayText"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clHotLight, "clHotLight"},
    {clInactiveBorder, "clInactiveBorder"},
    {clInactiveCaption, "clInactiveCaption"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clInfoBk, "clInfoBk"},
    {clInfoText, "clInfoText"},
    {clMenu, "clMenu"},
    {clMenuBar, "clMenuBar"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuText, "clMenuText"},
    {clNone, "clNone"},
    {clScrollBar, "clScrollBar"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clWindowText, "clWindowText"},
};

}  // namespace

// The relaxed load gives a whole entry even while another thread stores one, but sets no order
// between entries: a reader may see a scheme change half done.
DWORD GetSysColor(int Index) {
  if (Index < 0 || Index >= COLOR_ENDCOLORS) return 0;
  return __atomic_load_n(&SysColors[Index], __ATOMIC_RELAXED);
}

// Returns false and changes nothing for an index outside the table or for 25, the unassigned slot,
// which therefore stays 0.
bool SetSysColorEntry(int Index, DWORD Rgb) {
  if (Index < 0 || Index >= COLOR_ENDCOLORS || Index == 25) return false;
  // Dropping the high byte keeps entries plain 0x00BBGGRR: 0xFF123456 is stored as 0x123456. A
  // value left with its top bit set would read as a system colour if turned back into a TColor.
  __atomic_store_n(&SysColors[Index], Rgb & 0xFFFFFF, __ATOMIC_RELAXED);
  return true;
}

COLORREF ColorToRGB(TColor Color) {
  // The high byte of clSystemColor sets the sign bit, so the sign alone tells the two kinds apart.
  // clBtnFace is 0xFF00000F, giving index 15 and, in the initial scheme, 0x00C8D0D4. An index past
  // the table gives 0, which is black.
  if (Color < 0) return GetSysColor(Color & 0xFF);
  return COLORREF(Color);
}

// Matches the value as given: clWindow yields "clWindow" and not "clWhite", although both are
// white in the initial scheme.
bool ColorToIdent(TColor Color, AnsiString& Ident) { return IntToIdent(Color, Ident, ColorIdents); }

// The markers clNone and clDefault are passed too, while the aliases clLtGray and clDkGray are
// not, as the list has no entry for them.
void GetColorValues(const std::function<void(const AnsiString& Ident)>& Proc) {
  for (const TIdentMapEntry& E : ColorIdents) Proc(E.Name);
}

// Color is written only on success, so a caller's earlier value survives an unknown name.
bool IdentToColor(const AnsiString& Ident, TColor& Color) {
  Integer Value;
  if (!IdentToInt(Ident, Value, ColorIdents)) return false;
  Color = TColor(Value);
  return true;
}

AnsiString ColorToString(TColor Color) {
  AnsiString Ident;
  if (ColorToIdent(Color, Ident)) return Ident;
  // Room for "$", eight digits and the closing NUL, ten bytes in all.
  char Buf[16];
  // The unsigned cast prints a negative colour as its 32-bit pattern, with no minus sign:
  // SystemColor(31) has no name and becomes "$FF00001F".
  std::snprintf(Buf, sizeof Buf, "$%.8X", unsigned(std::uint32_t(Color)));
  return Buf;
}

TColor StringToColor(const AnsiString& S) {
  TColor Color;
  // Names must be tried first, since StrToInt would raise on text such as "clRed". For the same
  // reason a misspelt name ends in an exception and not in a default colour.
  if (IdentToColor(S, Color)) return Color;
  return TColor(StrToInt(S));
}
