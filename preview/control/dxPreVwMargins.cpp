/*
 * Models the six margins of a print preview page: it keeps their values within limits, converts
 * them to screen positions, and draws and drags their lines. Values count inward from a page edge,
 * 254 units to the inch, and become pixels through the screen resolution and the preview's zoom. A
 * setter clamps, stores, then asks the collection to repaint, which waits while an update batch is
 * open. The limits of one margin depend on the values of others, so they are worked out on demand.
 * A drag runs BeginDrag, then SetDraggingPos for each move, then EndDrag.
 */
#include "preview/control/dxPreVwMargins.h"

#include <algorithm>

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/MulDiv.h"
#include "platform/win/Paint.h"
#include "printing/core/dxPSRes.h"

namespace {
// The fallback of 96 keeps the result positive, which matters because PixelsToValue divides by it.
Integer ScreenPixelsX() {
  HDC DC = GetDC(nullptr);
  const Integer R = GetDeviceCaps(DC, LOGPIXELSX);
  ReleaseDC(nullptr, DC);
  return R > 0 ? R : 96;
}
}  // namespace

// ---------------------------------------------------------------------------
// One margin

TdxPreviewPageMargin::TdxPreviewPageMargin(TdxPreviewPageMargins* AMargins) : FMargins(AMargins) {}

// The strip saved by BeginDrag belongs to this object and still exists here if a drag was never
// ended.
TdxPreviewPageMargin::~TdxPreviewPageMargin() {
  if (FScreenBitmap) DeleteObject(FScreenBitmap);
}

void TdxPreviewPageMargin::Published(TPublished<TdxPreviewPageMargin>& P) {
  using T = TdxPreviewPageMargin;
  P.Property("Caption", &T::GetCaption, &T::SetCaption).Stored(&T::IsCaptionStored);
  P.Property("Enabled", &T::GetEnabled, &T::SetEnabled).Default(true);
  P.Property("MinValue", &T::GetMinValue, &T::SetMinValue).Default(0);
  // The default differs by kind of margin, so no constant is declared and IsValueStored decides
  // whether the value is written.
  P.Property("Value", &T::GetValue, &T::SetValue).Stored(&T::IsValueStored).NoDefault();
  P.Property("Visible", &T::GetVisible, &T::SetVisible).Default(true);
}

// Without this flag an empty caption would come back from the stream as unassigned, and GetCaption
// would return the default text instead.
void TdxPreviewPageMargin::DefineProperties(TFiler* Filer) {
  TPersistent::DefineProperties(Filer);
  // An assigned empty caption is not written as a string: this says it was.
  Filer->DefineProperty(
      "IsCaptionAssigned",
      [this](TReader* R) {
        if (R->ReadBoolean()) {
          FIsCaptionAssigned = true;
          FCaption = "";
        }
      },
      [](TWriter* W) { W->WriteBoolean(true); }, FIsCaptionAssigned && FCaption.empty());
}

TCustomdxPreview* TdxPreviewPageMargin::Preview() const { return FMargins ? FMargins->Preview() : nullptr; }

// While the preview is loading, its page size may not be final, so limits that depend on the page
// are not applied and no change is reported. Values read from a stream are then checked against
// the stored minimum and maximum alone.
bool TdxPreviewPageMargin::Attached() const {
  TCustomdxPreview* P = Preview();
  return P && !P->ComponentState().Contains(csLoading) && !P->ComponentState().Contains(csReading);
}

// These shorthands use Preview() without a null check. ActualMinValue, ActualMaxValue and
// SetMinValue test Attached() before they reach the bounds built on them, and new callers must do
// the same.
Integer TdxPreviewPageMargin::PW() const { return Preview()->PageSize().X; }
Integer TdxPreviewPageMargin::PH() const { return Preview()->PageSize().Y; }
Integer TdxPreviewPageMargin::UW() const { return Preview()->GetMinUsefulSize().X; }
Integer TdxPreviewPageMargin::UH() const { return Preview()->GetMinUsefulSize().Y; }
Integer TdxPreviewPageMargin::MH() const { return Preview()->GetMinHeaderSize(); }
Integer TdxPreviewPageMargin::MF() const { return Preview()->GetMinFooterSize(); }

void TdxPreviewPageMargin::Assign(TPersistent* Source) {
  auto* M = dynamic_cast<TdxPreviewPageMargin*>(Source);
  if (!M) {
    TPersistent::Assign(Source);
    return;
  }
  FMargins->BeginUpdate();
  try {
    SetEnabled(M->GetEnabled());
    SetMaxValue(M->GetMaxValue());
    SetMinValue(M->GetMinValue());
    // The value follows the limits because SetValue clamps to whatever limits are in force at that
    // moment. The open batch holds back repaints, but DoMarginChanged is still called for a
    // changed value.
    SetValue(M->GetValue());
    SetVisible(M->GetVisible());
  } catch (...) {
    FMargins->EndUpdate();
    throw;
  }
  FMargins->EndUpdate();
}

void TdxPreviewPageMargin::RestoreDefaults() {
  FMargins->BeginUpdate();
  try {
    SetEnabled(true);
    SetMaxValue(-1);
    SetMinValue(0);
    SetValue(GetDefaultValue());
    SetVisible(true);
    FIsCaptionAssigned = false;
  } catch (...) {
    FMargins->EndUpdate();
    throw;
  }
  FMargins->EndUpdate();
}

Integer TdxPreviewPageMargin::GetMinValueBound() const { return FMinValue; }

// The stored maximum can tighten the page's bound but not widen it. With a bound of 1800, a stored
// 500 gives 500, while 2000 or -1 gives 1800. Detached, the stored number is returned as it is, so
// callers must be ready for -1.
Integer TdxPreviewPageMargin::ActualMaxValue() const {
  if (!Attached()) return FMaxValue;
  Integer R = GetMaxValueBound();
  if (FMaxValue != -1 && FMaxValue < R) R = FMaxValue;
  return R;
}

Integer TdxPreviewPageMargin::ActualMinValue() const {
  if (!Attached()) return FMinValue;
  return std::max(GetMinValueBound(), FMinValue);
}

// The upper limit is applied last and wins if the limits cross: with a minimum of 50 and a maximum
// of 30, a request for 80 ends as 30. The new value is stored before the preview is told, so its
// handler already reads the new one.
void TdxPreviewPageMargin::SetValue(Integer Value) {
  Value = std::max(Value, ActualMinValue());
  const Integer Max = ActualMaxValue();
  // Detached, -1 means no upper limit.
  if (Max != -1 || Attached()) Value = std::min(Value, Max);
  if (Value == FValue) return;
  FValue = Value;
  if (Attached()) {
    Preview()->DoMarginChanged(this);
    Changed(true);
  }
}

// Keeps minimum, value and maximum in order by pushing the other two up. With a maximum of 40 and
// a value of 20, a new minimum of 60 raises both to 60. The limits are stored first because
// SetValue reads them back.
void TdxPreviewPageMargin::SetMinValue(Integer Value) {
  if (Value < 0) Value = 0;
  if (Value == FMinValue) return;
  if (Attached()) Value = std::min(Value, GetMaxMinValue());
  FMinValue = Value;
  if (FMaxValue != -1 && FMaxValue < Value) FMaxValue = Value;
  if (FValue < Value) SetValue(Value);
}

// Mirror of SetMinValue: a lower maximum pulls the minimum and the value down with it. -1 removes
// the limit, so nothing needs adjusting and the method returns early.
void TdxPreviewPageMargin::SetMaxValue(Integer Value) {
  if (Value < -1) Value = -1;
  if (Value == FMaxValue) return;
  FMaxValue = Value;
  if (Value == -1) return;
  if (Value < FMinValue) FMinValue = Value;
  if (Value < FValue) SetValue(Value);
}

void TdxPreviewPageMargin::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  Changed(false);
}

void TdxPreviewPageMargin::SetVisible(bool Value) {
  if (Value == FVisible) return;
  FVisible = Value;
  Changed(false);
}

AnsiString TdxPreviewPageMargin::GetCaption() const { return FIsCaptionAssigned ? FCaption : GetDefaultCaption(); }

// Compares with the visible caption, so setting the default text on a margin without a caption
// leaves it unassigned and it keeps following GetDefaultCaption.
void TdxPreviewPageMargin::SetCaption(const AnsiString& Value) {
  if (Value == GetCaption()) return;
  FCaption = Value;
  FIsCaptionAssigned = true;
}

// A hard change passes null and repaints the whole preview, since the old line has to vanish as
// well; a soft one repaints just this margin's line.
void TdxPreviewPageMargin::Changed(bool AHardChange) { FMargins->Update(AHardChange ? nullptr : this); }

// Uses the selected page, or the first one if none is selected. Without a preview or pages the
// rectangle is empty.
TRect TdxPreviewPageMargin::PageBounds() const {
  TCustomdxPreview* P = Preview();
  if (!P || P->PageCount() == 0) return {};
  const Integer I = P->GetSelPageIndex();
  return P->Pages(I >= 0 ? I : 0)->Bounds();
}

// Backward margins count from the right or bottom edge, which lies one pixel outside the page,
// hence the extra 1. On a page from 10 to 110, 20 pixels give 30 forward and 89 backward;
// PosToValue turns both back into 20.
Integer TdxPreviewPageMargin::ValueToPos(Integer APixels) const {
  const TRect P = PageBounds();
  if (IsVertical()) return IsForward() ? P.Left + APixels : P.Right - APixels - 1;
  return IsForward() ? P.Top + APixels : P.Bottom - APixels - 1;
}

Integer TdxPreviewPageMargin::PosToValue(Integer APos) const {
  const TRect P = PageBounds();
  if (IsVertical()) return IsForward() ? APos - P.Left : P.Right - APos - 1;
  return IsForward() ? APos - P.Top : P.Bottom - APos - 1;
}

Integer TdxPreviewPageMargin::PixelValue() const {
  TCustomdxPreview* P = Preview();
  if (!P) return 0;
  return MulDiv(MulDiv(FValue, ScreenPixelsX(), 254), P->GetZoomFactor(), 100);
}

// Scales to screen resolution first and to zoom second. At 96 pixels per inch and 50 percent zoom,
// 254 becomes 96, then 48 pixels from the edge.
Integer TdxPreviewPageMargin::ValueToPixels(Integer AValue) const {
  TCustomdxPreview* P = Preview();
  return ValueToPos(MulDiv(MulDiv(AValue, ScreenPixelsX(), 254), P ? P->GetZoomFactor() : 100, 100));
}

// The smallest screen coordinate, not the smallest value: a backward margin reaches it at its
// maximum value.
Integer TdxPreviewPageMargin::MinPos() const {
  return IsForward() ? ValueToPixels(ActualMinValue()) : ValueToPixels(ActualMaxValue());
}

Integer TdxPreviewPageMargin::MaxPos() const {
  return IsForward() ? ValueToPixels(ActualMaxValue()) : ValueToPixels(ActualMinValue());
}

// Rounding alone would shift values: at 96 pixels per inch and full zoom, 100 lies at pixel 38,
// which converts back to 101. The inner max in the final clamp keeps its range valid when the
// limits cross, and the lower limit is then returned.
Integer TdxPreviewPageMargin::PixelsToValue(Integer APos) const {
  const Integer Lo = ActualMinValue(), Hi = ActualMaxValue();
  // The bounds and the current value come back exactly, whatever the
  // rounding of the pixel grid.
  if (APos == MinPos()) return IsForward() ? Lo : Hi;
  if (APos == MaxPos()) return IsForward() ? Hi : Lo;
  if (APos == ValueToPixels(FValue)) return FValue;
  TCustomdxPreview* P = Preview();
  const Integer V = MulDiv(MulDiv(PosToValue(APos), 100, P ? P->GetZoomFactor() : 100), 254, ScreenPixelsX());
  return std::clamp(V, Lo, std::max(Lo, Hi));
}

// The rectangle has no thickness, so callers that need an area widen it themselves. During a drag
// it follows the dragged position rather than the stored value.
TRect TdxPreviewPageMargin::LineBounds() const {
  TRect R = PageBounds();
  const Integer Pos = IsDragging() && FDraggingPos != NullDraggingPos ? FDraggingPos : ValueToPixels(FValue);
  if (IsVertical())
    R.Left = R.Right = Pos;
  else
    R.Top = R.Bottom = Pos;
  return R;
}

TRect TdxPreviewPageMargin::GripBounds() const {
  TRect R = LineBounds();
  if (IsVertical())
    R = {R.Left - 3, R.Top, R.Right + 3, R.Bottom};
  else
    R = {R.Left, R.Top - 3, R.Right, R.Bottom + 3};
  return R;
}

bool TdxPreviewPageMargin::HasPoint(TPoint P) const { return FVisible && FEnabled && GripBounds().Contains(P); }

bool TdxPreviewPageMargin::IsDragging() const {
  TCustomdxPreview* P = Preview();
  return P && P->DraggingMargin() == this;
}

Integer TdxPreviewPageMargin::DraggingValue() const {
  return FDraggingPos == NullDraggingPos ? -1 : PixelsToValue(FDraggingPos);
}

AnsiString TdxPreviewPageMargin::HintText() const {
  AnsiString S = GetCaption() + ": ";
  if (TCustomdxPreview* P = Preview()) S += P->MarginValueToString(IsDragging() ? DraggingValue() : FValue);
  return S;
}

TCursor TdxPreviewPageMargin::GetCursor() const {
  return IsVertical() ? TCustomdxPreview::CursorMarginsMoveHorz() : TCustomdxPreview::CursorMarginsMoveVert();
}

void TdxPreviewPageMargin::Draw(HDC DC) {
  TCustomdxPreview* P = Preview();
  if (!P) return;
  const TRect R = LineBounds();
  HGDIOBJ OldPen = SelectObject(DC, P->MarginPen());
  const int OldMode = SetBkMode(DC, TRANSPARENT);
  if (IsVertical()) {
    MoveToEx(DC, R.Left, R.Top, nullptr);
    LineTo(DC, R.Left, R.Bottom);
  } else {
    MoveToEx(DC, R.Left, R.Top, nullptr);
    LineTo(DC, R.Right, R.Top);
  }
  SetBkMode(DC, OldMode);
  SelectObject(DC, OldPen);
}

// LineBounds is empty in one direction and would invalidate nothing, so it is widened by one
// pixel.
void TdxPreviewPageMargin::Invalidate() {
  TCustomdxPreview* P = Preview();
  if (!P || !P->HandleAllocated()) return;
  TRect R = LineBounds();
  if (IsVertical())
    ++R.Right;
  else
    ++R.Bottom;
  InvalidateRect(P->Handle(), &R, FALSE);
}

// Inverting the same pixels twice restores them, so the calls in BeginDrag and EndDrag cancel out
// as long as LineBounds gives the same line both times.
void TdxPreviewPageMargin::InvertLine(HDC DC) {
  TRect R = LineBounds();
  if (IsVertical())
    R.Right = R.Left + 1;
  else
    R.Bottom = R.Top + 1;
  PatBlt(DC, R.Left, R.Top, R.Width(), R.Height(), DSTINVERT);
}

void TdxPreviewPageMargin::BeginDrag() {
  TCustomdxPreview* P = Preview();
  P->DoBeforeDragMargin(this);
  HDC DC = GetDC(P->Handle());
  InvertLine(DC);
  const TRect Page = PageBounds();
  if (FScreenBitmap) DeleteObject(FScreenBitmap);
  // Holds the screen pixels that the moving line covers: one pixel thick, as long as the page, and
  // at least 1 by 1 for an empty page.
  FScreenBitmap = IsVertical() ? CreateCompatibleBitmap(DC, 1, std::max(Page.Height(), 1))
                               : CreateCompatibleBitmap(DC, std::max(Page.Width(), 1), 1);
  ReleaseDC(P->Handle(), DC);
  P->BeginMarginDragHint();
}

// Moves the dragged line without touching FValue. The old strip is put back, the new one saved,
// and the line drawn last; drawing before saving would copy the line into the strip.
// NullDraggingPos just wipes the line, which needs the strip, so it has to come before EndDrag.
void TdxPreviewPageMargin::SetDraggingPos(Integer Value) {
  TCustomdxPreview* P = Preview();
  if (Value != NullDraggingPos) Value = std::clamp(Value, std::min(MinPos(), MaxPos()), std::max(MinPos(), MaxPos()));
  if (Value == FDraggingPos) return;
  const TRect Page = PageBounds();
  HDC DC = GetDC(P->Handle());
  HDC Mem = CreateCompatibleDC(DC);
  HGDIOBJ Old = FScreenBitmap ? SelectObject(Mem, FScreenBitmap) : nullptr;
  const Integer W = IsVertical() ? 1 : Page.Width(), H = IsVertical() ? Page.Height() : 1;
  if (FScreenBitmap && FDraggingPos != NullDraggingPos) {
    // The strip under the old line comes back.
    if (IsVertical())
      BitBlt(DC, FDraggingPos, Page.Top, W, H, Mem, 0, 0, SRCCOPY);
    else
      BitBlt(DC, Page.Left, FDraggingPos, W, H, Mem, 0, 0, SRCCOPY);
  }
  FDraggingPos = Value;
  // The hint text is computed from FDraggingPos, so the new position must already be stored.
  if (Value != NullDraggingPos) P->UpdateMarginHint(this);
  if (Value != NullDraggingPos && FScreenBitmap) {
    if (IsVertical())
      BitBlt(Mem, 0, 0, W, H, DC, Value, Page.Top, SRCCOPY);
    else
      BitBlt(Mem, 0, 0, W, H, DC, Page.Left, Value, SRCCOPY);
    Draw(DC);
  }
  // A bitmap cannot be deleted while selected into a device context, and EndDrag deletes this one.
  if (Old) SelectObject(Mem, Old);
  DeleteDC(Mem);
  ReleaseDC(P->Handle(), DC);
  if (Value != NullDraggingPos) P->DoDragMargin(this);
}

// Ends the visuals only: neither FValue nor FDraggingPos is written here. DoAfterDragMargin comes
// last, once the strip and hint are gone.
void TdxPreviewPageMargin::EndDrag() {
  TCustomdxPreview* P = Preview();
  P->DestroyMarginHint();
  if (FScreenBitmap) {
    DeleteObject(FScreenBitmap);
    FScreenBitmap = nullptr;
  }
  HDC DC = GetDC(P->Handle());
  InvertLine(DC);
  ReleaseDC(P->Handle(), DC);
  P->DoAfterDragMargin(this);
}

// ---------------------------------------------------------------------------
// The six kinds

Integer TdxPreviewPageMarginLeft::GetMaxValueBound() const {
  return std::max(ActualMinValue(), PW() - UW() - Margins()->Right()->GetValue());
}
Integer TdxPreviewPageMarginLeft::GetMaxMinValue() const { return PW() - Margins()->Right()->GetValue() - UW(); }
AnsiString TdxPreviewPageMarginLeft::GetDefaultCaption() const { return dxPSLoadStr(64229); }

Integer TdxPreviewPageMarginRight::GetMaxValueBound() const {
  return std::max(ActualMinValue(), PW() - Margins()->Left()->GetValue() - UW());
}
Integer TdxPreviewPageMarginRight::GetMaxMinValue() const { return PW() - Margins()->Left()->GetValue() - UW(); }
AnsiString TdxPreviewPageMarginRight::GetDefaultCaption() const { return dxPSLoadStr(64231); }

// Reserves the largest claim at the bottom of the page. With height 2970, useful height 100,
// bottom value 200 and a footer needing 150 + 100, the result is 2620. It must not call
// ActualMinValue, because GetMinValueBound below calls ActualMaxValue and the two would recurse
// without end.
Integer TdxPreviewPageMarginTop::GetMaxValueBound() const {
  const auto* M = Margins();
  return PH() - UH() -
         std::max({M->Bottom()->GetValue(), M->Bottom()->GetMinValue(), M->Footer()->GetMinValue() + MF()});
}
// Keeps the top margin below the header area, unless that would exceed the maximum, which then
// wins.
Integer TdxPreviewPageMarginTop::GetMinValueBound() const {
  return std::min(Margins()->Header()->GetValue() + MH(), ActualMaxValue());
}
Integer TdxPreviewPageMarginTop::GetMaxMinValue() const { return PH() - Margins()->Bottom()->GetValue() - UH(); }
AnsiString TdxPreviewPageMarginTop::GetDefaultCaption() const { return dxPSLoadStr(64230); }

Integer TdxPreviewPageMarginBottom::GetMaxValueBound() const {
  const auto* M = Margins();
  return PH() - UH() - std::max({M->Top()->GetValue(), M->Top()->GetMinValue(), M->Header()->GetMinValue() + MH()});
}
// Counterpart of the top margin's bound, with the footer in place of the header; the same ban on
// calling ActualMinValue from the maximum applies.
Integer TdxPreviewPageMarginBottom::GetMinValueBound() const {
  return std::min(Margins()->Footer()->GetValue() + MF(), ActualMaxValue());
}
Integer TdxPreviewPageMarginBottom::GetMaxMinValue() const { return PH() - Margins()->Top()->GetValue() - UH(); }
AnsiString TdxPreviewPageMarginBottom::GetDefaultCaption() const { return dxPSLoadStr(64232); }

// The top margin's value plays no part here; room is kept for the header area, the useful height
// and the bottom margin.
Integer TdxPreviewPageMarginHeader::GetMaxValueBound() const {
  return PH() - MH() - UH() - Margins()->Bottom()->GetValue();
}
Integer TdxPreviewPageMarginHeader::GetMaxMinValue() const {
  return PH() - Margins()->Bottom()->GetValue() - UH() - MH();
}
AnsiString TdxPreviewPageMarginHeader::GetDefaultCaption() const { return dxPSLoadStr(64233); }

Integer TdxPreviewPageMarginFooter::GetMaxValueBound() const {
  return PH() - Margins()->Top()->GetValue() - UH() - MF();
}
Integer TdxPreviewPageMarginFooter::GetMaxMinValue() const { return PH() - Margins()->Top()->GetValue() - UH() - MF(); }
AnsiString TdxPreviewPageMarginFooter::GetDefaultCaption() const { return dxPSLoadStr(64234); }

// ---------------------------------------------------------------------------
// The collection

TdxPreviewPageMargins::TdxPreviewPageMargins(TCustomdxPreview* APreview) : FPreview(APreview) {
  CreateMargins();
  // The values start at their defaults without the page's bounds: the
  // preview finishes its page size after this.
  for (auto& M : FMargins) M->FValue = M->GetDefaultValue();
}

TdxPreviewPageMargins::~TdxPreviewPageMargins() = default;

void TdxPreviewPageMargins::Published(TPublished<TdxPreviewPageMargins>& P) {
  using T = TdxPreviewPageMargins;
  P.Property("Bottom", &T::Bottom, &T::SetBottom);
  P.Property("Footer", &T::Footer, &T::SetFooter);
  P.Property("Header", &T::Header, &T::SetHeader);
  P.Property("Left", &T::Left, &T::SetLeft);
  P.Property("Right", &T::Right, &T::SetRight);
  P.Property("Top", &T::Top, &T::SetTop);
}

// The order fixes each margin's index, and Assign pairs margins of two collections by index, so a
// reordering must apply to every collection.
void TdxPreviewPageMargins::CreateMargins() {
  AddMargin<TdxPreviewPageMarginLeft>();
  AddMargin<TdxPreviewPageMarginTop>();
  AddMargin<TdxPreviewPageMarginRight>();
  AddMargin<TdxPreviewPageMarginBottom>();
  AddMargin<TdxPreviewPageMarginHeader>();
  AddMargin<TdxPreviewPageMarginFooter>();
}

// Matches the exact class, so a descendant of AClass is not found and the result is null.
TdxPreviewPageMargin* TdxPreviewPageMargins::MarginByClass(TClass AClass) const {
  for (const auto& M : FMargins)
    if (M->ClassType() == AClass) return M.get();
  return nullptr;
}

void TdxPreviewPageMargins::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TdxPreviewPageMargins*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  BeginUpdate();
  try {
    for (Integer I = 0; I < Count() && I < S->Count(); ++I) Items(I)->Assign(S->Items(I));
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// Each margin opens its own nested batch, and the outer one keeps the count above zero, so a
// single repaint follows at the end.
void TdxPreviewPageMargins::RestoreDefaults() {
  BeginUpdate();
  try {
    // Through each margin's setters, so bounds, events and repaints follow.
    for (auto& M : FMargins) M->RestoreDefaults();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// A surplus call is ignored rather than driving the count negative. Closing the outermost batch
// repaints the whole preview, because which margins changed is not recorded.
void TdxPreviewPageMargins::EndUpdate() {
  if (FUpdateCount == 0) return;
  if (--FUpdateCount == 0) Update(nullptr);
}

void TdxPreviewPageMargins::Update(TdxPreviewPageMargin* AMargin) {
  if (FUpdateCount > 0 || !FPreview || FPreview->IsUpdateLocked() || !FPreview->HandleAllocated()) return;
  if (AMargin)
    AMargin->Invalidate();
  else
    FPreview->Invalidate();
}
