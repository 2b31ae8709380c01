// ParentSettings.h — whether the colour, font and hint setting a control
// takes from its parent survive a form description's save and load: a
// control that follows its parent writes none of its own, and read back it
// still follows (and follows the form's later changes); one with values of
// its own keeps them.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "platform/forms/Forms.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/ObjectText.h"
#include "platform/rtl/TypInfo.h"

namespace sxtest {
namespace parent_settings {
// A setting the parent hands down: the control's own value and the flag
// that makes it follow the parent's.
struct TParentSetting {
  const char* Name;
  const char* Flag;
  const char* FormLine;  // the form's value
  const char* OwnLine;   // a value of the control's own, differing from it
};

inline const TParentSetting Settings[] = {
    {"Color", "ParentColor", "Color = clYellow", "Color = clRed"},
    {"Font", "ParentFont", "Font.Height = -20", "Font.Height = -30"},
    {"ShowHint", "ParentShowHint", "ShowHint = True", "ShowHint = False"},
};

inline bool Publishes(const char* ClassName, const TParentSetting& S) {
  const TClass C = GetClass(ClassName);
  return GetPropInfo(C, S.Name) && GetPropInfo(C, S.Flag);
}

// The property lines of the object Name in a description, trimmed: those
// one step inside its header up to its end; its children's lie deeper.
inline std::vector<AnsiString> PropertyLines(const AnsiString& Text, const AnsiString& Name) {
  std::vector<AnsiString> Lines;
  size_t Indent = AnsiString::npos;
  for (size_t At = 0; At < Text.size();) {
    size_t End = Text.find('\n', At);
    if (End == AnsiString::npos) End = Text.size();
    AnsiString Line = Text.substr(At, End - At);
    At = End + 1;
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    const size_t Depth = Line.find_first_not_of(' ');
    if (Depth == AnsiString::npos) continue;
    const AnsiString Trimmed = Line.substr(Depth);
    if (Indent == AnsiString::npos) {
      if (Trimmed.rfind("object " + Name + ":", 0) == 0) Indent = Depth;
      continue;
    }
    if (Depth <= Indent) break;
    if (Depth == Indent + 2 && Trimmed.rfind("object ", 0) != 0 && Trimmed != "end") Lines.push_back(Trimmed);
  }
  return Lines;
}

// Whether the lines set the property or one of its parts.
inline bool WritesProperty(const std::vector<AnsiString>& Lines, const AnsiString& Name) {
  return std::any_of(Lines.begin(), Lines.end(), [&](const AnsiString& L) {
    return L.rfind(Name + " =", 0) == 0 || L.rfind(Name + ".", 0) == 0;
  });
}

// A form with the settings of its own and, inside Host (or on the form),
// two controls of the class: Own with its own values, Follower with the
// parent flags set.
inline AnsiString Description(const char* ClassName, const char* HostClass) {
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

inline TControl* Control(TForm& F, const char* Name) { return dynamic_cast<TControl*>(F.FindComponent(Name)); }

// Own keeps its values and Follower follows the form, now and after the
// form changes.
inline void ExpectOwnAndFollower(TForm& F, const char* ClassName) {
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
}  // namespace parent_settings

// Checks a registered class with two controls of it on a form, or
// inside a container of HostClass on the form; only the settings the class
// publishes with their parent flag are checked, and at least one must be.
inline void ExpectParentSettingsSurviveADescription(const char* ClassName, const char* HostClass = nullptr) {
  using namespace parent_settings;
  ASSERT_NE(GetClass(ClassName), nullptr) << "not registered";
  if (!std::any_of(std::begin(Settings), std::end(Settings),
                   [&](const TParentSetting& S) { return Publishes(ClassName, S); })) {
    ADD_FAILURE() << "publishes none of the settings";
    return;
  }
  const AnsiString Text = Description(ClassName, HostClass);
  TForm F(nullptr);
  TextToComponent(Text, &F);
  ExpectOwnAndFollower(F, ClassName);

  F.SetColor(clYellow);
  F.GetFont()->SetHeight(-20);
  F.SetShowHint(true);
  const AnsiString Written = ComponentToText(&F);
  ASSERT_NE(Written.find("object Follower:"), AnsiString::npos) << Written;
  const std::vector<AnsiString> Follower = PropertyLines(Written, "Follower");
  const std::vector<AnsiString> Own = PropertyLines(Written, "Own");
  for (const TParentSetting& S : Settings) {
    if (!Publishes(ClassName, S)) continue;
    EXPECT_FALSE(WritesProperty(Follower, S.Name)) << S.Name << "\n" << Written;
    EXPECT_NE(std::find(Own.begin(), Own.end(), S.OwnLine), Own.end()) << S.OwnLine << "\n" << Written;
  }
  TForm Again(nullptr);
  TextToComponent(Written, &Again);
  ExpectOwnAndFollower(Again, ClassName);
}
}  // namespace sxtest
