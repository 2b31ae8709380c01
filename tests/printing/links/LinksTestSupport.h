// LinksTestSupport.h — what the link and component printer tests share:
// the printing system started with the File Printer only, a form holding a
// hidden rich edit loaded from a corpus document or from plain lines, and
// a preview window double registered as the preview window class.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/forms/Forms.h"
#include "platform/richedit/RichEdit.h"
#include "preview/dxPSStartup.h"
#include "printing/links/dxPSCore.h"
#include "printing/links/dxPSLinkReg.h"
#include "printing/links/dxPSPrVw.h"
#include "printing/links/dxPSRELnk.h"
#include "tests/printing/device/DeviceTestSupport.h"

namespace linktest {

inline std::filesystem::path CorpusDir() {
  if (const char* Env = std::getenv("SX_CORPUS_DIR")) return std::filesystem::path(Env) / "rtf";
  std::filesystem::path P = std::filesystem::path(SX_CORPUS_DIR) / "rtf";
  if (!std::filesystem::exists(P)) P = std::filesystem::path(SX_SOURCE_DIR) / "../../shared/corpus/rtf";
  return P;
}

// A preview window that shows nothing: it counts what the printer asks of
// it, and a modal show ends at once (or runs a caller's step first).
class TTestPreviewWindow : public TBasedxPreviewWindow {
  SX_CLASS(TTestPreviewWindow, TBasedxPreviewWindow)
public:
  explicit TTestPreviewWindow(TComponent* AOwner) : TBasedxPreviewWindow(AOwner) {
    ++Created;
    // As a window that found its saved layout: its own place.
    if (RestoresLayout) {
      SetBounds(7, 9, 321, 234);
      LayoutLoaded = true;
    }
  }
  ~TTestPreviewWindow() override { ++Destroyed; }
  Integer GetSelPageIndex() override { return FSel; }
  TdxBackground* GetPageBackground() override { return nullptr; }
  TCustomdxComponentPrinter* GetComponentPrinter() override { return FPrinter; }
  Integer GetPageCount() override { return FPageCount; }
  TdxPreviewEnableOptions GetEnableOptions() override { return {}; }
  TdxPreviewVisibleOptions GetVisibleOptions() override { return {}; }
  bool GetSaveZoomPosition() override { return false; }
  Integer GetThumbnailsSize() override { return 0; }
  TPoint GetZoomedPageSize() override { return {}; }
  Integer GetZoomFactor() override { return 100; }
  Integer GetHFEditMode() override { return HFEditMode; }
  Integer GetHFTextPartIndex() override { return HFTextPartIndex; }
  void SetSelPageIndex(Integer V) override { FSel = V; }
  void SetPageBackground(TdxBackground*) override {}
  void SetComponentPrinter(TCustomdxComponentPrinter* P) override { FPrinter = P; }
  void SetHFTextPartIndex(Integer V) override { HFTextPartIndex = V; }
  void SetPageCount(Integer V) override {
    FPageCount = V;
    if (V == 0) FSel = -1;
  }
  void SetEnableOptions(TdxPreviewEnableOptions) override {}
  void SetVisibleOptions(TdxPreviewVisibleOptions V) override { Visible = V; }
  void SetSaveZoomPosition(bool) override {}
  void SetHFEditMode(Integer V) override { HFEditMode = V; }
  void SetThumbnailsSize(Integer) override {}
  void SetZoomFactor(Integer) override {}
  void InvalidatePage(Integer I) override { Invalidated.push_back(I); }
  TBasedxPreviewWindow* InitContent() override {
    if (FPrinter && FPrinter->GetCurrentLink()) SetPageCount(FPrinter->GetCurrentLink()->GetPageCount());
    return this;
  }
  TModalResult ShowModal() override {
    ++Shown;
    if (OnModal) OnModal(this);
    return mrOk;
  }

  static inline int Created = 0;
  static inline int Destroyed = 0;
  static inline int Shown = 0;
  static inline bool RestoresLayout = false;
  static inline void (*OnModal)(TTestPreviewWindow*) = nullptr;
  TdxPreviewVisibleOptions Visible;
  Integer HFEditMode = 0;
  Integer HFTextPartIndex = 0;
  std::vector<Integer> Invalidated;

private:
  TCustomdxComponentPrinter* FPrinter = nullptr;
  Integer FPageCount = 0;
  Integer FSel = -1;
};

// A source of rows for TRowsLink. Wide adds a cell far to the right, so
// the report is wider than a page.
class TRowsSource : public TComponent {
  SX_CLASS(TRowsSource, TComponent)
public:
  explicit TRowsSource(TComponent* AOwner) : TComponent(AOwner) {}
  Integer Rows = 10;
  Integer RowHeight = 60;
  bool Wide = false;
  TColor OddColor = clNavy;
};

// A link whose report is a column of cells (60 pixels high unless the
// source says otherwise), one per row of its source, in alternating
// colours; it counts its builds.
class TRowsLink : public TBasedxReportLink {
  SX_CLASS(TRowsLink, TBasedxReportLink)
public:
  explicit TRowsLink(TComponent* AOwner) : TBasedxReportLink(AOwner) {}
  void ConstructReport(TdxReportCells* ACells) override {
    TBasedxReportLink::ConstructReport(ACells);
    ++Builds;
    auto* Source = dynamic_cast<TRowsSource*>(GetComponent());
    const Integer Rows = Source ? Source->Rows : 0;
    TdxReportCell* Root = ACells->GetCells();
    Root->FontIndex = 0;
    auto Add = [Root](const TRect& R, TColor C) {
      auto* Cell = new TdxReportCell(Root);
      Cell->BoundsRect = R;
      Cell->SetColor(C);
      Cell->Transparent = false;
      Cell->CellSides = 0;
    };
    const Integer H = Source ? Source->RowHeight : 60;
    for (Integer I = 0; I < Rows; ++I) Add({0, I * H, 500, I * H + H}, I % 2 ? clSilver : Source->OddColor);
    Integer Width = 500;
    if (Source && Source->Wide) {
      Add({1500, 0, 1900, 60}, clMaroon);
      Width = 1900;
    }
    Root->BoundsRect = {0, 0, Width, Rows * H};
  }
  bool CanHideEmptyPages() override { return CanHide; }
  void SetDesigning(bool Value) { SetState(csDesigning, Value); }
  bool CanHide = false;
  int Builds = 0;
};

// A printer that needs more room than was measured: each measured page
// holds only KeepPercent of its height on paper, so drawing it stops before
// the page's end.
inline void NeedMoreRoomThanMeasured(TdxPSREReportLinkRenderInfo* R, int KeepPercent = 80) {
  for (Integer I = 0; I < R->PageCount(); ++I) {
    TRect& T = R->REPages(I)->TextRect;
    T.Bottom = T.Top + (T.Bottom - T.Top) * KeepPercent / 100;
  }
}

class LinksTest : public devtest::DeviceTest {
protected:
  void SetUp() override {
    devtest::DeviceTest::SetUp();
    UsePrinters(spFilePrinter);
    dxPSStartup();
    TTestPreviewWindow::Created = TTestPreviewWindow::Destroyed = TTestPreviewWindow::Shown = 0;
    TTestPreviewWindow::OnModal = nullptr;
    TTestPreviewWindow::RestoresLayout = false;
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 400, 300);
    Rich = new TRichEdit(Form.get());
    Rich->SetParent(Form.get());
    Rich->SetVisible(false);
    Printer = new TdxComponentPrinter(Form.get());
  }
  void TearDown() override {
    Form.reset();
    devtest::DeviceTest::TearDown();
  }
  void LoadCorpus(const std::string& Name) {
    const auto P = CorpusDir() / Name;
    if (!std::filesystem::exists(P)) GTEST_SKIP() << "corpus absent: " << P;
    Rich->GetLines()->LoadFromFile(P.string());
  }
  void LoadLines(int N, const std::string& Prefix = "Line of text number ") {
    AnsiString T;
    for (int I = 0; I < N; ++I) T += Prefix + std::to_string(I + 1) + "\r\n";
    Rich->GetLines()->SetText(T);
  }
  TdxRichEditReportLink* AddRichLink() {
    auto* L = dynamic_cast<TdxRichEditReportLink*>(Printer->AddLink(Rich));
    EXPECT_NE(L, nullptr);
    return L;
  }
  static void UseTestPreview() { RegisterPreviewWindowClass(TTestPreviewWindow::StaticClass()); }
  // Where a test has the File Printer write Name: the links' temporary
  // folder, no file there yet.
  static std::string OutPdf(const std::string& Name) {
    const auto Dir = std::filesystem::temp_directory_path() / "sx_links";
    std::filesystem::create_directories(Dir);
    const auto P = Dir / Name;
    std::filesystem::remove(P);
    return P.string();
  }

  std::unique_ptr<TForm> Form;
  TRichEdit* Rich = nullptr;                // owned by Form
  TdxComponentPrinter* Printer = nullptr;   // owned by Form
};

}  // namespace linktest
