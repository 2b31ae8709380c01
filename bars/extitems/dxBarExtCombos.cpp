// dxBarExtCombos.cpp — the colour and font-name combos.
#include <cstdint>
#include "bars/extitems/dxBarExtItemControls.h"
#include "bars/extitems/dxBarExtItems.h"
#include "bars/drawing/dxBarDrawing.h"
#include "bars/model/dxBarManager.h"
#include "bars/model/dxBarStrs.h"
#include "platform/forms/ColorDialog.h"
#include "platform/forms/Screen.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Rects.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/win/Resources.h"

namespace {
// Keeps and draws two bar combos, one for colours and one for font names. The colour combo holds
// the chosen colour in FColor and derives the list index from it, so a colour outside the table
// can be held too, with index -1. Its rows are this table's entries in order, moved down by one
// while the automatic row stands first. The colour setters raise FSelecting around SetItemIndex so
// that SelectIndex and SetText leave FColor alone meanwhile. The font combo lists the screen's
// font names and draws a mark beside them.
struct TStandardColor {
  unsigned Name;
  TColor Color;
};
// The order here is the order of the rows: FillColorList adds the names in it and GetColorOfIndex
// indexes straight into it. The colours are written blue, green, red from the high byte down, so
// 0x0000FF is red.
const TStandardColor StandardColors[16] = {
    {65035, TColor(0x000000)}, {65036, TColor(0x000080)}, {65037, TColor(0x008000)}, {65038, TColor(0x008080)},
    {65039, TColor(0x800000)}, {65008, TColor(0x800080)}, {65009, TColor(0x808000)}, {65010, TColor(0x808080)},
    {65011, TColor(0xC0C0C0)}, {65012, TColor(0x0000FF)}, {65013, TColor(0x00FF00)}, {65014, TColor(0x00FFFF)},
    {65015, TColor(0xFF0000)}, {65016, TColor(0xFF00FF)}, {65017, TColor(0xFFFF00)}, {65018, TColor(0xFFFFFF)},
};
}  // namespace

void TdxBarColorCombo::Published(TPublished<TdxBarColorCombo>& P) {
  P.Property("AutoColor", &TdxBarColorCombo::GetAutoColor, &TdxBarColorCombo::SetAutoColor).Default(clWindowText);
  P.Property("AutoColorText", &TdxBarColorCombo::GetAutoColorText, &TdxBarColorCombo::SetAutoColorText);
  P.Property("Color", &TdxBarColorCombo::GetColor, &TdxBarColorCombo::SetColor).NoDefault();
  P.Property("CustomColorText", &TdxBarColorCombo::GetCustomColorText, &TdxBarColorCombo::SetCustomColorText);
  P.Property("ShowAutoColor", &TdxBarColorCombo::GetShowAutoColor, &TdxBarColorCombo::SetShowAutoColor)
      .Default(false);
  P.Property("ShowCustomColorButton", &TdxBarColorCombo::GetShowCustomColorButton,
             &TdxBarColorCombo::SetShowCustomColorButton)
      .Default(false);
}

void TdxBarColorCombo::SetShowCustomColorButton(bool Value) {
  if (FShowCustomColorButton == Value) return;
  FShowCustomColorButton = Value;
  RepaintControls();
}

// The base handler runs first. The colour dialog follows unless OnClick is assigned or the combo
// is read-only, and cancelling it leaves the colour as it was.
void TdxBarColorCombo::RunClickHandler() {
  // Clears CustomColorPending on every way out, the early returns included, yet not before the
  // dialog has read it for its starting colour.
  struct TClearPending {
    bool& Flag;
    ~TClearPending() { Flag = false; }
  } Clear{CustomColorPending};
  TdxBarCustomCombo::RunClickHandler();
  if (OnClick || GetReadOnly()) return;
  TColorDialog* D = GetBarColorDialog();
  if (!D) return;
  D->SetColor(CustomColorPending ? CustomColorStart : FColor);
  if (D->Execute()) SetColor(D->GetColor());
}

TdxBarColorCombo::TdxBarColorCombo(TComponent* AOwner)
    : TdxBarCustomCombo(AOwner),
      FAutoColorText(dxBarStr(dxSBAR_COLORAUTOTEXT)),
      FCustomColorText(dxBarStr(dxSBAR_COLORCUSTOMTEXT)) {
  // Sixteen rows show the whole table without scrolling; SetShowAutoColor compares with this count
  // later.
  SetDropDownCount(16);
  if (HBITMAP H = LoadProgramBitmap("DXBARCOLORCOMBO")) GetGlyph()->SetHandle(H);
  FillColorList();
  // Needs the filled list: SelectIndex takes FColor from a row only when the index lies within the
  // items.
  SelectIndex(0);
}

void TdxBarColorCombo::FillColorList() {
  Items()->Clear();
  if (FShowAutoColor) Items()->Add(FAutoColorText);
  for (const TStandardColor& C : StandardColors) Items()->Add(dxBarStr(C.Name));
}

// Turns a row into its colour. With the automatic row shown, row 3 is StandardColors[2], 0x008000.
// An index outside the list, such as -1 for a custom colour, gives FColor, which is how DrawItem
// gets the custom swatch.
TColor TdxBarColorCombo::GetColorOfIndex(Integer Index) const {
  const Integer Auto = FShowAutoColor ? 1 : 0;
  if (Index < 0 || Index >= Auto + 16) return FColor;
  if (Auto && Index == 0) return FAutoColor;
  return StandardColors[Index - Auto].Color;
}

Integer TdxBarColorCombo::GetIndexOfColor(TColor Value) const {
  const Integer Auto = FShowAutoColor ? 1 : 0;
  // The automatic row wins over a standard row of the same colour. It needs the identical value,
  // while the table below is compared after system colours are resolved, so a system colour that
  // shows as white finds the white row.
  if (Auto && Value == FAutoColor) return 0;
  for (Integer I = 0; I < 16; ++I)
    if (ColorToRGB(StandardColors[I].Color) == ColorToRGB(Value)) return Auto + I;
  return -1;
}

void TdxBarColorCombo::SelectIndex(Integer Index) {
  // FColor is set ahead of the index so that it is already right when the change is reported.
  // Index -1 leaves the colour alone.
  if (!FSelecting && Index >= 0 && Index < Items()->GetCount()) FColor = GetColorOfIndex(Index);
  SetItemIndex(Index);
}

void TdxBarColorCombo::SetText(const AnsiString& Value) {
  // Color is right before OnChange reports the new entry.
  if (!FSelecting)
    if (const Integer I = Items()->IndexOf(Value); I >= 0) FColor = GetColorOfIndex(I);
  TdxBarCustomCombo::SetText(Value);
}

void TdxBarColorCombo::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  FSelecting = true;
  const Integer I = GetIndexOfColor(Value);
  // Two different custom colours both have index -1, so the index can stay while the colour
  // changes. The repaint and OnChange are then done here, the latter not while the item is
  // loading.
  if (I == GetItemIndex()) {
    RepaintControls();
    if (OnChange && !ItemLoading()) OnChange(this);
  } else {
    SetItemIndex(I);
  }
  FSelecting = false;
}

void TdxBarColorCombo::SetAutoColor(TColor Value) {
  if (FAutoColor == Value) return;
  FAutoColor = Value;
  if (FShowAutoColor) {
    FSelecting = true;
    // FColor keeps its value, but its row may differ now: when the automatic colour becomes black,
    // a black selection moves from row 1 to row 0.
    SetItemIndex(GetIndexOfColor(FColor));
    FSelecting = false;
  }
  RepaintControls();
}

void TdxBarColorCombo::SetAutoColorText(const AnsiString& Value) {
  if (FAutoColorText == Value) return;
  FAutoColorText = Value;
  if (FShowAutoColor) Items()->SetStrings(0, Value);
  RepaintControls();
}

void TdxBarColorCombo::SetShowAutoColor(bool Value) {
  if (FShowAutoColor == Value) return;
  // Taken before the flag changes, as it is the length of the list so far.
  const Integer OldCount = 16 + (FShowAutoColor ? 1 : 0);
  FShowAutoColor = Value;
  FSelecting = true;
  if (Value) Items()->Insert(0, FAutoColorText);
  else Items()->Delete(0);
  // The drop-down grows or shrinks with the list, 16 to 17 or back, only if it showed the full
  // list. A count set to 8, say, is kept.
  if (GetDropDownCount() == OldCount) SetDropDownCount(16 + (Value ? 1 : 0));
  // The rows have moved by one, so the index is worked out again from FColor: 0x008000 goes from
  // row 2 to row 3 when the automatic row appears.
  SetItemIndex(GetIndexOfColor(FColor));
  FSelecting = false;
  RepaintControls();
}

void TdxBarColorCombo::DrawItem(TCanvas* C, Integer Index, const TRect& R, bool Focused) const {
  // Kept because the swatch changes the brush; it is put back before the focus rectangle is drawn.
  const TColor Brush = C->Brush()->GetColor();
  const AnsiString Text = Index < 0 ? FCustomColorText : Items()->GetStrings(Index);
  // No swatch for a colour that is neither RGB nor a known system colour.
  const bool Swatch = !(Index < 0 && std::int32_t(FColor) < 0 && std::uint32_t(FColor) > 0xFF000018u);
  TRect TextArea = R;
  if (Swatch) TextArea.Left += 30;
  C->FillRect(TextArea);
  C->TextOut(TextArea.Left + 1, (R.Top + R.Bottom - C->TextHeight(Text)) / 2, Text);
  if (Swatch) {
    // The swatch is 30 pixels wide: a one-pixel ring in the row's background, a ring in the shadow
    // colour, then 26 pixels of the colour itself.
    TRect S{R.Left, R.Top, R.Left + 30, R.Bottom};
    C->FrameRect(S);
    InflateRect(&S, -1, -1);
    C->Brush()->SetColor(clBtnShadow);
    C->FrameRect(S);
    InflateRect(&S, -1, -1);
    C->Brush()->SetColor(GetColorOfIndex(Index));
    C->FillRect(S);
  }
  C->Brush()->SetColor(Brush);
  if (Focused) C->DrawFocusRect(R);
}

void TdxBarColorCombo::DrawItem(Integer Index, const TRect& R, TOwnerDrawState State) {
  if (OnDrawItem) {
    TdxBarCustomCombo::DrawItem(Index, R, State);
    return;
  }
  TCanvas* C = GetItemCanvas();
  // In the edit area the look has set the value's colours already.
  if (!DrawingInEdit()) {
    const bool Selected = State.Contains(odSelected);
    C->Brush()->SetColor(Selected ? clHighlight : clWindow);
    C->Font()->SetColor(Selected ? clHighlightText : clWindowText);
  }
  DrawItem(C, Index, R, State.Contains(odFocused));
}

// ---------------------------------------------------------------------------
// Font names

void TdxBarFontNameCombo::Published(TPublished<TdxBarFontNameCombo>& P) {
  P.Property("DropDownCount", &TdxBarFontNameCombo::GetDropDownCount, &TdxBarFontNameCombo::SetDropDownCount)
      .Default(12);
}

TdxBarFontNameCombo::TdxBarFontNameCombo(TComponent* AOwner) : TdxBarCustomCombo(AOwner) {
  SetDropDownCount(12);
  if (HBITMAP H = LoadProgramBitmap("DXBARFONTNAMECOMBO")) GetGlyph()->SetHandle(H);
  SetSorted(true);
  // The screen's families; every family the platform offers is scalable.
  if (Screen) Items()->Assign(Screen->Fonts());
  // The object serves as a flag and is not used as a pointer here: DrawItem asks only whether it
  // is null to choose the mark. The loop has to follow Assign, since it tags the rows present at
  // that time.
  for (Integer I = 0; I < Items()->GetCount(); ++I) Items()->SetObjects(I, this);
  SetWidth(160);
}

void TdxBarFontNameCombo::DrawItem(Integer Index, const TRect& R, TOwnerDrawState State) {
  if (OnDrawItem || Index < 0 || Index >= Items()->GetCount()) {
    TdxBarCustomCombo::DrawItem(Index, R, State);
    return;
  }
  TCanvas* C = GetItemCanvas();
  if (!DrawingInEdit()) {
    const bool Selected = State.Contains(odSelected);
    C->Brush()->SetColor(Selected ? clHighlight : clWindow);
    C->Font()->SetColor(Selected ? clHighlightText : clWindowText);
  }
  C->FillRect(R);
  const TBitmap* Mark = dxBarTrueTypeFontBitmap(Items()->GetObjects(Index) != nullptr);
  // Without a mark the text starts 2 pixels in; with one 12 pixels wide it starts at 14.
  Integer TextLeft = R.Left + 2;
  if (Mark && !Mark->Empty()) {
    const Integer W = Mark->GetWidth(), H = Mark->GetHeight();
    const TRect Box{R.Left, (R.Top + R.Bottom - H) / 2, R.Left + W, (R.Top + R.Bottom - H) / 2 + H};
    const TColor Bk = BarManager() ? BarManager()->GetImageListBkColor() : clNone;
    DrawItemGlyph(C->GetHandle(), C->Brush()->GetHandle(), Box, Box, const_cast<TBitmap*>(Mark), nullptr, -1, true,
                  false, false, false, false, false, false, true, clNone, Bk);
    TextLeft = Box.Right + 2;
  }
  const AnsiString S = Items()->GetStrings(Index);
  // The text goes over the filled row without a background of its own. The solid style is put back
  // because the canvas is used again for other rows.
  C->Brush()->SetStyle(bsClear);
  C->TextOut(TextLeft, (R.Top + R.Bottom - C->TextHeight(S)) / 2, S);
  C->Brush()->SetStyle(bsSolid);
  if (State.Contains(odFocused)) C->DrawFocusRect(R);
}

void TdxBarFontNameCombo::MeasureItemWidth(Integer Index, Integer& Width) {
  TdxBarCustomCombo::MeasureItemWidth(Index, Width);
  const TBitmap* Mark = dxBarTrueTypeFontBitmap(true);
  // Room for the mark that DrawItem puts before the text, so the widest name still fits.
  Width += (Mark ? Mark->GetWidth() : 0) + 1;
}

// Takes over the list's spelling when the text matches a font apart from case, so "arial" becomes
// "Arial". A name that is not in the list goes through as typed.
void TdxBarFontNameCombo::SetText(const AnsiString& Value) {
  for (Integer I = 0; I < Items()->GetCount(); ++I)
    if (AnsiCompareText(Items()->GetStrings(I), Value) == 0) {
      TdxBarCustomCombo::SetText(Items()->GetStrings(I));
      return;
    }
  TdxBarCustomCombo::SetText(Value);
}
