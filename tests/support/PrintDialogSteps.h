// PrintDialogSteps.h — the answers a test gives when it opens the page
// setup from the print dialog: Page Setup is clicked, landscape is chosen
// and kept with OK, and back in the print dialog Cancel closes it. The
// steps are for a driver that acts on the modal form made first. Each hook
// runs before its step acts, for what the test checks on that form.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "preview/dialogs/dxPgsDlg.h"
#include "preview/dialogs/dxPrnDlg.h"
#include "support/FormInput.h"

namespace sxtest {

struct TPageSetupFromPrintHooks {
  std::function<void(TdxfmPrintDialog&)> PrintDialog;                         // as it first shows
  std::function<void(TdxfmPrintDialog&, TdxfmPageSetupDialog&)> PageSetup;  // over the print dialog
  std::function<void(TdxfmPrintDialog&)> Back;                                // once the page setup closed
};

inline std::vector<std::function<void(TForm*)>> PageSetupToLandscapeFromPrintDialog(
    TPageSetupFromPrintHooks Hooks = {}) {
  // The print dialog the first step met, for the steps after it.
  auto Print = std::make_shared<TdxfmPrintDialog*>(nullptr);
  return {
      [=](TForm* F) {
        *Print = dynamic_cast<TdxfmPrintDialog*>(F);
        ASSERT_NE(*Print, nullptr) << F->ClassName();
        EXPECT_TRUE((*Print)->btnPageSetup->GetVisible());
        if (Hooks.PrintDialog) Hooks.PrintDialog(**Print);
        ClickAt((*Print)->btnPageSetup, 10, 10);
      },
      [=](TForm* F) {
        auto* P = dynamic_cast<TdxfmPageSetupDialog*>(F);
        ASSERT_NE(P, nullptr) << F->ClassName();
        ASSERT_NE(*Print, nullptr);
        if (Hooks.PageSetup) Hooks.PageSetup(**Print, *P);
        ClickAt(P->rbtnLandscape, 6, 8);
      },
      [](TForm* F) {
        auto* P = dynamic_cast<TdxfmPageSetupDialog*>(F);
        ASSERT_NE(P, nullptr) << F->ClassName();
        P->btnOK->Click();
      },
      [=](TForm* F) {
        ASSERT_NE(*Print, nullptr);
        EXPECT_EQ(F, *Print) << "back in the print dialog";
        if (Hooks.Back) Hooks.Back(**Print);
        (*Print)->btnCancel->Click();
      },
  };
}

// The print dialog's answers that print to File: "Print to file" is
// ticked with the mouse unless it shows ticked already (the printer keeps
// the last print's choice), then the file is named and OK pressed.
inline std::vector<std::function<void(TForm*)>> PrintToFileSteps(const std::string& File) {
  return {[](TForm* F) {
            auto* D = dynamic_cast<TdxfmPrintDialog*>(F);
            ASSERT_NE(D, nullptr);
            if (!D->chbxPrintToFile->GetChecked()) ClickAt(D->chbxPrintToFile, 6, 8);
          },
          [File](TForm* F) {
            auto* D = dynamic_cast<TdxfmPrintDialog*>(F);
            ASSERT_NE(D, nullptr);
            D->cbxFileName->SetText(File);
            D->btnOK->Click();
          }};
}

}  // namespace sxtest
