/*
 * Draws, lays out and streams the report's check, radio and expand-button cells and the groups
 * that hold them. A check cell divides its area between glyph and text, then passes the glyph
 * rectangle to the renderer; image cells cut one state out of a strip of pictures instead. Groups
 * create buttons through the item registry, hand down their own settings and place them in a grid,
 * so button classes must be registered before a group adds one. While a group loads its items, its
 * Locked flag keeps the radio selection from changing. Expand buttons fit their size to the line
 * thickness and draw tree lines around themselves.
 */
#include "printing/report/dxPSReportButtons.h"

#include <algorithm>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DcApi.h"
#include "platform/rtl/MulDiv.h"
#include "printing/core/dxPSGlbl.h"
#include "printing/core/dxPSUtl.h"
#include "printing/report/dxPSDataRW.h"
#include "printing/report/dxPSFillPatterns.h"
#include "printing/report/dxPSRenderer.h"

namespace {
bool IsEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

// A glyph with nowhere to go (a group button outside its group) is read
// and dropped, so that the stream stays in step.
void ReadGlyph(TdxPSDataReader* AReader, TBitmap* AGlyph) {
  TBitmap Dropped;
  AReader->ReadImage(AGlyph ? AGlyph : &Dropped);
}
}  // namespace

// TdxCustomReportButtonGroup::Add creates buttons through this registry and throws if its button
// class is not there.
void dxRegisterReportButtonClasses() {
  dxRegisterReportItem<TdxReportRadioGroup>();
  dxRegisterReportItem<TdxReportCheckGroup>();
  dxRegisterReportItem<TdxReportCellCheck>();
  dxRegisterReportItem<TdxReportCellRadio>();
  dxRegisterReportItem<TdxReportCellCheckImage>();
  dxRegisterReportItem<TdxReportCellRadioGroupButton>();
  dxRegisterReportItem<TdxReportCellGroupButton>();
  dxRegisterReportItem<TdxReportCellCheckGroupButton>();
  dxRegisterReportItem<TdxReportCellExpandButton>();
  dxRegisterReportItem<TdxReportCellExpandButtonEx>();
}

// This list mirrors the registrations above, and a class added to one belongs in the other.
void dxUnregisterReportButtonClasses() {
  for (TClass C : {TdxReportRadioGroup::StaticClass(), TdxReportCheckGroup::StaticClass(),
                   TdxReportCellCheck::StaticClass(), TdxReportCellRadio::StaticClass(),
                   TdxReportCellCheckImage::StaticClass(), TdxReportCellRadioGroupButton::StaticClass(),
                   TdxReportCellGroupButton::StaticClass(), TdxReportCellCheckGroupButton::StaticClass(),
                   TdxReportCellExpandButton::StaticClass(), TdxReportCellExpandButtonEx::StaticClass()})
    dxUnregisterReportItemClass(C);
}

// --- check items ---

TdxCustomReportCellCheck::TdxCustomReportCellCheck(TdxReportCell* AParent) : TdxReportCellImageContainer(AParent) {
  // A new check item is enabled, has a plain outer edge (style 4) and a centred glyph. Position 1
  // is written straight into bits 26 and 27 of Format.
  SetEnabled(true);
  SetButtonEdgeStyle(4);
  Format = (Format & ~dxFormatCheckPos) | (1u << 26);
}

// This is the number of logical units per glyph pixel, taken from the renderer so that glyphs keep
// a readable size on printers. Without a renderer, sizes stay in plain pixels.
Integer TdxCustomReportCellCheck::Pixel() {
  TdxPSReportRenderer* R = GetRenderer();
  return R ? R->GetGlyphPixelSize() : 1;
}

// Positions are 0 for left, 1 for centred and 2 for right, and other values are clamped. A centred
// glyph leaves no room for text, so the text is erased, and moving the glyph back later does not
// restore it.
void TdxCustomReportCellCheck::SetCheckPos(Integer V) {
  Format = (Format & ~dxFormatCheckPos) | (Cardinal(std::clamp(V, 0, 2)) << 26);
  if (GetCheckPos() == 1) SetText("");
}

void TdxCustomReportCellCheck::GetGlyphPixels(Integer& W, Integer& H) {
  W = CheckBoxGlyphWidth;
  H = CheckBoxGlyphHeight;
}

// Glyph pixels become logical units here, the form the bounds methods work in.
void TdxCustomReportCellCheck::GetImageSizes(Integer& W, Integer& H) {
  GetGlyphPixels(W, H);
  W *= Pixel();
  H *= Pixel();
}

TRect TdxCustomReportCellCheck::GetImageAreaBounds(HDC DC) {
  Integer W = 0, H = 0;
  GetImageSizes(W, H);
  if (W <= 0 || H <= 0) return {};
  TRect R = TdxReportCellImageContainer::GetImageAreaBounds(DC);
  const Integer P = Pixel();
  // A glyph at either side takes a strip of its width plus one pixel of gap on each side: 13 units
  // with a pixel of 1 give 15. A centred glyph keeps the whole area.
  if (GetCheckPos() == 0) R.Right = R.Left + 2 * P + W;
  else if (GetCheckPos() == 2) R.Left = R.Right - 2 * P - W;
  return R;
}

// The glyph is centred in its area and then aligned to device pixels, so that its edges fall on
// whole pixels.
TRect TdxCustomReportCellCheck::GetCheckBounds(HDC DC) {
  Integer W = 0, H = 0;
  GetImageSizes(W, H);
  const TRect A = GetImageAreaBounds(DC);
  const Integer L = A.Left + (A.Right - A.Left - W) / 2, T = A.Top + (A.Bottom - A.Top - H) / 2;
  return AlignToPixels(DC, TRect{L, T, L + W, T + H});
}

// Text gets what the glyph's strip leaves over, so the two cannot overlap. With a centred glyph
// there is no text area.
TRect TdxCustomReportCellCheck::GetTextBounds(HDC DC) {
  if (GetCheckPos() == 1) return {};
  TRect R = TdxReportCellImageContainer::GetTextBounds(DC);
  const TRect A = GetImageAreaBounds(DC);
  if (GetCheckPos() == 0) R.Left = A.Right;
  else R.Right = A.Left;
  return R;
}

// The taller of glyph and text decides. The glyph counts in its own pixels, not scaled by Pixel(),
// with 2 added for the gaps above and below.
Integer TdxCustomReportCellCheck::GetContentHeight(HDC DC) {
  Integer W = 0, H = 0;
  GetGlyphPixels(W, H);
  return std::max(H + 2, TdxReportCellImageContainer::GetContentHeight(DC));
}

// Glyph, gaps and text add up: a glyph of 13 and text of 40 need 55, while a centred glyph needs
// just 15.
Integer TdxCustomReportCellCheck::GetContentWidth(HDC DC) {
  Integer W = 0, H = 0;
  GetGlyphPixels(W, H);
  return W + 2 + (GetCheckPos() == 1 ? 0 : TdxReportCellImageContainer::GetContentWidth(DC));
}

// Nothing is drawn without a renderer, for an empty rectangle or outside the visible part of the
// context.
void TdxCustomReportCellCheck::DrawCheckGlyph(HDC DC) {
  const TRect R = GetCheckBounds(DC);
  TdxPSReportRenderer* Rn = GetRenderer();
  if (!Rn || IsEmpty(R) || !RectVisibleOnDC(DC, R)) return;
  Rn->DrawCheckBox(DC, R, GetBorderColor(), GetButtonEdgeStyle(), IsRadio() ? 1 : 0, GetEnabled(), GetChecked());
}

// --- check-image items ---

bool TdxCustomReportCellCheckImage::UsesGlyph() {
  // HasGlyph is asked first because GetGlyph may create an empty bitmap on demand. The count must
  // be positive, as GetGlyphPixels and DrawGlyph divide by it.
  TBitmap* G = HasGlyph() ? GetGlyph() : nullptr;
  return G && !G->Empty() && GetGlyphCount() > 0;
}

// State 2 has a picture of its own just when the strip holds three or more; otherwise picture 0
// stands in. The last step keeps the index inside the strip, so with a single picture each state
// shows picture 0.
Integer TdxCustomReportCellCheckImage::GetGlyphIndex() {
  Integer I = GetState();
  if (I == 2 && GetGlyphCount() < 3) I = 0;
  return std::min(I, std::max(GetGlyphCount() - 1, 0));
}

// The strip holds its pictures side by side at equal width: 60 pixels with 4 pictures make each 15
// wide. Without a usable strip the standard check box size applies.
void TdxCustomReportCellCheckImage::GetGlyphPixels(Integer& W, Integer& H) {
  if (!UsesGlyph()) {
    TdxReportCellCheck::GetGlyphPixels(W, H);
    return;
  }
  W = GetGlyph()->GetWidth() / GetGlyphCount();
  H = GetGlyph()->GetHeight();
}

void TdxCustomReportCellCheckImage::DrawCheckGlyph(HDC DC) {
  if (UsesGlyph()) DrawGlyph(DC);
  else TdxReportCellCheck::DrawCheckGlyph(DC);
}

// Call this after UsesGlyph has returned true, as DrawCheckGlyph does, because the strip and its
// count are used without a further test.
void TdxCustomReportCellCheckImage::DrawGlyph(HDC DC) {
  TdxPSReportRenderer* Rn = GetRenderer();
  const TRect R = GetCheckBounds(DC);
  if (!Rn || IsEmpty(R) || !RectVisibleOnDC(DC, R)) return;
  TBitmap* G = GetGlyph();
  const Integer N = GetGlyphCount();
  const Integer W = N == 1 ? G->GetWidth() : G->GetWidth() / N, H = G->GetHeight();
  TBitmap State;
  State.SetSize(W, H);
  const TRect All{0, 0, W, H};
  State.Canvas()->Brush()->SetColor(clWhite);
  State.Canvas()->FillRect(All);
  // Pictures follow one another from the left, so index 2 at a width of 15 starts at 30.
  const Integer X = GetGlyphIndex() * W;
  State.Canvas()->CopyRect(All, G->Canvas(), TRect{X, 0, X + W, H});
  // The background fill is switched off, since the cell's background lies beneath the glyph and
  // must show through.
  Rn->DrawGraphicEx(DC, R, R, 2, GetContentPattern(), GetContentBkColor(), Color, true, true, &State);
}

// A source without a glyph makes this item drop its own, so no old picture survives the copy.
void TdxCustomReportCellCheckImage::Assign(TPersistent* Source) {
  TdxReportCellCheck::Assign(Source);
  if (auto* S = dynamic_cast<TdxCustomReportCellCheckImage*>(Source)) {
    SetGlyphCount(S->GetGlyphCount());
    if (S->HasGlyph()) SetGlyph(S->GetGlyph());
    else ReleaseGlyph();
  }
}

// A flag tells whether an image follows, in the order WriteData uses. Reading must consume the
// image even if there is no bitmap to take it.
void TdxCustomReportCellCheckImage::ReadData(TdxPSDataReader* AReader) {
  TdxReportCellCheck::ReadData(AReader);
  if (AReader->ReadBoolean()) ReadGlyph(AReader, GetGlyph());
}

void TdxCustomReportCellCheckImage::WriteData(TdxPSDataWriter* AWriter) {
  TdxReportCellCheck::WriteData(AWriter);
  AWriter->WriteBoolean(HasGlyph());
  if (HasGlyph()) AWriter->WriteImage(GetGlyph());
}

TdxReportCellCheckImage::TdxReportCellCheckImage(TdxReportCell* AParent) : TdxCustomReportCellCheckImage(AParent) {
  SetGlyphCount(1);
}

TdxReportCellCheckImage::~TdxReportCellCheckImage() = default;

// The bitmap is created on first use and stays owned by the item, so callers must not free it.
TBitmap* TdxReportCellCheckImage::GetGlyph() {
  if (!FGlyph) FGlyph = std::make_unique<TBitmap>();
  return FGlyph.get();
}

// Null removes the glyph. Otherwise the picture is assigned to the item's own bitmap, and AGlyph
// stays with the caller. Passing the item's own bitmap changes nothing.
void TdxReportCellCheckImage::SetGlyph(TBitmap* AGlyph) {
  if (!AGlyph) {
    ReleaseGlyph();
    return;
  }
  if (AGlyph != FGlyph.get()) GetGlyph()->Assign(AGlyph);
}

// The count lives in Format from bit 28 up and is clamped to 0 to 6. At 0, UsesGlyph is false and
// the standard check box is drawn.
void TdxReportCellCheckImage::SetGlyphCount(Integer V) {
  Format = (Format & ~dxFormatGlyphCount) | (Cardinal(std::clamp(V, 0, 6)) << 28);
}

void TdxReportCellCheckImage::ReleaseGlyph() { FGlyph.reset(); }

// --- group buttons ---

void TdxReportCellRadioGroupButton::SetChecked(bool V) {
  TdxCustomReportCellRadio::SetChecked(V);
  if (auto* G = dynamic_cast<TdxReportRadioGroup*>(GetParent())) G->SetItemIndex(V ? GetIndex() : -1);
}

// The buttons of a check group share the group's bitmap and hold none themselves. Outside such a
// group the result is null, which ReadGlyph allows for.
TBitmap* TdxReportCellCheckGroupButton::GetGlyph() {
  auto* G = dynamic_cast<TdxReportCheckGroup*>(GetParent());
  return G ? G->GetGlyph() : nullptr;
}

Integer TdxReportCellCheckGroupButton::GetGlyphCount() {
  auto* G = dynamic_cast<TdxReportCheckGroup*>(GetParent());
  return G ? G->GlyphCount : 1;
}

bool TdxReportCellCheckGroupButton::HasGlyph() {
  auto* G = dynamic_cast<TdxReportCheckGroup*>(GetParent());
  return G && G->HasGlyph();
}

// --- button groups ---

TdxCustomReportButtonGroup::TdxCustomReportButtonGroup(TdxReportCell* AParent) : TdxReportGroup(AParent) {
  // Groups start without a caption and with the same edge style and check position as a new check
  // item.
  SetShowCaption(false);
  Format = (Format & ~(dxFormatButtonEdgeStyle | dxFormatCheckPos)) | (4u << 14) | (1u << 26);
}

// The result is null for a data item that is not a check item, so callers test it.
TdxCustomReportCellCheck* TdxCustomReportButtonGroup::Buttons(Integer I) const {
  return dynamic_cast<TdxCustomReportCellCheck*>(DataItems(I));
}

// The new button gets this group as its parent and an empty rectangle, which CalculateLayout fills
// in later.
TdxCustomReportCellCheck* TdxCustomReportButtonGroup::Add(const AnsiString& ACaption) {
  auto* B = dynamic_cast<TdxCustomReportCellCheck*>(dxCreateReportItem(GetButtonClass(), this));
  if (!B) throw EInvalidOperation("Button class " + GetButtonClass()->ClassName() + " is not registered");
  B->SetText(ACaption);
  B->BoundsRect = TRect{};
  // With the group's check position at 1, this step erases the caption set above, because
  // SetCheckPos drops the text of a centred button. Choose another position before adding
  // captioned buttons.
  InitializeButton(B);
  return B;
}

// A button takes its look from the group. It has no borders and is transparent, so the group's
// background shows through.
void TdxCustomReportButtonGroup::InitializeButton(TdxCustomReportCellCheck* AButton) {
  AButton->SetButtonEdgeStyle(GetButtonEdgeStyle());
  AButton->SetCheckPos(GetCheckPos());
  AButton->CellSides = 0;
  AButton->Color = Color;
  AButton->SetFontIndex(FontIndex);
  AButton->SetTextAlignY(1);
  AButton->Transparent = true;
}

// The style occupies three bits from bit 14, hence the mask with 7. Existing buttons are updated
// too, so they keep matching the group.
void TdxCustomReportButtonGroup::SetButtonEdgeStyle(Integer V) {
  Format = (Format & ~dxFormatButtonEdgeStyle) | (Cardinal(V & 7) << 14);
  for (Integer I = 0; I < ButtonCount(); ++I)
    if (auto* B = Buttons(I)) B->SetButtonEdgeStyle(V);
}

void TdxCustomReportButtonGroup::SetCheckPos(Integer V) {
  Format = (Format & ~dxFormatCheckPos) | (Cardinal(std::clamp(V, 0, 2)) << 26);
  if (GetCheckPos() == 1)
    for (Integer I = 0; I < ButtonCount(); ++I)
      if (auto* B = Buttons(I)) B->SetText("");
}

void TdxCustomReportButtonGroup::SetFontIndex(Integer AIndex) {
  TdxReportGroup::SetFontIndex(AIndex);
  for (Integer I = 0; I < ButtonCount(); ++I)
    if (auto* B = Buttons(I)) B->SetFontIndex(AIndex);
}

// Negative indents become 0, so the layout area cannot grow beyond the group.
void TdxCustomReportButtonGroup::SetIndents(const TdxIndents& V) {
  Indents = TdxIndents{std::max(V.Left, 0), std::max(V.Top, 0), std::max(V.Right, 0), std::max(V.Bottom, 0)};
}

Integer TdxCustomReportButtonGroup::RowCount() const {
  const Integer N = ButtonCount();
  // The division rounds up: 7 buttons in 3 columns need (7 + 2) / 3 = 3 rows. ColumnCount must be
  // at least 1.
  return N == 0 ? 0 : (N + ColumnCount - 1) / ColumnCount;
}

Integer TdxCustomReportButtonGroup::GetContentHeight(HDC) {
  const Integer R = RowCount();
  // There is one gap fewer than there are rows: 3 rows of 16 with a gap of 2 take 3 * 18 - 2 = 52,
  // plus the indents and 4 extra units. ItemHeight is measured in CalculateLayout, so that has to
  // run first.
  Integer H = R * (ItemHeight + InterRowsMinSpace) - InterRowsMinSpace + Indents.Top + Indents.Bottom;
  if (R > 0) H += 4;
  return H;
}

Integer TdxCustomReportButtonGroup::GetContentWidth(HDC) {
  return ColumnCount * (ItemMaxWidth + InterColumnsMinSpace) - InterColumnsMinSpace + Indents.Left + Indents.Right;
}

// Gaps and indents scale with the group. The item sizes are left out, because CalculateLayout
// measures them again.
void TdxCustomReportButtonGroup::ConvertCoords(Integer ANumerator, Integer ADenominator) {
  TdxReportGroup::ConvertCoords(ANumerator, ADenominator);
  for (Integer* V : {&Indents.Left, &Indents.Top, &Indents.Right, &Indents.Bottom, &InterColumnsMinSpace,
                     &InterRowsMinSpace})
    *V = MulDiv(*V, ANumerator, ADenominator);
}

// Buttons are measured first and then placed in a grid, filled down each column before moving to
// the next. The columns share the area's width and the rows its height, but neither gets smaller
// than the items need.
void TdxCustomReportButtonGroup::CalculateLayout(HDC DC) {
  const Integer N = ButtonCount();
  if (N == 0) return;
  ItemMaxWidth = 0;
  for (Integer I = 0; I < N; ++I)
    if (auto* B = Buttons(I)) ItemMaxWidth = std::max(ItemMaxWidth, B->GetContentWidth(DC));
  // The first button's height stands for all of them, while the width is the largest among them.
  ItemHeight = Buttons(0) ? Buttons(0)->GetContentHeight(DC) : 0;
  TRect A = GetShowCaption() ? GetInnerBounds(DC) : GetBoundsRect(DC);
  A = TRect{A.Left + Indents.Left, A.Top + Indents.Top, A.Right - Indents.Right, A.Bottom - Indents.Bottom};
  // Without room the buttons keep their old rectangles, though the measured item sizes are already
  // updated.
  if (IsEmpty(A)) return;
  const Integer Rows = RowCount();
  const Integer ColW = std::max((A.Right - A.Left) / ColumnCount, ItemMaxWidth + InterColumnsMinSpace);
  const Integer RowH = std::max((A.Bottom - A.Top) / Rows, ItemHeight);
  for (Integer I = 0; I < N; ++I) {
    auto* B = Buttons(I);
    if (!B) continue;
    // With 7 buttons in 3 rows, button 4 lands in column 4 / 3 = 1 and row 4 % 3 = 1.
    const Integer Col = I / Rows, Row = I % Rows;
    const Integer L = A.Left + Col * ColW, T = A.Top + Row * RowH + (RowH - ItemHeight) / 2;
    B->BoundsRect = TRect{L, T, L + ColW, T + ItemHeight};
    const TRect& R = B->BoundsRect;
    // Minimum sizes can push buttons past the area. Those wholly outside are hidden, while one
    // that overlaps it in part stays visible.
    B->SetVisible(R.Left < A.Right && A.Left < R.Right && R.Top < A.Bottom && A.Top < R.Bottom);
  }
}

void TdxCustomReportButtonGroup::Assign(TPersistent* Source) {
  TdxReportGroup::Assign(Source);
  if (auto* S = dynamic_cast<TdxCustomReportButtonGroup*>(Source)) {
    SetColumnCount(S->ColumnCount);
    SetInterColumnsMinSpace(S->InterColumnsMinSpace);
    SetInterRowsMinSpace(S->InterRowsMinSpace);
    SetIndents(S->Indents);
  }
}

// The fields must be read in the order WriteData writes them. The indents travel as a rectangle,
// and SetIndents raises negative stored values to 0.
void TdxCustomReportButtonGroup::ReadData(TdxPSDataReader* AReader) {
  TdxReportGroup::ReadData(AReader);
  SetColumnCount(AReader->ReadInteger());
  SetInterColumnsMinSpace(AReader->ReadInteger());
  SetInterRowsMinSpace(AReader->ReadInteger());
  const TRect R = AReader->ReadRect();
  SetIndents(TdxIndents{R.Left, R.Top, R.Right, R.Bottom});
}

void TdxCustomReportButtonGroup::WriteData(TdxPSDataWriter* AWriter) {
  TdxReportGroup::WriteData(AWriter);
  AWriter->WriteInteger(ColumnCount);
  AWriter->WriteInteger(InterColumnsMinSpace);
  AWriter->WriteInteger(InterRowsMinSpace);
  AWriter->WriteRect(TRect{Indents.Left, Indents.Top, Indents.Right, Indents.Bottom});
}

// While Locked is set, SetItemIndex returns at once, so buttons restoring their stored state do
// not change the group's selection. The flag is also cleared when reading fails, as the group
// would otherwise ignore later selections.
void TdxCustomReportButtonGroup::ReadDataItems(TdxPSDataReader* AReader) {
  Locked = true;
  try {
    TdxReportGroup::ReadDataItems(AReader);
  } catch (...) {
    Locked = false;
    throw;
  }
  Locked = false;
}

// The selection is not stored apart from the buttons: it is the first one whose checked flag is
// set, or -1 if there is none.
Integer TdxReportRadioGroup::GetItemIndex() const {
  for (Integer I = 0; I < ButtonCount(); ++I)
    if (auto* B = Buttons(I); B && B->GetChecked()) return I;
  return -1;
}

void TdxReportRadioGroup::SetItemIndex(Integer V) {
  if (Locked) return;
  // The range runs from -1, meaning no selection, to the last button. An empty group therefore
  // ends up with -1.
  V = std::clamp(V, -1, ButtonCount() - 1);
  const Integer Old = GetItemIndex();
  if (V == Old) return;
  Locked = true;
  // The buttons' own flags only: their SetChecked would come back here.
  for (Integer I = 0; I < ButtonCount(); ++I)
    if (auto* B = Buttons(I)) B->SetFormatBit(dxFormatChecked, I == V);
  Locked = false;
}

TdxReportCheckGroup::TdxReportCheckGroup(TdxReportCell* AParent) : TdxCustomReportButtonGroup(AParent) {}
TdxReportCheckGroup::~TdxReportCheckGroup() = default;

TBitmap* TdxReportCheckGroup::GetGlyph() {
  if (!FGlyph) FGlyph = std::make_unique<TBitmap>();
  return FGlyph.get();
}

// Copying a group onto itself is skipped, and a source without a glyph clears this one's.
void TdxReportCheckGroup::Assign(TPersistent* Source) {
  TdxCustomReportButtonGroup::Assign(Source);
  if (auto* S = dynamic_cast<TdxReportCheckGroup*>(Source); S && S != this) {
    if (S->HasGlyph()) GetGlyph()->Assign(S->FGlyph.get());
    else FGlyph.reset();
    SetGlyphCount(S->GlyphCount);
  }
}

// Glyph count, presence flag and image follow the base data, in the order WriteData uses.
void TdxReportCheckGroup::ReadData(TdxPSDataReader* AReader) {
  TdxCustomReportButtonGroup::ReadData(AReader);
  SetGlyphCount(AReader->ReadInteger());
  if (AReader->ReadBoolean()) AReader->ReadImage(GetGlyph());
}

void TdxReportCheckGroup::WriteData(TdxPSDataWriter* AWriter) {
  TdxCustomReportButtonGroup::WriteData(AWriter);
  AWriter->WriteInteger(GlyphCount);
  AWriter->WriteBoolean(HasGlyph());
  if (HasGlyph()) AWriter->WriteImage(FGlyph.get());
}

// --- expand buttons ---

TdxReportCellExpandButton::TdxReportCellExpandButton(TdxReportCell* AParent) : TAbstractdxReportCellData(AParent) {
  // The text bits of data items share these places.
  Format &= ~Cardinal(0x0001FFF0 | 0x01C00000);
  // A new button shows its frame but has no interior fill.
  Format |= 0x100 | dxButtonInteriorTransparent | dxButtonFrameVisible;
}

// The size is rounded to the nearest multiple of the line thickness, and an exact half goes down.
// With a thickness of 4, size 11 has a remainder of 3 and becomes 12, while size 10 has a
// remainder of 2 and becomes 8.
Integer TdxReportCellExpandButton::GetActualButtonSize() {
  const Integer T = GetLineThickness();
  if (T <= 0) return ButtonSize;
  const Integer Rest = ButtonSize % T;
  return Rest > T / 2 ? ButtonSize - Rest + T : ButtonSize - Rest;
}

TRect TdxReportCellExpandButton::GetButtonIndents() {
  const Integer T = GetLineThickness();
  return TRect{T, T, T, T};
}

// This variant adds five line thicknesses above and below, six in all, which matter when the
// button is aligned to the top or bottom.
TRect TdxReportCellExpandButtonEx::GetButtonIndents() {
  TRect R = TdxReportCellExpandButton::GetButtonIndents();
  const Integer T = GetLineThickness();
  R.Top += 5 * T;
  R.Bottom += 5 * T;
  return R;
}

// Alignment 0 places the button at the left or top and 2 at the right or bottom, both with
// indents; other values centre it without them. The last step keeps the rectangle from being
// inverted.
TRect TdxReportCellExpandButton::GetButtonBounds() {
  TRect R = BoundsRect;
  const TRect I = GetButtonIndents();
  const Integer S = GetActualButtonSize();
  switch (GetButtonAlignHorz()) {
    case 0: R.Left += I.Left; R.Right = R.Left + S; break;
    case 2: R.Right -= I.Right; R.Left = R.Right - S; break;
    default: R.Left += (R.Right - R.Left - S) / 2; R.Right = R.Left + S; break;
  }
  switch (GetButtonAlignVert()) {
    case 0: R.Top += I.Top; R.Bottom = R.Top + S; break;
    case 2: R.Bottom -= I.Bottom; R.Top = R.Bottom - S; break;
    default: R.Top += (R.Bottom - R.Top - S) / 2; R.Bottom = R.Top + S; break;
  }
  R.Right = std::max(R.Right, R.Left);
  R.Bottom = std::max(R.Bottom, R.Top);
  return R;
}

// An empty rectangle tells DrawButton and DrawTreeLines that there is no button.
TRect TdxReportCellExpandButton::GetButtonBoundsOnDC(HDC DC) {
  return GetFlag(dxShowButton) ? AlignToPixels(DC, GetButtonBounds()) : TRect{};
}

// All parts are drawn in the background stage, and other stages do nothing. The background must
// come first, and a background bitmap replaces the plain fill.
void TdxReportCellExpandButton::DrawContent(HDC DC, Integer AStages) {
  if (!(AStages & dxDrawStageBackground)) return;
  if (HasBackgroundBitmap()) DrawBackgroundBitmapTiles(DC);
  else if (IsBackgroundDrawn()) DrawBackground(DC);
  if (GetFlag(dxShowButton)) DrawButton(DC);
  if (GetTreeLineMode() != 0) DrawTreeLines(DC);
  if (HasBorders()) DrawBorders(DC);
}

void TdxReportCellExpandButton::DrawButton(HDC DC) {
  const TRect R = GetButtonBoundsOnDC(DC);
  TdxPSReportRenderer* Rn = GetRenderer();
  TdxReportCells* C = GetReportCells();
  if (!Rn || IsEmpty(R) || !RectVisibleOnDC(DC, R)) return;
  Rn->DrawExpandButton(DC, R, ButtonInteriorColor, C ? C->ExpandButtonBorderColor : clBlack,
                       !GetFlag(dxButtonInteriorTransparent), GetFlag(dxButtonBorderShadow),
                       GetFlag(dxButtonBorder3DSoft) ? 1 : 0, GetFlag(dxButtonBorder3D), GetFlag(dxButtonFrameVisible),
                       GetFlag(dxButtonExpanded));
}

void TdxReportCellExpandButton::DrawTreeLines(HDC DC) {
  // The bits of a segment value are 1 for up, 2 for right and 4 for down from the centre. Mode 1
  // (5) is a vertical line, mode 2 (7) adds a branch to the right, mode 3 (6) goes right and down,
  // and mode 4 (3) goes up and right.
  static const int Segments[5] = {0, 5, 7, 6, 3};
  const Integer Mode = GetTreeLineMode();
  if (Mode < 1 || Mode > 4) return;
  const int S = Segments[Mode];
  TdxPSReportRenderer* Rn = GetRenderer();
  TdxReportCells* C = GetReportCells();
  if (!Rn) return;
  const Integer T = GetLineThickness(), P = Rn->GetPixelSize();
  const TRect B = BoundsRect;
  // Rounding the centre down to a multiple of the line thickness puts lines on a common grid: 37
  // with a thickness of 4 becomes 36.
  auto Round = [&](Integer V) { return T > 0 ? V / T * T : V; };
  const Integer MidX = Round(B.Left + (B.Right - B.Left) / 2), MidY = Round(B.Top + (B.Bottom - B.Top) / 2);
  const TRect Button = GetButtonBoundsOnDC(DC);
  const bool HasButton = !IsEmpty(Button);
  TClass Pattern = C ? C->GetTreeLinePattern() : TdxPSGray50FillPattern::StaticClass();
  const TColor Fore = C ? C->GetTreeLineColor() : TColor(0x808080);
  const TColor Back = Transparent ? clWindow : Color;
  auto Fill = [&](TRect R) {
    if (!IsEmpty(R) && RectVisibleOnDC(DC, R)) Rn->FillRectEx(DC, R, Pattern, Back, Fore);
  };
  if (S & 1) {
    // The upper segment reaches one line thickness above a cell with a top border, so that it
    // joins the line of the cell above. It stops one thickness short of the button, as the other
    // segments do.
    TRect R{MidX, B.Top - ((CellSides & 2) ? T : 0), MidX + P, MidY};
    if (HasButton) R.Bottom = std::min(R.Bottom, Button.Top - T);
    Fill(R);
  }
  if (S & 2) {
    TRect R{MidX, MidY, B.Right - ((CellSides & 4) ? T : 0), MidY + P};
    if (HasButton) R.Left = std::max(R.Left, Button.Right + T);
    Fill(R);
  }
  if (S & 4) {
    TRect R{MidX, MidY, MidX + P, B.Bottom - ((CellSides & 8) ? T : 0)};
    if (HasButton) R.Top = std::max(R.Top, Button.Bottom + T);
    Fill(R);
  }
}

void TdxReportCellExpandButton::Assign(TPersistent* Source) {
  TAbstractdxReportCellData::Assign(Source);
  if (auto* S = dynamic_cast<TdxReportCellExpandButton*>(Source)) {
    ButtonInteriorColor = S->ButtonInteriorColor;
    ButtonSize = S->ButtonSize;
  }
}

void TdxReportCellExpandButton::ReadData(TdxPSDataReader* AReader) {
  TAbstractdxReportCellData::ReadData(AReader);
  ButtonInteriorColor = TColor(AReader->ReadInteger());
  // A negative stored size is read as 0.
  ButtonSize = std::max(AReader->ReadInteger(), 0);
}

void TdxReportCellExpandButton::WriteData(TdxPSDataWriter* AWriter) {
  TAbstractdxReportCellData::WriteData(AWriter);
  AWriter->WriteInteger(ButtonInteriorColor);
  AWriter->WriteInteger(ButtonSize);
}

// The button size scales by the same ratio as the cell's coordinates, so the two keep their
// proportion.
void TdxReportCellExpandButton::ConvertCoords(Integer ANumerator, Integer ADenominator) {
  TAbstractdxReportCellData::ConvertCoords(ANumerator, ADenominator);
  ButtonSize = MulDiv(ButtonSize, ANumerator, ADenominator);
}

void TdxReportCellExpandButtonEx::Assign(TPersistent* Source) {
  TdxReportCellExpandButton::Assign(Source);
  if (auto* S = dynamic_cast<TdxReportCellExpandButtonEx*>(Source)) FAlign = S->FAlign;
}

void TdxReportCellExpandButtonEx::ReadData(TdxPSDataReader* AReader) {
  TdxReportCellExpandButton::ReadData(AReader);
  // Two alignments share one integer, horizontal in bits 0 and 1 and vertical in bits 2 and 3. A
  // stored 9 gives 9 & 3 = 1 and (9 >> 2) & 3 = 2, which is centred horizontally and at the
  // bottom.
  const Cardinal A = Cardinal(AReader->ReadInteger());
  SetButtonAlignHorz(Integer(A & 3));
  SetButtonAlignVert(Integer((A >> 2) & 3));
}

void TdxReportCellExpandButtonEx::WriteData(TdxPSDataWriter* AWriter) {
  TdxReportCellExpandButton::WriteData(AWriter);
  AWriter->WriteInteger(Integer(FAlign));
}
