// The file drop target on a form of its own, as the batch page uses it: a
// list box registered through TDropFileTarget, files dragged in from a
// shell list view or dropped by a drag source, the effects the keys choose,
// auto-scrolling at the list's edges, registration across a new window,
// several targets, and pasting from the clipboard.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>

#include "app/dragdrop/DragDropFile.h"
#include "app/browser/EwbCore.h"
#include "app/dragdrop/DropTarget.h"
#include "platform/forms/Application.h"
#include "platform/forms/ControlDrag.h"
#include "platform/forms/Forms.h"
#include "platform/forms/ListCtrls.h"
#include "platform/rtl/TypInfo.h"
#include "platform/forms/Panels.h"
#include "platform/forms/StdCtrls.h"
#include "platform/ole/DataObject.h"
#include "platform/ole/DragDrop.h"
#include "platform/ole/DropFormats.h"
#include "platform/ole/OleClipboard.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/shell/ShellCtrls.h"
#include "platform/shell/ShellData.h"
#include "platform/shell/ShellFixtures.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/ImageListDrag.h"
#include "platform/rtl/Threads.h"
#include "platform/gdi/Bitmap.h"
#include "support/DragPicture.h"
#include "support/FormInput.h"
#include "platform/win/Timers.h"
#include "platform/win/Win.h"

using namespace shelltest;
using sxtest::PixelAt;
using sxtest::SaveShot;

namespace {

// What the batch page does with a drop: keeps the documents it does not
// hold yet, trimmed, in the order they came; and what the events saw.
class TBatchSink : public TObject {
public:
  // Borrowed pointers that the fixture fills in before hooking up the events; Drop uses both
  // without a null check.
  TListBox* List = nullptr;
  TDropFileTarget* Target = nullptr;
  // DropEffects, DropPoints and Dropped gain one entry per drop, so the same index in the three
  // describes the same drop. EnterEffects grows on its own, since an enter need not end in a drop.
  std::vector<Integer> DropEffects, EnterEffects;
  std::vector<std::vector<std::string>> Dropped;
  std::vector<TPoint> DropPoints;
  int Leaves = 0;

  // Leaves Effect as it came, so what the source hears afterwards is the target's decision.
  // Recording it on entry lets a test tell the effect shown to the handler from the one reported
  // to the source.
  void Drop(TObject*, TShiftState, TPoint APoint, Integer& Effect) {
    DropEffects.push_back(Effect);
    DropPoints.push_back(APoint);
    std::vector<std::string> Names;
    TStrings* Items = List->GetItems();
    // The names are copied out here because the target empties its list once the handler has
    // returned.
    for (Integer I = 0; I < Target->Files()->GetCount(); ++I) {
      const std::string N = Trim((*Target->Files())[I]);
      // Recorded ahead of the filter: Dropped shows what arrived and List what was kept. After a
      // drop of Alpha.RTF and notes.txt, Dropped has both names and List has Alpha.RTF alone.
      Names.push_back(N);
      // The test goes by name and not by looking at the disk, so a folder such as "letters" drops
      // out because it matches neither pattern.
      if (N.empty() || !PathMatchSpec(N, "*.rtf;*.doc;")) continue;
      bool Held = false;
      // The comparison ignores case and stops at the first match. The count is read afresh for
      // each dropped name, so a name repeated within one drop is caught as well.
      for (Integer J = 0; J < Items->GetCount() && !Held; ++J) Held = SameText((*Items)[J], N);
      if (!Held) Items->Add(N);
    }
    Dropped.push_back(Names);
  }
  void Enter(TObject*, TShiftState, TPoint, Integer& Effect) { EnterEffects.push_back(Effect); }
  void Leave(TObject*) { ++Leaves; }
};

std::vector<std::string> Lines(TStrings* S) {
  std::vector<std::string> Out;
  for (Integer I = 0; I < S->GetCount(); ++I) Out.push_back((*S)[I]);
  return Out;
}

// Puts a shell list view (left) and a list box (right) on one form, with the list box registered
// as the drop target. Tests reach the target in one of three ways: simulated mouse input on the
// shell view, a DoDragDrop loop fed from queued input, or direct calls to its IDropTarget methods.
class DropFileTargetTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterFormsClasses();
    ResetWindowSystem();
    // With the virtual clock, time moves when a test calls AdvanceClock, which makes double-click
    // and scroll timing repeatable.
    UseVirtualClock();
    OleReset();
    // OLE has to be initialised on this thread before a window can be registered for drops, so
    // this comes ahead of SetTarget and Show.
    OleInitialize(nullptr);
    Docs = Tree.Folder("home/docs");
    Tree.Folder("home/docs/letters");
    for (const char* N : {"zeta.rtf", "Alpha.RTF", "beta.doc", "notes.txt"}) Tree.File(std::string("home/docs/") + N);
    App = std::make_unique<TApplication>(nullptr);
    Form = new TForm(App.get());
    Form->SetBounds(40, 40, 520, 300);
    Form->SetCaption("Batch");
    Shell = new TShellListView(Form);
    Shell->SetBounds(0, 0, 260, 300);
    // Keeps the "letters" folder out of the view, so rows 0 to 3 are Alpha.RTF, beta.doc,
    // notes.txt and zeta.rtf, the numbers DragRows is called with.
    Shell->SetObjectTypes(TShellObjectTypes{otNonFolders});
    Shell->SetMultiSelect(true);
    // The view starts the drag by itself once a press turns into a move; DragRows relies on that.
    Shell->SetDragMode(dmAutomatic);
    Shell->SetParent(Form);
    Shell->SetRoot(Docs.c_str());
    List = new TListBox(Form);
    List->SetBounds(264, 0, 256, 300);
    List->SetMultiSelect(true);
    List->SetParent(Form);
    Target = new TDropFileTarget(Form);
    // With the three types accepted, the effect depends on the keys held and on what the source
    // allows.
    Target->SetDragTypes({dtCopy, dtMove, dtLink});
    Sink.List = List;
    Sink.Target = Target;
    Target->OnDrop = TDropTargetEvent(&Sink, &TBatchSink::Drop);
    Target->OnEnter = TDropTargetEvent(&Sink, &TBatchSink::Enter);
    Target->OnLeave = TNotifyEvent(&Sink, &TBatchSink::Leave);
    Target->SetTarget(List);
    Form->Show();
    Pump();
  }
  void TearDown() override {
    // A handler may capture a test's locals by reference, so it goes first, before anything here
    // can wait for input.
    Display().SetIdleHandler(nullptr);
    ResetDragState();
    // Frees the form and the controls it owns, the target among them, while Sink and the window
    // system still exist.
    App.reset();
    ResetWindowSystem();
    OleReset();
    UseRealClock();
  }
  void Pump() { App->ProcessMessages(); }
  THeadlessDisplay& Display() { return HeadlessDisplay(); }
  std::string Doc(const char* Name) const { return Docs + "/" + Name; }
  // Mouse input and the IDropTarget methods take screen points, while the tests think in the
  // list's client coordinates.
  TPoint InList(TPoint Client) const { return List->ClientToScreen(Client); }

  // Drags the shell view's entries Rows into the list.
  void DragRows(std::initializer_list<int> Rows) {
    AdvanceClock(1000);  // no double click with the press before
    // Rows selected by an earlier call would otherwise travel along with the new ones.
    Shell->ClearSelection();
    for (int R : Rows) Shell->GetItems()->Item(R)->SetSelected(true);
    // The press falls on the label of a row that is already selected, 4 pixels in and half-way
    // down, so the whole selection is dragged.
    const TRect R = Shell->GetItems()->Item(*Rows.begin())->DisplayRect(2 /*LVIR_LABEL*/);
    const TPoint Press = Shell->ClientToScreen({R.Left + 4, (R.Top + R.Bottom) / 2});
    const TPoint At = InList({100, 150});
    Display().MouseMove(Press.X, Press.Y);
    Display().MouseDown(Press.X, Press.Y);
    // Ten pixels each way is well beyond the usual drag threshold of a few pixels, so the press
    // counts as a drag and not as a click.
    Display().MouseMove(Press.X + 10, Press.Y + 10);
    Display().MouseMove(At.X + 5, At.Y);
    Display().MouseMove(At.X, At.Y);
    Display().MouseUp(At.X, At.Y);
    Pump();
  }

  // Runs a drag of Data from outside the list to Drop with Keys held; the
  // effect the source hears.
  DWORD DragData(IDataObject* Data, TPoint Drop, const std::vector<WORD>& Keys = {},
                 DWORD Allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK) {
    const TPoint From = Form->ClientToScreen({10, 10});
    Display().MouseMove(From.X, From.Y);
    Display().MouseDown(From.X, From.Y);
    // Handles the press before the drag starts, so the button counts as down. The input queued
    // after this point is left for the loop inside DoDragDrop.
    Pump();
    // The keys go down ahead of the moves and come up after DoDragDrop returns, so they are held
    // both at the enter and at the drop.
    for (WORD K : Keys) Display().KeyDown(K);
    // Two moves: the first brings the cursor over the target, the second puts it on the exact drop
    // point.
    Display().MouseMove(Drop.X + 3, Drop.Y);
    Display().MouseMove(Drop.X, Drop.Y);
    Display().MouseUp(Drop.X, Drop.Y);
    auto* Source = new TDropSource(MK_LBUTTON);
    // The source is reference counted; Hold keeps it alive while the raw pointer is in use.
    TIntfPtr<IDropSource> Hold(static_cast<IDropSource*>(Source));
    // Zero is DROPEFFECT_NONE, so a drag that nobody accepts yields that value.
    DWORD Effect = 0;
    DoDragDrop(Data, Source, Allowed, &Effect);
    for (WORD K : Keys) Display().KeyUp(K);
    Pump();
    return Effect;
  }

  TFixtureTree Tree;
  std::string Docs;
  std::unique_ptr<TApplication> App;
  // Owned by Form or, for Form itself, by App, and freed through them in TearDown. A test that
  // deletes one early also sets the pointer to null, as the one that frees List does.
  TForm* Form = nullptr;
  TShellListView* Shell = nullptr;
  TListBox* List = nullptr;
  TDropFileTarget* Target = nullptr;
  TBatchSink Sink;
};

}  // namespace

TEST_F(DropFileTargetTest, FilesDraggedFromTheShellViewAreAddedOnceEachInOrder) {
  ASSERT_EQ(Shell->GetItems()->Count(), 4);  // Alpha.RTF, beta.doc, notes.txt, zeta.rtf
  // The three files reach OnDrop, but notes.txt fails the sink's name filter, which leaves two
  // entries in the list.
  DragRows({0, 2, 3});
  ASSERT_EQ(Sink.Dropped.size(), 1u);
  EXPECT_EQ(Sink.Dropped[0], (std::vector<std::string>{Doc("Alpha.RTF"), Doc("notes.txt"), Doc("zeta.rtf")}));
  EXPECT_EQ(Lines(List->GetItems()), (std::vector<std::string>{Doc("Alpha.RTF"), Doc("zeta.rtf")}));
  EXPECT_EQ(Sink.DropPoints[0], TPoint(100, 150)) << "client coordinates of the list";
  EXPECT_EQ(Target->Files()->GetCount(), 0) << "the names live only during OnDrop";

  // Alpha.RTF is already held, so beta.doc alone is added. It lands after zeta.rtf because the
  // list keeps arrival order and is not sorted.
  DragRows({0, 1});
  ASSERT_EQ(Sink.Dropped.size(), 2u);
  EXPECT_EQ(Sink.Dropped[1], (std::vector<std::string>{Doc("Alpha.RTF"), Doc("beta.doc")}));
  EXPECT_EQ(Lines(List->GetItems()), (std::vector<std::string>{Doc("Alpha.RTF"), Doc("zeta.rtf"), Doc("beta.doc")}))
      << "a file already listed is not added again";
  EXPECT_FALSE(IsDragging());
}

TEST_F(DropFileTargetTest, FoldersAndOtherFilesAmongTheDroppedAreLeftOut) {
  TIntfPtr<IDataObject> Data = CreateShellDataObject({Docs + "/letters", Doc("notes.txt"), Doc("Alpha.RTF")});
  DragData(Data.Get(), InList({60, 60}));
  ASSERT_EQ(Sink.Dropped.size(), 1u);
  EXPECT_EQ(Lines(List->GetItems()), (std::vector<std::string>{Doc("Alpha.RTF")}));

  TIntfPtr<IDataObject> Only = CreateShellDataObject({Docs + "/letters", Doc("notes.txt")});
  DragData(Only.Get(), InList({60, 60}));
  EXPECT_EQ(Lines(List->GetItems()), (std::vector<std::string>{Doc("Alpha.RTF")})) << "nothing to add";
}

TEST_F(DropFileTargetTest, KeysChooseCopyMoveOrLinkAndAMoveIsReportedAsACopy) {
  // The format under which the target writes the outcome back into the source's data object.
  const CLIPFORMAT Performed = ClipboardFormatOf(CFSTR_PERFORMEDDROPEFFECT);
  struct TCase {
    std::vector<WORD> Keys;
    DWORD Allowed;
    // Kept apart from ToSource because the two differ for an optimised move: in the first row
    // OnDrop sees DROPEFFECT_MOVE (2) while the source hears DROPEFFECT_COPY (1). A source told
    // "move" would go on to delete the originals itself.
    Integer SeenByOnDrop;
    DWORD ToSource;
    const char* Why;
  } Cases[] = {
      {{}, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, DROPEFFECT_MOVE, DROPEFFECT_COPY, "no key: move"},
      {{VK_CONTROL}, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, DROPEFFECT_COPY, DROPEFFECT_COPY, "Ctrl"},
      {{VK_CONTROL, VK_SHIFT}, DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK, DROPEFFECT_LINK, DROPEFFECT_LINK,
       "Ctrl+Shift"},
      {{VK_CONTROL, VK_SHIFT}, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_COPY, DROPEFFECT_COPY,
       "link not offered: copy"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    Sink.DropEffects.clear();
    // A new data object for each row, because the target stores the performed effect in it and a
    // reused one could still hold the value from the row before.
    auto* D = new TDataObject;
    TIntfPtr<IDataObject> Data(static_cast<IDataObject*>(D));
    D->SetBytes(CF_HDROP, MakeDropFiles({Doc("beta.doc")}));
    const DWORD Effect = DragData(Data.Get(), InList({60, 60}), C.Keys, C.Allowed);
    ASSERT_EQ(Sink.DropEffects.size(), 1u);
    EXPECT_EQ(Sink.DropEffects[0], C.SeenByOnDrop);
    EXPECT_EQ(Effect, C.ToSource);
    std::string Bytes;
    // The same answer must reach the source by both routes: the effect DoDragDrop returns and the
    // DWORD stored in the data.
    ASSERT_TRUE(GetDataBytes(Data.Get(), Performed, Bytes));
    EXPECT_EQ(ReadDWordFormat(Bytes), C.ToSource);
  }
  // The setting is published: a form that turns it off reports the move.
  ASSERT_NE(Target->ClassType()->FindProperty("OptimizedMove"), nullptr);
  // Compare the first row of the table: again no key is held, but the source now hears the move as
  // a move.
  Target->SetOptimizedMove(false);
  Sink.DropEffects.clear();
  auto* D = new TDataObject;
  TIntfPtr<IDataObject> Data(static_cast<IDataObject*>(D));
  D->SetBytes(CF_HDROP, MakeDropFiles({Doc("beta.doc")}));
  EXPECT_EQ(DragData(Data.Get(), InList({60, 60}), {}, DROPEFFECT_COPY | DROPEFFECT_MOVE), DWORD(DROPEFFECT_MOVE));
}

TEST_F(DropFileTargetTest, DataWithoutFilesIsRefusedAtTheEnter) {
  auto* D = new TDataObject;
  TIntfPtr<IDataObject> Data(static_cast<IDataObject*>(D));
  // Text that looks like a document path is still no file list; the target judges by format and
  // not by content.
  D->SetBytes(CF_TEXT, std::string("/d/a.rtf") + '\0');
  EXPECT_EQ(DragData(Data.Get(), InList({60, 60})), DROPEFFECT_NONE);
  EXPECT_TRUE(Sink.Dropped.empty());
  EXPECT_TRUE(Sink.EnterEffects.empty()) << "OnEnter fires only for data a format can use";

  // Offered as file names but unreadable: the drop completes with no effect.
  auto* Bad = new TDataObject;
  TIntfPtr<IDataObject> BadData(static_cast<IDataObject*>(Bad));
  // The DROPFILES header takes 20 bytes, so the cut leaves a header with no name list behind it.
  Bad->SetBytes(CF_HDROP, MakeDropFiles({}).substr(0, 20));
  EXPECT_EQ(DragData(BadData.Get(), InList({60, 60})), DROPEFFECT_NONE);
  EXPECT_TRUE(Sink.Dropped.empty());
  // One enter was counted although nothing was dropped: the enter goes by the format on offer, and
  // the failure shows when the data is read at the drop.
  EXPECT_EQ(Sink.EnterEffects.size(), 1u);
}

TEST_F(DropFileTargetTest, GetDataOnEnterRefusesUnreadableDataAtOnce) {
  // Moves the reading of the data from the drop to the enter, so the truncated block fails before
  // a drop is possible.
  Target->SetGetDataOnEnter(true);
  auto* Bad = new TDataObject;
  TIntfPtr<IDataObject> BadData(static_cast<IDataObject*>(Bad));
  Bad->SetBytes(CF_HDROP, MakeDropFiles({}).substr(0, 20));
  // The steps are called directly, without a drag loop, so the result code of each one can be
  // checked.
  IDropTarget* T = Target;
  DWORD Effect = DROPEFFECT_COPY;
  EXPECT_EQ(T->DragEnter(BadData.Get(), 0, InList({60, 60}), &Effect), DV_E_CLIPFORMAT);
  EXPECT_EQ(Effect, DROPEFFECT_NONE);
  // Effect goes in as the allowed effects and comes out as the chosen one. The refused enter left
  // DROPEFFECT_NONE in it, so it is set again before the next call.
  Effect = DROPEFFECT_COPY;
  EXPECT_EQ(T->DragOver(0, InList({61, 60}), &Effect), DV_E_CLIPFORMAT) << "nothing was accepted";
  EXPECT_EQ(T->DragLeave(), S_OK);

  // Readable: the names are there from the enter on, and the drop uses them.
  auto* Good = new TDataObject;
  TIntfPtr<IDataObject> GoodData(static_cast<IDataObject*>(Good));
  Good->SetBytes(CF_HDROP, MakeDropFiles({Doc("zeta.rtf")}));
  Effect = DROPEFFECT_COPY;
  ASSERT_EQ(T->DragEnter(GoodData.Get(), 0, InList({60, 60}), &Effect), S_OK);
  EXPECT_EQ(Lines(Target->Files()), (std::vector<std::string>{Doc("zeta.rtf")}));
  EXPECT_EQ(T->Drop(GoodData.Get(), 0, InList({60, 60}), &Effect), S_OK);
  EXPECT_EQ(Lines(List->GetItems()), (std::vector<std::string>{Doc("zeta.rtf")}));
}

TEST_F(DropFileTargetTest, HoveringAtTheListsEdgeScrollsItLineByLine) {
  for (int I = 0; I < 100; ++I) List->GetItems()->Add("/d/" + std::to_string(I) + ".rtf");
  // Starting in the middle of 100 lines leaves room to scroll up without reaching the first line.
  List->SetTopIndex(50);
  const int Band = GetSystemMetrics(SM_CYHSCROLL);
  auto* D = new TDataObject;
  TIntfPtr<IDataObject> Data(static_cast<IDataObject*>(D));
  D->SetBytes(CF_HDROP, MakeDropFiles({Doc("beta.doc")}));
  std::vector<Integer> Tops;
  // While the drag waits for input: let time pass in scroll ticks, then
  // move out of the band, then drop.
  int Step = 0;
  // The scroll band is as deep as a horizontal scroll bar is high. Half that height lies inside
  // it: with a height of 16, Top would be at Y = 8. Y = 150 is half-way down the 300-pixel list,
  // far from both edges.
  const TPoint Top = InList({100, Band / 2}), Middle = InList({100, 150});
  // Drives the drag each time its loop runs out of input. Steps 1 to 4 record the top line and
  // then let 50 ms pass, giving 50, 49, 48, 47. Step 5 leaves the band, steps 6 to 8 record three
  // more values that must be equal, and step 9 releases the button.
  Display().SetIdleHandler([&] {
    ++Step;
    if (Step <= 4) {
      Tops.push_back(List->GetTopIndex());
      AdvanceClock(50);
    } else if (Step == 5) {
      Display().MouseMove(Middle.X, Middle.Y);
    } else if (Step <= 8) {
      Tops.push_back(List->GetTopIndex());
      AdvanceClock(50);
    } else {
      Display().MouseUp(Middle.X, Middle.Y);
    }
    return true;
  });
  const TPoint From = Form->ClientToScreen({10, 10});
  Display().MouseMove(From.X, From.Y);
  Display().MouseDown(From.X, From.Y);
  Pump();
  Display().MouseMove(Top.X + 2, Top.Y);
  Display().MouseMove(Top.X, Top.Y);
  auto* Source = new TDropSource(MK_LBUTTON);
  TIntfPtr<IDropSource> Hold(static_cast<IDropSource*>(Source));
  DWORD Effect = 0;
  // Does not return until the handler's ninth step ends the drag. The handler refers to this
  // test's locals, so it is removed right afterwards.
  DoDragDrop(Data.Get(), Source, DROPEFFECT_COPY, &Effect);
  Display().SetIdleHandler(nullptr);
  // Four samples inside the band and three outside it, so Tops[4] is the first one taken after the
  // cursor has left.
  ASSERT_EQ(Tops.size(), 7u);
  EXPECT_EQ(Tops[0], 50) << "nothing before the first 50 ms";
  EXPECT_EQ(Tops[1], 49) << "one line up after them";
  EXPECT_EQ(Tops[3], 47) << "and one every 50 ms after";
  EXPECT_EQ(Tops[5], Tops[4]) << "out of the band: no more scrolling";
  EXPECT_EQ(Tops[6], Tops[4]);
  EXPECT_EQ(Effect, DROPEFFECT_COPY);
  EXPECT_FALSE(Target->ScrollTimer()->GetEnabled());
}

TEST_F(DropFileTargetTest, RegistrationFollowsTheListsNewWindow) {
  HWND Old = List->Handle();
  EXPECT_TRUE(RegisteredDropTarget(Old));
  // A drop registration belongs to a window handle, not to the control, so it has to be made again
  // for the new window.
  List->RecreateWnd();
  List->HandleNeeded();
  Pump();
  HWND New = List->Handle();
  ASSERT_NE(New, Old);
  EXPECT_EQ(RegisteredDropTarget(New), static_cast<IDropTarget*>(Target));
  // A real drag shows that the new registration also delivers files, beyond the pointer being
  // right.
  DragRows({3});
  EXPECT_EQ(Lines(List->GetItems()), (std::vector<std::string>{Doc("zeta.rtf")}));

  Target->Unregister(List);
  EXPECT_FALSE(RegisteredDropTarget(List->Handle()));
  EXPECT_EQ(Target->GetTarget(), nullptr);
}

TEST_F(DropFileTargetTest, SeveralTargetsKeepInnerControlsAfterTheirParents) {
  auto* Panel = new TPanel(Form);
  Panel->SetBounds(0, 0, 100, 100);
  Panel->SetParent(Form);
  auto* Button = new TButton(Form);
  Button->SetBounds(10, 10, 50, 20);
  Button->SetParent(Panel);
  Pump();
  TDropFileTarget Multi(nullptr);
  Multi.SetMultiTarget(true);
  Multi.Register(Panel);
  Multi.Register(List);
  // Registered last but placed second: Button goes directly after its parent Panel and ahead of
  // the unrelated List. The first entry remains the one GetTarget returns.
  Multi.Register(Button);
  ASSERT_EQ(Multi.RegisteredCount(), 3);
  EXPECT_EQ(Multi.Registered(0), Panel);
  EXPECT_EQ(Multi.Registered(1), Button);
  EXPECT_EQ(Multi.Registered(2), List);
  EXPECT_EQ(Multi.GetTarget(), Panel);

  TDropFileTarget Single(nullptr);
  Single.Register(Panel);
  // Without MultiTarget a second Register replaces the first, and the panel's window loses its
  // registration.
  Single.Register(Button);
  ASSERT_EQ(Single.RegisteredCount(), 1);
  EXPECT_EQ(Single.GetTarget(), Button);
  EXPECT_TRUE(RegisteredDropTarget(Button->Handle()));
  EXPECT_FALSE(RegisteredDropTarget(Panel->Handle()));
}

TEST_F(DropFileTargetTest, FreeingTheListUnregistersIt) {
  // The list is destroyed while still registered, so the target must drop its own pointer to it.
  delete List;
  List = nullptr;
  EXPECT_EQ(Target->RegisteredCount(), 0);
  EXPECT_EQ(Target->GetTarget(), nullptr);
}

TEST_F(DropFileTargetTest, PastingFromTheClipboardDropsItsFilesAsCopies) {
  TIntfPtr<IDataObject> Data = CreateShellDataObject({Doc("beta.doc"), Doc("notes.txt")});
  ASSERT_EQ(OleSetClipboard(Data.Get()), S_OK);
  EXPECT_EQ(Target->PasteFromClipboard(), DROPEFFECT_COPY) << "no preferred effect stated: copy";
  ASSERT_EQ(Sink.DropEffects, (std::vector<Integer>{DROPEFFECT_COPY}));
  // A paste has no cursor position, so the handler gets the zero point.
  EXPECT_EQ(Sink.DropPoints[0], TPoint(0, 0));
  EXPECT_EQ(Lines(List->GetItems()), (std::vector<std::string>{Doc("beta.doc")}));
  std::string Bytes;
  // A source that was cut from learns the outcome of a paste through this format, which the target
  // writes into the data object.
  ASSERT_TRUE(GetDataBytes(Data.Get(), ClipboardFormatOf(CFSTR_PASTESUCCEEDED), Bytes));
  EXPECT_EQ(ReadDWordFormat(Bytes), DWORD(DROPEFFECT_COPY));
  OleSetClipboard(nullptr);
}

// A refused clipboard read is the class library's OLE error with the
// system's result, one error class whether the drag-and-drop family or the
// browser host raises it; the list is left alone.
TEST_F(DropFileTargetTest, AClipboardReadThatOleRefusesRaisesTheOleError) {
  // Undoes the OleInitialize of SetUp, so the clipboard read fails inside OLE before any data is
  // looked at.
  OleUninitialize();
  ASSERT_FALSE(OleIsInitialized());
  try {
    Target->PasteFromClipboard();
    ADD_FAILURE() << "no error raised";
  } catch (const EOleError& E) {
    // Caught as the base class and then narrowed, which proves both that a general OLE handler
    // would catch it and that the system's code is carried along.
    auto* Sys = dynamic_cast<const EOleSysError*>(&E);
    ASSERT_NE(Sys, nullptr);
    EXPECT_EQ(Sys->ErrorCode(), CO_E_NOTINITIALIZED);
    EXPECT_STREQ(E.ClassName(), "EOleSysError");
  }
  EXPECT_TRUE(Sink.Dropped.empty());
  EXPECT_EQ(List->GetItems()->GetCount(), 0);
  // Restores the state SetUp left, which TearDown expects.
  OleInitialize(nullptr);
}

namespace {

// A source whose data may be read on another thread: it says so, and
// records the start and end of the operation.
class TAsyncDataObject : public TDataObject, public IAsyncOperation {
  SX_CLASS(TAsyncDataObject, TDataObject)
public:
  HRESULT SetAsyncMode(BOOL) override { return S_OK; }
  HRESULT GetAsyncMode(BOOL* IsAsync) override {
    *IsAsync = TRUE;
    return S_OK;
  }
  HRESULT StartOperation(void*) override {
    ++Starts;
    return S_OK;
  }
  HRESULT InOperation(BOOL* In) override {
    *In = Starts > Ends;
    return S_OK;
  }
  // The result and effect are stored before Ends goes up, so whoever sees the new count also sees
  // the values that belong to it.
  HRESULT EndOperation(HRESULT R, void*, DWORD Effects) override {
    EndResult = R;
    EndEffect = Effects;
    ++Ends;
    return S_OK;
  }
  // Atomic because the object is used by a worker thread while the test reads the counts on the
  // main thread.
  std::atomic<int> Starts{0}, Ends{0};
  // Starts as a failure, so an S_OK seen later must have come from EndOperation.
  HRESULT EndResult = E_FAIL;
  DWORD EndEffect = 0;

protected:
  bool GetInterface(const TGUID& IID, void** Obj) override {
    // Offers the extra interface first and leaves other requests to the base class. This is how a
    // target can discover that the source supports asynchronous reading.
    return OfferInterface<IAsyncOperation>(this, IID, Obj) || TDataObject::GetInterface(IID, Obj);
  }
};

// A drop target whose data can be cleared from the test.
class TOpenFileTarget : public TDropFileTarget {
public:
  using TDropFileTarget::TDropFileTarget;
  void Clear() { ClearData(); }
};

// The handlers write to one shared list, so a test can check their order as well as whether they
// ran.
struct TAsyncSink : public TObject {
  std::vector<std::string> Events;
  TOpenFileTarget* Target = nullptr;
  std::vector<std::string> FilesAtEnd;
  void Start(TObject*) { Events.push_back("start"); }
  void Drop(TObject*, TShiftState, TPoint, Integer&) { Events.push_back("drop"); }
  // Copies the names at the moment of the event, which shows that they are already there when the
  // end handler runs.
  void End(TObject*) {
    Events.push_back("end");
    for (Integer I = 0; I < Target->Files()->GetCount(); ++I) FilesAtEnd.push_back((*Target->Files())[I]);
  }
};

// The shell's drag-image object as a test double: what the target told it.
class TRecordingDragImage : public TInterfacedObject, public IDropTargetHelper {
  SX_CLASS(TRecordingDragImage, TInterfacedObject)
public:
  // Static because the object is created through the class factory and the test holds no pointer
  // to it. The calls outlive the object, so a test clears them before it starts.
  static std::vector<std::string>& Calls() {
    static std::vector<std::string> C;
    return C;
  }
  static HWND& Window() {
    static HWND W = nullptr;
    return W;
  }
  // Hold owns the new object during the query, and a successful query adds the caller's own
  // reference. When Hold lets go, the object lives on with the caller, or is freed if the
  // interface was not found.
  static HRESULT Make(const TIID& Iid, void** Obj) {
    TIntfPtr<IUnknown> Hold(static_cast<IDropTargetHelper*>(new TRecordingDragImage));
    return Supports(Hold.Get(), Iid, Obj) ? S_OK : E_NOINTERFACE;
  }
  HRESULT DragEnter(HWND Target, IDataObject* Data, TPoint* Pt, DWORD Effect) override {
    Window() = Target;
    // At screen point 300,100 with a copy on offer this gives "enter 300,100 1 data"; the last
    // word shows that a data object was passed.
    Calls().push_back("enter " + Str(*Pt) + " " + std::to_string(Effect) + (Data ? " data" : ""));
    return S_OK;
  }
  HRESULT DragLeave() override {
    Calls().push_back("leave");
    return S_OK;
  }
  HRESULT DragOver(TPoint* Pt, DWORD Effect) override {
    Calls().push_back("over " + Str(*Pt) + " " + std::to_string(Effect));
    return S_OK;
  }
  HRESULT Drop(IDataObject*, TPoint* Pt, DWORD Effect) override {
    Calls().push_back("drop " + Str(*Pt) + " " + std::to_string(Effect));
    return S_OK;
  }
  HRESULT Show(BOOL) override { return S_OK; }

protected:
  bool GetInterface(const TGUID& IID, void** Obj) override {
    return OfferInterface<IDropTargetHelper>(this, IID, Obj) || TInterfacedObject::GetInterface(IID, Obj);
  }

private:
  static std::string Str(TPoint P) { return std::to_string(P.X) + "," + std::to_string(P.Y); }
};

}  // namespace

// An image list being dragged in this process is drawn over the batch list
// at the cursor (its hot spot on the point), follows it, and leaves the
// list's pixels as they were when the drop ends it.
TEST_F(DropFileTargetTest, TheDraggedImageFollowsTheCursorOverTheBatchList) {
  for (const char* N : {"Alpha.RTF", "zeta.rtf"}) List->GetItems()->Add(Doc(N));
  Pump();
  TImageList Images(nullptr);  // 16 by 16
  TBitmap Picture;
  sxtest::PaintDragPicture(Picture);
  ASSERT_EQ(Images.Add(&Picture, nullptr), 0);
  // With the hot spot at 8,8, the 16-pixel image over X = 100 covers 92 to 107. That is why the
  // checks below find the corner colour at 93 and the untouched list at 90.
  ASSERT_TRUE(ImageList_BeginDrag(Images.GetHandle(), 0, 8, 8));
  // Ends the image drag on every way out, including a failed ASSERT. Declared after Images, it is
  // destroyed first, while the image list still exists.
  struct TEnd {
    ~TEnd() { ImageList_EndDrag(); }
  } End;

  auto* D = new TDataObject;
  TIntfPtr<IDataObject> Data(static_cast<IDataObject*>(D));
  D->SetBytes(CF_HDROP, MakeDropFiles({Doc("beta.doc")}));
  IDropTarget* T = Target;
  const TPoint First{100, 100}, Second{150, 200};
  // Taken before the image appears, to be compared once it has moved on. If the background were
  // already blue, finding blue later would prove nothing.
  const COLORREF Under1 = PixelAt(List, First.X, First.Y), Under2 = PixelAt(List, Second.X, Second.Y);
  ASSERT_NE(Under1, COLORREF(RGB(0, 0, 255)));

  DWORD Effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  ASSERT_EQ(T->DragEnter(Data.Get(), MK_LBUTTON, InList(First), &Effect), S_OK);
  EXPECT_TRUE(Target->DragImageShown());
  EXPECT_EQ(PixelAt(List, First.X, First.Y), COLORREF(RGB(0, 0, 255))) << "the hot spot on the cursor";
  EXPECT_EQ(PixelAt(List, First.X - 7, First.Y - 7), COLORREF(RGB(255, 0, 0))) << "the image's corner";
  EXPECT_EQ(PixelAt(List, First.X - 10, First.Y), Under1) << "nothing outside the image";
  SaveShot(Form, "dragdrop_image_over_batch_list");

  Effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  ASSERT_EQ(T->DragOver(MK_LBUTTON, InList(Second), &Effect), S_OK);
  EXPECT_EQ(PixelAt(List, First.X, First.Y), Under1) << "the old place is given back";
  EXPECT_EQ(PixelAt(List, Second.X, Second.Y), COLORREF(RGB(0, 0, 255)));

  Effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  ASSERT_EQ(T->Drop(Data.Get(), MK_LBUTTON, InList(Second), &Effect), S_OK);
  EXPECT_FALSE(Target->DragImageShown());
  EXPECT_FALSE(ImageListDragShowing());
  EXPECT_EQ(PixelAt(List, Second.X, Second.Y), Under2);
  EXPECT_EQ(Sink.Dropped.size(), 1u);

  // ShowImage off: the target leaves the image alone.
  Target->SetShowImage(false);
  Effect = DROPEFFECT_COPY;
  // The image drag is still open, since End closes it when the test finishes, so the target has an
  // image it could show and must choose not to.
  ASSERT_EQ(T->DragEnter(Data.Get(), MK_LBUTTON, InList(First), &Effect), S_OK);
  EXPECT_FALSE(Target->DragImageShown());
  EXPECT_EQ(PixelAt(List, First.X, First.Y), Under1);
  T->DragLeave();
}

// Where the system offers the shell's drag-image object, the target tells
// it each step (screen points, the effect) instead of drawing an image.
TEST_F(DropFileTargetTest, TheShellsDragImageObjectIsToldEachStep) {
  TRecordingDragImage::Calls().clear();
  // From here on, creating the helper object yields the recorder. The registration is withdrawn at
  // the end so that later tests draw their own image again.
  CoRegisterInProcessClass(CLSID_DragDropHelper(), &TRecordingDragImage::Make);
  auto* D = new TDataObject;
  TIntfPtr<IDataObject> Data(static_cast<IDataObject*>(D));
  D->SetBytes(CF_HDROP, MakeDropFiles({Doc("beta.doc")}));
  IDropTarget* T = Target;
  const TPoint A = InList({60, 60}), B = InList({80, 90});
  auto S = [](TPoint P) { return std::to_string(P.X) + "," + std::to_string(P.Y); };
  DWORD Effect = DROPEFFECT_COPY;
  T->DragEnter(Data.Get(), MK_LBUTTON, A, &Effect);
  EXPECT_EQ(TRecordingDragImage::Window(), List->Handle());
  EXPECT_FALSE(Target->DragImageShown()) << "no image of its own";
  Effect = DROPEFFECT_COPY;
  T->DragOver(MK_LBUTTON, B, &Effect);
  T->DragLeave();
  Effect = DROPEFFECT_COPY;
  T->DragEnter(Data.Get(), MK_LBUTTON, A, &Effect);
  Effect = DROPEFFECT_COPY;
  T->Drop(Data.Get(), MK_LBUTTON, B, &Effect);
  // Compares the whole sequence, so an extra, missing or reordered call fails too. The 1 is
  // DROPEFFECT_COPY.
  EXPECT_EQ(TRecordingDragImage::Calls(),
            (std::vector<std::string>{"enter " + S(A) + " 1 data", "over " + S(B) + " 1", "leave",
                                      "enter " + S(A) + " 1 data", "drop " + S(B) + " 1"}));
  CoRegisterInProcessClass(CLSID_DragDropHelper(), nullptr);
}

// A source in asynchronous mode is read on a worker thread: OnDrop fires at
// once, the data may not be cleared until the end handler has run on the
// main thread, new drags wait, and the end brings the names.
TEST_F(DropFileTargetTest, AnAsynchronousSourceIsReadOnAWorkerThread) {
  auto* Async = new TOpenFileTarget(Form);
  // A window can have one registered drop target, so the fixture's own target gives the list up
  // first.
  Target->Unregister();
  Async->SetDragTypes({dtCopy});
  Async->SetAllowAsyncTransfer(true);
  Async->SetTarget(List);
  TAsyncSink AS;
  AS.Target = Async;
  Async->OnStartAsyncTransfer = TNotifyEvent(&AS, &TAsyncSink::Start);
  Async->OnEndAsyncTransfer = TNotifyEvent(&AS, &TAsyncSink::End);
  Async->OnDrop = TDropTargetEvent(&AS, &TAsyncSink::Drop);

  // D is kept beside the interface pointer to read the counters later; Data holds the reference
  // that keeps the object alive.
  auto* D = new TAsyncDataObject;
  TIntfPtr<IDataObject> Data(static_cast<IDataObject*>(D));
  D->SetBytes(CF_HDROP, MakeDropFiles({Doc("beta.doc"), Doc("zeta.rtf")}));
  IDropTarget* T = Async;
  DWORD Effect = DROPEFFECT_COPY;
  ASSERT_EQ(T->DragEnter(Data.Get(), MK_LBUTTON, InList({60, 60}), &Effect), S_OK);
  Effect = DROPEFFECT_COPY;
  ASSERT_EQ(T->Drop(Data.Get(), MK_LBUTTON, InList({60, 60}), &Effect), S_OK);
  EXPECT_EQ(AS.Events, (std::vector<std::string>{"start", "drop"}));
  EXPECT_EQ(D->Starts, 1);
  // The end handler needs the main thread: until it runs the transfer is on.
  ASSERT_TRUE(Async->AsyncTransferInProgress());
  try {
    Async->Clear();
    ADD_FAILURE() << "clearing during the transfer";
  } catch (const Exception& E) {
    EXPECT_EQ(E.Message(), "Can't clear data while async data transfer is in progress");
  }
  Effect = DROPEFFECT_COPY;
  EXPECT_EQ(T->DragEnter(Data.Get(), MK_LBUTTON, InList({60, 60}), &Effect), E_UNEXPECTED);
  EXPECT_EQ(Effect, DWORD(DROPEFFECT_NONE)) << "a new drag waits for the data";

  // Runs the calls queued for the main thread, waiting up to 100 ms a time. The 600 rounds cap the
  // wait at about a minute, so a stuck transfer fails the test instead of hanging it.
  for (int I = 0; I < 600 && Async->AsyncTransferInProgress(); ++I) CheckSynchronize(100);
  ASSERT_FALSE(Async->AsyncTransferInProgress());
  EXPECT_EQ(AS.Events, (std::vector<std::string>{"start", "drop", "end"}));
  EXPECT_EQ(AS.FilesAtEnd, (std::vector<std::string>{Doc("beta.doc"), Doc("zeta.rtf")}));
  EXPECT_EQ(D->Ends, 1);
  EXPECT_EQ(D->EndResult, S_OK);
  EXPECT_EQ(D->EndEffect, DWORD(DROPEFFECT_COPY));
  // The same call that raised an error during the transfer now succeeds and empties the names.
  Async->Clear();
  EXPECT_EQ(Async->Files()->GetCount(), 0);

  // Without AllowAsyncTransfer the same source is read at once.
  Async->SetAllowAsyncTransfer(false);
  AS.Events.clear();
  Effect = DROPEFFECT_COPY;
  T->DragEnter(Data.Get(), MK_LBUTTON, InList({60, 60}), &Effect);
  Effect = DROPEFFECT_COPY;
  T->Drop(Data.Get(), MK_LBUTTON, InList({60, 60}), &Effect);
  // Neither "start" nor "end" appears, although the source still declares itself asynchronous: the
  // target's setting decides.
  EXPECT_EQ(AS.Events, (std::vector<std::string>{"drop"}));
  EXPECT_FALSE(Async->AsyncTransferInProgress());
}
