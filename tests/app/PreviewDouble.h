// PreviewDouble.h — a preview window for the main window's printing tests:
// registered as the preview window class, it notes which printer and link
// it previewed, and a modal show ends at once (after an optional step).
// The program's own preview window is driven the same way: what a test
// asserts through this double is what the printer hands any window.
#pragma once
#include <functional>

#include "printing/links/dxPSCore.h"
#include "printing/links/dxPSLinkReg.h"
#include "printing/links/dxPSPrVw.h"
#include "preview/dxPSStartup.h"

namespace sxtest {

class TPreviewDouble : public TBasedxPreviewWindow {
  SX_CLASS(TPreviewDouble, TBasedxPreviewWindow)
public:
  explicit TPreviewDouble(TComponent* AOwner) : TBasedxPreviewWindow(AOwner) {}
  Integer GetSelPageIndex() override { return 0; }
  TdxBackground* GetPageBackground() override { return nullptr; }
  TCustomdxComponentPrinter* GetComponentPrinter() override { return FPrinter; }
  Integer GetPageCount() override { return FPageCount; }
  TdxPreviewEnableOptions GetEnableOptions() override { return {}; }
  TdxPreviewVisibleOptions GetVisibleOptions() override { return {}; }
  bool GetSaveZoomPosition() override { return false; }
  Integer GetThumbnailsSize() override { return 0; }
  TPoint GetZoomedPageSize() override { return {}; }
  Integer GetZoomFactor() override { return 100; }
  void SetSelPageIndex(Integer) override {}
  void SetPageBackground(TdxBackground*) override {}
  void SetComponentPrinter(TCustomdxComponentPrinter* P) override { FPrinter = P; }
  void SetHFTextPartIndex(Integer) override {}
  void SetPageCount(Integer V) override { FPageCount = V; }
  void SetEnableOptions(TdxPreviewEnableOptions) override {}
  void SetVisibleOptions(TdxPreviewVisibleOptions) override {}
  void SetSaveZoomPosition(bool) override {}
  void SetHFEditMode(Integer) override {}
  void SetThumbnailsSize(Integer) override {}
  void SetZoomFactor(Integer) override {}
  TModalResult ShowModal() override {
    ++Shown;
    LastPrinter = FPrinter;
    LastLink = FPrinter ? FPrinter->GetCurrentLink() : nullptr;
    LastPageCount = LastLink ? LastLink->GetPageCount() : 0;
    if (OnModal) OnModal(this);
    return mrOk;
  }

  static void Use() {
    Shown = 0;
    LastPrinter = nullptr;
    LastLink = nullptr;
    LastPageCount = 0;
    OnModal = nullptr;
    // The printing system registers the program's own window when it
    // starts; started first, it leaves the double as the one registered last.
    dxPSStartup();
    RegisterPreviewWindowClass(StaticClass());
  }
  static inline int Shown = 0;
  static inline TCustomdxComponentPrinter* LastPrinter = nullptr;
  static inline TBasedxReportLink* LastLink = nullptr;
  static inline Integer LastPageCount = 0;
  static inline std::function<void(TPreviewDouble*)> OnModal;

private:
  TCustomdxComponentPrinter* FPrinter = nullptr;
  Integer FPageCount = 0;
};

}  // namespace sxtest
