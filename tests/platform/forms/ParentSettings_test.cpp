// The colour, font and hint setting a control takes from its parent
// survive a description's save and load: a control that follows its parent
// writes none of its own, and read back it still follows; one with its own
// keeps it.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "platform/forms/ExtCtrls.h"
#include "platform/forms/Forms.h"
#include "platform/richedit/RichEdit.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/ObjectText.h"
#include "platform/rtl/TypInfo.h"
#include "platform/shell/ShellCtrls.h"

namespace {
// A setting the parent hands down: the control's own value and the flag
// that makes it follow the parent's.
struct TParentSetting {
  const char* Name;
  const char* Flag;
  const char* FormLine;  // the form's value
  const char* OwnLine;   // a value of the control's own, differing from it
};

const TParentSetting Settings[] = {
    {"Color", "ParentColor", "Color = clYellow", "Color = clRed"},
    {"Font", "ParentFont", "Font.Height = -20", "Font.Height = -30"},
    {"ShowHint", "ParentShowHint", "ShowHint = True", "ShowHint = False"},
};

bool Publishes(const char* ClassName, const TParentSetting& S) {
  const TClass C = GetClass(ClassName);
  return GetPropInfo(C, S.Name) && GetPropInfo(C, S.Flag);
}

// The part of a description from "object Name:" up to its end.
AnsiString Section(const AnsiString& Text, const AnsiString& Name) {
  const size_t From = Text.find("object " + Name + ":");
  if (From == AnsiString::npos) return {};
  return Text.substr(From, Text.find("  end", From) - From);
}

// Whether a section has a line that sets the property or one of its parts.
bool WritesProperty(const AnsiString& Section, const AnsiString& Name) {
  for (const AnsiString& Tail : {Name + " =", Name + "."})
    if (Section.find("\n    " + Tail) != AnsiString::npos || Section.find("\n      " + Tail) != AnsiString::npos)
      return true;
  return false;
}

// A form with the settings of its own and, inside Host (or on the form),
// two controls of the class: Own with its own values, Follower with the
// parent flags set.
AnsiString Description(const char* ClassName, const char* HostClass) {
  AnsiString Form, Own, Follower;
  const AnsiString Indent = HostClass ? "      " : "    ";
  for (const TParentSetting& S : Settings) {
    Form += "  " + AnsiString(S.FormLine) + "\r\n";
    if (!Publishes(ClassName, S)) continue;
    Own += Indent + S.OwnLine + "\r\n";
    Follower += Indent + S.Flag + " = True\r\n";
  }
  const AnsiString Outer = HostClass ? "    " : "  ";
  AnsiString Controls = Outer + "object Own: " + ClassName + "\r\n" + Own + Outer + "end\r\n" + Outer +
                        "object Follower: " + ClassName + "\r\n" + Follower + Outer + "end\r\n";
  if (HostClass) Controls = "  object Host: " + AnsiString(HostClass) + "\r\n" + Controls + "  end\r\n";
  return "object Form: TForm\r\n" + Form + Controls + "end\r\n";
}

TControl* Control(TForm& F, const char* Name) { return dynamic_cast<TControl*>(F.FindComponent(Name)); }

// Own keeps its values and Follower follows the form, now and after the
// form changes.
void ExpectOwnAndFollower(TForm& F, const char* ClassName) {
  TControl* Own = Control(F, "Own");
  TControl* Follower = Control(F, "Follower");
  ASSERT_NE(Own, nullptr);
  ASSERT_NE(Follower, nullptr);
  const bool Color = Publishes(ClassName, Settings[0]);
  const bool Font = Publishes(ClassName, Settings[1]);
  const bool Hint = Publishes(ClassName, Settings[2]);
  if (Color) {
    EXPECT_TRUE(Follower->GetParentColor());
    EXPECT_EQ(Follower->GetColor(), clYellow);
    EXPECT_FALSE(Own->GetParentColor());
    EXPECT_EQ(Own->GetColor(), clRed);
  }
  if (Font) {
    EXPECT_TRUE(Follower->GetParentFont());
    EXPECT_EQ(Follower->GetFont()->GetHeight(), -20);
    EXPECT_FALSE(Own->GetParentFont());
    EXPECT_EQ(Own->GetFont()->GetHeight(), -30);
  }
  if (Hint) {
    EXPECT_TRUE(Follower->GetParentShowHint());
    EXPECT_TRUE(Follower->GetShowHint());
    EXPECT_FALSE(Own->GetParentShowHint());
    EXPECT_FALSE(Own->GetShowHint());
  }
  F.SetColor(clLime);
  F.GetFont()->SetHeight(-24);
  F.SetShowHint(false);
  if (Color) {
    EXPECT_EQ(Follower->GetColor(), clLime) << "the form's new colour reaches it";
    EXPECT_EQ(Own->GetColor(), clRed);
  }
  if (Font) {
    EXPECT_EQ(Follower->GetFont()->GetHeight(), -24) << "the form's new font reaches it";
    EXPECT_EQ(Own->GetFont()->GetHeight(), -30);
  }
  if (Hint) {
    EXPECT_FALSE(Follower->GetShowHint()) << "the form's new hint setting reaches it";
    EXPECT_FALSE(Own->GetShowHint());
  }
}
}  // namespace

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
    ASSERT_NE(GetClass(K.ClassName), nullptr);
    if (!std::any_of(std::begin(Settings), std::end(Settings),
                     [&](const TParentSetting& S) { return Publishes(K.ClassName, S); })) {
      ADD_FAILURE() << "publishes none of the settings";
      continue;
    }
    const AnsiString Text = Description(K.ClassName, K.HostClass);
    TForm F(nullptr);
    TextToComponent(Text, &F);
    ExpectOwnAndFollower(F, K.ClassName);

    F.SetColor(clYellow);
    F.GetFont()->SetHeight(-20);
    F.SetShowHint(true);
    const AnsiString Written = ComponentToText(&F);
    const AnsiString Follower = Section(Written, "Follower");
    const AnsiString Own = Section(Written, "Own");
    ASSERT_FALSE(Follower.empty()) << Written;
    for (const TParentSetting& S : Settings) {
      if (!Publishes(K.ClassName, S)) continue;
      EXPECT_FALSE(WritesProperty(Follower, S.Name)) << S.Name << "\n" << Written;
      EXPECT_NE(Own.find(S.OwnLine), AnsiString::npos) << S.OwnLine << "\n" << Written;
    }
    TForm Again(nullptr);
    TextToComponent(Written, &Again);
    ExpectOwnAndFollower(Again, K.ClassName);
  }
}
