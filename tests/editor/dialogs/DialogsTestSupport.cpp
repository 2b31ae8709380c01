/*
 * Gives each dialog test a fresh application on the headless display, a temporary configuration
 * directory and an empty registry store, and takes them down with the application first. Drive
 * blocks in the modal loop of the form under test while an idle handler plays the next step on
 * each turn. The typing helpers work through the simulated keyboard, and ReplaceAll combines them
 * with Drive.
 */
#include "DialogsTestSupport.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor/base/OptionExt.h"
#include "editor/dialogs/SearchDialogs.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/RadioGroup.h"
#include "platform/forms/StdCtrls.h"
#include "platform/forms/Screen.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Timers.h"
#include "platform/win/Win.h"

void TEditorDialogsTest::ShowMemoForm(int Width, int Height) {
  Form = new TForm(App.get());
  Form->SetBounds(0, 0, Width, Height);
  Memo = new TDCMemo(Form);
  Memo->SetParent(Form);
  Memo->SetAlign(alClient);
  Form->Show();
}

void TEditorDialogsTest::TypeChars(const std::u16string& Text) {
  HeadlessDisplay().TypeUnicode(Text);
  Pump();
}

void TEditorDialogsTest::TypeInto(TDCHistoryEditor* Box, const std::u16string& Text) {
  Box->SetFocus();
  Box->SetText("");
  TypeChars(Text);
}

void TEditorDialogsTest::ReplaceAll(const std::u16string& Find, const std::u16string& With) {
  Drive([&] { Memo->GetSource()->ShowReplaceDialog(); },
        {
            [&](TForm* F) {
              TypeInto(Named<TDCHistoryEditor>(F, "SearText"), Find);
              TypeInto(Named<TDCHistoryEditor>(F, "ReplText"), With);
              Named<TRadioGroup>(F, "OriginGroup")->SetItemIndex(1);
            },
            [&](TForm* F) { Click(Named<TButton>(F, "ReplBut")); },
        });
}

void TEditorDialogsTest::SetUp() {
  // mkdtemp writes the final name over the X's in place, so the template has to be a writable
  // string.
  std::string Tmpl = (std::filesystem::temp_directory_path() / "sx_eddlg_XXXXXX").string();
  FDir = ::mkdtemp(Tmpl.data());
  // The flag keeps a variable that was unset apart from one that was set but empty, so TearDown
  // can restore either state.
  if (const char* Old = std::getenv("XDG_CONFIG_HOME")) {
    FHadConfig = true;
    FOldConfig = Old;
  }
  ::setenv("XDG_CONFIG_HOME", FDir.c_str(), 1);
  RegResetStore();
  RegisterFormsClasses();
  RegisterSearchDialogs();
  ResetWindowSystem();
  UseVirtualClock();
  HeadlessDisplay().SetWorkArea({0, 0, 1024, 738});
  App = std::make_unique<TApplication>(nullptr);
  App->SetTitle("Editor dialogs test");
}

void TEditorDialogsTest::TearDown() {
  App.reset();
  HeadlessDisplay().SetIdleHandler(nullptr);
  ResetWindowSystem();
  UseRealClock();
  DoneGlobalOptions();
  RegResetStore();
  if (FHadConfig) ::setenv("XDG_CONFIG_HOME", FOldConfig.c_str(), 1);
  else ::unsetenv("XDG_CONFIG_HOME");
  std::filesystem::remove_all(FDir);
}

TForm* ShownModalForm() {
  if (!Screen) return nullptr;
  // The search runs from the end of the screen's list, so with several modal forms the one listed
  // last is returned.
  for (Integer I = Screen->FormCount() - 1; I >= 0; --I) {
    auto* F = dynamic_cast<TForm*>(Screen->Forms(I));
    if (F && F->GetVisible() && F->FormState().Contains(fsModal)) return F;
  }
  return nullptr;
}

void TEditorDialogsTest::Drive(const std::function<void()>& Show, std::vector<TStep> Steps) {
  size_t Next = 0;
  int Idle = 0;
  HeadlessDisplay().SetIdleHandler([&] {
    TForm* F = ShownModalForm();
    if (!F) {
      ADD_FAILURE() << "the modal loop waits with no form shown (after step " << Next << ")";
      return false;
    }
    if (Next >= Steps.size()) {
      ADD_FAILURE() << "the form is still open after its " << Next << " steps";
      return false;
    }
    // Let the form paint once before the first step.
    if (++Idle == 1) return true;
    // Next is advanced before the step runs. A step that opens another modal form therefore leaves
    // the following step to that form, instead of being played again.
    Steps[Next++](F);
    return true;
  });
  Show();
  HeadlessDisplay().SetIdleHandler(nullptr);
  EXPECT_EQ(Next, Steps.size()) << "the form closed before every step ran";
}

