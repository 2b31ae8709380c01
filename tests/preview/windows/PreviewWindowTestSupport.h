// PreviewWindowTestSupport.h — the program's Print Preview road without its
// main window: a hidden rich edit holding a 12-page document, the File
// Printer, the rich-edit link, a style manager, the printing engine in the
// Office 2003 look (native look off), and the preview the component printer
// opens (the bar-based window, registered last by the start-up). A virtual
// clock, a 1024 x 768 headless screen, and the golden-picture comparison at
// chosen pixels.
#pragma once
#include <cstdlib>
#include <string>
#include <vector>

#include "bars/model/dxBarRegistry.h"
#include "controls/ControlsTestSupport.h"
#include "platform/forms/Application.h"
#include "platform/forms/FormLoader.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Input.h"
#include "platform/win/Timers.h"
#include "platform/win/Window.h"
#include "preview/control/dxPreVwMargins.h"
#include "preview/PreviewGoldens.h"
#include "preview/windows/dxPSPrVwAdv.h"
#include "printing/core/dxPSEngn.h"
#include "printing/styles/dxPSStyles.h"
#include "tests/printing/links/LinksTestSupport.h"
#include "tests/support/TestFiles.h"

class PreviewWindowTest : public linktest::LinksTest {
protected:
  void SetUp() override {
    linktest::LinksTest::SetUp();
    UseVirtualClock(100000);
    HeadlessDisplay().SetScreenSize({1024, 768});
    RegisterBarItems();
    // The window's bars and menus come from its form description.
    SetFormDescriptionDir(SX_SOURCE_DIR "/resources");
    PSEngine()->DialogsLookAndFeel = pslfOffice11;
    PSEngine()->UseNativeLookAndFeel = false;
    Styles = new TdxPrintStyleManager(Form.get());
    // The File Printer writes its jobs here.
    const auto Dir = std::filesystem::temp_directory_path() / "sx_preview_windows";
    std::filesystem::create_directories(Dir);
    // One file per test: ctest runs the tests side by side.
    PdfFile = (Dir / (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".pdf")).string();
    std::filesystem::remove(PdfFile);
    IsPrinterAvailable(true);
    PrintDevice()->FileName = PdfFile;
  }
  int PdfPages() const {
    const std::string Info = sxtest::RunCommand("pdfinfo " + sxtest::ShellQuote(PdfFile), nullptr, 60);
    const auto P = Info.find("Pages:");
    return P == std::string::npos ? -1 : std::atoi(Info.c_str() + P + 6);
  }
  void TearDown() override {
    HeadlessDisplay().SetIdleHandler(nullptr);
    if (Printer && Printer->GetPreviewWindow()) Printer->DestroyPreviewWindow();
    Pump();
    linktest::LinksTest::TearDown();
    UseRealClock();
  }
  void Pump() {
    if (Application) Application->ProcessMessages();
  }
  void Wait(DWORD Ms) {
    for (DWORD T = 0; T < Ms; T += 10) {
      AdvanceClock(10);
      Pump();
    }
  }
  // A document of exactly APages pages in the link's default page.
  void LoadPages(Integer APages) {
    LoadLines(400);
    TdxRichEditReportLink* L = Link ? Link : AddRichLink();
    Link = L;
    Printer->RebuildReport(L);
    const Integer Per = std::max<Integer>(400 / std::max<Integer>(L->GetPageCount(), 1), 1);
    Integer N = Per * APages - Per / 2;
    for (int Try = 0; Try < 8; ++Try) {
      LinesLoaded = N;
      LoadLines(N);
      Printer->RebuildReport(L);
      if (L->GetPageCount() == APages) break;
      N += L->GetPageCount() < APages ? Per / 3 + 1 : -(Per / 3 + 1);
    }
  }
  // Print Preview of APages pages (none: the link as it is), shown without
  // a modal loop; the window of the class registered last.
  auto* OpenPreview(Integer APages) {
    if (APages > 0) LoadPages(APages);
    else if (!Link) Link = AddRichLink();
    Link->SetStyleManager(Styles);
    // A window of a size the pictures keep small.
    Printer->GetPreviewOptions()->SetBoundsRect({0, 0, 800, 560});
    Printer->Preview(false, Link);
    Pump();
    return Printer->GetPreviewWindow();
  }
  // The window Print Preview opens, shown without a modal loop.
  TdxfmPreviewWdxBar* Open(Integer APages = 12) {
    Window = dynamic_cast<TdxfmPreviewWdxBar*>(OpenPreview(APages));
    return Window;
  }
  TdxPreview* P() const { return Window->PreviewControl(); }
  AnsiString StatusText(Integer I) const { return Window->StatusBar()->Panels()->Items(I)->GetText(); }
  TdxBarButton* Btn(const char* N) const { return dynamic_cast<TdxBarButton*>(Window->Item(N)); }
  THeadlessDisplay& D() { return HeadlessDisplay(); }
  void KeyChord(WORD Vk, bool Ctrl = false, bool Shift = false, bool Alt = false) {
    if (Ctrl) D().KeyDown(VK_CONTROL);
    if (Shift) D().KeyDown(VK_SHIFT);
    if (Alt) D().KeyDown(VK_MENU);
    D().KeyDown(Vk);
    D().KeyUp(Vk);
    if (Alt) D().KeyUp(VK_MENU);
    if (Shift) D().KeyUp(VK_SHIFT);
    if (Ctrl) D().KeyUp(VK_CONTROL);
    Pump();
  }
  void ClickAt(TControl* C, TPoint Pt) {
    AdvanceClock(1000);
    const TPoint S = C->ClientToScreen(Pt);
    D().Click(S.X, S.Y);
    Pump();
  }
  // The area's picture compared with tests/fixtures/preview/windows/<Name>
  // at the given points; SX_UPDATE_GOLDENS=1 rewrites the golden (looked at
  // before committing), SX_SHOTS_DIR=dir writes a copy there.
  void ExpectGolden(const TRect& R, const std::string& Name, const std::vector<TPoint>& Points) {
    pvtest::ExpectScreenMatchesGolden("preview/windows", R, Name, Points);
  }
  TRect WindowRect(TWinControl* C) const {
    const TPoint O = C->ClientToScreen({0, 0});
    return {O.X, O.Y, O.X + C->ClientWidth(), O.Y + C->ClientHeight()};
  }

  TdxRichEditReportLink* Link = nullptr;
  std::string PdfFile;
  Integer LinesLoaded = 0;
  TdxPrintStyleManager* Styles = nullptr;  // owned by Form
  TdxfmPreviewWdxBar* Window = nullptr;    // owned by the printer while open
};
