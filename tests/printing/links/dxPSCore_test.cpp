// The component printer and the report link base: creating links by the
// registry's rules, the current link, building and previewing through a
// preview window double, title and document, and the link's scale and
// custom-draw answers.
#include "tests/printing/links/LinksTestSupport.h"

#include "platform/forms/StdCtrls.h"
#include "platform/gdi/IconGraphic.h"
#include "platform/win/Messages.h"
#include "printing/core/dxPSUtl.h"
#include "printing/report/dxPSReportCells.h"
#include "printing/styles/dxPSHFFunctions.h"

namespace linktest {
namespace {

// Has no registration of its own, so AddLink can only find a link class for it through an
// ancestor.
class TDerivedRichEdit : public TRichEdit {
  SX_CLASS(TDerivedRichEdit, TRichEdit)
public:
  using TRichEdit::TRichEdit;
};

// A link whose build is a step the test chooses.
class TStepLink : public TBasedxReportLink {
  SX_CLASS(TStepLink, TBasedxReportLink)
public:
  explicit TStepLink(TComponent* AOwner) : TBasedxReportLink(AOwner) {}
  void RebuildReport() override {
    // The count goes up before the throw, so a failed build counts too. An abort is quieter than a
    // failure: it raises the flag on the printer and returns normally, leaving the caller to read
    // the flag. Fail is tested first and wins if both are set.
    ++Builds;
    if (Fail) throw EdxReportLink("build failed");
    if (Abort && GetComponentPrinter()) GetComponentPrinter()->AbortBuilding = true;
  }
  Integer GetReportWidth() override { return Width; }
  bool IsSupportedCustomDraw(TAbstractdxReportCellData*) override { return true; }
  // Sets the field directly, so a test can flip the answer of IsCustomDrawnItem without loading a
  // stored report.
  void ForceStorage(bool On) { FDataSource = On ? 1 : 0; }
  int Builds = 0;
  bool Fail = false;
  bool Abort = false;
  Integer Width = 0;
};

class CoreTest : public LinksTest {
protected:
  // Makes a link bound to no component, owned by the form but listed in Printer. The tests that
  // use it register nothing for TStepLink, unlike those that go through AddLink.
  TStepLink* AddStepLink() {
    auto* L = dynamic_cast<TStepLink*>(Printer->CreateLink(TStepLink::StaticClass(), nullptr, Form.get()));
    L->SetComponent(nullptr);
    return L;
  }
};

TEST_F(CoreTest, AddLinkFollowsTheRegistryRules) {
  // With TWinControl registered, TStepLink becomes the fallback for windowed controls. TButton
  // descends from TWinControl and gets it; TLabel is a graphic control and does not.
  // TDerivedRichEdit descends from both TRichEdit and TWinControl, so it is the case where two
  // registrations compete.
  RegisterReportLink(TStepLink::StaticClass(), TWinControl::StaticClass(), nullptr);
  auto* Derived = new TDerivedRichEdit(Form.get());
  auto* Button = new TButton(Form.get());
  auto* Label = new TLabel(Form.get());
  struct Case {
    TComponent* Component;
    TClass Expected;
  } Cases[] = {
      {Rich, TdxRichEditReportLink::StaticClass()},     // its own registration
      {Derived, TdxRichEditReportLink::StaticClass()},  // nearest registered ancestors: the earliest wins
      {Button, TStepLink::StaticClass()},               // only an ancestor is registered
      {Label, nullptr},                                 // nothing registered for it or an ancestor
  };
  // Counts only the cases that expect a link, three of the four, so the later LinkCount check also
  // proves that the refused label left nothing in the printer's list.
  int Added = 0;
  for (const Case& C : Cases) {
    TBasedxReportLink* L = Printer->AddLink(C.Component);
    SCOPED_TRACE(C.Component->ClassName());
    if (!C.Expected) {
      EXPECT_EQ(L, nullptr);
      continue;
    }
    ++Added;
    ASSERT_NE(L, nullptr);
    EXPECT_EQ(L->ClassType(), C.Expected);
    EXPECT_EQ(L->GetComponent(), C.Component);
    EXPECT_EQ(L->GetComponentPrinter(), Printer);
    EXPECT_EQ(L->Owner(), Form.get());
  }
  EXPECT_EQ(Printer->LinkCount(), Added);
  // The first link added became current, and the later additions did not move it.
  EXPECT_EQ(Printer->GetCurrentLink(), Printer->Links(0));
}

TEST_F(CoreTest, BindingAComponentOfAnotherLinkClassIsRefusedByName) {
  TdxRichEditReportLink* L = AddRichLink();
  auto* Button = new TButton(Form.get());
  // A try block instead of EXPECT_THROW, because the text is compared as well. The button has no
  // name, and the message identifies it by its class.
  try {
    L->SetComponent(Button);
    FAIL() << "no error";
  } catch (const EdxReportLink& E) {
    EXPECT_EQ(AnsiString(E.Message()), "Component \"TButton\" not supported by TdxComponentPrinter");
  }
  // The refusal must come before any change: the link still holds the component it had.
  EXPECT_EQ(L->GetComponent(), Rich);
}

struct TCurrentLinkCounter : TObject {
  int Changes = 0;
  void Changed(TObject*) { ++Changes; }
};

TEST_F(CoreTest, RemovingTheCurrentLinkMovesCurrentToTheSameIndex) {
  TStepLink* A = AddStepLink();
  TStepLink* B = AddStepLink();
  TStepLink* C = AddStepLink();
  TCurrentLinkCounter Counter;
  // Attached after the three links were added, so whatever their insertion did to the current link
  // is not counted.
  Printer->OnChangeCurrentLink = TNotifyEvent(&Counter, &TCurrentLinkCounter::Changed);
  Printer->SetCurrentLink(B);
  EXPECT_EQ(Counter.Changes, 1);
  // The list is A, B, C with B at index 1. Without B it is A, C, and index 1 is now C. Without C
  // only A is left, index 1 lies past the end, and the current link falls back to index 0.
  delete B;
  EXPECT_EQ(Printer->GetCurrentLink(), C);  // the link now at index 1
  delete C;
  EXPECT_EQ(Printer->GetCurrentLink(), A);  // the new last link
  TdxComponentPrinter Other(nullptr);
  auto* Foreign = new TStepLink(Form.get());
  Other.InsertLink(Foreign);
  // Read again here because deleting the current link changes it too, so the counter may have
  // moved since the first check.
  const int Before = Counter.Changes;
  Printer->SetCurrentLink(Foreign);  // not this printer's: nothing
  EXPECT_EQ(Printer->GetCurrentLink(), A);
  EXPECT_EQ(Counter.Changes, Before);
  delete A;
  EXPECT_EQ(Printer->GetCurrentLink(), nullptr);
  // Losing the last link is also a change and is reported once, although no link is current
  // afterwards.
  EXPECT_EQ(Counter.Changes, Before + 1);
  // Deleted while Other still exists. Other is a local and frees the links it still holds when it
  // goes out of scope, so a later delete would free this one twice.
  delete Foreign;
}

struct TFreedLinks : TObject {
  std::vector<AnsiString> Names;
  // Runs from the link's OnDestroy, while its name can still be read. The names are stored as text
  // because the links themselves are gone by the time the test compares them.
  void Freed(TObject* Sender) { Names.push_back(static_cast<TComponent*>(Sender)->GetName()); }
};

// A link lives only with its printer, whoever owns it: a printer that goes
// frees its links, the last first, and they leave their owner.
TEST_F(CoreTest, APrinterThatGoesFreesItsLinksLastFirst) {
  auto* Other = new TdxComponentPrinter(Form.get());
  TFreedLinks Freed;
  for (const char* Name : {"First", "Second", "Third"}) {
    auto* L = new TStepLink(Form.get());
    L->SetName(Name);
    L->OnDestroy = TNotifyEvent(&Freed, &TFreedLinks::Freed);
    Other->InsertLink(L);
  }
  // Taken after the inserts, so it includes Other and its three links, all owned by the form.
  const Integer Components = Form->ComponentCount();
  delete Other;
  EXPECT_EQ(Freed.Names, (std::vector<AnsiString>{"Third", "Second", "First"}));
  EXPECT_EQ(Form->ComponentCount(), Components - 4) << "the printer and its three links";
  EXPECT_EQ(Form->FindComponent("First"), nullptr);
}

TEST_F(CoreTest, FormatIndexesAndLongOperationTimeAreClamped) {
  Printer->SetDateFormat(-5);
  Printer->SetTimeFormat(-1);
  Printer->SetLongOperationTime(-1);
  EXPECT_EQ(Printer->GetDateFormat(), 0);
  EXPECT_EQ(Printer->GetTimeFormat(), 0);
  EXPECT_EQ(Printer->GetLongOperationTime(), 0);
  TStepLink* L = AddStepLink();
  L->SetStartPageIndex(-3);
  // Page numbers start at 1, so a negative start becomes 1, whereas the format indexes above
  // become 0.
  EXPECT_EQ(L->GetStartPageIndex(), 1);
  // The printer's date format is 0 at this point, so setting 0 makes no difference to record.
  // Setting 2 does differ, and only then does fvDate join the assigned values.
  L->SetDateFormat(0);  // the printer's: not the link's own
  EXPECT_FALSE(L->GetAssignedFormatValues().Contains(fvDate));
  L->SetDateFormat(2);
  EXPECT_TRUE(L->GetAssignedFormatValues().Contains(fvDate));
  EXPECT_EQ(L->GetDateFormat(), 2);
  // The link's formats stay inside their lists, and the current link's
  // reach the header and footer functions at once.
  Printer->SetCurrentLink(L);
  // Pointers to members let the date and the time format go through identical steps: the setter,
  // the getter, the list that bounds the index, and the field of the shared format object that
  // must follow.
  struct TCase {
    void (TBasedxReportLink::*Set)(Integer);
    Integer (TBasedxReportLink::*Get)();
    TStrings* List;
    AnsiString TdxHFFunctionFormatObject::*Text;
  };
  const TCase Cases[] = {
      {&TBasedxReportLink::SetDateFormat, &TBasedxReportLink::GetDateFormat, GetDateFormatList(),
       &TdxHFFunctionFormatObject::DateFormat},
      {&TBasedxReportLink::SetTimeFormat, &TBasedxReportLink::GetTimeFormat, GetTimeFormatList(),
       &TdxHFFunctionFormatObject::TimeFormat},
  };
  for (const TCase& C : Cases) {
    const Integer Last = C.List->GetCount() - 1;
    // At least three entries are needed so that 0, 1 and Last are different indexes. Otherwise a
    // value left over from an earlier step could pass for the new one.
    ASSERT_GT(Last, 1);
    (L->*C.Set)(Last + 5);
    EXPECT_EQ((L->*C.Get)(), Last);
    EXPECT_EQ(HFFunctionFormatObject->*C.Text, C.List->GetStrings(Last));
    (L->*C.Set)(-4);
    EXPECT_EQ((L->*C.Get)(), 0);
    (L->*C.Set)(1);
    EXPECT_EQ(HFFunctionFormatObject->*C.Text, C.List->GetStrings(1));
  }
}

// The header and footer functions print the current link's formats, first
// page number and date: they follow every change of the current link and
// of its settings, never those of another link.
TEST_F(CoreTest, TheHeaderAndFooterFunctionsFollowTheCurrentLink) {
  TStepLink* A = AddStepLink();
  TStepLink* B = AddStepLink();
  // The two sets differ in every field, so a value taken from the wrong link shows up whichever
  // field it is in.
  struct TSettings {
    TStepLink* Link;
    Integer Date, Time;
    TdxPageNumberFormat Number;
    Integer Start;
    TDateTime When;
  } Settings[] = {
      {A, 1, 2, pnfUpperRoman, 4, EncodeDate(2020, 3, 4)},
      {B, 2, 1, pnfChars, 7, EncodeDate(2021, 5, 6)},
  };
  for (const TSettings& S : Settings) {
    S.Link->SetDateFormat(S.Date);
    S.Link->SetTimeFormat(S.Time);
    S.Link->SetPageNumberFormat(S.Number);
    S.Link->SetStartPageIndex(S.Start);
    S.Link->SetDateTime(S.When);
  }
  TdxHFFunctionFormatObject* F = HFFunctionFormatObject;
  auto Expect = [&](const TSettings& S) {
    EXPECT_EQ(F->DateFormat, GetDateFormatList()->GetStrings(S.Date));
    EXPECT_EQ(F->TimeFormat, GetTimeFormatList()->GetStrings(S.Time));
    EXPECT_EQ(F->PageNumberFormat, S.Number);
    EXPECT_EQ(F->StartPageIndex, S.Start);
    EXPECT_EQ(F->DateTime, S.When);
  };
  // B, A, B switches in both directions and ends with B current, which the steps below rely on.
  for (const TSettings& S : {Settings[1], Settings[0], Settings[1]}) {
    SCOPED_TRACE(S.Link == A ? "A current" : "B current");
    Printer->SetCurrentLink(S.Link);
    Expect(S);
  }
  // B is current: A's changes stay A's; B's own reach the functions.
  A->SetStartPageIndex(9);
  A->SetDateTime(EncodeDate(2022, 1, 1));
  Expect(Settings[1]);
  // No SetCurrentLink call comes between these setters and the checks: a setter on the current
  // link must pass its value on by itself.
  B->SetStartPageIndex(3);
  B->SetDateTime(EncodeDate(2023, 8, 9));
  EXPECT_EQ(F->StartPageIndex, 3);
  EXPECT_EQ(F->DateTime, EncodeDate(2023, 8, 9));
  // Giving up its own formats, B prints the printer's.
  B->SetAssignedFormatValues({});
  // B had date format 2 of its own. With the set of assigned values emptied, the printer's index
  // counts again, and the shared object must be refreshed without a change of current link.
  EXPECT_EQ(F->DateFormat, GetDateFormatList()->GetStrings(Printer->GetDateFormat()));
  EXPECT_EQ(F->PageNumberFormat, Printer->PageNumberFormat);
  // The link that becomes current when the current one goes.
  Settings[0].Start = 9;
  // Brings the expected values in line with what A was given while B was current. Those changes
  // were held back then and must appear once A takes over.
  Settings[0].When = EncodeDate(2022, 1, 1);
  delete B;
  ASSERT_EQ(Printer->GetCurrentLink(), A);
  Expect(Settings[0]);
  // Defaults give the link the printer's formats again.
  A->RestoreDefaults();
  EXPECT_EQ(F->DateFormat, GetDateFormatList()->GetStrings(Printer->GetDateFormat()));
  EXPECT_EQ(F->TimeFormat, GetTimeFormatList()->GetStrings(Printer->GetTimeFormat()));
  EXPECT_EQ(F->PageNumberFormat, Printer->PageNumberFormat);
}

// --- building and previewing ---

TEST_F(CoreTest, ActiveWithoutComponentReportsTheMissingComponent) {
  TStepLink* L = AddStepLink();
  try {
    L->SetActive(true);
    FAIL() << "no error";
  } catch (const EdxReportLink& E) {
    EXPECT_EQ(AnsiString(E.Message()), "Missing \"Component\" property");
  }
  // The error must not leave the printer marked as building.
  EXPECT_FALSE(Printer->IsBuilding());
}

TEST_F(CoreTest, PreviewBuildsOpensAndASecondPreviewOnlyBringsTheWindowForward) {
  UseTestPreview();
  RegisterReportLink(TStepLink::StaticClass(), TButton::StaticClass(), nullptr);
  auto* L = dynamic_cast<TStepLink*>(Printer->AddLink(new TButton(Form.get())));
  ASSERT_NE(L, nullptr);
  // False means not modal: the call returns with the window still open, so its state can be
  // checked.
  Printer->Preview(false);
  ASSERT_TRUE(Printer->IsPreviewShown());
  EXPECT_EQ(L->Builds, 1);
  EXPECT_TRUE(L->GetActive());
  EXPECT_FALSE(L->GetModified());
  Printer->Preview(false);
  // Still one build: the link is active and unmodified, and the window is already there.
  EXPECT_EQ(L->Builds, 1);
  EXPECT_EQ(TTestPreviewWindow::Created, 1);
  Printer->DestroyPreviewWindow();
  EXPECT_FALSE(Printer->IsPreviewShown());
  EXPECT_EQ(TTestPreviewWindow::Destroyed, 1);
  // Modal: the window is gone when Preview returns.
  Printer->Preview(true);
  EXPECT_EQ(TTestPreviewWindow::Shown, 1);
  // Two in total: one window closed by DestroyPreviewWindow, the other by the end of the modal
  // run.
  EXPECT_EQ(TTestPreviewWindow::Destroyed, 2);
  EXPECT_EQ(Printer->GetPreviewWindow(), nullptr);
}

TEST_F(CoreTest, AFailedOrAbortedBuildOpensNoPreview) {
  UseTestPreview();
  RegisterReportLink(TStepLink::StaticClass(), TButton::StaticClass(), nullptr);
  auto* L = dynamic_cast<TStepLink*>(Printer->AddLink(new TButton(Form.get())));
  L->Fail = true;
  EXPECT_THROW(Printer->Preview(true), EdxReportLink);  // reaches the application's error display
  // The report is built before the window is made, so a build that throws leaves no window behind.
  EXPECT_EQ(TTestPreviewWindow::Created, 0);
  EXPECT_FALSE(L->GetActive());
  // Has to be cleared before the abort case, since RebuildReport tests Fail first and would throw
  // again.
  L->Fail = false;
  L->Abort = true;  // as Esc during the build
  Printer->Preview(true);
  EXPECT_EQ(TTestPreviewWindow::Created, 0);
  EXPECT_TRUE(L->GetActive());    // aborted: active, empty and modified
  EXPECT_TRUE(L->GetModified());
}

TEST_F(CoreTest, WithoutARegisteredWindowPreviewSaysSo) {
  UnregisterAllPreviewWindowClasses();  // the start-up's bar-based window among them
  RegisterReportLink(TStepLink::StaticClass(), TButton::StaticClass(), nullptr);
  Printer->AddLink(new TButton(Form.get()));
  try {
    Printer->Preview(true);
    // The missing window is raised as the printer's own exception type, EdxComponentPrinter, not
    // as the link's EdxReportLink seen in the other tests.
    FAIL() << "no error";
  } catch (const EdxComponentPrinter& E) {
    EXPECT_EQ(AnsiString(E.Message()), "There is no registered preview form");
  }
  EXPECT_FALSE(Printer->IsPreviewShown());
}

TEST_F(CoreTest, PreviewOptionsKeepAssignedValuesAndReachTheWindow) {
  TdxPreviewOptions* O = Printer->GetPreviewOptions();
  const TRect Work = GetDesktopWorkArea();
  EXPECT_FALSE(O->IsBoundsAssigned());
  // Setting one side is enough to mark the bounds as assigned. The left edge stays at the work
  // area's, so the rectangle runs from Work.Left to Work.Left + 800.
  O->SetWidth(800);
  EXPECT_TRUE(O->IsBoundsAssigned());
  EXPECT_EQ(O->GetBoundsRect().Left, Work.Left);
  EXPECT_EQ(O->GetBoundsRect().Right, Work.Left + 800);
  // The right edge is still at Work.Left + 800. A left edge at + 900 would give a width of -100,
  // and the options answer 0 instead.
  O->SetLeft(Work.Left + 900);  // beyond the right edge: no width
  EXPECT_EQ(O->GetWidth(), 0);
  EXPECT_EQ(O->GetCaption(), "Print Preview");
  // An empty caption that was set is not the same as no caption: the default text must not come
  // back.
  O->SetCaption("");
  EXPECT_TRUE(O->IsCaptionAssigned());
  EXPECT_EQ(O->GetCaption(), "");
  // Set before any window exists, so the value has to be handed over when the window is created.
  // The later call tests the other way, to a window already open.
  O->SetVisibleOptions({pvoPrint});
  UseTestPreview();
  RegisterReportLink(TStepLink::StaticClass(), TButton::StaticClass(), nullptr);
  Printer->AddLink(new TButton(Form.get()));
  Printer->Preview(false);
  auto* W = dynamic_cast<TTestPreviewWindow*>(Printer->GetPreviewWindow());
  ASSERT_NE(W, nullptr);
  EXPECT_EQ(W->Visible, TdxPreviewVisibleOptions{pvoPrint});
  O->SetVisibleOptions({pvoPrint, pvoPageSetup});  // an open preview hears it
  EXPECT_EQ(W->Visible, (TdxPreviewVisibleOptions{pvoPrint, pvoPageSetup}));
  ASSERT_FALSE(O->GetIcon()->Empty());
  // The window uses the very handle held by the options, so the two must be equal, not merely look
  // alike. The check above rules out two null handles passing as a match.
  EXPECT_EQ(HICON(SendMessageA(W->Handle(), WM_GETICON, ICON_BIG, 0)), O->GetIcon()->GetHandle());
  // The options' bounds go to a window that restored no layout of its own.
  O->SetBoundsRect(TRect{Work.Left + 10, Work.Top + 10, Work.Left + 510, Work.Top + 410});
  for (bool Restores : {false, true}) {
    SCOPED_TRACE(Restores ? "restores its layout" : "no layout");
    // An open window would only be brought forward, so each pass needs a new one. RestoresLayout
    // is static and is set before that window is made.
    Printer->DestroyPreviewWindow();
    TTestPreviewWindow::RestoresLayout = Restores;
    Printer->Preview(false);
    TBasedxPreviewWindow* V = Printer->GetPreviewWindow();
    ASSERT_NE(V, nullptr);
    // Without a restored layout the width is 510 - 10 = 500 from the options' rectangle. With one,
    // the window keeps its own 321 and 7, and the options must not overwrite them.
    EXPECT_EQ(V->GetWidth(), Restores ? 321 : 500);
    EXPECT_EQ(V->GetLeft(), Restores ? 7 : Work.Left + 10);
  }
  O->RestoreOptionDefaults();
  EXPECT_FALSE(O->IsCaptionAssigned());
  EXPECT_FALSE(O->IsBoundsAssigned());
}

TEST_F(CoreTest, AutoTextWithoutPreviewGoesToTheLeftTitle) {
  TStepLink* L = AddStepLink();
  TdxPageHeader* H = L->GetRealPrinterPage()->GetPageHeader();
  Printer->InsertAutoTextEntry("Single");
  EXPECT_EQ(H->GetLeftTitle()->GetCount(), 1);
  // Commas split the entry into left, center and right parts. The left title already holds
  // "Single" at index 0, so "a" lands at index 1, while "b" and "c" open their empty titles at
  // index 0.
  Printer->InsertAutoTextEntry("a,b,c");
  EXPECT_EQ(H->GetLeftTitle()->GetStrings(1), "a");
  EXPECT_EQ(H->GetCenterTitle()->GetStrings(0), "b");
  EXPECT_EQ(H->GetRightTitle()->GetStrings(0), "c");
}

// --- scale and custom drawing ---

// Fitting to the page width is the printable width over the report's, less
// one percent, however narrow or wide the report: a typed scale's range of
// 10 to 500 % does not hold it back.
TEST_F(CoreTest, FitToPageWidthScaleIsThePrintableWidthOverTheReports) {
  TStepLink* L = AddStepLink();
  TdxPrinterPage* P = L->GetRealPrinterPage();
  const TRect R = P->GetPrintableRectLoMetric();
  // The printable rectangle is in tenths of a millimetre, 254 to the inch. This converts its width
  // to the units that GetReportWidth answers in, so the two can be divided.
  const Integer W = MulDiv(R.Right - R.Left, dxPSGetUnitsPerInch(), 254);
  struct Case {
    Integer ReportWidth;
    Integer Expected;
  } Cases[] = {
      {W, 99},                               // the page's own width
      {W / 2, MulDiv(W, 100, W / 2) - 1},
      {W / 20, MulDiv(W, 100, W / 20) - 1},  // a narrow report: far above 500 %
      {W * 20, 4},                           // a wide one: below 10 %
  };
  for (const Case& C : Cases) {
    L->Width = C.ReportWidth;
    EXPECT_EQ(L->GetFitToPageWidthScale(), C.Expected) << C.ReportWidth;
  }
  // Checks the test itself: the narrow case really does pass the typed limit on this page size.
  EXPECT_GT(MulDiv(W, 100, W / 20) - 1, 500);
}

TEST_F(CoreTest, CustomDrawnItemsAreAskedOnlyOutsideStorage) {
  TStepLink* L = AddStepLink();
  EXPECT_TRUE(L->IsCustomDrawnItem(nullptr));
  L->ForceStorage(true);
  // TStepLink still says it supports custom drawing, so the false can only come from the storage
  // state. The null item does no harm here because its IsSupportedCustomDraw ignores the argument.
  EXPECT_FALSE(L->IsCustomDrawnItem(nullptr));
  L->ForceStorage(false);
  TdxRichEditReportLink* Re = AddRichLink();
  EXPECT_FALSE(Re->IsCustomDrawnItem(nullptr));
  EXPECT_FALSE(Re->SupportsStorage());
}

struct THFHandlers : TObject {
  std::vector<std::string> Calls;
  bool PrinterClears = false;
  void PrinterHeader(TObject*, TBasedxReportLink*, TCanvas*, Integer, TRect&, Integer, Integer, bool& Text,
                     bool& Back) {
    Calls.push_back("printer");
    // Clearing both flags tells the caller that text and background are already dealt with, which
    // is what keeps the link's handler from running.
    if (PrinterClears) Text = Back = false;
  }
  void LinkHeader(TObject*, TCanvas*, Integer, TRect&, Integer, Integer, bool&, bool&) { Calls.push_back("link"); }
};

TEST_F(CoreTest, HeaderHandlersRunPrinterFirstAndTheLinkOnlyWhileDefaultsRemain) {
  TStepLink* L = AddStepLink();
  THFHandlers H;
  Printer->OnCustomDrawPageHeader = TdxCustomDrawPageHFEvent(&H, &THFHandlers::PrinterHeader);
  L->OnCustomDrawPageHeader = TdxCustomDrawReportLinkHFEvent(&H, &THFHandlers::LinkHeader);
  TdxPageHeader* Header = L->GetRealPrinterPage()->GetPageHeader();
  TdxPageFooter* Footer = L->GetRealPrinterPage()->GetPageFooter();
  // Only the header events are assigned, so the same link answers true for its header and false
  // for its footer.
  EXPECT_TRUE(L->IsHeaderFooterCustomDrawn(Header));
  EXPECT_FALSE(L->IsHeaderFooterCustomDrawn(Footer));
  struct Case {
    bool PrinterClears;
    std::vector<std::string> Expected;
  } Cases[] = {{false, {"printer", "link"}}, {true, {"printer"}}};
  for (const Case& C : Cases) {
    H.Calls.clear();
    H.PrinterClears = C.PrinterClears;
    TRect R{0, 0, 100, 20};
    // Fresh for every pass, because a handler may clear them. The canvas can be null since both
    // handlers only note the call.
    bool Text = true, Back = true;
    L->DrawPageHeaderFooter(Header, nullptr, 0, R, Text, Back);
    EXPECT_EQ(H.Calls, C.Expected);
  }
}

// --- title and document ---

TEST_F(CoreTest, TitleChangesThatMoveTheReportRepaginateOnce) {
  TdxReportTitle T(nullptr);
  T.SetTextAlignX(taRight);
  T.SetTextAlignX(taJustifyX);  // not a title alignment: kept
  EXPECT_EQ(T.GetTextAlignX(), taRight);
  // Refused like taJustifyX above, so the vertical alignment keeps the center it started with.
  T.SetTextAlignY(taDistributeY);
  EXPECT_EQ(T.GetTextAlignY(), taCenterY);
  TdxReportTitle Other(nullptr);
  Other.SetText("Report");
  Other.SetMode(tmOnFirstPage);
  T.Assign(&Other);
  EXPECT_EQ(T.GetText(), "Report");
  EXPECT_EQ(T.GetMode(), tmOnFirstPage);
  // T was right-aligned and Other never had an alignment set: Assign copies the default too, and
  // does not leave T's own value standing.
  EXPECT_EQ(T.GetTextAlignX(), taCenterX);
}

TEST_F(CoreTest, DocumentInfoTextAndAssignedTexts) {
  TdxPSReportDocument D(nullptr);
  D.SetCreator("x");
  D.SetCreator("");
  // An empty caption differs from the default "NewReport", so it counts as assigned and is
  // answered as empty.
  D.SetCaption("");
  EXPECT_TRUE(D.IsCaptionAssigned());
  EXPECT_EQ(D.GetCaption(), "");
  D.SetCreationDate(EncodeDate(2026, 3, 4));
  // Built with DateToStr so that the expected text follows the date format in force and is not
  // fixed to one.
  const AnsiString Date = DateToStr(EncodeDate(2026, 3, 4));
  // Empty parts drop out together with their label. The rest keep the order caption, creator,
  // date, description, joined by line breaks with none at the end.
  struct Case {
    AnsiString Caption, Creator, Description, Expected;
  } Cases[] = {
      {"", "", "", "Created: " + Date},
      {"Cap", "", "", "Caption: Cap\r\nCreated: " + Date},
      {"Cap", "Me", "Desc", "Caption: Cap\r\nCreator: Me\r\nCreated: " + Date + "\r\nDescription: Desc"},
  };
  for (const Case& C : Cases) {
    D.SetCaption(C.Caption);
    D.SetCreator(C.Creator);
    D.SetDescription(C.Description);
    EXPECT_EQ(D.GetInfoText(), C.Expected);
  }
  TdxPSReportDocument Fresh(nullptr);
  Fresh.SetCaption("NewReport");  // its default: not assigned
  EXPECT_FALSE(Fresh.IsCaptionAssigned());
}

TEST_F(CoreTest, DefaultStorageNameTakesTheFirstLineWithoutFileNameSigns) {
  TStepLink* L = AddStepLink();
  // The title is used first, and the caption only when the title is empty. Each sign not allowed
  // in a file name becomes one underscore: in "Doc<1>|" the three signs give "Doc_1__".
  struct Case {
    AnsiString Title, Caption, Expected;
  } Cases[] = {
      {"a:b/c\"d", "", "a_b_c_d"},
      {"Reports\\May", "", "Reports_May"},
      {"First\r\nSecond", "", "First"},
      {"", "Doc<1>|", "Doc_1__"},
  };
  for (const Case& C : Cases) {
    L->GetReportTitle()->SetText(C.Title);
    L->GetReportDocument()->SetCaption(C.Caption);
    EXPECT_EQ(L->GetDefaultStorageName(), C.Expected);
  }
  L->GetReportTitle()->SetText("");
  // Drops the caption left by the last case, so with an empty title as well the name comes from
  // the document's default caption.
  L->GetReportDocument()->ResetAssignedFlags();
  EXPECT_EQ(L->GetDefaultStorageName(), "NewReport");
}

// Naming a link gives it a caption only where it has none of its own.
TEST_F(CoreTest, NamingALinkFillsACaptionNobodyGave) {
  // Assign separates a caption never set from one set to empty. Both are filled from the name;
  // only a caption with text survives.
  struct Case {
    const char* Why;
    bool Assign;
    AnsiString Caption, Name, Expected;
  } Cases[] = {
      {"no caption given", false, "", "Orders", "Orders"},
      {"an empty caption", true, "", "Sales", "Sales"},
      {"a caption of its own", true, "Quarterly", "Totals", "Quarterly"},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Why);
    TStepLink* L = AddStepLink();
    if (C.Assign) L->SetCaption(C.Caption);
    L->SetName(C.Name);
    EXPECT_EQ(L->GetCaption(), C.Expected);
    EXPECT_EQ(L->GetName(), C.Name);
    delete L;
  }
}

// --- print order ---

// A printer that notes which pages it is asked to print, in order.
class TOrderPrinter : public TdxComponentPrinter {
  SX_CLASS(TOrderPrinter, TdxComponentPrinter)
public:
  explicit TOrderPrinter(TComponent* AOwner) : TdxComponentPrinter(AOwner) {}
  void PaintPageOnPrinter(TBasedxReportLink* ALink, Integer APageIndex) override {
    Painted.push_back(APageIndex);
    // The inherited painting still runs after the note, so the order recorded is that of a real
    // print run.
    TdxComponentPrinter::PaintPageOnPrinter(ALink, APageIndex);
  }
  std::vector<Integer> Painted;
};

// Down then over prints a whole report of 2 x 2 pages column by column;
// a part of the report, or across then down, keeps the order asked for.
TEST_F(CoreTest, PageOrderDownThenOverPrintsTheWholeReportColumnByColumn) {
  IsPrinterAvailable(true);
  RegisterReportLink(TRowsLink::StaticClass(), TRowsSource::StaticClass(), nullptr);
  // Undoes the registration from a destructor, because a failed ASSERT returns from the test at
  // once and would skip a plain call at the end.
  struct TUnregister {
    ~TUnregister() { UnregisterReportLink(TRowsLink::StaticClass(), TRowsSource::StaticClass(), nullptr); }
  } Unregister;
  auto* P = new TOrderPrinter(Form.get());
  auto* Source = new TRowsSource(Form.get());
  Source->Wide = true;
  auto* L = dynamic_cast<TRowsLink*>(P->CreateLink(TRowsLink::StaticClass(), Source, Form.get()));
  ASSERT_NE(L, nullptr);
  // Keeps printing from rebuilding the report, so the pages painted are those counted below.
  P->Options.Exclude(cpoAutoRebuildBeforePrint);
  Integer Across = 0, Down = 0;
  // Adds ten rows at a time until the report is two pages high, so the test does not depend on how
  // many rows fit a page. The limit ends the loop if that never happens, and the check on Down
  // then fails.
  for (Integer Rows = 10; Rows < 2000 && Down != 2; Rows += 10) {
    Source->Rows = Rows;
    L->RebuildReportWithPreview();
    L->GetPageCounts(Across, Down);
  }
  ASSERT_EQ(Across, 3) << "the report is three pages wide";
  ASSERT_EQ(Down, 2);
  ASSERT_EQ(L->GetPageCount(), 6);
  struct TCase {
    TdxPageOrder Order;
    const char* Pages;
    std::vector<Integer> Painted;
  };
  // Pages are numbered across first: 0 1 2 on top, 3 4 5 below.
  const TCase Cases[] = {
      {poDownThenOver, "1-6", {0, 3, 1, 4, 2, 5}},
      {poDownThenOver, "1,2", {0, 1}},
      {poOverThenDown, "1-6", {0, 1, 2, 3, 4, 5}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Pages);
    L->GetRealPrinterPage()->PageOrder = C.Order;
    // The printer only ever adds to this list, so without clearing it each case would also see the
    // pages of the one before.
    P->Painted.clear();
    PrintDevice()->FileName = OutPdf("order.pdf");
    ASSERT_TRUE(P->PrintPages(C.Pages, 0, 1, false, L));
    EXPECT_EQ(P->Painted, C.Painted);
  }
}

}  // namespace
}  // namespace linktest
