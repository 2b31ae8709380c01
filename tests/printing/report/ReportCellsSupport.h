// ReportCellsSupport.h — a small report link for the cell tests: it owns a
// renderer, a report container, a font pool and a background-bitmap pool,
// and optionally custom-draws data items; plus a dump of a cell tree
// (classes, bounds, flags, captions, look-and-feels) to compare trees.
#pragma once
#include <memory>
#include <sstream>
#include <string>

#include "platform/gdi/Font.h"
#include "printing/links/dxPSCore.h"
#include "printing/report/dxPSDataRW.h"
#include "printing/report/dxPSPools.h"
#include "printing/report/dxPSRenderer.h"
#include "printing/report/dxPSReportCells.h"
#include "printing/report/dxPSReportLookAndFeels.h"

namespace rptest {

// The renderer and the container sit in inherited fields that the constructor fills by hand, so a
// test can build cells through Cells() as soon as the link exists.
class TCellsLink : public TBasedxReportLink {
public:
  TCellsLink() : TBasedxReportLink(nullptr) {
    FRenderer = std::make_unique<TdxPSReportRenderer>(this);
    FReportCells = std::make_unique<TdxReportCells>(this);
    // The container is handed the addresses of this link's own pools, so it must not be used once
    // the link is gone.
    FReportCells->SetFontPool(&Fonts);
    FReportCells->SetBackgroundBitmapPool(&Bitmaps);
    TFont F;
    F.SetName("Arial");
    F.SetSize(10);
    Fonts.Add(&F);
  }
  // Both conditions count: with the switch on, a null item still answers false.
  bool IsCustomDrawnItem(TAbstractdxReportCellData* AItem) override { return CustomDrawn && AItem; }
  void CustomDrawItem(TAbstractdxReportCellData* AItem, TCanvas* ACanvas, const TRect& ABounds, const TRect&,
                      bool& ADone) override {
    // Counted before the handler is looked at, so a test can count calls without installing one;
    // ADone then keeps the value the caller gave it.
    ++CustomDrawCalls;
    if (OnCustomDraw) ADone = OnCustomDraw(AItem, ACanvas, ABounds);
  }
  TdxReportCells* Cells() { return FReportCells.get(); }

  TdxPSReportFontPool Fonts;
  TdxPSBackgroundBitmapPool Bitmaps;
  bool CustomDrawn = false;
  int CustomDrawCalls = 0;
  std::function<bool(TAbstractdxReportCellData*, TCanvas*, const TRect&)> OnCustomDraw;
};

// Writes one line for the item, indented two spaces per level, then calls itself for the children:
// nested cells first, data items second. That fixed order lets two dumps be compared as plain
// strings.
inline void DumpItem(std::ostringstream& S, TdxReportItem* I, int Depth) {
  S << std::string(size_t(Depth) * 2, ' ') << I->ClassType()->ClassName() << " data=" << I->Data;
  if (auto* V = dynamic_cast<TdxReportVisualItem*>(I)) {
    const TRect& R = V->BoundsRect;
    // Only the format is in hex. The stream keeps its number base, so without the switch back to
    // std::dec the later numbers would come out in hex too.
    S << " [" << R.Left << "," << R.Top << "," << R.Right << "," << R.Bottom << "] fmt=" << std::hex
      << V->GetFormat() << std::dec << " color=" << Integer(V->Color) << " border=" << Integer(V->GetBorderColor())
      << " kind=" << V->GetBorderClass()->ClassName() << " font=" << V->FontIndex
      << " bmp=" << V->BackgroundBitmapIndex;
  }
  if (auto* G = dynamic_cast<TdxReportGroup*>(I)) {
    TdxReportCells* C = G->GetReportCells();
    // The look-and-feel is shown by its index, not its address, so equal trees in two containers
    // give equal text; -1 stands for no container or no look-and-feel.
    S << " caption=\"" << G->Caption << "\" w=" << G->CaptionTextWidth
      << " lf=" << (C && G->LookAndFeel ? C->IndexOfGroupLookAndFeel(G->LookAndFeel) : -1);
  }
  S << "\n";
  // An item for which AsCell gives null has no children to visit, which ends the recursion.
  if (auto* C = I->AsCell()) {
    for (Integer K = 0; K < C->CellCount(); ++K) DumpItem(S, C->Cells(K), Depth + 1);
    for (Integer K = 0; K < C->DataItemCount(); ++K) DumpItem(S, C->DataItems(K), Depth + 1);
  }
}

inline std::string Dump(TdxReportCell* ARoot) {
  std::ostringstream S;
  DumpItem(S, ARoot, 0);
  return S.str();
}

// The container's whole state as text: look-and-feels, settings, the root,
// the header and footer cells and the overlays.
inline std::string Dump(TdxReportCells* A) {
  std::ostringstream S;
  for (Integer I = 0; I < A->GroupLookAndFeelCount(); ++I) {
    auto* L = A->GroupLookAndFeels(I);
    S << "lf " << L->ClassType()->ClassName() << " h=" << L->GetCaptionHeight() << " i=" << L->GetCaptionIndent()
      << " c=" << Integer(L->GetColor()) << " f=" << L->CaptionFontIndex << "/" << L->FontIndex << "\n";
  }
  S << "default lf " << A->IndexOfGroupLookAndFeel(A->LookAndFeel) << " border " << Integer(A->GetBorderColor())
    << " shadow " << Integer(A->GetShadowColor()) << "/" << A->GetShadowDepth() << " tree "
    << Integer(A->GetTreeLineColor()) << "/" << int(A->TreeLineStyle) << " groups " << Integer(A->GroupColor) << ","
    << Integer(A->GroupBorderColor) << "," << Integer(A->GroupCaptionColor) << ","
    << Integer(A->GroupCaptionSeparatorColor) << " expand " << Integer(A->ExpandButtonBorderColor) << "\n";
  S << Dump(A->GetCells());
  S << "footer " << A->HasFooterCell() << "\n";
  // The cell is asked for only after HasFooterCell says yes, so the dump does not depend on what
  // the accessor does without one.
  if (A->HasFooterCell()) S << Dump(A->FooterCell());
  S << "header " << A->HasHeaderCell() << "\n";
  if (A->HasHeaderCell()) S << Dump(A->HeaderCell());
  for (Integer I = 0; I < A->OverlayCount(); ++I) S << "overlay\n" << Dump(A->Overlays(I));
  return S.str();
}

inline std::string Write(TdxReportCells* A) {
  TMemoryStream S;
  {
    // The writer buffers its output; the inner scope destroys it, so that all bytes are in S
    // before S.Memory() is read.
    TdxPSDataWriter W(&S);
    A->WriteData(&W);
  }
  return std::string(static_cast<const char*>(S.Memory()), size_t(S.GetSize()));
}

inline void Read(TdxReportCells* A, const std::string& Bytes) {
  TMemoryStream S;
  S.Write(Bytes.data(), Integer(Bytes.size()));
  // Writing left the position at the end; without the rewind the reader would find nothing.
  S.SetPosition(0);
  TdxPSDataReader R(&S);
  A->ReadData(&R);
}

}  // namespace rptest
