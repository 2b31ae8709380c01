// PublishedSupport.h — what the editor family's table tests of published
// names and form descriptions share: a class's published names compared
// with a written-out list both ways, and a description loaded, written
// back and loaded again.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>
#include "platform/forms/Forms.h"
#include "platform/rtl/ObjectText.h"
#include "platform/rtl/TypInfo.h"

namespace sxtest {
using TNames = std::set<std::string>;

inline TNames operator+(TNames A, const TNames& B) {
  A.insert(B.begin(), B.end());
  return A;
}
inline TNames operator-(TNames A, const TNames& B) {
  for (const std::string& N : B) A.erase(N);
  return A;
}

inline TNames PublishedNames(TClass AClass) {
  TNames R;
  for (const TPropInfo* P : GetPropList(AClass)) R.insert(P->Name);
  return R;
}

inline std::string Joined(const TNames& S) {
  std::string R;
  for (const std::string& N : S) R += (R.empty() ? "" : " ") + N;
  return R;
}

// The class publishes every name of Listed and nothing else but Kept (the
// extras kept on purpose, each of which it must still publish).
inline void ExpectPublishesExactly(TClass AClass, const TNames& Listed, const TNames& Kept = {}) {
  const TNames Published = PublishedNames(AClass);
  EXPECT_EQ(Joined(Listed - Published), "") << AClass->ClassName() << ": listed but not published";
  EXPECT_EQ(Joined(Published - Listed - Kept), "") << AClass->ClassName() << ": published but not listed";
  EXPECT_EQ(Joined(Kept - Published), "") << AClass->ClassName() << ": kept extras no longer published";
}

// The form the description tables load their object E into.
class TDescriptionForm : public TForm {
  SX_CLASS(TDescriptionForm, TForm)
public:
  explicit TDescriptionForm(TComponent* AOwner) : TForm(AOwner) {}
  // A new form read from the description (which throws what it cannot read).
  static std::unique_ptr<TDescriptionForm> Load(const std::string& Text) {
    auto F = std::make_unique<TDescriptionForm>(nullptr);
    TextToComponent(Text, F.get());
    return F;
  }
};

// The control's settings that every editor kind with layout and drag
// settings publishes, each away from its default.
inline const char* const LayoutAndDragLines = R"(
    Anchors = [akLeft, akBottom]
    Constraints.MinWidth = 50
    DragCursor = crHandPoint
    DragKind = dkDock
    DragMode = dmAutomatic
    Enabled = False
    TabStop = False
)";

// A class and its written-out list, with the extras kept on purpose.
struct TPublishedCase {
  TClass Class;
  TNames Listed;
  TNames Kept;
};

inline void ExpectEachPublishesExactly(const std::vector<TPublishedCase>& Cases) {
  for (const TPublishedCase& C : Cases) {
    SCOPED_TRACE(C.Class->ClassName());
    ExpectPublishesExactly(C.Class, C.Listed, C.Kept);
  }
}

// The names of the simple published settings of the instance (neither
// events nor objects nor read-only ones), each after Prefix.
inline TNames SimpleSettingNames(TObject* Instance, const std::string& Prefix) {
  TNames R;
  for (const TPropInfo* P : GetPropList(Instance->ClassType()))
    if (P->Kind() != tkMethod && P->Kind() != tkClass && P->Writable()) R.insert(Prefix + P->Name);
  return R;
}

// An object's lines put together from runs of lines, each run starting
// with a line break.
inline std::string DescriptionLines(std::initializer_list<const char*> Runs) {
  std::string R = "\n";
  for (const char* Run : Runs) R += std::string(Run).substr(1);
  return R;
}

// The text's lines without their indentation, empty lines left out.
inline std::vector<std::string> TrimmedLines(const std::string& Text) {
  std::vector<std::string> R;
  size_t From = 0;
  while (From < Text.size()) {
    size_t End = Text.find('\n', From);
    if (End == std::string::npos) End = Text.size();
    const std::string Line = Text.substr(From, End - From);
    From = End + 1;
    const size_t Start = Line.find_first_not_of(' ');
    const size_t Stop = Line.find_last_not_of(" \r");
    if (Start != std::string::npos) R.push_back(Line.substr(Start, Stop + 1 - Start));
  }
  return R;
}

// The first of Want's lines that Text does not hold after the lines found
// before it, or "" when Text holds them all in Want's order.
inline std::string FirstLineMissing(const std::vector<std::string>& Want, const std::vector<std::string>& Text) {
  size_t At = 0;
  for (const std::string& W : Want) {
    while (At < Text.size() && Text[At] != W) ++At;
    if (At == Text.size()) return W;
    ++At;
  }
  return "";
}

// The lines of A that B lacks and those of B that A lacks, order aside:
// "" when the two texts hold the same lines.
inline std::string LinesApart(const std::string& A, const std::string& B) {
  std::multiset<std::string> LA, LB;
  for (const std::string& L : TrimmedLines(A)) LA.insert(L);
  for (const std::string& L : TrimmedLines(B)) LB.insert(L);
  std::string R;
  for (const std::string& L : LA)
    if (LB.count(L) < LA.count(L) && R.find("-" + L + "\n") == std::string::npos) R += "-" + L + "\n";
  for (const std::string& L : LB)
    if (LA.count(L) < LB.count(L) && R.find("+" + L + "\n") == std::string::npos) R += "+" + L + "\n";
  return R;
}

// The lines of the object E, without those of its place, size and tab
// order, which every control writes.
inline std::string ObjectELinesWithoutPlace(const std::string& Text) {
  const size_t From = Text.find("  object E: ");
  const size_t To = Text.find("\n  end", From);
  std::string R;
  if (From == std::string::npos) return R;
  for (const std::string& L : TrimmedLines(Text.substr(From, To - From)))
    if (L.rfind("Left = ", 0) && L.rfind("Top = ", 0) && L.rfind("Width = ", 0) && L.rfind("Height = ", 0) &&
        L.rfind("TabOrder = ", 0))
      R += L + "\n";
  return R;
}

// Loads the description, expects its object E written back in the same
// lines (place, size and tab order aside) and what was written to load and
// be written again unchanged. Answers the first load and the second, both
// empty when the description did not load.
inline std::pair<std::unique_ptr<TDescriptionForm>, std::unique_ptr<TDescriptionForm>> ExpectDescriptionRoundTrips(
    const std::string& Text) {
  std::unique_ptr<TDescriptionForm> First;
  try {
    First = TDescriptionForm::Load(Text);
  } catch (const std::exception& E) {
    ADD_FAILURE() << "the description does not load: " << E.what();
    return {};
  }
  const std::string Written = ComponentToText(First.get());
  EXPECT_EQ(LinesApart(ObjectELinesWithoutPlace(Text), ObjectELinesWithoutPlace(Written)), "") << Written;
  std::unique_ptr<TDescriptionForm> Again = TDescriptionForm::Load(Written);
  EXPECT_EQ(ComponentToText(Again.get()), Written);
  return {std::move(First), std::move(Again)};
}
}  // namespace sxtest
