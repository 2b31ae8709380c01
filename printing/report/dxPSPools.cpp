/*
 * Keeps a report's brushes, fonts and background bitmaps in pools, so that equal ones share an
 * entry. Each pool owns its items in a vector, searches it from the front and hands out positions;
 * new items go to the end. Fonts and bitmaps are also stored as tagged lists, where ReadData must
 * take the values in the order WriteData put them.
 */
#include "printing/report/dxPSPools.h"

#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/DrawingTools.h"
#include "platform/rtl/MulDiv.h"
#include "printing/core/dxPSUtl.h"
#include "printing/report/dxPSDataRW.h"

namespace {
// The value of a brush not made yet.
HBRUSH const NoBrush = reinterpret_cast<HBRUSH>(std::intptr_t(5));

// These five properties alone decide; fonts that differ in anything else share one pool entry.
bool SameFont(TFont* A, TFont* B) {
  return A->GetColor() == B->GetColor() && A->GetName() == B->GetName() && A->GetPitch() == B->GetPitch() &&
         A->GetStyle() == B->GetStyle() && A->GetSize() == B->GetSize();
}
}  // namespace

// --- brushes ---

TdxPSBrushPoolItem::TdxPSBrushPoolItem(TColor AColor) : FColor(ColorToRGB(AColor)), FBrush(NoBrush) {}

TdxPSBrushPoolItem::~TdxPSBrushPoolItem() {
  // The placeholder is not a GDI handle and must not reach DeleteObject.
  if (FBrush != NoBrush) DeleteObject(FBrush);
}

HBRUSH TdxPSBrushPoolItem::GetBrush() {
  // Made on first use and then kept.
  if (FBrush == NoBrush) FBrush = CreateSolidBrush(FColor);
  return FBrush;
}

Integer TdxPSReportBrushPool::IndexOf(TColor AColor) const {
  // Both sides are resolved to RGB, so a system colour finds the entry of the plain colour it
  // currently stands for.
  const COLORREF C = ColorToRGB(AColor);
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i]->GetColor() == C) return Integer(i);
  return -1;
}

// Does not look for an equal entry; GetBrush searches first.
Integer TdxPSReportBrushPool::Add(TColor AColor) {
  FItems.push_back(std::make_unique<TdxPSBrushPoolItem>(AColor));
  return Integer(FItems.size()) - 1;
}

HBRUSH TdxPSReportBrushPool::GetBrush(TColor AColor) {
  Integer I = IndexOf(AColor);
  if (I < 0) I = Add(AColor);
  return FItems[std::size_t(I)]->GetBrush();
}

// --- fonts ---

TdxPSFontPoolItem::TdxPSFontPoolItem(TFont* AFont) : FFont(std::make_unique<TFont>()), FOriginalSize(AFont->GetSize()) {
  // The pool keeps its own copy, so later changes to the caller's font do not reach it.
  FFont->Assign(AFont);
}

TdxPSFontPoolItem::~TdxPSFontPoolItem() = default;

Integer TdxPSReportFontPool::IndexOf(TFont* AFont) const {
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (SameFont(FItems[i]->GetFont(), AFont)) return Integer(i);
  return -1;
}

Integer TdxPSReportFontPool::Add(TFont* AFont) {
  const Integer I = IndexOf(AFont);
  if (I >= 0) return I;
  FItems.push_back(std::make_unique<TdxPSFontPoolItem>(AFont));
  return Integer(FItems.size()) - 1;
}

// Starts from the original size each time, so repeated calls do not accumulate: 10 points at 600
// units per inch give -83. The negative height means character height without internal leading.
void TdxPSReportFontPool::Scale(Integer AUnitsPerInch) {
  if (!Locked) return;
  for (auto& Item : FItems) Item->GetFont()->SetHeight(-MulDiv(Item->GetOriginalSize(), AUnitsPerInch, 72));
}

void TdxPSReportFontPool::ReadData(TdxPSDataReader* AReader) {
  // The old fonts go before anything is read, so a read error leaves just the records read so far.
  Clear();
  TFont Scratch;
  AReader->ReadListBegin();
  while (!AReader->EndOfList()) {
    AReader->ReadFont(&Scratch);
    // The integer after the font record has the last word on the size.
    Scratch.SetSize(AReader->ReadInteger());
    Add(&Scratch);
  }
  AReader->ReadListEnd();
}

void TdxPSReportFontPool::WriteData(TdxPSDataWriter* AWriter) {
  AWriter->WriteListBegin();
  for (auto& Item : FItems) {
    // The record carries the unscaled size: a scaled font's height is the
    // renderer's, not the report's.
    TFont F;
    // Works on a copy, so the pooled font keeps its scaled height.
    F.Assign(Item->GetFont());
    F.SetSize(Item->GetOriginalSize());
    AWriter->WriteFont(&F);
    AWriter->WriteInteger(Item->GetOriginalSize());
  }
  AWriter->WriteListEnd();
}

// --- background bitmaps ---

TdxPSBackgroundBitmapPool::~TdxPSBackgroundBitmapPool() = default;

Integer TdxPSBackgroundBitmapPool::IndexOf(TBitmap* ABitmap) const {
  for (std::size_t i = 0; i < FItems.size(); ++i)
    if (FItems[i].get() == ABitmap || AreBitmapsEqual(FItems[i].get(), ABitmap)) return Integer(i);
  return -1;
}

// Takes ownership in every case: an equal bitmap already pooled means ABitmap is deleted, so
// callers must go on with the returned index.
Integer TdxPSBackgroundBitmapPool::Add(TBitmap* ABitmap) {
  std::unique_ptr<TBitmap> Owned(ABitmap);
  const Integer I = IndexOf(ABitmap);
  if (I >= 0) {
    // The pool already owns this very object; deleting it here would leave a dangling entry.
    if (FItems[std::size_t(I)].get() == ABitmap) Owned.release();
    return I;
  }
  FItems.push_back(std::move(Owned));
  return Integer(FItems.size()) - 1;
}

// Leaves ABitmap with the caller, unlike Add.
Integer TdxPSBackgroundBitmapPool::AddCopy(TBitmap* ABitmap) {
  const Integer I = IndexOf(ABitmap);
  if (I >= 0) return I;
  auto Copy = std::make_unique<TBitmap>();
  Copy->Assign(ABitmap);
  FItems.push_back(std::move(Copy));
  return Integer(FItems.size()) - 1;
}

TBitmap* TdxPSBackgroundBitmapPool::Items(Integer Index) const {
  // An index of -1 from a failed IndexOf thus yields null.
  if (Index < 0 || Index >= Count()) return nullptr;
  return FItems[std::size_t(Index)].get();
}

void TdxPSBackgroundBitmapPool::Clear() { FItems.clear(); }

// Appends to what the pool holds, without clearing it first as the font pool does.
void TdxPSBackgroundBitmapPool::ReadData(TdxPSDataReader* AReader) {
  AReader->ReadListBegin();
  while (!AReader->EndOfList()) {
    auto B = std::make_unique<TBitmap>();
    AReader->ReadImage(B.get());  // a failure frees the bitmap and passes on
    Add(B.release());
  }
  AReader->ReadListEnd();
}

void TdxPSBackgroundBitmapPool::WriteData(TdxPSDataWriter* AWriter) {
  // No count is written; the reader stops at the end tag.
  AWriter->WriteListBegin();
  for (auto& B : FItems) AWriter->WriteImage(B.get());
  AWriter->WriteListEnd();
}
