// Every standard control that publishes a setting with its parent flag
// keeps what it takes from its parent through a description.
#include <gtest/gtest.h>

#include "platform/forms/ExtCtrls.h"
#include "platform/richedit/RichEdit.h"
#include "platform/shell/ShellCtrls.h"
#include "support/ParentSettings.h"

TEST(ParentSettings, DescriptionsKeepWhatAControlTakesFromItsParent) {
  RegisterFormsClasses();
  RegisterRichEditClasses();
  RegisterShellClasses();
  struct TCase {
    const char* ClassName;
    const char* HostClass;  // the container the control lives in; nil: the form
  };
  const TCase Cases[] = {
      {"TBevel", nullptr}, {"TBitBtn", nullptr}, {"TButton", nullptr}, {"TCheckBox", nullptr}, {"TComboBox", nullptr},
      {"TComboBoxEx", nullptr}, {"TDateTimePicker", nullptr}, {"TEdit", nullptr}, {"TGroupBox", nullptr},
      {"THotKey", nullptr}, {"TImage", nullptr}, {"TLabel", nullptr}, {"TListBox", nullptr}, {"TListView", nullptr},
      {"TMaskEdit", nullptr}, {"TMemo", nullptr}, {"TNotebook", nullptr}, {"TPage", "TNotebook"},
      {"TPageControl", nullptr}, {"TPanel", nullptr}, {"TRadioButton", nullptr}, {"TRadioGroup", nullptr},
      {"TRichEdit", nullptr}, {"TScrollBar", nullptr}, {"TScrollBox", nullptr}, {"TShellListView", nullptr},
      {"TShellTreeView", nullptr}, {"TSpeedButton", nullptr}, {"TStaticText", nullptr}, {"TTabControl", nullptr},
      {"TTabPage", "TTabbedNotebook"}, {"TTabSheet", "TPageControl"}, {"TTabbedNotebook", nullptr},
      {"TTreeView", nullptr},
  };
  for (const TCase& K : Cases) {
    SCOPED_TRACE(K.ClassName);
    sxtest::ExpectParentSettingsSurviveADescription(K.ClassName, K.HostClass);
  }
}
