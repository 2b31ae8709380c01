// ContainerTestSupport.h — what the container link's tests share: a form
// named "Form1" in the face colour with the container link of it, controls
// placed on it, the report built in screen pixels, the item and producer of
// a control, and the form's page compared with a reviewed golden under
// tests/fixtures/printing/container.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Colors.h"
#include "printing/links/dxPSContainerLnk.h"
#include "printing/links/dxPSContainerProducers.h"
#include "tests/printing/links/LinksTestSupport.h"
#include "tests/printing/report/ReportTestSupport.h"
#include "support/GoldenPictures.h"

namespace containertest {

// A letter page at 96 dpi, what the form's one page is painted on.
constexpr int PageWidth = 816, PageHeight = 1056;

class ContainerLinkTest : public linktest::LinksTest {
protected:
  void SetUp() override {
    LinksTest::SetUp();
    Form->SetName("Form1");
    Form->SetColor(clBtnFace);
  }
  void TearDown() override {
    Cells.reset();
    LinksTest::TearDown();
  }
  // The font the pictures and the printed texts are checked in.
  void UseSansFont() {
    Form->GetFont()->SetName("Liberation Sans");
    Form->GetFont()->SetSize(9);
  }
  // The form's container link, made once the form is as the fixture wants
  // it.
  void AddFormLink() {
    Link = dynamic_cast<TdxCustomContainerReportLink*>(Printer->AddLink(Form.get()));
    ASSERT_NE(Link, nullptr);
  }
  template <class T>
  T* Add(TWinControl* AParent, Integer L, Integer T0, Integer W, Integer H, const char* Name = nullptr) {
    auto* C = new T(Form.get());
    if (Name) C->SetName(Name);
    C->SetParent(AParent);
    C->SetBounds(L, T0, W, H);
    return C;
  }
  // Builds the report in screen pixels (before the link's conversion to
  // report units).
  TdxReportCell* Build() {
    Cells = std::make_unique<TdxReportCells>(Link);
    Cells->SetFontPool(Link->GetFontPool());
    Link->ConstructReport(Cells.get());
    return Cells->GetCells();
  }
  TdxReportVisualItem* ItemOf(TComponent* C) {
    TdxPSCustomContainerItemDefinition* D = Link->FindDefinition(C);
    return D ? D->ReportItem : nullptr;
  }
  template <class T>
  T* ItemAs(TComponent* C) {
    return dynamic_cast<T*>(ItemOf(C));
  }
  AnsiString ProducerName(TComponent* C) {
    TdxPSCustomProducer* P = Link->GetProducer(C, C == Form.get());
    return P ? P->ClassName() : AnsiString("(none)");
  }
  // The link made active, its report on one page, painted on APage.
  void PaintOnePage(rptest::TScreenPage& APage) {
    Link->SetActive(true);
    ASSERT_EQ(Link->GetPageCount(), 1);
    const TRect R{0, 0, PageWidth, PageHeight};
    Printer->PaintPage(APage.Canvas(), 0, R, R);
  }

  TdxCustomContainerReportLink* Link = nullptr;  // owned by Form
  std::unique_ptr<TdxReportCells> Cells;
};

inline std::string GoldenPath(const std::string& Name) {
  return std::string(SX_SOURCE_DIR) + "/tests/fixtures/printing/container/" + Name;
}

// Saves the page's pixels as the shot AShot, then compares them with the
// reviewed golden AGolden at a grid: every AStepX-th pixel of every
// AStepY-th row above ABottom. SX_UPDATE_GOLDENS=1 writes the golden from
// the page.
inline void ExpectGridMatchesGolden(const std::vector<std::uint32_t>& Px, const std::string& AShot,
                                    const std::string& AGolden, int ABottom, int AStepY, int AStepX) {
  const int W = PageWidth, H = PageHeight;
  rptest::WritePng(rptest::ShotPath(AShot), W, H, Px);
  sxtest::ExpectMatchesGolden(
      GoldenPath(AGolden), W, H, sxtest::GoldenGrid(W, ABottom, AStepX, AStepY),
      [&](int X, int Y) { return sxtest::ColorOfRgb(Px[std::size_t(Y) * W + X]); },
      [&](const std::string& Path) {
        rptest::WritePng(Path, W, H, Px);
        return true;
      });
}

}  // namespace containertest
