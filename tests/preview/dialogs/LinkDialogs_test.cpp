// A report link's date and time, page number and title dialogs, reached
// through the registrations the dialogs make at start-up: the link opens
// the real dialog, the user's choice reaches the link on OK and nothing
// changes on Cancel.
#include <functional>

#include "platform/forms/Dialogs.h"
#include "platform/richedit/RichEdit.h"
#include "preview/dialogs/DialogsTestSupport.h"
#include "preview/dialogs/dxfmDTFmt.h"
#include "preview/dialogs/dxfmPNFmt.h"
#include "preview/dialogs/dxfmTTl.h"
#include "printing/links/dxPSCore.h"

namespace {

// Supplies a printer component with one link to a rich edit. The host form owns the edit and the
// printer, so the raw pointers are valid just as long as Host is.
class LinkDialogsTest : public dlgtest::DialogTest {
protected:
  void SetUp() override {
    DialogTest::SetUp();
    Host = std::make_unique<TForm>(nullptr);
    Host->SetBounds(0, 0, 300, 200);
    Rich = new TRichEdit(Host.get());
    Rich->SetParent(Host.get());
    Rich->SetVisible(false);
    Printer = new TdxComponentPrinter(Host.get());
    Link = Printer->AddLink(Rich);
  }
  void TearDown() override {
    // Frees the host with what it owns while the base fixture is still set up.
    Host.reset();
    DialogTest::TearDown();
  }
  std::unique_ptr<TForm> Host;
  TRichEdit* Rich = nullptr;
  TdxComponentPrinter* Printer = nullptr;
  TBasedxReportLink* Link = nullptr;
};

template <class TDialog>
TDialog* As(TForm* F) {
  auto* D = dynamic_cast<TDialog*>(F);
  // A plain expectation, because a function that returns a value can't use the asserting form. The
  // result may therefore be null, and callers must test it before use.
  EXPECT_NE(D, nullptr) << "shown: " << (F ? F->ClassName() : "none");
  return D;
}

TEST_F(LinkDialogsTest, EachFormatDialogOpensFromTheLinkAndOnlyOkChangesIt) {
  ASSERT_NE(Link, nullptr);
  // Open starts the dialog through the link, Act plays the user inside it, and Check looks at the
  // link and the printer after it has closed.
  struct TCase {
    const char* What;
    std::function<bool(TBasedxReportLink*)> Open;
    std::function<void(TForm*, TBasedxReportLink*)> Act;
    bool Result;
    std::function<void(TBasedxReportLink*, TdxComponentPrinter*)> Check;
  };
  const TCase Cases[] = {
      {"a date picked by double click",
       [](TBasedxReportLink* L) { return L->ShowDateTimeFormatsDlg(); },
       [](TForm* F, TBasedxReportLink* L) {
         auto* D = As<TdxfmDateTimeFormats>(F);
         if (!D) return;
         // The dialog must open on the link's present format, which shows that the link's data
         // reached it.
         EXPECT_EQ(D->lbxDateFormats->GetItemIndex(), L->GetDateFormat());
         const Integer H = D->lbxDateFormats->GetItemHeight();
         // The middle of the fourth row, index 3. The double click also closes the dialog, so no
         // OK follows.
         sxtest::DoubleClickAt(D->lbxDateFormats, 20, 3 * H + H / 2);
       },
       true,
       [](TBasedxReportLink* L, TdxComponentPrinter* P) {
         EXPECT_EQ(L->GetDateFormat(), 3);
         EXPECT_NE(P->GetDateFormat(), 3) << "not made the printer's default";
       }},
      {"a date chosen, then Cancel",
       [](TBasedxReportLink* L) { return L->ShowDateTimeFormatsDlg(); },
       [](TForm* F, TBasedxReportLink*) {
         auto* D = As<TdxfmDateTimeFormats>(F);
         if (!D) return;
         D->lbxDateFormats->SetItemIndex(2);
         // Selecting a row from code doesn't stand for a click, so the handler is called directly
         // to make the dialog notice the choice. Otherwise Cancel would have nothing to discard.
         D->lbxDateFormatsClick(D->lbxDateFormats);
         D->btnCancel->Click();
       },
       false, [](TBasedxReportLink* L, TdxComponentPrinter*) { EXPECT_EQ(L->GetDateFormat(), 0); }},
      {"roman page numbers from 4, made the default",
       [](TBasedxReportLink* L) { return L->ShowPageNumberFormatDlg(); },
       [](TForm* F, TBasedxReportLink*) {
         auto* D = As<TdxfmPageNumberFormat>(F);
         if (!D) return;
         D->cbxPageNumberingFormat->SetItemIndex(Integer(pnfRoman));
         D->cbxPageNumberingFormatChange(D->cbxPageNumberingFormat);
         // Start At is chosen before the number is entered, since the number has no use while the
         // numbering continues. The text "iv" is read in the roman style picked above and becomes
         // 4.
         D->rbtnStartAt->SetChecked(true);
         D->sePageIndex->SetFocus();
         D->sePageIndex->SetText("iv");
         D->btnDefault->SetFocus();  // leaving the number takes it
         // Asks whether to change the default. The scripted Yes answers it, and that is why the
         // printer's format changes along with the link's.
         D->btnDefault->Click();
         D->btnOK->Click();
       },
       true,
       [](TBasedxReportLink* L, TdxComponentPrinter* P) {
         EXPECT_EQ(L->GetPageNumberFormat(), pnfRoman);
         EXPECT_EQ(L->GetStartPageIndex(), 4);
         EXPECT_EQ(P->PageNumberFormat, pnfRoman);
       }},
      {"page numbers changed, then Cancel",
       [](TBasedxReportLink* L) { return L->ShowPageNumberFormatDlg(); },
       [](TForm* F, TBasedxReportLink*) {
         auto* D = As<TdxfmPageNumberFormat>(F);
         if (!D) return;
         D->cbxPageNumberingFormat->SetItemIndex(Integer(pnfUpperChars));
         // Called by hand so that the dialog takes up the new style before it is cancelled.
         D->cbxPageNumberingFormatChange(D->cbxPageNumberingFormat);
         D->btnCancel->Click();
       },
       false,
       [](TBasedxReportLink* L, TdxComponentPrinter*) {
         EXPECT_EQ(L->GetPageNumberFormat(), pnfNumeral);
         EXPECT_EQ(L->GetStartPageIndex(), 1);
       }},
      {"a title typed",
       [](TBasedxReportLink* L) { return L->ShowTitlePropertiesDlg(); },
       [](TForm* F, TBasedxReportLink* L) {
         auto* D = As<TdxfmReportTitleProperties>(F);
         if (!D) return;
         EXPECT_EQ(D->memText->GetText(), L->GetReportTitle()->GetText());
         D->memText->SetText("From the link");
         // Entry 2 of the mode list is the one checked below as tmOnEveryTopPage.
         D->cbxMode->SetItemIndex(2);
         D->TitleChanged(D->cbxMode);
         D->btnOK->Click();
       },
       true,
       [](TBasedxReportLink* L, TdxComponentPrinter*) {
         EXPECT_EQ(L->GetReportTitle()->GetText(), "From the link");
         EXPECT_EQ(L->GetReportTitle()->GetMode(), tmOnEveryTopPage);
       }},
      {"a title typed, then Cancel",
       [](TBasedxReportLink* L) { return L->ShowTitlePropertiesDlg(); },
       [](TForm* F, TBasedxReportLink*) {
         auto* D = As<TdxfmReportTitleProperties>(F);
         if (!D) return;
         D->memText->SetText("Thrown away");
         D->btnCancel->Click();
       },
       false, [](TBasedxReportLink* L, TdxComponentPrinter*) { EXPECT_EQ(L->GetReportTitle()->GetText(), ""); }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.What);
    // Each case starts from the link's defaults.
    Link->SetDateFormat(0);
    Link->SetPageNumberFormat(pnfNumeral);
    Link->SetStartPageIndex(1);
    // The cases share one link and one printer, so whatever an earlier case stored has to be reset
    // here. The Cancel cases rely on it: they check for exactly these starting values.
    Link->GetReportTitle()->SetText("");
    Printer->SetDateFormat(0);
    Printer->PageNumberFormat = pnfNumeral;
    TDialogScript Answers;
    // Queued for each case, though just the case that presses the default button asks anything.
    Answers.Then(mrYes);
    // Starts as the opposite of the expected answer, so the dialog call has to overwrite it.
    bool Result = !C.Result;
    dlgtest::Drive([&] { Result = C.Open(Link); }, {[&](TForm* F) { C.Act(F, Link); }});
    EXPECT_EQ(Result, C.Result);
    C.Check(Link, Printer);
  }
}

}  // namespace
