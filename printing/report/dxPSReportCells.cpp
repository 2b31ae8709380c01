#include "printing/report/dxPSReportCells.h"

#include <algorithm>

#include "platform/rtl/MulDiv.h"
#include "printing/links/dxPSCore.h"
#include "printing/report/dxPSBorders.h"
#include "printing/report/dxPSRenderer.h"

namespace {
template <class T>
void Detach(std::vector<T*>& List, TdxReportItem* AItem) {
  auto It = std::find(List.begin(), List.end(), AItem);
  if (It != List.end()) List.erase(It);
}
}  // namespace

// --- TdxReportItem ---

TdxReportItem::TdxReportItem(TdxReportCell* AParent) { SetParent(AParent); }

TdxReportItem::~TdxReportItem() { SetParent(nullptr); }

void TdxReportItem::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TdxReportItem*>(Source)) Data = S->Data;
  else TPersistent::Assign(Source);
}

TdxReportCells* TdxReportItem::GetReportCells() { return FParent ? FParent->GetReportCells() : nullptr; }

void TdxReportItem::ReadData(TdxPSDataReader*) { SX_NOT_IMPLEMENTED("TdxReportItem::ReadData"); }  // FIXME

void TdxReportItem::WriteData(TdxPSDataWriter*) { SX_NOT_IMPLEMENTED("TdxReportItem::WriteData"); }  // FIXME

void TdxReportItem::SetParent(TdxReportCell* Value) {
  if (FParent == Value) return;
  // The object may be a cell still under construction; its kind is known
  // from the dynamic type only once the constructor ran, so the cell
  // constructor files itself (see TdxReportCell).
  if (FParent) {
    Detach(FParent->FCells, this);
    Detach(FParent->FDataItems, this);
  }
  FParent = Value;
  if (FParent) {
    if (auto* C = dynamic_cast<TdxReportCell*>(this)) FParent->FCells.push_back(C);
    else FParent->FDataItems.push_back(this);
  }
}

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

// --- TdxReportVisualItem ---

void TdxReportVisualItem::ConvertCoords(Integer ANumerator, Integer ADenominator) {
  BoundsRect.Left = MulDiv(BoundsRect.Left, ANumerator, ADenominator);
  BoundsRect.Right = MulDiv(BoundsRect.Right, ANumerator, ADenominator);
  BoundsRect.Top = MulDiv(BoundsRect.Top, ANumerator, ADenominator);
  BoundsRect.Bottom = MulDiv(BoundsRect.Bottom, ANumerator, ADenominator);
}

void TdxReportVisualItem::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  const TRect R{ALeft, ATop, ALeft + AWidth, ATop + AHeight};
  if (R == BoundsRect) return;
  BoundsRect = R;
  BoundsChanged();
}

TClass TdxReportVisualItem::GetBorderClass() {
  return BorderClass ? BorderClass : TdxPSCellUltraFlatBorder::StaticClass();
}

TColor TdxReportVisualItem::GetBorderColor() { return BorderColor == clDefault ? clBlack : BorderColor; }

TColor TdxReportVisualItem::GetParentColor() {
  for (TdxReportCell* P = FParent; P; P = P->GetParent())
    if (!P->Transparent) return P->Color;
  return TColor(0x1FFFFFFF);
}

TRect TdxReportVisualItem::GetBorderOuterBounds(HDC) {
  TRect R = BoundsRect;
  if (ShowShadow) {
    R.Right -= GetShadowDepth();
    R.Bottom -= GetShadowDepth();
  }
  return R;
}

TdxPSReportRenderer* TdxReportVisualItem::GetRenderer() {
  TdxReportCells* Cells = GetReportCells();
  TBasedxReportLink* Link = Cells ? Cells->GetReportLink() : nullptr;
  return Link ? Link->GetRenderer() : nullptr;
}

void TdxReportVisualItem::DrawBorders(HDC DC) {
  TdxPSReportRenderer* R = GetRenderer();
  const auto* Kind = dxBorderKind(GetBorderClass());
  if (!R || !Kind) return;
  if (TdxPSCellBorderPainter* P = R->GetBorderPainter(Kind->GetPainterClass())) {
    P->SetItem(this);
    P->DrawBorder(DC);
    P->SetItem(nullptr);
  }
}

// FIXME: drawing and measuring with the renderer.
void TdxReportVisualItem::DrawBackground(HDC) { SX_NOT_IMPLEMENTED("TdxReportVisualItem::DrawBackground"); }
Integer TdxReportVisualItem::MeasureHeight(HDC) { SX_NOT_IMPLEMENTED("TdxReportVisualItem::MeasureHeight"); }
Integer TdxReportVisualItem::MeasureWidth(HDC) { SX_NOT_IMPLEMENTED("TdxReportVisualItem::MeasureWidth"); }

// --- TdxReportCell ---

TdxReportCell::TdxReportCell(TdxReportCell* AParent) : TdxReportVisualItem(nullptr) {
  // Filed only now: in the base constructor this object was not yet a cell.
  SetParent(AParent);
  if (AParent) FReportCells = AParent->GetReportCells();
}

TdxReportCell::~TdxReportCell() {
  SetParent(nullptr);
  while (!FDataItems.empty()) delete FDataItems.back();
  while (!FCells.empty()) delete FCells.back();
}

TdxReportCells* TdxReportCell::GetReportCells() { return FReportCells; }

// FIXME: drawing with the renderer.
void TdxReportCell::DrawItself(HDC) { SX_NOT_IMPLEMENTED("TdxReportCell::DrawItself"); }
void TdxReportCell::DrawNestedCells(HDC) { SX_NOT_IMPLEMENTED("TdxReportCell::DrawNestedCells"); }
void TdxReportCell::DrawNestedDataItems(HDC) { SX_NOT_IMPLEMENTED("TdxReportCell::DrawNestedDataItems"); }

// --- TdxReportCells ---

TdxReportCells::TdxReportCells(TBasedxReportLink* AReportLink) : FReportLink(AReportLink) {
  FCells = std::make_unique<TdxReportCell>(nullptr);
  FCells->FReportCells = this;
}

TdxReportCells::~TdxReportCells() = default;

void TdxReportCells::Assign(TPersistent* Source) {
  (void)Source;
  SX_NOT_IMPLEMENTED("TdxReportCells::Assign");  // FIXME
}

void TdxReportCells::ConvertCoords(Integer, Integer) { SX_NOT_IMPLEMENTED("TdxReportCells::ConvertCoords"); }
TdxReportCell* TdxReportCells::FindCellParent(TdxReportItem*) { SX_NOT_IMPLEMENTED("TdxReportCells::FindCellParent"); }
void TdxReportCells::ReadData(TdxPSDataReader*) { SX_NOT_IMPLEMENTED("TdxReportCells::ReadData"); }
void TdxReportCells::WriteData(TdxPSDataWriter*) { SX_NOT_IMPLEMENTED("TdxReportCells::WriteData"); }
