/*
 * Builds, copies, stores, measures and draws a tree of report items. An item files itself with its
 * parent cell through SetParent, and the cell deletes its children. Each stored item is preceded
 * by its class name, which a registry of makers turns back into an object, so classes must be
 * registered before reading or cloning. Bounds are relative to the parent cell; drawing walks down
 * the tree, moves the DC's window origin to each cell and restores clip regions on the way back.
 * Renderer, fonts, bitmaps and look-and-feels are reached through the container at the top.
 */
#include "printing/report/dxPSReportCells.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <utility>
#include <vector>

#include "platform/gdi/DcApi.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/GdiGuards.h"
#include "platform/gdi/ImageList.h"
#include "platform/gdi/Regions.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/MulDiv.h"
#include "printing/core/dxPSUtl.h"
#include "printing/links/dxPSCore.h"
#include "printing/report/dxPSBorders.h"
#include "printing/report/dxPSDataRW.h"
#include "printing/report/dxPSFillPatterns.h"
#include "printing/report/dxPSPools.h"
#include "printing/report/dxPSRenderer.h"
#include "printing/report/dxPSReportLookAndFeels.h"

namespace {
// Sought from the end: a cell's children are freed from the last
// (ClearCells), and a report of a million rows is to be freed in linear time.
template <class T>
void Detach(std::vector<T*>& List, TdxReportItem* AItem) {
  const auto It = std::find(List.rbegin(), List.rend(), AItem);
  if (It == List.rend()) return;
  // A reverse iterator's base lies one element past the one it refers to, so stepping on once
  // before taking the base gives the found element itself. For the last of three items, It.base()
  // is end() and the stepped one is end() - 1.
  List.erase(std::next(It).base());
  // A cell keeps no list while it has no children of that kind.
  if (List.empty()) List.shrink_to_fit();
}

// Built on the first call, so a registration that runs during static initialisation of another
// source file still finds the map constructed.
std::map<TClass, TdxReportItemMaker>& Makers() {
  static std::map<TClass, TdxReportItemMaker> M;
  return M;
}

// The clip region of a DC, put back when the scope ends (also on errors).
class TClipSaver {
public:
  explicit TClipSaver(HDC DC) : FDC(DC), FRgn(CreateRectRgn(0, 0, 0, 0)) {
    // GetClipRgn copies into an existing region, hence the empty one made first. It returns 1 only
    // when the DC has a clip region; with none, the destructor has to remove clipping rather than
    // select an empty region, which would hide everything.
    FHad = GetClipRgn(DC, FRgn) == 1;
  }
  ~TClipSaver() {
    // SelectClipRgn takes a copy of the region, so ours can be deleted right after. Clip regions
    // are in device units, so moving the window origin between saving and restoring does not shift
    // them.
    SelectClipRgn(FDC, FHad ? FRgn : nullptr);
    DeleteObject(FRgn);
  }
  TClipSaver(const TClipSaver&) = delete;
  TClipSaver& operator=(const TClipSaver&) = delete;

private:
  HDC FDC;
  HRGN FRgn;
  bool FHad = false;
};

// Right and bottom edges are exclusive: 0 to 10 and 10 to 20 do not meet. A rectangle of zero
// width strictly inside the other does count as meeting it.
bool Meets(const TRect& A, const TRect& B) {
  return A.Left < B.Right && B.Left < A.Right && A.Top < B.Bottom && B.Top < A.Bottom;
}

TRect Offset(TRect R, Integer DX, Integer DY) {
  R.Left += DX;
  R.Right += DX;
  R.Top += DY;
  R.Bottom += DY;
  return R;
}

// Bounds R, in coordinates whose origin lies at X, Y in the report, within
// dxMaxReportCoordinate of both origins.
bool BoundsFitAt(const TRect& R, Int64 X, Int64 Y) {
  const auto Inside = [](Int64 V) { return V >= -dxMaxReportCoordinate && V <= dxMaxReportCoordinate; };
  // Each edge is tested alone and again with its origin added, because a small offset in a far
  // parent can leave the range as well as a large offset in a near one. The sum is 64-bit, so it
  // cannot wrap before the test.
  for (const auto& [Edge, Origin] : {std::pair<Integer, Int64>{R.Left, X}, {R.Right, X}, {R.Top, Y}, {R.Bottom, Y}})
    if (!Inside(Edge) || !Inside(Origin + Edge)) return false;
  return true;
}

// A stored cell and every stored item in it; X, Y: its parent's origin in
// the report.
bool StoredTreeFits(TdxReportCell* ACell, Int64 X, Int64 Y) {
  if (!BoundsFitAt(ACell->BoundsRect, X, Y)) return false;
  // From here X and Y are this cell's own origin in the report, which is what the bounds of its
  // children are relative to.
  X += ACell->BoundsRect.Left;
  Y += ACell->BoundsRect.Top;
  for (Integer I = 0; I < ACell->DataItemCount(); ++I) {
    auto* V = dynamic_cast<TdxReportVisualItem*>(ACell->DataItems(I));
    // Items that are not stored are passed over since WriteItemList leaves them out; items that
    // are not visual have no bounds to test.
    if (V && V->IsStored() && !BoundsFitAt(V->BoundsRect, X, Y)) return false;
  }
  for (Integer I = 0; I < ACell->CellCount(); ++I) {
    TdxReportCell* C = ACell->Cells(I);
    if (C->IsStored() && !StoredTreeFits(C, X, Y)) return false;
  }
  return true;
}

// Used while reading, when the ancestors' bounds are already known: a cell reads its own bounds
// before its lists, so the sum up the tree is complete.
void CheckStoredBounds(const TRect& R, const TdxReportCell* AParent) {
  if (!dxReportItemBoundsFit(R, AParent)) throw EReadError("Report item bounds are out of range");
}

// MulDiv, held to the int range where MulDiv gives -1 for a result beyond
// it: an item converted beyond the report's range then lies there, instead
// of folding back onto the origin.
Integer ScaleCoordinate(Integer V, Integer ANumerator, Integer ADenominator) {
  const Integer R = MulDiv(V, ANumerator, ADenominator);
  // -1 may be a genuine result as well as the overflow mark, so it is worked out again in 64 bits:
  // 2,000,000,000 times 4 over 1 is 8,000,000,000 and gives INT32_MAX, while -1 times 1 over 1
  // stays -1. A zero denominator leaves here, before the division.
  if (R != -1 || ADenominator == 0) return R;
  const Int64 Exact = Int64(V) * ANumerator / ADenominator;
  return Exact > INT32_MAX ? INT32_MAX : Exact < INT32_MIN ? INT32_MIN : R;
}

// Nesting of the cell lists being read: a stream cannot recurse without
// bound.
thread_local Integer ReadDepth = 0;
struct TDepthGuard {
  TDepthGuard() {
    // A constructor that throws gets no destructor call, so the count is taken back by hand before
    // the throw; otherwise every later read on this thread would start one level too deep.
    if (++ReadDepth > dxMaxReportNesting) {
      --ReadDepth;
      throw EReadError("Report cells are nested too deeply");
    }
  }
  ~TDepthGuard() { --ReadDepth; }
  TDepthGuard(const TDepthGuard&) = delete;
  TDepthGuard& operator=(const TDepthGuard&) = delete;
};

// A data item's class name that the stream's end cuts short is shown as
// far as it goes, so the user sees which item the report broke in; the
// read error then passes on. A name of which not a byte was there shows
// nothing (the caller's own report of the failure follows). The writer
// stores every name shorter than 256 in a one-byte-length string, so more
// than 255 bytes is never part of a real name.
AnsiString ReadDataItemClassName(TdxPSDataReader* AReader) {
  AnsiString Partial;
  try {
    return AReader->ReadString(Partial, 255);
  } catch (...) {
    if (!Partial.empty()) MessageError(Partial);
    throw;
  }
}

// The next report item class of a list; an unregistered name stops the
// read (its data would be taken for the next item's).
TClass ReadItemClass(TdxPSDataReader* AReader, bool ACells) {
  const AnsiString Name = ACells ? AReader->ReadString() : ReadDataItemClassName(AReader);
  TClass C = GetClass(Name);
  // Both tests are needed: a class may be known by name without being a report item. Without a
  // maker dxCreateReportItem would return null, and ReadItemList uses its result unchecked.
  if (!C || !Makers().count(C)) throw EReadError("Unknown report item class \"" + Name + "\"");
  return C;
}
}  // namespace

// Registering a class again replaces its maker. The name is entered in the class registry only if
// nothing holds it yet.
void dxRegisterReportItemClass(TClass AClass, TdxReportItemMaker AMaker) {
  Makers()[AClass] = AMaker;
  if (!GetClass(AClass->ClassName())) RegisterClass(AClass);
}

void dxUnregisterReportItemClass(TClass AClass) {
  Makers().erase(AClass);
  // The name is released only when it still stands for this very class, so another class
  // registered under the same name is left in place.
  if (GetClass(AClass->ClassName()) == AClass) UnRegisterClass(AClass);
}

// Returns null for a class without a maker. With a parent, the new item is filed there by its
// constructor and the parent owns it; with a null parent it belongs to the caller.
TdxReportItem* dxCreateReportItem(TClass AClass, TdxReportCell* AParent) {
  auto It = Makers().find(AClass);
  return It == Makers().end() ? nullptr : It->second(AParent);
}

void dxRegisterReportItemClasses() {
  dxRegisterReportItem<TdxReportCell>();
  dxRegisterReportItem<TdxReportGroup>();
}

void dxUnregisterReportItemClasses() {
  dxUnregisterReportItemClass(TdxReportCell::StaticClass());
  dxUnregisterReportItemClass(TdxReportGroup::StaticClass());
}

// --- TdxReportItem ---

TdxReportItem::TdxReportItem(TdxReportCell* AParent) { SetParent(AParent); }

// Takes a data item out of its parent's list. For a cell this does nothing, because ~TdxReportCell
// has already detached it while it could still be recognised as a cell.
TdxReportItem::~TdxReportItem() { SetParent(nullptr); }

// The parent link is not copied: assigning contents leaves the item where it is in the tree.
void TdxReportItem::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TdxReportItem*>(Source)) Data = S->Data;
  else TPersistent::Assign(Source);
}

TdxReportCells* TdxReportItem::GetReportCells() { return FParent ? FParent->GetReportCells() : nullptr; }

void TdxReportItem::ReadData(TdxPSDataReader* AReader) { Data = AReader->ReadInteger(); }

void TdxReportItem::WriteData(TdxPSDataWriter* AWriter) { AWriter->WriteInteger(Data); }

void TdxReportItem::SetParent(TdxReportCell* Value) {
  if (FParent == Value) return;
  // The object may be a cell still under construction; its kind is known
  // from the dynamic type only once the constructor ran, so the cell
  // constructor files itself (see TdxReportCell).
  if (FParent) {
    // A cell leaves its parent in its own destructor, still a cell.
    if (dynamic_cast<TdxReportCell*>(this)) Detach(FParent->FCells, this);
    else Detach(FParent->FDataItems, this);
  }
  FParent = Value;
  if (FParent) {
    if (auto* C = dynamic_cast<TdxReportCell*>(this)) {
      FParent->FCells.push_back(C);
      // The container is handed down at filing time, from parent to child. A cell should therefore
      // hang in its container before children are added to it, as happens when a list is read or
      // cloned.
      C->FReportCells = FParent->GetReportCells();
    } else {
      FParent->FDataItems.push_back(this);
    }
  }
}

// The index counts within the item's own list, cells or data items, so a cell and a data item of
// one parent can both have index 0. Without a parent it is -1.
Integer TdxReportItem::GetIndex() const {
  if (!FParent) return -1;
  auto& Cells = FParent->FCells;
  auto It = std::find(Cells.begin(), Cells.end(), this);
  if (It != Cells.end()) return Integer(It - Cells.begin());
  auto& Items = FParent->FDataItems;
  auto Jt = std::find(Items.begin(), Items.end(), this);
  return Jt == Items.end() ? -1 : Integer(Jt - Items.begin());
}

void TdxReportItem::SetIndex(Integer Value) {
  const Integer Cur = GetIndex();
  if (Cur < 0) return;
  // Generic because the two lists hold different pointer types. The target is held to the list,
  // and since the item is taken out first it ends up exactly there: moving A to 2 in A, B, C
  // leaves B, C and then gives B, C, A. Asking for 10 does the same.
  auto Move = [&](auto& List) {
    const Integer N = Integer(List.size());
    const Integer To = std::clamp(Value, 0, N - 1);
    if (To == Cur) return;
    auto* Item = List[size_t(Cur)];
    List.erase(List.begin() + Cur);
    List.insert(List.begin() + To, Item);
  };
  if (dynamic_cast<TdxReportCell*>(this)) {
    Move(FParent->FCells);
  } else {
    Move(FParent->FDataItems);
  }
}

TdxReportCell* TdxReportItem::AsCell() { return IsCell() ? static_cast<TdxReportCell*>(this) : nullptr; }

// Makes the copy from the dynamic class, so a group is cloned as a group. The copy is filed under
// AParent before Assign runs, which lets Assign reach the new container. With a null AParent the
// caller owns the result.
TdxReportItem* TdxReportItem::Clone(TdxReportCell* AParent) {
  TdxReportItem* Item = dxCreateReportItem(ClassType(), AParent);
  if (!Item) throw EInvalidOperation("Cannot clone a report item of class " + ClassType()->ClassName());
  Item->Assign(this);
  return Item;
}

// --- TdxReportVisualItem ---

TdxReportVisualItem::TdxReportVisualItem(TdxReportCell* AParent) : TdxReportItem(AParent) {
  if (HasBorderColoration()) BorderClass = TdxPSColorBorder::StaticClass();
}

void TdxReportVisualItem::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TdxReportVisualItem*>(Source);
  if (!S) {
    TdxReportItem::Assign(Source);
    return;
  }
  TdxReportItem::Assign(Source);
  BackgroundBitmapIndex = S->BackgroundBitmapIndex;
  BorderClass = S->BorderClass;
  BoundsRect = S->BoundsRect;
  Color = S->Color;
  SetContentBkColor(S->GetContentBkColor());
  SetContentPattern(S->GetContentPattern());
  FontIndex = S->FontIndex;
  SetShadowColor(S->GetShadowColor());
  SetShadowDepth(S->GetShadowDepth());
  // The getters above answer with the container's shadow when there is one; these lines copy the
  // item's own stored values, which come into use when it has no container.
  ShadowColor = S->ShadowColor;
  ShadowDepth = S->ShadowDepth;
  BorderColor = S->BorderColor;
  std::copy(std::begin(S->BorderSideColors), std::end(S->BorderSideColors), BorderSideColors);
  // Goes through GetFormat and SetFormat because the sides, transparency and shadow flag live in
  // fields of their own; copying Format alone would lose them.
  SetFormat(S->GetFormat());
}

// Reads the fields in exactly the order WriteData writes them. The stream carries no field names,
// so a change in one method has to be made in the other.
void TdxReportVisualItem::ReadData(TdxPSDataReader* AReader) {
  TdxReportItem::ReadData(AReader);
  SetBackgroundBitmapIndex(AReader->ReadInteger());
  BoundsRect = AReader->ReadRect();
  // Checked before the remaining fields and before any children are read, so later sums up the
  // tree work with bounds known to be in range.
  CheckStoredBounds(BoundsRect, GetParent());
  BorderClass = AReader->ReadCellBorderClass();
  // The side colours are in the stream only for classes with border coloration. A class that
  // changes its answer here can no longer read its older data.
  if (HasBorderColoration())
    for (auto& C : BorderSideColors) C = TColor(AReader->ReadInteger());
  BorderColor = TColor(AReader->ReadInteger());
  SetColor(TColor(AReader->ReadInteger()));
  SetContentBkColor(TColor(AReader->ReadInteger()));
  SetContentPattern(AReader->ReadFillPatternClass());
  SetFontIndex(AReader->ReadInteger());
  Cardinal F = 0;
  AReader->Read(&F, 4);
  SetFormat(F);
}

// Stores resolved values, not raw fields, for the border: a null border class goes out as the
// ultra-flat one, and a clDefault border colour as the container's colour, or black without a
// container. A read-back item therefore has both set explicitly.
void TdxReportVisualItem::WriteData(TdxPSDataWriter* AWriter) {
  TdxReportItem::WriteData(AWriter);
  AWriter->WriteInteger(BackgroundBitmapIndex);
  AWriter->WriteRect(BoundsRect);
  AWriter->WriteClassName(GetBorderClass());
  if (HasBorderColoration())
    for (TColor C : BorderSideColors) AWriter->WriteInteger(C);
  AWriter->WriteInteger(GetBorderColor());
  AWriter->WriteInteger(Color);
  AWriter->WriteInteger(GetContentBkColor());
  AWriter->WriteClassName(GetContentPattern());
  AWriter->WriteInteger(FontIndex);
  const Cardinal F = GetFormat();
  AWriter->Write(&F, 4);
}

// Puts the three properties kept in separate fields back into the format word. Their bits are
// masked out of Format first, so a stale bit there cannot override the field.
Cardinal TdxReportVisualItem::GetFormat() const {
  Cardinal F = Format & ~(dxFormatCellSides | dxFormatTransparent | dxFormatShowShadow);
  F |= Cardinal(CellSides) & dxFormatCellSides;
  if (Transparent) F |= dxFormatTransparent;
  if (ShowShadow) F |= dxFormatShowShadow;
  return F;
}

// The reverse of GetFormat: the sides, transparency and shadow flag move to their fields and their
// bits in Format are cleared, which leaves one place to look for each.
void TdxReportVisualItem::SetFormat(Cardinal Value) {
  CellSides = Integer(Value & dxFormatCellSides);
  Transparent = (Value & dxFormatTransparent) != 0;
  ShowShadow = (Value & dxFormatShowShadow) != 0;
  Format = Value & ~(dxFormatCellSides | dxFormatTransparent | dxFormatShowShadow);
}

// ColorToRGB turns a system colour into a fixed one here, so a stored report does not change with
// the colour scheme of the machine that opens it.
void TdxReportVisualItem::SetColor(TColor AColor) { Color = TColor(ColorToRGB(AColor)); }

// Scales edges, not widths, so neighbours that shared an edge still share it after rounding: at
// one half, 0 to 5 and 5 to 10 become 0 to 3 and 3 to 5. Scaling the widths would give 3 and 3 and
// let them drift apart.
void TdxReportVisualItem::ConvertCoords(Integer ANumerator, Integer ADenominator) {
  for (Integer* V : {&BoundsRect.Left, &BoundsRect.Right, &BoundsRect.Top, &BoundsRect.Bottom})
    *V = ScaleCoordinate(*V, ANumerator, ADenominator);
}

void TdxReportVisualItem::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  const TRect R{ALeft, ATop, ALeft + AWidth, ATop + AHeight};
  // Unchanged bounds return early, so BoundsChanged runs only for a real change.
  if (R == BoundsRect) return;
  BoundsRect = R;
  BoundsChanged();
}

TClass TdxReportVisualItem::GetBorderClass() {
  return BorderClass ? BorderClass : TdxPSCellUltraFlatBorder::StaticClass();
}

TClass TdxReportVisualItem::GetBorderClassForSide(Integer) { return GetBorderClass(); }

// A number of lines, not a length: callers multiply it by GetLineThickness. A class that is no
// known border kind counts as 0 lines.
Integer TdxReportVisualItem::GetBorderThickness(Integer ASide) {
  const auto* K = dxBorderKind(GetBorderClassForSide(ASide));
  return K ? K->GetLineCount() : 0;
}

Integer TdxReportVisualItem::GetBorderOuterThickness(Integer ASide, bool AInner) {
  const auto* K = dxBorderKind(GetBorderClassForSide(ASide));
  return K ? K->GetSideOffset(ASide, AInner) : 0;
}

// Cuts ARect down to the strip along one side: 0 left, 1 top, 2 right, 3 bottom. With one line of
// 2 units, side 2 of a rectangle from 0 to 100 becomes 98 to 100.
TRect TdxReportVisualItem::AdjustBorderRect(Integer ASide, const TRect& ARect) {
  TRect R = ARect;
  const Integer T = GetBorderThickness(ASide) * GetLineThickness();
  switch (ASide & 3) {
    case 0: R.Right = R.Left + T; break;
    case 1: R.Bottom = R.Top + T; break;
    case 2: R.Left = R.Right - T; break;
    default: R.Top = R.Bottom - T; break;
  }
  return R;
}

TRect TdxReportVisualItem::GetBoundsRect(HDC) { return BoundsRect; }

TClass TdxReportVisualItem::GetContentPattern() { return TdxPSSolidFillPattern::StaticClass(); }

// The container's shadow applies to all its items; the item's own colour matters only outside a
// container. GetShadowDepth follows the same rule.
TColor TdxReportVisualItem::GetShadowColor() {
  TdxReportCells* C = GetReportCells();
  return C ? C->GetShadowColor() : ShadowColor;
}

Integer TdxReportVisualItem::GetShadowDepth() {
  TdxReportCells* C = GetReportCells();
  return C ? C->GetShadowDepth() : ShadowDepth;
}

// clDefault means the colour is left to the container, or black without one; any other value is
// the item's own.
TColor TdxReportVisualItem::GetBorderColor() {
  if (BorderColor != clDefault) return BorderColor;
  TdxReportCells* C = GetReportCells();
  return C ? C->GetBorderColor() : clBlack;
}

// Finds the colour showing through behind this item: that of the nearest ancestor that is not
// transparent. The final value is returned when there is no such ancestor.
TColor TdxReportVisualItem::GetParentColor() {
  for (TdxReportCell* P = FParent; P; P = P->GetParent())
    if (!P->Transparent) return P->Color;
  return TColor(0x1FFFFFFF);
}

TdxPSReportRenderer* TdxReportVisualItem::GetRenderer() {
  TdxReportCells* Cells = GetReportCells();
  return Cells ? Cells->GetRenderer() : nullptr;
}

Integer TdxReportVisualItem::GetLineThickness() {
  TdxPSReportRenderer* R = GetRenderer();
  return R ? R->GetLineThickness() : 1;
}

TPoint TdxReportVisualItem::GetAbsoluteOrigin() {
  // Summed wide: only the whole sum is known to fit (a read checks it).
  Int64 X = BoundsRect.Left, Y = BoundsRect.Top;
  for (TdxReportCell* C = FParent; C; C = C->GetParent()) {
    X += C->BoundsRect.Left;
    Y += C->BoundsRect.Top;
  }
  return {Integer(X), Integer(Y)};
}

// Only the position is summed up the tree; width and height come from the item's own bounds.
TRect TdxReportVisualItem::GetAbsoluteBounds() {
  const TPoint O = GetAbsoluteOrigin();
  return TRect{O.X, O.Y, O.X + BoundsRect.Right - BoundsRect.Left, O.Y + BoundsRect.Bottom - BoundsRect.Top};
}

TFont* TdxReportVisualItem::GetFont() {
  TdxReportCells* C = GetReportCells();
  return C ? C->GetFontByIndex(FontIndex) : nullptr;
}

TBitmap* TdxReportVisualItem::GetBackgroundBitmap() {
  TdxReportCells* C = GetReportCells();
  return C ? C->GetBackgroundBitmapByIndex(BackgroundBitmapIndex) : nullptr;
}

// An index of -1 spares the pool lookup. A bitmap that exists but is empty counts as none, so the
// caller falls back to a plain fill.
bool TdxReportVisualItem::HasBackgroundBitmap() {
  if (BackgroundBitmapIndex == -1) return false;
  TBitmap* B = GetBackgroundBitmap();
  return B && !B->Empty();
}

// The trip to device units and back rounds each edge to a whole pixel, so rectangles computed
// separately meet without gaps or overlaps. Without a DC the rectangle is returned as it is.
TRect TdxReportVisualItem::AlignToPixels(HDC DC, const TRect& R) {
  if (!DC) return R;
  TPoint P[2] = {{R.Left, R.Top}, {R.Right, R.Bottom}};
  LPtoDP(DC, P, 2);
  DPtoLP(DC, P, 2);
  return TRect{P[0].X, P[0].Y, P[1].X, P[1].Y};
}

TRect TdxReportVisualItem::GetOuterBounds(HDC DC) {
  // The lines of a border that lie outside the item (the left and top ones
  // of a flat border) fall on the neighbour's last line, so neighbouring
  // cells share one grid line instead of drawing two.
  TRect R = GetBoundsRect(DC);
  const Integer T = GetLineThickness();
  if (CellSides & csLeft) R.Left -= GetBorderOuterThickness(0, false) * T;
  if (CellSides & csTop) R.Top -= GetBorderOuterThickness(1, false) * T;
  if (CellSides & csRight) R.Right += GetBorderOuterThickness(2, false) * T;
  if (CellSides & csBottom) R.Bottom += GetBorderOuterThickness(3, false) * T;
  return AlignToPixels(DC, R);
}

// Works inwards from the outer bounds, so lines lying outside the item take nothing from its
// inside: with a left edge at 10 and a single line of 1 outside, the outer edge is 9 and the inner
// one 10 again. The shadow takes space only at the right and bottom.
TRect TdxReportVisualItem::GetInnerBounds(HDC DC) {
  TRect R = GetOuterBounds(DC);
  const Integer T = GetLineThickness();
  if (CellSides & csLeft) R.Left += GetBorderThickness(0) * T;
  if (CellSides & csTop) R.Top += GetBorderThickness(1) * T;
  if (CellSides & csRight) R.Right -= GetBorderThickness(2) * T;
  if (CellSides & csBottom) R.Bottom -= GetBorderThickness(3) * T;
  if (ShowShadow) {
    R.Right -= GetShadowDepth();
    R.Bottom -= GetShadowDepth();
  }
  return AlignToPixels(DC, R);
}

// The frame's rectangle: the shadow strip at the right and bottom is left out, so the border is
// drawn around the body and not around its shadow.
TRect TdxReportVisualItem::GetBorderOuterBounds(HDC DC) {
  TRect R = GetOuterBounds(DC);
  if (ShowShadow) {
    R.Right -= GetShadowDepth();
    R.Bottom -= GetShadowDepth();
  }
  return R;
}

TRect TdxReportVisualItem::GetBackgroundBounds(HDC DC) { return GetInnerBounds(DC); }

// Subtracting the absolute origin cancels the item's own position, so the tile grid starts at the
// report's origin and the pattern runs on across neighbouring items. An item at 30 in a parent at
// 100 gets column 0 at 30 - 130 = -100, which is report position 0 in the parent's coordinates.
TRect TdxReportVisualItem::GetBackgroundBitmapTileBounds(Integer ACol, Integer ARow) {
  TBitmap* B = GetBackgroundBitmap();
  TdxPSReportRenderer* Rn = GetRenderer();
  const Integer U = Rn ? Rn->GetPixelSize() : 1;
  const Integer W = B ? B->GetWidth() * U : 0, H = B ? B->GetHeight() * U : 0;
  TRect R{BoundsRect.Left + ACol * W, BoundsRect.Top + ARow * H, 0, 0};
  R.Right = R.Left + W;
  R.Bottom = R.Top + H;
  const TPoint O = GetAbsoluteOrigin();
  return Offset(R, -O.X, -O.Y);
}

void TdxReportVisualItem::DrawBackground(HDC DC) {
  TdxPSReportRenderer* R = GetRenderer();
  const TRect B = GetBackgroundBounds(DC);
  if (!R || B.Right <= B.Left || B.Bottom <= B.Top) return;
  R->FillRectEx(DC, B, GetContentPattern(), GetContentBkColor(), Color);
}

void TdxReportVisualItem::DrawBackgroundBitmapTiles(HDC DC) {
  TBitmap* B = GetBackgroundBitmap();
  if (!B || B->Empty()) return;
  const TRect Bg = GetBackgroundBounds(DC);
  // Tile 0, 0 gives both the tile size and the start of the grid. With the grid at -100, a tile
  // width of 50 and a background from 30 to 80, C0 is 130 / 50 = 2 and C1 is (180 + 49) / 50 = 4,
  // so columns 2 and 3 are drawn, from 0 to 100.
  const TRect T0 = GetBackgroundBitmapTileBounds(0, 0);
  const Integer W = T0.Right - T0.Left, H = T0.Bottom - T0.Top;
  if (W <= 0 || H <= 0 || Bg.Right <= Bg.Left || Bg.Bottom <= Bg.Top) return;
  TClipSaver Clip(DC);
  // Tiles at the edge stick out past the background; without this clip they would paint over the
  // border and the neighbours. TClipSaver undoes it on return.
  IntersectClipRect(DC, Bg.Left, Bg.Top, Bg.Right, Bg.Bottom);
  // Tiles run from the item's own corner; only those over the background.
  const Integer C0 = std::max(0, (Bg.Left - T0.Left) / W), C1 = (Bg.Right - T0.Left + W - 1) / W;
  const Integer R0 = std::max(0, (Bg.Top - T0.Top) / H), R1 = (Bg.Bottom - T0.Top + H - 1) / H;
  for (Integer Row = R0; Row < R1; ++Row)
    for (Integer Col = C0; Col < C1; ++Col) {
      const TRect T = GetBackgroundBitmapTileBounds(Col, Row);
      if (RectVisibleOnDC(DC, T)) DrawBackgroundBitmapTile(DC, T);
    }
}

void TdxReportVisualItem::DrawBackgroundBitmapTile(HDC DC, const TRect& ARect) {
  if (TdxPSReportRenderer* R = GetRenderer()) R->DrawGraphic(DC, ARect, ARect, GetBackgroundBitmap(), false);
}

TClass TdxReportVisualItem::GetBorderPainterClass() {
  const auto* Kind = dxBorderKind(GetBorderClass());
  return Kind ? Kind->GetPainterClass() : nullptr;
}

void TdxReportVisualItem::InitializeBorderPainter(TdxPSCellBorderPainter* APainter) { APainter->SetItem(this); }

// The painter is borrowed from the renderer and used for one item after another, so the item is
// set before each drawing. Without a renderer or a painter class nothing is drawn.
void TdxReportVisualItem::DrawBorders(HDC DC) {
  TdxPSReportRenderer* R = GetRenderer();
  TClass PainterClass = GetBorderPainterClass();
  if (!R || !PainterClass) return;
  if (TdxPSCellBorderPainter* P = R->GetBorderPainter(PainterClass)) {
    InitializeBorderPainter(P);
    P->DrawBorder(DC);
    // The pooled painter outlives the item.
    P->SetItem(nullptr);
  }
}

// One line of each side is left out of the count: a single-line border adds nothing, while
// two-line borders at top and bottom with a shadow of 3 add 1 + 1 + 3 = 5. GetBordersWidth works
// the same way for left and right.
Integer TdxReportVisualItem::GetBordersHeight() {
  Integer H = 0;
  if (CellSides & csTop) H += GetBorderThickness(1) - 1;
  if (CellSides & csBottom) H += GetBorderThickness(3) - 1;
  if (ShowShadow) H += GetShadowDepth();
  return H;
}

Integer TdxReportVisualItem::GetBordersWidth() {
  Integer W = 0;
  if (CellSides & csLeft) W += GetBorderThickness(0) - 1;
  if (CellSides & csRight) W += GetBorderThickness(2) - 1;
  if (ShowShadow) W += GetShadowDepth();
  return W;
}

Integer TdxReportVisualItem::MeasureHeight(HDC DC) { return GetBordersHeight() + GetContentHeight(DC); }
Integer TdxReportVisualItem::MeasureWidth(HDC DC) { return GetBordersWidth() + GetContentWidth(DC); }

// --- TdxReportCell ---

TdxReportCell::TdxReportCell(TdxReportCell* AParent) : TdxReportVisualItem(nullptr) {
  // Filed only now: in the base constructor this object was not yet a cell.
  SetParent(AParent);
}

// Leaves the parent before its children go, and while dynamic_cast still sees a cell: in the base
// destructor it would be sought among the parent's data items and stay in its list of cells as a
// dangling pointer.
TdxReportCell::~TdxReportCell() {
  SetParent(nullptr);
  ClearAll();
}

TdxReportCells* TdxReportCell::GetReportCells() { return FReportCells; }

Integer TdxReportCell::IndexOfItem(TdxReportItem* AItem) const {
  auto It = std::find(FCells.begin(), FCells.end(), AItem);
  if (It != FCells.end()) return Integer(It - FCells.begin());
  auto Jt = std::find(FDataItems.begin(), FDataItems.end(), AItem);
  return Jt == FDataItems.end() ? -1 : Integer(Jt - FDataItems.begin());
}

// The loop ends because each deleted item's destructor detaches it from this list; nothing is
// erased here. ClearCells relies on the same thing.
void TdxReportCell::ClearDataItems() {
  while (!FDataItems.empty()) delete FDataItems.back();
}

void TdxReportCell::ClearCells() {
  while (!FCells.empty()) delete FCells.back();
}

void TdxReportCell::ClearAll() {
  ClearDataItems();
  ClearCells();
}

void TdxReportCell::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TdxReportCell*>(Source);
  // A cell assigned to itself must not reach ClearAll, which would delete the very children about
  // to be copied. A source that is no cell leaves the children alone.
  if (!S || S == this) {
    TdxReportVisualItem::Assign(Source);
    return;
  }
  ClearAll();
  TdxReportVisualItem::Assign(Source);
  // Each child is made of its own class: a copied group keeps its caption
  // and look-and-feel (a plain cell in its place would lose them).
  for (Integer I = 0; I < S->CellCount(); ++I) S->Cells(I)->Clone(this);
  // Cloned in list order, since DrawNestedDataItems lets that order decide which item lies on top.
  for (Integer I = 0; I < S->DataItemCount(); ++I) S->DataItems(I)->Clone(this);
}

// The cell's own fields come first because the children's bounds are checked against its bounds.
// The order mirrors WriteData step for step.
void TdxReportCell::ReadData(TdxPSDataReader* AReader) {
  TdxReportVisualItem::ReadData(AReader);
  ReadProperties(AReader);
  ReadCells(AReader);
  ReadDataItems(AReader);
}

void TdxReportCell::WriteData(TdxPSDataWriter* AWriter) {
  TdxReportVisualItem::WriteData(AWriter);
  WriteProperties(AWriter);
  WriteCells(AWriter);
  WriteDataItems(AWriter);
}

namespace {
template <class L>
void WriteItemList(TdxPSDataWriter* AWriter, const L& AList) {
  AWriter->WriteListBegin();
  // Each entry is a class name followed by the item's data; items that are not stored leave no
  // trace, so indexes may differ after reading back.
  for (TdxReportItem* Item : AList)
    if (Item->IsStored()) {
      AWriter->WriteClassName(Item->ClassType());
      Item->WriteData(AWriter);
    }
  AWriter->WriteListEnd();
}

void ReadItemList(TdxPSDataReader* AReader, TdxReportCell* ACell, bool ACells) {
  // Counted once per list. A cell's list of cells is finished before its data items begin, so the
  // depth follows the nesting of cells, not the number of items.
  TDepthGuard Depth;
  AReader->ReadListBegin();
  while (!AReader->EndOfList()) {
    TClass C = ReadItemClass(AReader, ACells);
    // A cell class in the data-item list (or the reverse) would be filed
    // in the other list by its kind; the stream is wrong.
    if (C->InheritsFrom(TdxReportCell::StaticClass()) != ACells)
      throw EReadError("Report item class \"" + C->ClassName() + "\" is out of place");
    // The item belongs to ACell from its construction, so if ReadData throws, the half-read item
    // is deleted with the cell and needs no cleanup here.
    TdxReportItem* Item = dxCreateReportItem(C, ACell);
    Item->ReadData(AReader);
  }
  AReader->ReadListEnd();
}
}  // namespace

void TdxReportCell::WriteCells(TdxPSDataWriter* AWriter) { WriteItemList(AWriter, FCells); }
void TdxReportCell::WriteDataItems(TdxPSDataWriter* AWriter) { WriteItemList(AWriter, FDataItems); }

void TdxReportCell::ReadCells(TdxPSDataReader* AReader) {
  // A read replaces the present children instead of adding to them.
  ClearCells();
  ReadItemList(AReader, this, true);
}

void TdxReportCell::ReadDataItems(TdxPSDataReader* AReader) {
  ClearDataItems();
  ReadItemList(AReader, this, false);
}

// Since bounds are relative to the parent, every level is scaled by the same ratio on its own,
// with no correction for the parent's move.
void TdxReportCell::ConvertCoords(Integer ANumerator, Integer ADenominator) {
  TdxReportVisualItem::ConvertCoords(ANumerator, ADenominator);
  for (TdxReportCell* C : FCells) C->ConvertCoords(ANumerator, ADenominator);
  for (TdxReportItem* I : FDataItems)
    if (auto* V = dynamic_cast<TdxReportVisualItem*>(I)) V->ConvertCoords(ANumerator, ADenominator);
}

// In the cell's own coordinates, with the origin at its top left corner, because the DC's origin
// stands there while the cell draws. A data item's version stays in its parent's coordinates.
TRect TdxReportCell::GetBoundsRect(HDC) {
  return TRect{0, 0, BoundsRect.Right - BoundsRect.Left, BoundsRect.Bottom - BoundsRect.Top};
}
TRect TdxReportCell::GetOuterBounds(HDC DC) { return TdxReportVisualItem::GetOuterBounds(DC); }
TRect TdxReportCell::GetInnerBounds(HDC DC) { return TdxReportVisualItem::GetInnerBounds(DC); }
TRect TdxReportCell::GetBorderOuterBounds(HDC DC) { return TdxReportVisualItem::GetBorderOuterBounds(DC); }
TRect TdxReportCell::GetBackgroundBounds(HDC DC) { return GetInnerBounds(DC); }

// The base result is relative to the parent; taking off the cell's position brings it into the
// cell's own coordinates, so the grid still starts at the report's origin.
TRect TdxReportCell::GetBackgroundBitmapTileBounds(Integer ACol, Integer ARow) {
  return Offset(TdxReportVisualItem::GetBackgroundBitmapTileBounds(ACol, ARow), -BoundsRect.Left,
                -BoundsRect.Top);
}

// Takes the areas of opaque children out of the clip region, so the cell's background is not
// painted where a child will cover it. Returns the kind of region left; NULLREGION means the
// children cover all of it, and the search stops there.
Integer TdxReportCell::ExcludeNestedItems(HDC DC, const TRect& AClipRect) {
  Integer Kind = SIMPLEREGION;
  auto Cut = [&](TdxReportItem* I, bool ACell) {
    auto* V = static_cast<TdxReportVisualItem*>(I);
    // A transparent child has to stay in the region, as the background must show through it.
    if (!V->GetVisible() || V->Transparent || !V->GetExcludeFromClipRgn()) return true;
    // This test is in report coordinates like AClipRect, while the rectangle excluded below is in
    // the cell's coordinates, which the DC uses.
    if (!Meets(V->GetAbsoluteBounds(), AClipRect)) return true;
    TRect R = V->GetOuterBounds(DC);
    // A cell's outer bounds are in its own coordinates.
    if (ACell) R = Offset(R, V->BoundsRect.Left, V->BoundsRect.Top);
    Kind = ExcludeClipRect(DC, R.Left, R.Top, R.Right, R.Bottom);
    return Kind != NULLREGION;
  };
  for (TdxReportCell* C : FCells)
    if (!Cut(C, true)) return Kind;
  for (TdxReportItem* I : FDataItems)
    if (dynamic_cast<TdxReportVisualItem*>(I) && !Cut(I, false)) return Kind;
  return Kind;
}

void TdxReportCell::DrawBackgroundAndBorders(HDC DC, Integer AStages) {
  if (!(AStages & dxDrawStageBackground)) return;
  // A background bitmap takes the place of the fill; the borders come last, over either.
  if (HasBackgroundBitmap()) DrawBackgroundBitmapTiles(DC);
  else if (IsBackgroundDrawn()) DrawBackground(DC);
  if (HasBorders()) DrawBorders(DC);
}

namespace {
// A device context keeps logical coordinates within 2^27 units, and a cell
// draws in its own: a page lying farther than this from a cell's top-left
// is drawn from a nearer corner.
constexpr Int64 FarFromPage = Int64(1) << 26;
// Where a cell cut for a page starts: this far before the page, past
// whatever is drawn along a cell's edge (its border, a group's caption).
constexpr Int64 CutBeforePage = Int64(1) << 20;

// How far along one axis a cell at AOrigin (report coordinates) of extent
// ASize is cut for the page part [APageStart, APageEnd): nothing when the
// page lies near its origin, never past its far edge.
Integer CutForPage(Int64 AOrigin, Integer ASize, Integer APageStart, Integer APageEnd) {
  // For a cell at 0 of width 200,000,000 and a page from 99,990,000 to 100,000,000, the page end
  // is more than 2^26 = 67,108,864 away, so the cut is 99,990,000 - 1,048,576 = 98,941,424. A page
  // ending at 60,000,000 would give 0.
  if (APageEnd - AOrigin <= FarFromPage) return 0;
  return Integer(std::clamp<Int64>(APageStart - CutBeforePage - AOrigin, 0, std::max<Integer>(ASize, 0)));
}

Integer HeldToReportRange(Int64 V) {
  return Integer(std::clamp<Int64>(V, -dxMaxReportCoordinate, dxMaxReportCoordinate));
}

// While it lives, a cell that reaches the page from far before it starts
// just before the page, the DC's origin at that new corner, and its
// children are moved to keep their places in the report: what the page
// shows lies near the cell's origin, in the range the DC keeps. The cut
// part is off the page, so the page shows what it shows of the whole cell.
// The bounds and the origin come back when it ends, also on errors.
class TPageCut {
public:
  TPageCut(TdxReportCell* ACell, HDC DC, const TRect& AClipRect) : FDC(DC) {
    const TPoint O = ACell->GetAbsoluteOrigin();
    const TRect& B = ACell->BoundsRect;
    FShift = {CutForPage(O.X, B.Right - B.Left, AClipRect.Left, AClipRect.Right),
              CutForPage(O.Y, B.Bottom - B.Top, AClipRect.Top, AClipRect.Bottom)};
    // With nothing to cut, FKept stays empty, and that is how the destructor knows there is
    // nothing to put back.
    if (FShift.X == 0 && FShift.Y == 0) return;
    Keep(ACell);
    // Only the left and top edges move, so the far edges keep their places. The children go back
    // by the same shift below; deeper levels need no change, as they are relative to those
    // children.
    ACell->BoundsRect.Left += FShift.X;
    ACell->BoundsRect.Top += FShift.Y;
    for (Integer I = 0; I < ACell->CellCount(); ++I) MoveBack(ACell->Cells(I));
    for (Integer I = 0; I < ACell->DataItemCount(); ++I)
      if (auto* V = dynamic_cast<TdxReportVisualItem*>(ACell->DataItems(I))) MoveBack(V);
    // Brings the DC's origin to the new corner. The sign is the one DrawNestedCells uses: a
    // negative offset moves the drawing right and down.
    OffsetWindowOrgEx(FDC, -FShift.X, -FShift.Y, nullptr);
  }
  ~TPageCut() {
    if (FKept.empty()) return;
    // The shift is undone on the DC and on the bounds together; doing only one would displace
    // whatever is drawn next.
    OffsetWindowOrgEx(FDC, FShift.X, FShift.Y, nullptr);
    for (const auto& [Item, Bounds] : FKept) Item->BoundsRect = Bounds;
  }
  TPageCut(const TPageCut&) = delete;
  TPageCut& operator=(const TPageCut&) = delete;

private:
  void Keep(TdxReportVisualItem* AItem) { FKept.emplace_back(AItem, AItem->BoundsRect); }
  // A child far off the page may not have room in the int range at its
  // moved place: it is held to the report's range, still off the page.
  void MoveBack(TdxReportVisualItem* AItem) {
    // The bounds are recorded before they are changed, or the destructor would restore the moved
    // ones.
    Keep(AItem);
    TRect& R = AItem->BoundsRect;
    R = {HeldToReportRange(Int64(R.Left) - FShift.X), HeldToReportRange(Int64(R.Top) - FShift.Y),
         HeldToReportRange(Int64(R.Right) - FShift.X), HeldToReportRange(Int64(R.Bottom) - FShift.Y)};
  }

  HDC FDC;
  TPoint FShift{};
  std::vector<std::pair<TdxReportVisualItem*, TRect>> FKept;
};
}  // namespace

// A cell that reaches the page from farther than a DC's coordinates go is
// drawn from a corner just before the page (TPageCut).
void TdxReportCell::DrawItself(HDC DC, const TRect& AClipRect, Integer AStages) {
  // Declared first so that it ends last, after both clip savers. GetAbsoluteOrigin, used by
  // everything drawn below, sees the cut bounds and the moved origin as a matching pair.
  const TPageCut Cut(this, DC, AClipRect);
  TClipSaver Outer(DC);
  if (GetClipChildren()) {
    const Integer T = [&] {
      const auto* K = dxBorderKind(GetBorderClass());
      return (K ? K->GetLineCount() : 0) * GetLineThickness();
    }();
    const TRect R = GetBoundsRect(DC);
    // The clip reaches out by the border's thickness at the left and top only, where the lines of
    // a flat border lie outside the bounds; without that they would be cut off.
    IntersectClipRect(DC, R.Left - T, R.Top - T, R.Right, R.Bottom);
  }
  {
    TClipSaver Inner(DC);
    // When opaque children cover the whole clip region, the background and data items are skipped,
    // as none of them could be seen.
    if (ExcludeNestedItems(DC, AClipRect) != NULLREGION) {
      DrawBackgroundAndBorders(DC, AStages);
      DrawNestedDataItems(DC, AClipRect);
    }
  }
  // Runs after the inner clip is undone: that clip excludes the very areas these cells draw in.
  // The outer one, holding children to the cell, is still in force.
  DrawNestedCells(DC, AClipRect, AStages);
}

void TdxReportCell::DrawNestedCells(HDC DC, const TRect& AClipRect, Integer AStages) {
  for (TdxReportCell* C : FCells) {
    // A cell off the page is skipped with everything in it, so a large report costs little for the
    // branches a page does not show. Both rectangles are in report coordinates.
    if (!C->GetVisible() || !Meets(C->GetAbsoluteBounds(), AClipRect)) continue;
    const Integer DX = C->BoundsRect.Left, DY = C->BoundsRect.Top;
    // The child draws in its own coordinates. The offsets are kept in DX and DY so that the same
    // amount is taken back afterwards, also when drawing throws; otherwise the next sibling would
    // be drawn out of place.
    OffsetWindowOrgEx(DC, -DX, -DY, nullptr);
    try {
      C->DrawItself(DC, AClipRect, AStages);
    } catch (...) {
      OffsetWindowOrgEx(DC, DX, DY, nullptr);
      throw;
    }
    OffsetWindowOrgEx(DC, DX, DY, nullptr);
  }
}

void TdxReportCell::DrawNestedDataItems(HDC DC, const TRect& AClipRect) {
  TdxReportCells* Cells = GetReportCells();
  TBasedxReportLink* Link = Cells ? Cells->GetReportLink() : nullptr;
  TdxPSReportRenderer* R = GetRenderer();
  // Last to first: the first item ends up on top.
  for (Integer I = DataItemCount() - 1; I >= 0; --I) {
    auto* Item = dynamic_cast<TAbstractdxReportCellData*>(FDataItems[size_t(I)]);
    if (!Item || !Item->IsDrawingNeeded(DC, AClipRect)) continue;
    // Custom drawing needs both the link, which says whether the item is custom drawn, and the
    // renderer, which makes the call. Without either, the item draws itself.
    if (!Link || !R || !Link->IsCustomDrawnItem(Item)) {
      Item->DrawContent(DC);
      continue;
    }
    // The handler may change the item: it is put back from a copy made
    // before, whatever happens.
    std::unique_ptr<TdxReportItem> Copy(Item->Clone(nullptr));
    const HGDIOBJ OldFont = GetCurrentObject(DC, OBJ_FONT);
    const COLORREF OldText = GetTextColor(DC);
    auto Restore = [&] {
      if (Item->FontIndex == -1) {
        // With no font at the copy's index either, the DC's font stays.
        if (TFont* F = Cells->GetFontByIndex(static_cast<TdxReportVisualItem*>(Copy.get())->FontIndex)) {
          SelectObject(DC, F->GetHandle());
          SetTextColor(DC, ColorToRGB(F->GetColor()));
        }
      }
      // Gives the item its former text, colours and format, so a handler's change lasts for this
      // one drawing and does not reach the next page or a saved report.
      Item->Assign(Copy.get());
      SelectObject(DC, OldFont);
      SetTextColor(DC, OldText);
    };
    try {
      // False from the handler means it did not draw the item, perhaps after changing its
      // properties; the item then draws itself with those changes.
      if (!R->CustomDrawCellData(Item)) Item->DrawContent(DC);
    } catch (...) {
      Restore();
      throw;
    }
    Restore();
  }
}

// --- TAbstractdxReportCellData ---

TAbstractdxReportCellData::TAbstractdxReportCellData(TdxReportCell* AParent) : TdxReportVisualItem(AParent) {
  // Centred vertically, clamped left and top, and the mark every data
  // item carries.
  Format |= 0x80 | 0x00100000 | 0x00200000 | 0x40000000;
}

TRect TAbstractdxReportCellData::GetAbsoluteContentBounds(HDC DC) {
  const TRect R = GetContentBounds(DC);
  // A data item's content bounds are in its parent's coordinates, so the parent's origin is added
  // and not the item's own, which would count its position twice.
  const TPoint O = FParent ? FParent->GetAbsoluteOrigin() : TPoint{0, 0};
  return Offset(R, O.X, O.Y);
}

bool TAbstractdxReportCellData::IntersectsRect(HDC DC, const TRect& ARect) {
  return Meets(GetAbsoluteContentBounds(DC), ARect);
}

bool TAbstractdxReportCellData::IsDrawingNeeded(HDC DC, const TRect& AClipRect) {
  // Two different spaces are tested: the DC's clip region in the parent's coordinates, then the
  // page rectangle in report coordinates. Both have to be touched.
  return GetVisible() && RectVisibleOnDC(DC, GetContentBounds(DC)) && IntersectsRect(DC, AClipRect);
}

Cardinal TAbstractdxReportCellData::GetDTFormat() {
  // The horizontal alignment fills the low four bits and the vertical one starts at bit 4:
  // alignments 1 and 2 give 0x21. The two clamp flags set by the constructor move from bits 20 and
  // 21 of Format to bits 18 and 19 here.
  Cardinal F = GetDefaultDTFormat() | Cardinal(GetTextAlignX() & 0xF) | (Cardinal(GetTextAlignY()) << 4);
  if (GetEndEllipsis()) F |= 0x800;
  if (GetHidePrefix()) F |= 0x1000000;
  if (Format & 0x00100000) F |= 0x40000;
  if (Format & 0x00200000) F |= 0x80000;
  F |= GetMultiline() ? 0x100 : 0x200;
  return F;
}

bool TAbstractdxReportCellData::IsCustomDrawn() {
  TdxReportCells* C = GetReportCells();
  TBasedxReportLink* L = C ? C->GetReportLink() : nullptr;
  return L && L->IsCustomDrawnItem(this);
}

// True only if the item is custom drawn and the renderer reports that it was handled; on false the
// caller still has to draw it.
bool TAbstractdxReportCellData::CustomDraw(HDC) {
  TdxPSReportRenderer* R = GetRenderer();
  return IsCustomDrawn() && R && R->CustomDrawCellData(this);
}

void TAbstractdxReportCellData::DrawContent(HDC DC, Integer AStages) {
  if (!(AStages & dxDrawStageBackground)) return;
  if (HasBackgroundBitmap()) DrawBackgroundBitmapTiles(DC);
  else if (IsBackgroundDrawn()) DrawBackground(DC);
  if (HasBorders()) DrawBorders(DC);
}

// --- TdxReportGroup ---

TdxReportGroup::TdxReportGroup(TdxReportCell* AParent) : TdxReportCell(AParent) {
  SetCaptionAlignment(0);
  SetClipChildren(true);
  SetShowCaption(true);
}

void TdxReportGroup::Assign(TPersistent* Source) {
  // Runs first, since it clears and clones the children; the group's own caption and look-and-feel
  // are set afterwards.
  TdxReportCell::Assign(Source);
  if (auto* S = dynamic_cast<TdxReportGroup*>(Source); S && S != this) {
    Caption = S->Caption;
    CaptionTextWidth = S->CaptionTextWidth;
    // A look-and-feel belongs to a container: across containers the one at
    // the same place in the list stands for it.
    LookAndFeel = S->LookAndFeel;
    TdxReportCells* Mine = GetReportCells();
    TdxReportCells* Theirs = S->GetReportCells();
    if (LookAndFeel && Mine && Theirs && Mine != Theirs) {
      const Integer I = Theirs->IndexOfGroupLookAndFeel(LookAndFeel);
      // A place beyond this container's list gives null, and GetEffectiveLookAndFeel then falls
      // back to an outer group or the container's default.
      LookAndFeel = I >= 0 && I < Mine->GroupLookAndFeelCount() ? Mine->GroupLookAndFeels(I) : nullptr;
    }
  }
}

void TdxReportGroup::ReadData(TdxPSDataReader* AReader) {
  TdxReportCell::ReadData(AReader);
  Caption = AReader->ReadString();
  CaptionTextWidth = AReader->ReadInteger();
  // The look-and-feel is stored as a place in the container's list, so that list has to be read
  // before any cell; TdxReportCells::ReadData keeps this order.
  const Integer I = AReader->ReadInteger();
  TdxReportCells* C = GetReportCells();
  // An index beyond the container's list reads as none.
  LookAndFeel = C && I >= 0 && I < C->GroupLookAndFeelCount() ? C->GroupLookAndFeels(I) : nullptr;
}

void TdxReportGroup::WriteData(TdxPSDataWriter* AWriter) {
  TdxReportCell::WriteData(AWriter);
  AWriter->WriteString(Caption);
  AWriter->WriteInteger(CaptionTextWidth);
  TdxReportCells* C = GetReportCells();
  AWriter->WriteInteger(C && LookAndFeel ? C->IndexOfGroupLookAndFeel(LookAndFeel) : -1);
}

void TdxReportGroup::ConvertCoords(Integer ANumerator, Integer ADenominator) {
  TdxReportCell::ConvertCoords(ANumerator, ADenominator);
  // The caption width is measured in the same units as the bounds and has to follow them, or the
  // gap in the frame would no longer fit the text.
  CaptionTextWidth = MulDiv(CaptionTextWidth, ANumerator, ADenominator);
}

// Looks at the group itself, then at the nearest enclosing group that has one, then at the
// container's default. Null comes back only if all of these are missing, and the group then draws
// plain cell borders.
TdxPSReportGroupLookAndFeel* TdxReportGroup::GetEffectiveLookAndFeel() {
  if (LookAndFeel) return LookAndFeel;
  for (TdxReportCell* P = GetParent(); P; P = P->GetParent())
    if (auto* G = dynamic_cast<TdxReportGroup*>(P); G && G->LookAndFeel) return G->LookAndFeel;
  TdxReportCells* C = GetReportCells();
  return C ? C->LookAndFeel : nullptr;
}

TClass TdxReportGroup::GetBorderClass() {
  TdxPSReportGroupLookAndFeel* L = GetEffectiveLookAndFeel();
  // The look-and-feel decides the border class unless the group asks for its own.
  if (GetUseOwnBorderClass() || !L) return TdxReportCell::GetBorderClass();
  return L->GetBorderClass();
}

Integer TdxReportGroup::GetBorderThickness(Integer ASide) {
  TdxPSReportGroupLookAndFeel* L = GetEffectiveLookAndFeel();
  return L ? L->GetBorderThicknessForGroup(this, ASide) : TdxReportCell::GetBorderThickness(ASide);
}

Integer TdxReportGroup::GetBorderOuterThickness(Integer ASide, bool AInner) {
  // A look-and-feel draws the whole frame inside the group: its caption
  // stands at the top of the bounds and the frame's top line runs through
  // the caption's middle, so no part of its thickness lies outside.
  if (GetEffectiveLookAndFeel()) return 0;
  return TdxReportCell::GetBorderOuterThickness(ASide, AInner);
}

// A visible caption counts as a border because the look-and-feel paints it together with the
// frame; a group with no sides but a caption would otherwise lose its text.
bool TdxReportGroup::HasBorders() { return TdxReportCell::HasBorders() || (GetShowCaption() && !Caption.empty()); }

void TdxReportGroup::DrawOwnBorders(HDC DC) { TdxReportCell::DrawBorders(DC); }

void TdxReportGroup::DrawBorders(HDC DC) {
  if (TdxPSReportGroupLookAndFeel* L = GetEffectiveLookAndFeel()) L->Paint(DC, this);
  else DrawOwnBorders(DC);
}

TRect TdxReportGroup::GetBorderOuterBounds(HDC DC) {
  TRect R = TdxReportCell::GetBorderOuterBounds(DC);
  TdxPSReportGroupLookAndFeel* L = GetEffectiveLookAndFeel();
  // Lowers the frame's top to the middle of the caption: with a caption height of 20 the frame
  // starts 10 further down.
  if (L && GetShowCaption()) R.Top += L->GetCaptionHeight() / 2;
  return R;
}

Integer TdxReportGroup::CalculateCaptionTextWidth(HDC DC) {
  if (Caption.empty()) return 0;
  TdxPSReportRenderer* R = GetRenderer();
  TdxPSReportGroupLookAndFeel* L = GetEffectiveLookAndFeel();
  // The look-and-feel's caption font comes before the group's own font, so the width matches the
  // text that is painted.
  TFont* F = L ? L->GetCaptionFont() : GetFont();
  const Integer W = R && F ? R->MeasureTextWidth(DC, Caption, F) : 0;
  // Adds 4 to a measured width. A width of 0, from an empty caption or a missing font or renderer,
  // stays 0.
  return W > 0 ? W + 4 : W;
}

// --- TdxReportCells ---

TdxReportCells::TdxReportCells(TBasedxReportLink* AReportLink) : FReportLink(AReportLink) {
  // Passing false makes new objects instead of searching the list. The first becomes the default
  // for groups that have none; the second is also kept at a fixed place, index 1, until the list
  // is cleared.
  LookAndFeel = CreateGroupLookAndFeel(TdxPSReportGroupStandardLookAndFeel::StaticClass(), false);
  CreateGroupLookAndFeel(TdxPSReportGroupNullLookAndFeel::StaticClass(), false);
  FCells = std::make_unique<TdxReportCell>(nullptr);
  // A cell without a parent receives no container from SetParent, so it is set by hand, and before
  // any child is added, because children take theirs from the parent. Header, footer and overlays
  // are treated the same way.
  FCells->FReportCells = this;
  FCells->Color = clWhite;
}

TdxReportCells::~TdxReportCells() {
  // Cells go before the look-and-feels, because groups hold plain pointers to those.
  FCells.reset();
  FFooterCell.reset();
  FHeaderCell.reset();
  FOverlays.clear();
  FLookAndFeels.clear();
  ClearImageLists();
}

TdxPSReportRenderer* TdxReportCells::GetRenderer() const { return FReportLink ? FReportLink->GetRenderer() : nullptr; }

TFont* TdxReportCells::GetFontByIndex(Integer AIndex) const {
  // A missing pool or an index outside it gives null, so items may carry -1 or an index from
  // another report without failing here.
  return FFontPool && AIndex >= 0 && AIndex < FFontPool->Count() ? FFontPool->Fonts(AIndex) : nullptr;
}

TBitmap* TdxReportCells::GetBackgroundBitmapByIndex(Integer AIndex) const {
  return FBitmapPool && AIndex >= 0 && AIndex < FBitmapPool->Count() ? FBitmapPool->Items(AIndex) : nullptr;
}

// clDefault is resolved on setting, so an item that defers to the container gets a real colour and
// not another default.
void TdxReportCells::SetBorderColor(TColor V) { FBorderColor = V == clDefault ? clBlack : TColor(ColorToRGB(V)); }
void TdxReportCells::SetShadowColor(TColor V) { FShadowColor = V == clDefault ? clBlack : TColor(ColorToRGB(V)); }
void TdxReportCells::SetTreeLineColor(TColor V) {
  FTreeLineColor = V == clDefault ? TColor(0x808080) : TColor(ColorToRGB(V));
}

TClass TdxReportCells::GetTreeLinePattern() const {
  // Style 0 is solid; every other value gives the half-tone pattern.
  return TreeLineStyle == 0 ? TdxPSSolidFillPattern::StaticClass() : TdxPSGray50FillPattern::StaticClass();
}

// Look-and-feels.

TdxPSReportGroupLookAndFeel* TdxReportCells::CreateGroupLookAndFeel(TClass AClass, bool AUseExisting) {
  // Reuse needs the exact class: a descendant of AClass already in the list is not taken. The
  // container owns the result, which is null if the class cannot be made.
  if (AUseExisting)
    for (auto& L : FLookAndFeels)
      if (L->ClassType() == AClass) return L.get();
  TdxPSReportGroupLookAndFeel* L = TdxPSReportGroupLookAndFeel::CreateOfClass(AClass, this);
  if (!L) return nullptr;
  FLookAndFeels.emplace_back(L);
  return L;
}

TdxPSReportGroupLookAndFeel* TdxReportCells::FindGroupLookAndFeelByClass(TClass AClass) const {
  for (auto& L : FLookAndFeels)
    if (L->ClassType() == AClass) return L.get();
  return nullptr;
}

// The place in the list is what streams store and what copying between containers matches on, so
// reordering the list changes which look-and-feel a group gets.
Integer TdxReportCells::IndexOfGroupLookAndFeel(const TdxPSReportGroupLookAndFeel* A) const {
  for (size_t I = 0; I < FLookAndFeels.size(); ++I)
    if (FLookAndFeels[I].get() == A) return Integer(I);
  return -1;
}

TdxPSReportGroupLookAndFeel* TdxReportCells::GroupLookAndFeels(Integer Index) const {
  // The index is not checked here; the callers in this code compare it with GroupLookAndFeelCount
  // first.
  return FLookAndFeels[size_t(Index)].get();
}

void TdxReportCells::ClearGroupLookAndFeels() {
  // The default points into the list, so it is dropped before the list is emptied. Pointers held
  // by groups are not touched here, which is why ReadData clears the root first.
  LookAndFeel = nullptr;
  FLookAndFeels.clear();
}

void TdxReportCells::PrepareGroupLookAndFeels(HDC DC) {
  for (auto& L : FLookAndFeels) L->Prepare(DC);
}

// Header, footer, overlays.

namespace {
std::unique_ptr<TdxReportCell> TopCell(TColor AColor) {
  auto C = std::make_unique<TdxReportCell>(nullptr);
  C->Color = AColor;
  return C;
}
}  // namespace

TdxReportCell* TdxReportCells::FooterCell() {
  // Made on first use, so calling this just to look creates a footer that WriteData will then
  // store; HasFooterCell asks without creating one. HeaderCell behaves the same.
  if (!FFooterCell) {
    FFooterCell = TopCell(TColor(ColorToRGB(clBtnFace)));
    FFooterCell->FReportCells = this;
  }
  return FFooterCell.get();
}

TdxReportCell* TdxReportCells::HeaderCell() {
  if (!FHeaderCell) {
    FHeaderCell = TopCell(TColor(ColorToRGB(clBtnFace)));
    FHeaderCell->FReportCells = this;
  }
  return FHeaderCell.get();
}

TdxReportCell* TdxReportCells::AddOverlay() {
  // Set separately from the overlays themselves, as Assign uses it to decide whether to take over
  // the source's overlays.
  FHasOverlayList = true;
  FOverlays.push_back(std::make_unique<TdxReportCell>(nullptr));
  FOverlays.back()->FReportCells = this;
  return FOverlays.back().get();
}

void TdxReportCells::AppendOverlays(TdxReportCells* AOther, Integer DX, Integer DY) {
  for (Integer I = 0; I < AOther->OverlayCount(); ++I) {
    TdxReportCell* C = AddOverlay();
    C->Assign(AOther->Overlays(I));
    if (DX == 0 && DY == 0) continue;
    // Only the overlay's direct children are shifted: deeper ones are relative to them and move
    // along, and the overlay's own bounds stay.
    for (Integer J = 0; J < C->CellCount(); ++J)
      C->Cells(J)->BoundsRect = Offset(C->Cells(J)->BoundsRect, DX, DY);
    for (Integer J = 0; J < C->DataItemCount(); ++J)
      if (auto* V = dynamic_cast<TdxReportVisualItem*>(C->DataItems(J)))
        V->BoundsRect = Offset(V->BoundsRect, DX, DY);
  }
}

void TdxReportCells::AssignOverlays(TdxReportCells* AOther, Integer DX, Integer DY) {
  ClearOverlays();
  AppendOverlays(AOther, DX, DY);
}

bool TdxReportCells::IsTopCell(const TdxReportCell* ACell) const {
  if (!ACell) return false;
  if (ACell == FCells.get() || ACell == FFooterCell.get() || ACell == FHeaderCell.get()) return true;
  for (auto& O : FOverlays)
    if (O.get() == ACell) return true;
  return false;
}

// Climbs until the item stands directly under a top cell. For text two cells deep in the root this
// is the outer of those cells; for a data item directly in the root it is the root itself. An item
// with no parent gives null.
TdxReportCell* TdxReportCells::FindCellParent(TdxReportItem* AItem) {
  if (!AItem || !AItem->GetParent()) return nullptr;
  TdxReportItem* I = AItem;
  while (I->GetParent() && !IsTopCell(I->GetParent())) I = I->GetParent();
  return I->AsCell() ? I->AsCell() : I->GetParent();
}

// Image lists.

void TdxReportCells::AddImageList(TCustomImageList* AList) {
  // A null list or one already present is ignored, so each list has a single index.
  if (AList && IndexOfImageList(AList) < 0) FImageLists.push_back(AList);
}

TCustomImageList* TdxReportCells::ImageLists(Integer Index) const {
  return Index >= 0 && Index < ImageListCount() ? FImageLists[size_t(Index)] : nullptr;
}

Integer TdxReportCells::IndexOfImageList(const TCustomImageList* AList) const {
  auto It = std::find(FImageLists.begin(), FImageLists.end(), AList);
  return It == FImageLists.end() ? -1 : Integer(It - FImageLists.begin());
}

void TdxReportCells::ClearImageLists() {
  // Lists made by a read belong to this object; those gathered from the link for writing are only
  // borrowed and must not be deleted.
  if (OwnsImageLists)
    for (TCustomImageList* L : FImageLists) delete L;
  FImageLists.clear();
}

void TdxReportCells::GatherImageLists() {
  // The callback is a plain function pointer and cannot capture, so this object travels through
  // the data argument.
  if (FReportLink)
    FReportLink->GetImageLists([](TCustomImageList* L, void* Data) { static_cast<TdxReportCells*>(Data)->AddImageList(L); },
                               this);
}

bool dxReportItemBoundsFit(const TRect& R, const TdxReportCell* AParent) {
  // Sums in 64 bits up the whole chain of parents, since each level may be in range while their
  // total is not.
  Int64 X = 0, Y = 0;
  for (const TdxReportCell* C = AParent; C; C = C->GetParent()) {
    X += C->BoundsRect.Left;
    Y += C->BoundsRect.Top;
  }
  return BoundsFitAt(R, X, Y);
}

// Measures.

bool TdxReportCells::BoundsFit() const {
  // Every top cell is its own tree with no parent, hence the origin 0, 0 for each of them.
  if (!StoredTreeFits(FCells.get(), 0, 0)) return false;
  for (TdxReportCell* Band : {FFooterCell.get(), FHeaderCell.get()})
    if (Band && !StoredTreeFits(Band, 0, 0)) return false;
  for (const auto& O : FOverlays)
    if (!StoredTreeFits(O.get(), 0, 0)) return false;
  return true;
}

Integer TdxReportCells::GetHeight() {
  Integer H = FCells->BoundsRect.Bottom - FCells->BoundsRect.Top;
  // An overlay counts by its bottom edge, not its height, as it may start lower: a root 500 high
  // with an overlay from 450 to 600 gives 600. The width is found the same way.
  for (auto& O : FOverlays) H = std::max(H, O->GetAbsoluteBounds().Bottom);
  return H;
}

Integer TdxReportCells::GetWidth() {
  Integer W = FCells->BoundsRect.Right - FCells->BoundsRect.Left;
  for (auto& O : FOverlays) W = std::max(W, O->GetAbsoluteBounds().Right);
  return W;
}

void TdxReportCells::ConvertCoords(Integer ANumerator, Integer ADenominator) {
  FCells->ConvertCoords(ANumerator, ADenominator);
  // The shadow depth and the look-and-feels' measures are in the same units as the bounds, so all
  // of them are scaled in one call.
  SetShadowDepth(MulDiv(FShadowDepth, ANumerator, ADenominator));
  for (auto& L : FLookAndFeels) L->ConvertCoords(ANumerator, ADenominator);
  if (FFooterCell) FFooterCell->ConvertCoords(ANumerator, ADenominator);
  if (FHeaderCell) FHeaderCell->ConvertCoords(ANumerator, ADenominator);
  for (auto& O : FOverlays) O->ConvertCoords(ANumerator, ADenominator);
}

void TdxReportCells::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TdxReportCells*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  if (S == this) return;
  SetBorderColor(S->GetBorderColor());
  Setting = S->Setting;
  ExpandButtonBorderColor = S->ExpandButtonBorderColor;
  GroupBorderColor = S->GroupBorderColor;
  GroupCaptionColor = S->GroupCaptionColor;
  GroupCaptionSeparatorColor = S->GroupCaptionSeparatorColor;
  GroupColor = S->GroupColor;
  SetShadowColor(S->GetShadowColor());
  SetShadowDepth(S->GetShadowDepth());
  SetTreeLineColor(S->GetTreeLineColor());
  TreeLineStyle = S->TreeLineStyle;
  // Look-and-feels are not copied between containers. The groups cloned here pick the one at the
  // same place in this container's list, so the two lists should be in the same order.
  FCells->Assign(S->GetCells());
  if (S->HasFooterCell()) FooterCell()->Assign(S->FFooterCell.get());
  if (S->HasHeaderCell()) HeaderCell()->Assign(S->FHeaderCell.get());
  if (S->HasOverlayList()) AssignOverlays(S, 0, 0);
}

// Streams.

void TdxReportCells::BeforeWriteData() {
  // Cleared before the flag changes: lists owned since an earlier read are deleted here, and with
  // the flag already false they would leak.
  ClearImageLists();
  OwnsImageLists = false;
  GatherImageLists();
}

void TdxReportCells::AfterWriteData() { ClearImageLists(); }

void TdxReportCells::BeforeReadData() {
  // Again cleared under the old flag; with the flag already true, lists borrowed from the link
  // would be deleted.
  ClearImageLists();
  OwnsImageLists = true;
}

void TdxReportCells::WriteData(TdxPSDataWriter* AWriter) {
  // Nothing is written that would not be read back.
  if (!BoundsFit()) throw EWriteError("Report item bounds are out of range");
  BeforeWriteData();
  // Runs AfterWriteData on leaving the method, also when the writer throws, so no borrowed image
  // list pointers are left behind.
  struct TAfter {
    TdxReportCells* Self;
    ~TAfter() { Self->AfterWriteData(); }
  } After{this};
  AWriter->WriteListBegin();
  for (TCustomImageList* L : FImageLists) AWriter->WriteImageList(L);
  AWriter->WriteListEnd();
  AWriter->WriteListBegin();
  // Written before any cell, and in list order, because groups store only a place in this list.
  for (auto& L : FLookAndFeels) {
    AWriter->WriteClassName(L->ClassType());
    L->WriteData(AWriter);
  }
  AWriter->WriteListEnd();
  AWriter->WriteInteger(IndexOfGroupLookAndFeel(LookAndFeel));
  FCells->WriteData(AWriter);
  // A flag goes before each optional band, telling the reader whether its data follows.
  AWriter->WriteBoolean(HasFooterCell());
  if (FFooterCell) FFooterCell->WriteData(AWriter);
  AWriter->WriteBoolean(HasHeaderCell());
  if (FHeaderCell) FHeaderCell->WriteData(AWriter);
  AWriter->WriteListBegin();
  // Overlays are written without a class name: they are plain cells, and the reader makes them
  // with AddOverlay.
  for (auto& O : FOverlays) O->WriteData(AWriter);
  AWriter->WriteListEnd();
  // Values without names or tags: ReadData takes them back one by one in this same order, so a new
  // one has to be added to both methods at the same position.
  for (Integer V : {Integer(FBorderColor), Setting, Integer(ExpandButtonBorderColor), Integer(GroupBorderColor),
                    Integer(GroupCaptionColor), Integer(GroupCaptionSeparatorColor), Integer(GroupColor),
                    Integer(FShadowColor), FShadowDepth, Integer(FTreeLineColor), Integer(TreeLineStyle)})
    AWriter->WriteInteger(V);
}

void TdxReportCells::ReadData(TdxPSDataReader* AReader) {
  struct TAfter {
    TdxReportCells* Self;
    ~TAfter() { Self->AfterReadData(); }
  } After{this};
  try {
    BeforeReadData();
    AReader->ReadListBegin();
    while (!AReader->EndOfList()) {
      // Held by the unique_ptr until it has been read, so a failing stream frees the list; after
      // release the container owns it.
      auto L = std::make_unique<TImageList>(nullptr);
      AReader->ReadImageList(L.get());
      FImageLists.push_back(L.release());
    }
    AReader->ReadListEnd();
    ClearRoot();
    ClearGroupLookAndFeels();
    AReader->ReadListBegin();
    while (!AReader->EndOfList()) {
      TClass C = AReader->ReadClass();
      // A class that is unknown or of the wrong kind is replaced by the null look-and-feel instead
      // of being skipped, which keeps the places in the list that the groups refer to.
      if (!C || !C->InheritsFrom(TdxPSReportGroupLookAndFeel::StaticClass()))
        C = TdxPSReportGroupNullLookAndFeel::StaticClass();
      CreateGroupLookAndFeel(C, false)->ReadData(AReader);
    }
    AReader->ReadListEnd();
    const Integer I = AReader->ReadInteger();
    // -1 was written when there was no default; that, or a place beyond the list, reads as none.
    LookAndFeel = I >= 0 && I < GroupLookAndFeelCount() ? GroupLookAndFeels(I) : nullptr;
    FCells->ReadData(AReader);
    if (AReader->ReadBoolean()) FooterCell()->ReadData(AReader);
    if (AReader->ReadBoolean()) HeaderCell()->ReadData(AReader);
    ClearOverlays();
    AReader->ReadListBegin();
    while (!AReader->EndOfList()) AddOverlay()->ReadData(AReader);
    AReader->ReadListEnd();
    SetBorderColor(TColor(AReader->ReadInteger()));
    Setting = AReader->ReadInteger();
    ExpandButtonBorderColor = TColor(AReader->ReadInteger());
    GroupBorderColor = TColor(AReader->ReadInteger());
    GroupCaptionColor = TColor(AReader->ReadInteger());
    GroupCaptionSeparatorColor = TColor(AReader->ReadInteger());
    GroupColor = TColor(AReader->ReadInteger());
    SetShadowColor(TColor(AReader->ReadInteger()));
    SetShadowDepth(AReader->ReadInteger());
    SetTreeLineColor(TColor(AReader->ReadInteger()));
    TreeLineStyle = Byte(AReader->ReadInteger());
  } catch (...) {
    // Refused whole: no half-read tree, header, footer or overlays stay.
    ClearRoot();
    // With the root cleared as well, a failed read leaves an empty report, not a mixture of old
    // and new parts. The error is passed on to the caller.
    FFooterCell.reset();
    FHeaderCell.reset();
    FreeOverlays();
    throw;
  }
}
