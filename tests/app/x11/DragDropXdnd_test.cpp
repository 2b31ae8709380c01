// The batch list's file drop target under a real X server: another program
// drags files (a "text/uri-list") onto a list registered through
// TDropFileTarget, and the documents among them join the list.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "app/dragdrop/DragDropFile.h"
#include "app/dragdrop/DragDropFormats.h"
#include "app/dragdrop/DropTarget.h"
#include "platform/forms/Application.h"
#include "platform/forms/Forms.h"
#include "platform/forms/ListCtrls.h"
#include "platform/ole/OleApi.h"
#include "platform/rtl/FileUtils.h"
#include "platform/win/Win.h"
#include "platform/win/x11/X11Display.h"
#include "platform/x11/X11Fixture.h"
#include "support/ScratchDir.h"
#include "platform/x11/X11DndSource.h"

namespace {

// Receives the target's drop event: it notes each effect, then adds the dropped documents to the
// list box. List and Target must be set before the first drop.
class TListSink : public TObject {
public:
  TListBox* List = nullptr;
  TDropFileTarget* Target = nullptr;
  std::vector<Integer> Effects;
  void Drop(TObject*, TShiftState, TPoint, Integer& Effect) {
    Effects.push_back(Effect);
    for (Integer I = 0; I < Target->Files()->GetCount(); ++I) {
      const AnsiString N = (*Target->Files())[I];
      // The pattern ignores case, so c.DOC passes while notes.txt and the folder do not. The
      // IndexOf test keeps out a name already listed, such as a file offered twice in one drop.
      if (PathMatchSpec(N, "*.rtf;*.doc;") && List->GetItems()->IndexOf(N) < 0) List->GetItems()->Add(N);
    }
  }
};

class DragDropXdnd : public TX11Fixture {
protected:
  void SetUp() override {
    RegisterFormsClasses();
    if (!OpenDisplay()) GTEST_SKIP() << "no Xvfb on this machine";
    // OLE is reset first because OleInitialize answers S_FALSE, not S_OK, on a thread where it is
    // already initialized.
    OleReset();
    ASSERT_EQ(OleInitialize(nullptr), S_OK);
    App = std::make_unique<TApplication>(nullptr);
  }
  void TearDown() override {
    // The application takes its forms and their drop targets with it, so it goes before OLE and
    // the display do.
    App.reset();
    OleReset();
    CloseDisplay();
  }
};

}  // namespace

TEST_F(DragDropXdnd, FilesDroppedByAnotherProgramJoinTheList) {
  sxtest::TScratchDir Dir("sx-xdnd");
  const std::string Root = Dir.Path().string();
  std::filesystem::create_directories(Root + "/sub folder");
  // The names cover a space, an upper-case extension and a file that is no document.
  for (const char* N : {"a b.rtf", "c.DOC", "notes.txt"}) std::ofstream(Root + "/" + N) << "x";
  auto* Form = new TForm(App.get());
  Form->SetBounds(100, 100, 300, 240);
  Form->SetCaption("Batch");
  auto* List = new TListBox(Form);
  List->SetBounds(0, 0, 300, 240);
  List->SetParent(Form);
  auto* Target = new TDropFileTarget(Form);
  Target->SetDragTypes({dtCopy, dtMove, dtLink});
  TListSink Sink;
  Sink.List = List;
  Sink.Target = Target;
  Target->OnDrop = TDropTargetEvent(&Sink, &TListSink::Drop);
  Target->SetTarget(List);
  Form->Show();
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(Form->Handle()) && X->XWindowOf(Form->Handle()); }));
  // The condition is never true, so this just keeps the message loop running for the whole time
  // and lets the new window settle before the drag.
  PumpUntil([] { return false; }, 300);

  TDndSource Src;
  Src.Name = Session->Name();
  Src.At = List->ClientToScreen({120, 100});
  // A uri-list has one address per line, each ended by CR LF, with spaces written as %20. Five
  // entries go in, one of them a repeat, and two should reach the list.
  Src.UriList = "file://" + Root + "/a%20b.rtf\r\nfile://" + Root + "/notes.txt\r\nfile://" + Root +
                "/sub%20folder\r\nfile://" + Root + "/c.DOC\r\nfile://" + Root + "/a%20b.rtf\r\n";
  // The source runs on a thread of its own because it needs answers from the target, which this
  // thread gives only while it pumps messages.
  std::thread T([&] { Src.Run(); });
  const bool Done = PumpUntil([&] { return Src.Finished >= 0; });
  // The join comes before the assertion: leaving the test with the thread still joinable would end
  // the whole process, and the thread also uses Src.
  T.join();
  ASSERT_TRUE(Done);
  EXPECT_EQ(Src.Finished, 1) << "the source hears the drop was taken";
  ASSERT_EQ(Sink.Effects.size(), 1u);
  EXPECT_EQ(Sink.Effects[0], Integer(DROPEFFECT_COPY)) << "the source offered copy";
  std::vector<std::string> Items;
  for (Integer I = 0; I < List->GetItems()->GetCount(); ++I) Items.push_back((*List->GetItems())[I]);
  EXPECT_EQ(Items, (std::vector<std::string>{Root + "/a b.rtf", Root + "/c.DOC"}));
}

// Another program drags the bytes of a file that is on no disk (an image
// out of a browser, say): they arrive as a named stream, the name the one
// the program suggested through the direct-save protocol, or one made from
// the type when it suggested none.
TEST_F(DragDropXdnd, FileContentsDroppedByAnotherProgramArriveAsAStream) {
  auto* Form = new TForm(App.get());
  Form->SetBounds(100, 100, 300, 240);
  Form->SetCaption("Contents");
  auto* Panel = new TListBox(Form);
  Panel->SetBounds(0, 0, 300, 240);
  Panel->SetParent(Form);
  auto* Target = new TCustomDropMultiTarget(Form);
  Target->SetDragTypes({dtCopy});
  TDataStreamDataFormat Streams(Target);
  // The target lets go of its data after the drop event: keep it there.
  struct TKeep : TObject {
    TDataStreamDataFormat* Streams = nullptr;
    std::vector<std::pair<std::string, std::string>> Got;
    void Drop(TObject*, TShiftState, TPoint, Integer&) {
      for (Integer I = 0; I < Streams->ContentStreams()->Count(); ++I) {
        TStream* S = Streams->ContentStreams()->Streams(I);
        // The buffer takes the stream's full size, and the position is set to the start before
        // reading. An empty stream is kept as an empty string without a read.
        std::string Bytes(std::size_t(S->GetSize()), '\0');
        S->SetPosition(0);
        if (!Bytes.empty()) S->ReadBuffer(Bytes.data(), Integer(Bytes.size()));
        Got.emplace_back(Streams->ContentStreams()->Names(I), Bytes);
      }
    }
  } Keep;
  Keep.Streams = &Streams;
  Target->OnDrop = TDropTargetEvent(&Keep, &TKeep::Drop);
  Target->SetTarget(Panel);
  Form->Show();
  ASSERT_TRUE(PumpUntil([&] { return IsWindowVisible(Form->Handle()) && X->XWindowOf(Form->Handle()); }));
  PumpUntil([] { return false; }, 300);

  // Each case holds the type offered, the name the source suggests and the name expected. Only the
  // last part of a suggested path is kept; with no suggestion the extension follows the type.
  struct TCase {
    const char* Type;
    const char* SaveName;
    const char* Name;
  } Cases[] = {
      {"application/rtf", "/home/someone/report.rtf", "report.rtf"},
      {"image/png", "", "Dropped data.png"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Type);
    // The same target serves every case, so the earlier result is cleared for the count of one
    // below to hold.
    Keep.Got.clear();
    TDndSource Src;
    Src.Name = Session->Name();
    Src.At = Panel->ClientToScreen({120, 100});
    Src.Type = C.Type;
    // The length is given because a plain C string would end at the zero byte: 15 characters, the
    // zero and the 4 of "tail" make 20.
    Src.Data = std::string("{\\rtf1 dropped}\0tail", 20);
    Src.SaveName = C.SaveName;
    std::thread T([&] { Src.Run(); });
    const bool Done = PumpUntil([&] { return Src.Finished >= 0; });
    T.join();
    ASSERT_TRUE(Done);
    EXPECT_EQ(Src.Finished, 1) << "the drop was taken";
    ASSERT_EQ(Keep.Got.size(), 1u);
    EXPECT_EQ(Keep.Got[0].first, C.Name);
    EXPECT_EQ(Keep.Got[0].second, Src.Data) << "every byte, the zero too";
  }
}
