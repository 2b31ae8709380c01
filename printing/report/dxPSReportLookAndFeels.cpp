/*
 * Measures and paints the caption and frame of report groups in several interchangeable looks. A
 * look-and-feel object holds the metrics, fonts and colours, falling back on its report cells for
 * colours left at the default, and computes rectangles relative to the group's own top left
 * corner. To paint, it asks the renderer for the painter class that fits it, binds that painter to
 * itself and the group, and lets it draw. Prepare has to measure the caption height before those
 * rectangles are used. Streaming goes by position, so readers and writers must keep the same field
 * order.
 */
#include "printing/report/dxPSReportLookAndFeels.h"

#include "printing/core/dxPSRes.h"

#include "platform/gdi/DcApi.h"
#include "platform/gdi/Regions.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/MulDiv.h"
#include "printing/core/dxPSUtl.h"
#include "printing/report/dxPSBorders.h"
#include "printing/report/dxPSDataRW.h"
#include "printing/report/dxPSRenderer.h"
#include <algorithm>
#include "printing/report/dxPSReportCells.h"

namespace {
// Inverted rectangles count as empty too, which matters because a large caption indent can push
// the left edge past the right.
bool IsEmpty(const TRect& R) { return R.Right <= R.Left || R.Bottom <= R.Top; }

// Keeps the size and drops the position: {10, 20, 110, 70} becomes {0, 0, 100, 50}. Drawing with
// the result expects the DC origin to be at the group's corner already.
TRect AtOrigin(const TRect& R) { return TRect{0, 0, R.Right - R.Left, R.Bottom - R.Top}; }
}  // namespace

// A new look needs an entry here and a branch in CreateOfClass. Calling this again does no harm,
// since Register skips names that are already known.
void dxRegisterReportGroupLookAndFeels() {
  for (TClass C : {TdxPSReportGroupNullLookAndFeel::StaticClass(), TdxPSReportGroupStandardLookAndFeel::StaticClass(),
                   TdxPSReportGroupOfficeLookAndFeel::StaticClass(), TdxPSReportGroupWebLookAndFeel::StaticClass()})
    TdxPSReportGroupLookAndFeel::Register(C);
}

// --- TdxPSReportGroupLookAndFeel ---

TdxPSReportGroupLookAndFeel::TdxPSReportGroupLookAndFeel(TdxReportCells* AReportCells)
    : FReportCells(AReportCells) {}

void TdxPSReportGroupLookAndFeel::Register(TClass AClass) {
  if (!GetClass(AClass->ClassName())) RegisterClass(AClass);
}

// Compares classes exactly, so a descendant of a listed look gives nullptr just like an unrelated
// class. The caller owns the new object.
TdxPSReportGroupLookAndFeel* TdxPSReportGroupLookAndFeel::CreateOfClass(TClass AClass, TdxReportCells* AReportCells) {
  if (AClass == TdxPSReportGroupNullLookAndFeel::StaticClass()) return new TdxPSReportGroupNullLookAndFeel(AReportCells);
  if (AClass == TdxPSReportGroupStandardLookAndFeel::StaticClass())
    return new TdxPSReportGroupStandardLookAndFeel(AReportCells);
  if (AClass == TdxPSReportGroupOfficeLookAndFeel::StaticClass())
    return new TdxPSReportGroupOfficeLookAndFeel(AReportCells);
  if (AClass == TdxPSReportGroupWebLookAndFeel::StaticClass()) return new TdxPSReportGroupWebLookAndFeel(AReportCells);
  if (AClass == TdxPSReportGroupLookAndFeel::StaticClass()) return new TdxPSReportGroupLookAndFeel(AReportCells);
  return nullptr;
}

// clDefault marks a colour that was not set; any other value wins over the fallback.
TColor TdxPSReportGroupLookAndFeel::Resolve(TColor AColor, TColor AFallback) const {
  return AColor == clDefault ? AFallback : AColor;
}

// Colour and indent are taken through the getters, so a source colour left at the default arrives
// as the colour it resolves to, and the copy stops following its own report cells. The caption
// height is not copied; Prepare measures it.
void TdxPSReportGroupLookAndFeel::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TdxPSReportGroupLookAndFeel*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  SetCaptionFontIndex(S->CaptionFontIndex);
  CaptionIndent = S->GetCaptionIndent();
  Color = S->GetColor();
  SetFontIndex(S->FontIndex);
}

void TdxPSReportGroupLookAndFeel::ConvertCoords(Integer ANumerator, Integer ADenominator) {
  // MulDiv rounds to the nearest integer, so 7 scaled by 1/2 gives 4, and repeated conversions can
  // drift.
  CaptionHeight = MulDiv(CaptionHeight, ANumerator, ADenominator);
  CaptionIndent = MulDiv(CaptionIndent, ANumerator, ADenominator);
}

// Must read in the exact order WriteData uses; the values carry no tags, so a swapped or missing
// field shifts all that follow.
void TdxPSReportGroupLookAndFeel::ReadData(TdxPSDataReader* AReader) {
  CaptionHeight = AReader->ReadInteger();
  SetCaptionFontIndex(AReader->ReadInteger());
  CaptionIndent = AReader->ReadInteger();
  Color = TColor(AReader->ReadInteger());
  Data = AReader->ReadInteger();
  SetFontIndex(AReader->ReadInteger());
}

void TdxPSReportGroupLookAndFeel::WriteData(TdxPSDataWriter* AWriter) {
  AWriter->WriteInteger(GetCaptionHeight());
  AWriter->WriteInteger(CaptionFontIndex);
  AWriter->WriteInteger(GetCaptionIndent());
  // Writes the resolved colour, so a default colour comes back from the stream as a fixed one.
  AWriter->WriteInteger(GetColor());
  AWriter->WriteInteger(Data);
  AWriter->WriteInteger(FontIndex);
}

TColor TdxPSReportGroupLookAndFeel::GetColor() {
  return Resolve(Color, FReportCells ? FReportCells->GroupColor : clBtnFace);
}

// Side 1 is the one that carries the caption, so its thickness includes the caption area. Other
// sides take the line count of the group's border class, or 0 when no border kind is found.
Integer TdxPSReportGroupLookAndFeel::GetBorderThicknessForGroup(TdxReportGroup* AGroup, Integer ASide) {
  if (ASide != 1) {
    const auto* K = dxBorderKind(AGroup->GetBorderClass());
    return K ? K->GetLineCount() : 0;
  }
  Integer B = GetBorderThickness();
  if (!AGroup->GetShowCaption()) return B;
  TdxPSReportRenderer* R = GetRenderer();
  // T is the size of one line. With B = 2, T = 20 and a caption area of 300, painting gives (40 +
  // 300) / 20 = 17 lines, with any remainder dropped; without a DC the result is 2 + 300 = 302. A
  // zero T also takes the second route, which avoids dividing by zero.
  const Integer T = R ? R->GetLineThickness() : 0;
  // While painting, the caption counts in line thicknesses.
  if (R && R->GetDC() && T != 0) return (B * T + GetCaptionAreaHeight()) / T;
  return B + GetCaptionAreaHeight();
}

TRect TdxPSReportGroupLookAndFeel::GetCaptionBounds(TdxReportGroup* AGroup) {
  TRect R = AtOrigin(AGroup->BoundsRect);
  R.Bottom = R.Top + GetCaptionHeight();
  return R;
}

// Relies on CaptionTextWidth having been measured. For a group 200 wide with indent 10 and text 60
// wide, the space is 10 to 190: left alignment gives 10 to 70, centred 70 to 130, right 130 to
// 190. Text wider than the space is not cut here.
TRect TdxPSReportGroupLookAndFeel::GetCaptionTextBounds(TdxReportGroup* AGroup) {
  if (!AGroup->GetShowCaption() || AGroup->CaptionTextWidth == 0) return {};
  TRect R = AtOrigin(AGroup->BoundsRect);
  const Integer Indent = GetCaptionIndent();
  TRect S{R.Left + Indent, R.Top, R.Right - Indent, R.Bottom};
  // The indents leave no room, so the rectangle goes back empty or inverted and DrawCaptionText
  // skips it.
  if (S.Right <= S.Left) return S;
  const Integer W = AGroup->CaptionTextWidth;
  switch (AGroup->GetCaptionAlignment()) {
    case 1:
      S.Left += (S.Right - S.Left - W) / 2;
      S.Right = S.Left + W;
      break;
    case 2: S.Left = S.Right - W; break;
    default: S.Right = S.Left + W; break;
  }
  S.Bottom = S.Top + GetCaptionHeight();
  return S;
}

TRect TdxPSReportGroupLookAndFeel::GetCaptionLeftRestSpaceBounds(TdxReportGroup* AGroup) {
  if (AGroup->Transparent) return {};
  TRect R = GetCaptionBounds(AGroup);
  R.Right = GetCaptionTextBounds(AGroup).Left;
  return R;
}

TRect TdxPSReportGroupLookAndFeel::GetCaptionRightRestSpaceBounds(TdxReportGroup* AGroup) {
  if (AGroup->Transparent) return {};
  TRect R = GetCaptionBounds(AGroup);
  // Without caption text the text rectangle is all zeros, so this piece starts at 0 and spans the
  // whole caption while the left piece is empty. With text at 70 to 130 in a width of 200, the
  // pieces are 0 to 70 and 130 to 200.
  R.Left = GetCaptionTextBounds(AGroup).Right;
  return R;
}

TClass TdxPSReportGroupLookAndFeel::GetBorderClass() { return TdxPSCellEtchedBorder::StaticClass(); }

// Run this before asking for caption bounds. Without a renderer or caption font the previous
// height stays in force.
void TdxPSReportGroupLookAndFeel::Prepare(HDC DC) {
  TdxPSReportRenderer* R = GetRenderer();
  TFont* F = GetCaptionFont();
  if (R && F) CaptionHeight = R->MeasureLineHeight(DC, F);
}

TFont* TdxPSReportGroupLookAndFeel::GetCaptionFont() {
  return FReportCells ? FReportCells->GetFontByIndex(CaptionFontIndex) : nullptr;
}

TdxPSReportRenderer* TdxPSReportGroupLookAndFeel::GetRenderer() {
  return FReportCells ? FReportCells->GetRenderer() : nullptr;
}

void TdxPSReportGroupLookAndFeel::Paint(HDC DC, TdxReportGroup* AGroup) {
  TdxPSReportRenderer* R = GetRenderer();
  if (!R) return;
  TdxPSReportGroupLookAndFeelPainter* P = R->GetLookAndFeelPainter(GetPainterClass());
  if (!P) return;
  // The painter draws from the pointers set here, so this must come before its Paint.
  P->Initialize(this, AGroup, R);
  P->Paint(DC);
}

// --- the four kinds ---

TClass TdxPSReportGroupNullLookAndFeel::GetPainterClass() {
  return TdxPSReportGroupNullLookAndFeelPainter::StaticClass();
}
TClass TdxPSReportGroupNullLookAndFeel::GetBorderClass() { return TdxPSCellUltraFlatBorder::StaticClass(); }
AnsiString TdxPSReportGroupNullLookAndFeel::GetDescription() { return dxPSLoadStr(64100); }

TClass TdxPSReportGroupStandardLookAndFeel::GetPainterClass() {
  return TdxPSReportGroupStandardLookAndFeelPainter::StaticClass();
}
AnsiString TdxPSReportGroupStandardLookAndFeel::GetDescription() { return dxPSLoadStr(64101); }
AnsiString TdxPSReportGroupOfficeLookAndFeel::GetDescription() { return dxPSLoadStr(64102); }

TClass TdxPSReportGroupWebLookAndFeel::GetPainterClass() {
  return TdxPSReportGroupWebLookAndFeelPainter::StaticClass();
}
TClass TdxPSReportGroupWebLookAndFeel::GetBorderClass() { return TdxPSCellUltraFlatBorder::StaticClass(); }
AnsiString TdxPSReportGroupWebLookAndFeel::GetDescription() { return dxPSLoadStr(64103); }

// Copies the web fields only from another web look. The base call still runs for any source, so
// other looks pass on their font, indent and colour.
void TdxPSReportGroupWebLookAndFeel::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TdxPSReportGroupWebLookAndFeel*>(Source)) {
    BorderColor = S->GetBorderColor();
    SetBorderThickness(S->GetBorderThickness());
    CaptionColor = S->GetCaptionColor();
    CaptionSeparatorColor = S->GetCaptionSeparatorColor();
    SetCaptionSeparatorThickness(S->CaptionSeparatorThickness);
  }
  TdxPSReportGroupLookAndFeel::Assign(Source);
}

// The border thickness is left alone because it counts lines, which GetCaptionBounds multiplies by
// the renderer's line thickness; the separator is a length and has to be scaled.
void TdxPSReportGroupWebLookAndFeel::ConvertCoords(Integer ANumerator, Integer ADenominator) {
  TdxPSReportGroupLookAndFeel::ConvertCoords(ANumerator, ADenominator);
  CaptionSeparatorThickness = MulDiv(CaptionSeparatorThickness, ANumerator, ADenominator);
}

void TdxPSReportGroupWebLookAndFeel::ReadData(TdxPSDataReader* AReader) {
  // The base fields come first in the stream, as in WriteData, and the web fields follow.
  TdxPSReportGroupLookAndFeel::ReadData(AReader);
  BorderColor = TColor(AReader->ReadInteger());
  SetBorderThickness(AReader->ReadInteger());
  CaptionColor = TColor(AReader->ReadInteger());
  CaptionSeparatorColor = TColor(AReader->ReadInteger());
  SetCaptionSeparatorThickness(AReader->ReadInteger());
}

void TdxPSReportGroupWebLookAndFeel::WriteData(TdxPSDataWriter* AWriter) {
  TdxPSReportGroupLookAndFeel::WriteData(AWriter);
  AWriter->WriteInteger(GetBorderColor());
  AWriter->WriteInteger(GetBorderThickness());
  AWriter->WriteInteger(GetCaptionColor());
  AWriter->WriteInteger(GetCaptionSeparatorColor());
  AWriter->WriteInteger(CaptionSeparatorThickness);
}

Integer TdxPSReportGroupWebLookAndFeel::GetBorderThicknessForGroup(TdxReportGroup* AGroup, Integer ASide) {
  // Sides without the caption use this look's own thickness, not the line count of the group's
  // border class.
  return ASide == 1 ? TdxPSReportGroupLookAndFeel::GetBorderThicknessForGroup(AGroup, ASide) : GetBorderThickness();
}

TColor TdxPSReportGroupWebLookAndFeel::GetBorderColor() {
  return Resolve(BorderColor, FReportCells ? FReportCells->GroupBorderColor : clBtnFace);
}
TColor TdxPSReportGroupWebLookAndFeel::GetCaptionColor() {
  return Resolve(CaptionColor, FReportCells ? FReportCells->GroupCaptionColor : clBtnFace);
}
TColor TdxPSReportGroupWebLookAndFeel::GetCaptionSeparatorColor() {
  return Resolve(CaptionSeparatorColor, FReportCells ? FReportCells->GroupCaptionSeparatorColor : clBtnFace);
}

// Lies inside the frame. With one border line of 20 units, a group 1000 wide and a caption height
// of 250, the result is {20, 20, 980, 270}. Without a renderer a line counts as 1 unit.
TRect TdxPSReportGroupWebLookAndFeel::GetCaptionBounds(TdxReportGroup* AGroup) {
  if (!AGroup->GetShowCaption()) return {};
  TdxPSReportRenderer* R = GetRenderer();
  const Integer B = GetBorderThickness() * (R ? R->GetLineThickness() : 1);
  TRect C = AtOrigin(AGroup->BoundsRect);
  C = TRect{C.Left + B, C.Top + B, C.Right - B, C.Bottom - B};
  C.Bottom = C.Top + GetCaptionHeight();
  return C;
}

TRect TdxPSReportGroupWebLookAndFeel::GetCaptionSeparatorBounds(TdxReportGroup* AGroup) {
  TRect R = GetCaptionBounds(AGroup);
  if (AGroup->GetShowCaption()) {
    // Starts where the caption ends: a bottom of 270 and a thickness of 10 give 270 to 280. With
    // the caption hidden the rectangle stays empty and nothing is drawn.
    R.Top = R.Bottom;
    R.Bottom = R.Top + CaptionSeparatorThickness;
  }
  return R;
}

// --- painters ---

void TdxPSReportGroupLookAndFeelPainter::Initialize(TdxPSReportGroupLookAndFeel* ALookAndFeel, TdxReportGroup* AGroup,
                                                    TdxPSReportRenderer* ARenderer) {
  // Borrowed pointers; all three objects must outlive the painting that follows.
  FLookAndFeel = ALookAndFeel;
  FGroup = AGroup;
  FRenderer = ARenderer;
}

void TdxPSReportGroupLookAndFeelPainter::DrawBorders(HDC DC) {
  // The look-and-feel chooses which of the group's sides get a frame line
  // (the office look keeps the top one only).
  const Integer Sides = FGroup->CellSides;
  // Changes the group itself for the duration of the call, because DrawOwnBorders works on the
  // group. Both exits put the old sides back; otherwise the group would lose them for good.
  FGroup->CellSides = Sides & FLookAndFeel->GetBorderSides();
  try {
    FGroup->DrawOwnBorders(DC);
  } catch (...) {
    FGroup->CellSides = Sides;
    throw;
  }
  FGroup->CellSides = Sides;
}

void TdxPSReportGroupLookAndFeelPainter::DrawCaptionText(HDC DC) {
  const TRect R = FLookAndFeel->GetCaptionTextBounds(FGroup);
  if (IsEmpty(R) || !RectVisibleOnDC(DC, R)) return;
  // Indexed by the alignment codes GetCaptionTextBounds uses: 0 left, 1 centred, 2 right. The
  // clamp below keeps other values inside the table.
  static const TdxTextAlignX Align[3] = {taLeft, taCenterX, taRight};
  const TColor Fill = FGroup->GetCaptionTransparent() ? clNone : FLookAndFeel->GetCaptionColor();
  TFont* F = FLookAndFeel->GetCaptionFont();
  // Falls back on the group's font; if that is missing too, only the background is painted.
  if (!F) F = FGroup->GetFont();
  if (!F) {
    if (Fill != clNone) FRenderer->FillRect(DC, R, Fill);
    return;
  }
  FRenderer->DrawReportText(DC, R, FGroup->Caption, F, clDefault, Align[std::clamp(FGroup->GetCaptionAlignment(), 0, 2)],
                            taCenterY, false, true, false, 0, 0, Fill);
}

void TdxPSReportGroupLookAndFeelPainter::Paint(HDC DC) {
  // The frame goes first, so an opaque caption background covers any line beneath it.
  DrawBorders(DC);
  DrawCaptionText(DC);
}

// Fills the caption on both sides of the text with the group colour. The text's own rectangle is
// left to DrawCaptionText, which uses the caption colour.
void TdxPSReportGroupStandardLookAndFeelPainter::DrawCaptionRestSpace(HDC DC) {
  for (const TRect& R : {FLookAndFeel->GetCaptionLeftRestSpaceBounds(FGroup),
                         FLookAndFeel->GetCaptionRightRestSpaceBounds(FGroup)})
    if (!IsEmpty(R) && RectVisibleOnDC(DC, R)) FRenderer->FillRect(DC, R, FLookAndFeel->GetColor());
}

void TdxPSReportGroupStandardLookAndFeelPainter::Paint(HDC DC) {
  DrawCaptionRestSpace(DC);
  DrawCaptionText(DC);
  if (!FGroup->HasBorders()) return;
  // The frame line runs through the caption but not across its text.
  HRGN Saved = CreateRectRgn(0, 0, 0, 0);
  // GetClipRgn copies into a region that must already exist and returns 1 only if the DC has a
  // clip region. The flag is needed later because Saved stays empty otherwise.
  const bool Had = GetClipRgn(DC, Saved) == 1;
  const TRect T = FLookAndFeel->GetCaptionTextBounds(FGroup);
  if (!IsEmpty(T)) ExcludeClipRect(DC, T.Left, T.Top, T.Right, T.Bottom);
  try {
    DrawBorders(DC);
  } catch (...) {
    SelectClipRgn(DC, Had ? Saved : nullptr);
    DeleteObject(Saved);
    throw;
  }
  // Passing null removes clipping, which restores a DC that had none; selecting the empty Saved
  // region would suppress all later drawing. SelectClipRgn works on a copy, so Saved can be
  // deleted afterwards.
  SelectClipRgn(DC, Had ? Saved : nullptr);
  DeleteObject(Saved);
}

void TdxPSReportGroupWebLookAndFeelPainter::DrawBorders(HDC DC) {
  // The cast holds because the web look names this painter in GetPainterClass; pairing the painter
  // with another look would break it.
  auto* L = static_cast<TdxPSReportGroupWebLookAndFeel*>(FLookAndFeel);
  // Draws straight from the group's sides, without the GetBorderSides mask that the base painter
  // applies.
  FRenderer->FrameRect(DC, AtOrigin(FGroup->BoundsRect), L->GetBorderThickness(), FGroup->CellSides,
                       L->GetBorderColor());
}

void TdxPSReportGroupWebLookAndFeelPainter::DrawCaptionSeparator(HDC DC) {
  auto* L = static_cast<TdxPSReportGroupWebLookAndFeel*>(FLookAndFeel);
  const TRect R = L->GetCaptionSeparatorBounds(FGroup);
  // A separator thickness of 0 gives an empty rectangle and is skipped here.
  if (!IsEmpty(R) && RectVisibleOnDC(DC, R)) FRenderer->FillRect(DC, R, L->GetCaptionSeparatorColor());
}

void TdxPSReportGroupWebLookAndFeelPainter::Paint(HDC DC) {
  DrawBorders(DC);
  DrawCaptionText(DC);
  DrawCaptionSeparator(DC);
}
