// However a form is freed, OnDestroy runs once, while the derived form and
// its fields are still there.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Application.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/win/Window.h"

namespace {
// Frees a field in its OnDestroy handler, as the program's dialogs free
// their histories and settings there.
class TNotesForm : public TForm {
  SX_CLASS(TNotesForm, TForm)
public:
  TNotesForm(TComponent* AOwner, std::vector<std::string>* ALog) : TForm(AOwner), Log(ALog) {
    OnDestroy = TNotifyEvent(this, &TNotesForm::FormDestroy);
  }
  void FormDestroy(TObject* Sender) {
    auto* Self = dynamic_cast<TNotesForm*>(Sender);
    Log->push_back(std::string(Self ? "notes form" : "a bare form") + " with " + Notes.back() + " and " +
                   std::to_string(History->size()) + " entries");
    History.reset();
  }

  std::vector<std::string>* Log;
  std::vector<std::string> Notes{"its notes"};
  std::unique_ptr<std::vector<int>> History = std::make_unique<std::vector<int>>(3);
};

class FormDestructionTest : public ::testing::Test {
protected:
  void SetUp() override {
    ResetWindowSystem();
    App = std::make_unique<TApplication>(nullptr);
  }
  void TearDown() override {
    App.reset();
    ResetWindowSystem();
  }
  std::unique_ptr<TApplication> App;
};
}  // namespace

TEST_F(FormDestructionTest, OnDestroySeesTheWholeFormHoweverItIsFreed) {
  const std::string Whole = "notes form with its notes and 3 entries";
  struct TWay {
    const char* Name;
    std::function<void(TApplication& App, std::vector<std::string>& Log)> Run;
  };
  const TWay Ways[] = {
      {"delete", [](TApplication&, auto& Log) { delete new TNotesForm(nullptr, &Log); }},
      {"unique_ptr", [](TApplication&, auto& Log) { std::make_unique<TNotesForm>(nullptr, &Log).reset(); }},
      {"its owner is deleted",
       [](TApplication&, auto& Log) {
         auto* Owner = new TComponent(nullptr);
         new TNotesForm(Owner, &Log);
         delete Owner;
       }},
      {"Release of a form with a window",
       [](TApplication& App, auto& Log) {
         auto* F = new TNotesForm(&App, &Log);
         F->Show();
         F->Release();
         EXPECT_TRUE(Log.empty()) << "the form goes once the queue is handled";
         App.ProcessMessages();
       }},
      {"Release of a form without a window",
       [](TApplication& App, auto& Log) { (new TNotesForm(&App, &Log))->Release(); }},
  };
  for (const TWay& W : Ways) {
    SCOPED_TRACE(W.Name);
    std::vector<std::string> Log;
    W.Run(*App, Log);
    EXPECT_EQ(Log, std::vector<std::string>{Whole});
    EXPECT_EQ(App->ComponentCount(), 0);
  }
  // The application frees the forms it owns when it goes.
  std::vector<std::string> Log;
  new TNotesForm(App.get(), &Log);
  App.reset();
  EXPECT_EQ(Log, std::vector<std::string>{Whole});
}

// A form's menu bar never reaches back to a form that is going: whether the
// menu and its items go among the form's components (items created after
// the menu go first, each telling the bar it changed) or the menu outlives
// the form and changes later.
TEST_F(FormDestructionTest, TheMenuBarForgetsAFormThatGoes) {
  auto* F = new TForm(App.get());
  auto* Menu = new TMainMenu(F);
  for (const char* Caption : {"&File", "&Edit"}) {
    auto* Item = new TMenuItem(F);
    Item->SetCaption(Caption);
    Menu->Items()->Add(Item);
  }
  F->SetMenu(Menu);
  F->Show();
  ASSERT_NE(Menu->WindowHandle(), nullptr);
  delete F;
  EXPECT_EQ(App->ComponentCount(), 0);

  auto* Keeper = new TComponent(nullptr);
  auto* Kept = new TMainMenu(Keeper);
  auto* G = new TForm(App.get());
  G->SetMenu(Kept);
  G->Show();
  delete G;
  EXPECT_EQ(Kept->Form(), nullptr);
  EXPECT_EQ(Kept->WindowHandle(), nullptr);
  auto* Item = new TMenuItem(Keeper);
  Item->SetCaption("&View");
  Kept->Items()->Add(Item);  // the bar changed: no window to redraw
  delete Keeper;
}

namespace {
// Hears its window's destruction messages in its own window procedure, as
// controls that keep state per window (a subclassed edit, a tray icon's
// owner) do.
template <class TBase>
class TListening : public TBase {
public:
  TListening(TComponent* AOwner, std::vector<std::string>* ALog, std::string AName)
      : TBase(AOwner), Log(ALog), Name(std::move(AName)) {}
  void WndProc(TMessage& Message) override {
    if (Message.Msg == WM_DESTROY) Log->push_back(Name + " hears WM_DESTROY");
    if (Message.Msg == WM_NCDESTROY) Log->push_back(Name + " hears WM_NCDESTROY");
    TBase::WndProc(Message);
  }
  void NoteWindow(TObject*) {
    Log->push_back(std::string("OnDestroy ") + (this->HandleAllocated() && IsWindow(this->Handle()) ? "with" : "without") +
                   " a window");
  }
  std::vector<std::string>* Log;
  std::string Name;
};
}  // namespace

// The window goes while the whole control exists, so an override of the
// window procedure hears WM_DESTROY; a form's OnDestroy comes first and
// still finds the window.
TEST_F(FormDestructionTest, ADerivedWindowProcedureHearsTheWindowGo) {
  std::vector<std::string> Log;
  auto* F = new TListening<TForm>(App.get(), &Log, "form");
  F->OnDestroy = TNotifyEvent(F, &TListening<TForm>::NoteWindow);
  auto* Child = new TListening<TWinControl>(F, &Log, "child");
  Child->SetParent(F);
  F->Show();
  ASSERT_TRUE(Child->HandleAllocated());
  delete F;
  EXPECT_EQ(Log, (std::vector<std::string>{"OnDestroy with a window", "child hears WM_DESTROY", "child hears WM_NCDESTROY",
                                           "form hears WM_DESTROY", "form hears WM_NCDESTROY"}));

  // A control freed on its own, with a parent that stays.
  Log.clear();
  auto* Parent = new TForm(App.get());
  auto* Alone = new TListening<TWinControl>(nullptr, &Log, "control");
  Alone->SetParent(Parent);
  Parent->Show();
  ASSERT_TRUE(Alone->HandleAllocated());
  delete Alone;
  EXPECT_EQ(Log, (std::vector<std::string>{"control hears WM_DESTROY", "control hears WM_NCDESTROY"}));
  EXPECT_EQ(Parent->ControlCount(), 0);
  delete Parent;
}
