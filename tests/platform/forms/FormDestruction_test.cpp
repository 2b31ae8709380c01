// However a form is freed, OnDestroy runs once, while the derived form and
// its fields are still there.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/forms/Application.h"
#include "platform/forms/Forms.h"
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
