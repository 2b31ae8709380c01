// Replays hostile form descriptions with editors and seeded mutations of
// the demonstration form's description through the fuzz entry.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include "fields/FieldsTestSupport.h"
#include "fuzz/Mutations.h"
#include "platform/rtl/ObjectText.h"

// Feeds malformed form descriptions to the fuzz entry and to the loader itself, to show that a bad
// description either loads into a working form or fails with an exception. The first test pushes
// the demonstration form's text, the seed tables and mutations of them through the entry, which
// swallows load errors, so it passes by getting to its end. The later tests load chosen seeds into
// a plain form and look at what remains: which controller link survives, what the error says, how
// the buttons are laid out. Each test registers the demonstration form before it loads anything.
void FieldsDescriptionFuzzOne(const std::uint8_t* Data, std::size_t Size);

namespace {
// The length is passed along, so a text holding a zero byte reaches the entry whole. FeedMutations
// gets this function as its callback.
void Feed(const std::string& S) { FieldsDescriptionFuzzOne(reinterpret_cast<const std::uint8_t*>(S.data()), S.size()); }

// A fixture that cannot be opened gives an empty string and no error here, so the caller has to
// test for that.
std::string DemoDescription() {
  std::ifstream In(std::string(SX_SOURCE_DIR) + "/tests/fixtures/fields/TFieldsDemoForm.dfm");
  std::stringstream S;
  S << In.rdbuf();
  // Loaded into a plain form: the root's class name is not checked.
  return S.str();
}

// Positions matter: tests below take entries 0, 3 and 4 by number and the last two by counting
// from the end. A new seed put before or after those changes which text they load, unless their
// indexes are changed too.
const char* const HostileSeeds[] = {
    // An unknown enumeration name and an out-of-range ordinal.
    "object F: TForm\n  object A: TcxDemoContainer\n    Style.BorderStyle = cbsWavy\n  end\nend\n",
    "object F: TForm\n  object A: TcxDemoContainer\n    Style.BorderStyle = 77\n    Style.Edges = [bLeft, bMiddle]\n"
    "  end\nend\n",
    // Negative and huge sizes.
    "object F: TForm\n  object A: TcxDemoContainer\n    Width = -50\n    Height = -2147483647\n"
    "    Style.Shadow = True\n  end\nend\n",
    // A link to nothing, and controllers linked in a loop.
    "object F: TForm\n  object A: TcxDemoContainer\n    Style.StyleController = Nowhere\n  end\nend\n",
    "object F: TForm\n  object C1: TcxDemoStyleController\n    Style.StyleController = C2\n  end\n"
    "  object C2: TcxDemoStyleController\n    Style.StyleController = C1\n    Style.Color = clRed\n  end\n"
    "  object A: TcxDemoContainer\n    Style.StyleController = C1\n  end\nend\n",
    "object F: TForm\n  object C1: TcxDemoStyleController\n    Style.StyleController = C1\n  end\nend\n",
    // A font without a name and a style of an unknown class.
    "object F: TForm\n  object A: TcxDemoContainer\n    Style.Font.Name = ''\n    Style.Font.Height = 0\n"
    "    IsFontAssigned = True\n  end\n  object B: TcxNoSuchEdit\n  end\nend\n",
    // Editors: an unknown button kind, out-of-range styles, a negative width.
    "object F: TForm\n  object E: TcxDemoEdit\n    Properties.Buttons = <\n      item\n        Kind = bkWavy\n"
    "      end>\n  end\nend\n",
    "object F: TForm\n  object E: TcxDemoEdit\n    Width = 90\n    Properties.Buttons = <\n      item\n"
    "        Width = -7\n      end\n      item\n        Kind = 9\n        Width = 2147483647\n      end>\n"
    "    Style.ButtonStyle = 200\n    Style.ButtonTransparency = 7\n  end\nend\n",
};

// No test picks these by position, so entries can be added freely. They are fed once as written
// and are not mutated.
const char* const HostileValueSeeds[] = {
    // An editor sized by a value no size can hold, a list as its value, a
    // repository item of a class it cannot use and one that is no item.
    "object F: TForm\n  object E: TcxDemoEdit\n    AutoSize = True\n    HostsEdit = True\n"
    "    EditValue = 'xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx'\n"
    "    Properties.ButtonsLayout = eblButtonsAutoWidth\n  end\nend\n",
    "object F: TForm\n  object E: TcxDemoEdit\n    EditValue = (\n      'a')\n  end\nend\n",
    "object F: TForm\n  object I: TcxEditRepositoryItem\n  end\n  object E: TcxDemoEdit\n"
    "    RepositoryItem = I\n  end\nend\n",
    "object F: TForm\n  object R: TcxEditRepository\n  end\n  object E: TcxDemoEdit\n"
    "    RepositoryItem = R\n  end\nend\n",    // The check box, spin, time, currency and hyperlink editors with values
    // at and past their ends.
    "object F: TForm\n  object C: TcxCheckBox\n    State = cbsGrayed\n    Properties.GlyphCount = 2147483647\n"
    "    Properties.ValueChecked = False\n    Properties.ValueGrayed = True\n  end\n"
    "  object D: TcxCheckBox\n    Properties.GlyphCount = -5\n    Properties.NullStyle = 9\n  end\nend\n",
    "object F: TForm\n  object S: TcxSpinEdit\n    Value = 9223372036854775807\n    Properties.Increment = -1E308\n"
    "    Properties.LargeIncrement = 1E308\n    Properties.MinValue = 5\n    Properties.MaxValue = -5\n"
    "    Properties.SpinButtons.ShowFastButtons = True\n    Width = 3\n  end\nend\n",
    "object F: TForm\n  object T: TcxTimeEdit\n    Time = 1E300\n    Properties.TimeFormat = tfHour\n"
    "    Properties.Use24HourFormat = False\n  end\n  object M: TcxCurrencyEdit\n    Value = 1.7E308\n"
    "    Properties.DecimalPlaces = -3\n    Properties.NullString = 'x'\n  end\n"
    "  object H: TcxHyperLinkEdit\n    Text = 'file:///etc/passwd'\n    Properties.Prefix = ''\n"
    "    Properties.StartKey = -1\n  end\nend\n",
};

// An editor with thousands of buttons.
std::string ManyButtons(int N) {
  std::string S =
      "object F: TForm\n  object E: TcxDemoEdit\n    Width = 200\n    Height = 24\n    Properties.Buttons = <";
  // Each item begins with its own line break and the closing bracket follows the last "end"
  // directly, so N = 0 still gives a well-formed empty list, "<>".
  for (int I = 0; I < N; ++I) S += "\n      item\n        Kind = bkEllipsis\n        Width = 3\n      end";
  return S + ">\n  end\nend\n";
}
}  // namespace

TEST_F(FieldsTest, DescriptionFuzzSeedsAndMutationsLoadOrFailCleanly) {
  RegisterFieldsDemoForm(SX_SOURCE_DIR);
  const std::string Demo = DemoDescription();
  // Without this stop a missing fixture would be fed as empty text and the mutations would have
  // nothing to work on.
  ASSERT_FALSE(Demo.empty());
  Feed(Demo);
  for (const char* S : HostileSeeds) Feed(S);
  for (const char* S : HostileValueSeeds) Feed(S);
  Feed(ManyButtons(3000));
  // Wrapped in an array of one to match the shape of HostileSeeds. The pointer borrows from Demo,
  // which has to outlive the call.
  const char* const DemoSeed[] = {Demo.c_str()};
  // The seed numbers are constants, so a failing run can be repeated. The second call's character
  // set includes C1, C2 and A, the object names of the controller loop seeds.
  FeedMutations(DemoSeed, 20261212u, 40, std::string(" =\n.-0123456789[]'cbsTrueFalseStyleController"), Feed);
  FeedMutations(HostileSeeds, 66u, 10, std::string(" =\n.-0123456789[]C1C2A"), Feed);
}

TEST_F(FieldsTest, AControllerLoopInADescriptionIsBrokenAtTheLink) {
  RegisterFieldsDemoForm(SX_SOURCE_DIR);
  TForm Form(nullptr);
  TextToComponent(HostileSeeds[4], &Form);
  auto* C1 = dynamic_cast<TcxStyleController*>(Form.FindComponent("C1"));
  auto* C2 = dynamic_cast<TcxStyleController*>(Form.FindComponent("C2"));
  ASSERT_TRUE(C1 && C2);
  // The inequality of two truth values fails both when the loop is intact and when neither link
  // was kept.
  const bool OneWay = (C1->Style()->GetStyleController() == C2) != (C2->Style()->GetStyleController() == C1);
  EXPECT_TRUE(OneWay) << "exactly one of the two links is kept";
  auto* A = dynamic_cast<TcxContainer*>(Form.FindComponent("A"));
  ASSERT_NE(A, nullptr);
  // Settles which link survived. Only C2 sets the colour and A is linked to C1, so red arrives
  // only along A, C1, C2; had C2's link to C1 been the one kept, A would not find it.
  EXPECT_EQ(A->Styles()->Normal()->GetColor(), clRed);
}

TEST_F(FieldsTest, UnknownNamesGiveAClearLoadError) {
  RegisterFieldsDemoForm(SX_SOURCE_DIR);
  // Entry 0 has the unknown border style name, entry 3 the link to a controller that does not
  // exist.
  for (int I : {0, 3}) {
    // A new form for each seed, since a load that fails midway can leave objects behind.
    TForm Form(nullptr);
    try {
      TextToComponent(HostileSeeds[I], &Form);
      // This records a failure without throwing, so the handler below does not catch it and the
      // other seed is still tried.
      ADD_FAILURE() << "loaded " << HostileSeeds[I];
    } catch (const Exception& E) {
      const AnsiString M = E.Message();
      EXPECT_TRUE(M.find("BorderStyle") != AnsiString::npos || M.find("Nowhere") != AnsiString::npos) << M;
    }
  }
}

TEST_F(FieldsTest, HostileButtonsLoadToSoundDefaults) {
  RegisterFieldsDemoForm(SX_SOURCE_DIR);
  {
    TForm Form(nullptr);
    TextToComponent(ManyButtons(3000), &Form);
    auto* E = dynamic_cast<TcxDemoEdit*>(Form.FindComponent("E"));
    ASSERT_NE(E, nullptr);
    Form.Show();
    Form.Repaint();
    TcxCustomEditViewInfo* V = E->EditViewInfo();
    // Checked before the loop, which runs to the same count and would pass without testing
    // anything if there were no buttons.
    ASSERT_EQ(V->ButtonCount(), 3000);
    int Shown = 0;
    for (int I = 0; I < V->ButtonCount(); ++I) {
      // A button counts as shown when this rectangle has a width; the hidden ones must still not
      // start left of the editor.
      const TRect& R = V->Button(I).VisibleBounds;
      EXPECT_GE(R.Left, 0);
      Shown += R.Right > R.Left ? 1 : 0;
    }
    // The limit comes to 50 + 1 = 51 of the 3000 buttons.
    EXPECT_LE(Shown, 200 / 4 + 1) << "only those that fit are seen";
    // The buttons ask for 3000 * 3 = 9000 pixels in an editor 200 wide. The client area may shrink
    // to nothing but must not turn inside out.
    EXPECT_LE(V->ClientRect.Left, V->ClientRect.Right);
  }
  {
    TForm Form(nullptr);
    try {
      TextToComponent(HostileSeeds[std::size(HostileSeeds) - 2], &Form);
      ADD_FAILURE() << "an unknown button kind loaded";
    } catch (const Exception& E) {
      EXPECT_NE(E.Message().find("Kind"), AnsiString::npos) << E.Message();
    }
  }
  // Both outcomes are accepted for the last seed, so neither the editor nor its buttons can be
  // taken for granted afterwards.
  TForm Form(nullptr);
  try {
    TextToComponent(HostileSeeds[std::size(HostileSeeds) - 1], &Form);
  } catch (const Exception&) {
    // an out-of-range ordinal may be refused; what loaded must still work
  }
  if (auto* E = dynamic_cast<TcxDemoEdit*>(Form.FindComponent("E"))) {
    Form.Show();
    Form.Repaint();
    TcxEditButtons* B = E->GetProperties()->GetButtons();
    if (B->Count() > 0) {
      // The property keeps the number as it was written; the correction is made in the view info,
      // whose width is checked next.
      EXPECT_EQ(B->Button(0)->GetWidth(), -7);
      EXPECT_GT(E->EditViewInfo()->Button(0).Width, 0) << "a negative width gives the default width";
    }
  }
}
