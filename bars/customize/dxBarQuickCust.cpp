/*
 * Draws and runs the check rows of a toolbar's show-and-hide list, plus the extra rows that only
 * run a function. A check row keeps no copy of what it shows: caption, hint, picture, shortcut and
 * check mark are looked up again through OriginalLink, which gives nil unless the bound toolbar
 * still holds the link. The item's click handler flips that link's visibility and recalculates the
 * toolbar's window, then the control repaints itself with the new check.
 * dxBarRegisterQuickCustItems ties each item class to its control class.
 */
#include "bars/customize/dxBarQuickCust.h"

#include "bars/drawing/dxBarPainters.h"
#include "bars/model/dxBar.h"
#include "bars/model/dxBarItemLinks.h"
#include "bars/model/dxBarManager.h"
#include "bars/model/dxBarRegistry.h"
#include "bars/windows/dxBarWindows.h"
#include "controls/base/cxClasses.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/Canvas.h"
#include "platform/gdi/Rects.h"

namespace {

// B is only compared with the manager's bars, never dereferenced, so the pointer may be stale. The
// manager is looked up among the live ones before M->Bars() touches it.
bool HoldsBar(TdxBarManager* M, TdxBar* B) {
  if (!M || !B || !BarManagers().Contains(M)) return false;
  for (Integer I = 0; I < M->Bars()->Count(); ++I)
    if (M->Bars()->GetItem(I) == B) return true;
  return false;
}

// The check cell: a square of the row's height at its left (the look may
// place it otherwise); the rest of the row is drawn as a menu button.
void SplitRow(TdxBarItemControlPainterClass P, const TRect& R, TRect& Cell, TRect& Rest) {
  // The cell starts as the whole row and the painter cuts it down. For a row from 0 to 200 whose
  // cell ends at 22, the rest runs from 22 to 200.
  Cell = R;
  P->CalcQuickCustItemCheckArea(Cell);
  Rest = R;
  Rest.Left = Cell.Right;
}

// FillPaint brings in the row's own picture. It is cleared here because that picture belongs to
// the rest of the row, not to the check cell.
void DrawCheckCell(const TdxBarItemControl* Control, HDC DC, const TRect& Cell, bool Checked, bool Selected) {
  TdxBarItemPaint C;
  Control->FillPaint(C);
  C.Glyph = nullptr;
  C.Images = nullptr;
  C.ImageIndex = -1;
  Control->Parent()->GetPainter()->DrawControlGlyph(C, DC, false, Checked, Selected, false, Cell);
}

}  // namespace

// ---------------------------------------------------------------------------
// TdxBarQuickCustItem

TdxBarItemLink* TdxBarQuickCustItem::OriginalLink(const TdxBarItemLink* ARow) const {
  // The represented link is compared by address and handed out only once the toolbar's list is
  // seen to hold it, so callers may dereference a non-nil result.
  TdxBarItemLink* L = ARow ? ARow->RepresentedLink() : nullptr;
  if (!L || !HoldsBar(FManager, FBar)) return nullptr;
  TdxBarItemLinks* Links = FBar->ItemLinks();
  for (Integer I = 0; I < Links->Count(); ++I)
    if (Links->GetItem(I) == L) return L;
  return nullptr;
}

void TdxBarQuickCustItem::RunClickHandler() {
  TdxBarButton::RunClickHandler();
  // The lookup follows the inherited handler, so a link that went away during it is not found and
  // nothing is switched.
  TdxBarItemLink* L = OriginalLink(ClickedLink());
  if (!L) return;
  L->SetVisible(!L->GetVisible());
  // The toolbar takes the change at once, behind the open list.
  TdxBarItemLinks* Links = FBar->ItemLinks();
  // The lists are rebuilt even when the toolbar has no live window; only the recalculation needs
  // one.
  Links->RebuildLists();
  if (TCustomdxBarControl* W = Links->BarControl(); W && IsLiveBarControl(W)) W->Recalculate();
}

// ---------------------------------------------------------------------------
// TdxBarQuickCustItemControl

TdxBarItemLink* TdxBarQuickCustItemControl::GetOriginalLink() const {
  auto* Item = dynamic_cast<TdxBarQuickCustItem*>(GetItem());
  return Item ? Item->OriginalLink(FItemLink) : nullptr;
}

void TdxBarQuickCustItemControl::PerformClick(bool ByMouse) {
  // The click may free this control, so the guard is asked before Repaint touches it.
  TcxObjectLinkGuard Alive(this);
  TdxBarButtonControl::PerformClick(ByMouse);
  if (Alive.Alive()) Repaint();
}

AnsiString TdxBarQuickCustItemControl::GetCaption() const {
  TdxBarItemLink* L = GetOriginalLink();
  return L ? L->GetCaption() : AnsiString();
}

AnsiString TdxBarQuickCustItemControl::GetHint() const {
  TdxBarItemLink* L = GetOriginalLink();
  return L && L->GetItem() ? L->GetItem()->GetHint() : AnsiString();
}

TShortCut TdxBarQuickCustItemControl::GetShortCut() const {
  TdxBarItemLink* L = GetOriginalLink();
  return L && L->GetItem() ? L->GetItem()->GetShortCut() : TShortCut(0);
}

Integer TdxBarQuickCustItemControl::GetImageIndex() const {
  TdxBarItemLink* L = GetOriginalLink();
  // An index of -1 means no picture, also for a row whose link is gone.
  return L && L->GetItem() ? L->GetItem()->GetImageIndex() : -1;
}

TCustomImageList* TdxBarQuickCustItemControl::GetImageList(bool) const {
  TdxBarItemLink* L = GetOriginalLink();
  return L && L->GetItem() ? L->GetItem()->GetImages() : nullptr;
}

Integer TdxBarQuickCustItemControl::GetWidth() const {
  // Adds room for the check cell: a button 120 wide and 22 high asks for 142.
  return TdxBarButtonControl::GetWidth() + GetHeight();
}

void TdxBarQuickCustItemControl::FillPaint(TdxBarItemPaint& C) const {
  TdxBarButtonControl::FillPaint(C);
  TdxBarItemLink* L = GetOriginalLink();
  // The glyph comes from the link, not from the shared item, which is the same for all rows. An
  // empty bitmap is passed on as no glyph.
  C.Glyph = L ? L->GetGlyph() : nullptr;
  if (C.Glyph && C.Glyph->Empty()) C.Glyph = nullptr;
}

void TdxBarQuickCustItemControl::Draw(TCanvas* ACanvas, const TRect& R, Integer PaintType) {
  // Only paint type 1 gets a check cell; other types, a control without a parent and an empty
  // rectangle take the inherited drawing.
  if (PaintType != 1 || !FParent || IsRectEmpty(&R)) {
    TdxBarButtonControl::Draw(ACanvas, R, PaintType);
    return;
  }
  TdxBarItemControlPainterClass P = FParent->GetPainter();
  TRect Cell, Rest;
  SplitRow(P, R, Cell, Rest);
  const bool Selected = IsSelected();
  TdxBarItemLink* L = GetOriginalLink();
  DrawCheckCell(this, ACanvas->GetHandle(), Cell, L && L->GetVisible(), Selected);
  TdxBarButtonControl::Draw(ACanvas, Rest, PaintType);
  TdxBarItemPaint C;
  FillPaint(C);
  // The frame comes last and spans the full row, so it lies over both the cell and the button
  // part.
  P->DrawQuickCustItemFrame(C, ACanvas->GetHandle(), R, Selected);
}

// ---------------------------------------------------------------------------
// The extra rows

void TdxBarQuickCustExtButton::RunClickHandler() {
  TdxBarButton::RunClickHandler();
  // The function may free the transient items: it runs from a copy.
  if (auto F = OnRun) F();
}

Integer TdxBarQuickCustExtButtonControl::GetWidth() const {
  return TdxBarButtonControl::GetWidth() + GetHeight();
}

void TdxBarQuickCustExtButtonControl::Draw(TCanvas* ACanvas, const TRect& R, Integer PaintType) {
  if (PaintType != 1 || !FParent || IsRectEmpty(&R)) {
    TdxBarButtonControl::Draw(ACanvas, R, PaintType);
    return;
  }
  TRect Cell, Rest;
  SplitRow(FParent->GetPainter(), R, Cell, Rest);
  // The cell is drawn unchecked, since these rows have no link to show the state of.
  DrawCheckCell(this, ACanvas->GetHandle(), Cell, false, IsSelected());
  TdxBarButtonControl::Draw(ACanvas, Rest, PaintType);
}

void dxBarRegisterQuickCustItems() {
  // Makes repeated calls harmless: once the first class is found, nothing is registered twice.
  if (dxBarFindItemClass(TdxBarQuickCustItem::StaticClass())) return;
  dxBarRegisterControlFactory(TdxBarQuickCustItemControl::StaticClass(), [](TdxBarItemLink* L) -> TdxBarItemControl* {
    return new TdxBarQuickCustItemControl(L);
  });
  dxBarRegisterControlFactory(TdxBarQuickCustExtButtonControl::StaticClass(),
                              [](TdxBarItemLink* L) -> TdxBarItemControl* {
                                return new TdxBarQuickCustExtButtonControl(L);
                              });
  dxBarRegisterItem(TdxBarQuickCustItem::StaticClass(), TdxBarQuickCustItemControl::StaticClass(),
                    /*ShowInCustomizing=*/false);
  dxBarRegisterItem(TdxBarQuickCustExtButton::StaticClass(), TdxBarQuickCustExtButtonControl::StaticClass(),
                    /*ShowInCustomizing=*/false);
}
