/*
 * Checks how a container style finds each of its values: an assigned value comes first, then what
 * a linked controller and the controllers behind it give, then a default that depends on the
 * state, the look and feel or the owner. The tests write through the four state styles of one
 * TcxContainerStyles object and read back through the getters, while a small component answers the
 * questions a style puts to its owner. The fixture makes a new root and container for each test,
 * and controllers created with that root as owner are freed with it. Later tests write the
 * components as text and read them back, and a closing table runs edge cases on a new container
 * per row.
 */
#include <functional>
#include <memory>
#include <string>
#include "fields/FieldsTestSupport.h"
#include "fields/container/cxContainer.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/ObjectText.h"

namespace {
using BS = TcxContainerBorderStyle;
using ST = TcxContainerStateItem;

// A container stand-in: answers the owner questions a style asks.
class TFakeContainer : public TComponent, public IcxContainerStyleOwner {
  SX_CLASS(TFakeContainer, TComponent)
public:
  // Of the four state styles only the normal and the disabled one are published, so values held by
  // the active or hot style cannot appear in the text written for this component.
  static void Published(TPublished<TFakeContainer>& P) {
    P.Property("Style", &TFakeContainer::GetStyle, &TFakeContainer::SetStyle);
    P.Property("StyleDisabled", &TFakeContainer::GetStyleDisabled, &TFakeContainer::SetStyleDisabled);
  }
  explicit TFakeContainer(TComponent* AOwner) : TComponent(AOwner) {
    // Made in the constructor body, when the flags below already have their initial values and
    // calls through the owner interface reach this class's overrides.
    Styles = std::make_unique<TcxContainerStyles>(this, nullptr);
    // Attached after construction, so Changes does not count anything that happens while the
    // styles are being built.
    Styles->SetOnChanged(TNotifyEvent(this, &TFakeContainer::StyleChanged));
  }
  TcxContainerStyle* GetStyle() const { return Styles->Normal(); }
  // Assigns into the style the container already has instead of taking the pointer, so the caller
  // keeps ownership of V.
  void SetStyle(TcxContainerStyle* V) { Styles->Normal()->Assign(V); }
  TcxContainerStyle* GetStyleDisabled() const { return Styles->Disabled(); }
  void SetStyleDisabled(TcxContainerStyle* V) { Styles->Disabled()->Assign(V); }

  bool DefaultParentColor() const override { return ParentColorDefault; }
  // AColor is written only when the answer is true; with ParentColor off it keeps whatever the
  // caller put there, so the result has to be checked first.
  bool GetParentColorValue(TColor& AColor) const override {
    if (!ParentColor) return false;
    AColor = ParentColorValue;
    return true;
  }
  bool GetParentFontFlag() const override { return false; }
  bool IsInplace() const override { return false; }
  // Says yes to every property, so a value missing from the written text was left out by the style
  // itself and not by its owner.
  bool IsStylePropertyStored(const AnsiString&, bool) const override { return true; }

  // Destroyed before the TComponent base, so the styles are gone while their owner's base part
  // still exists.
  std::unique_ptr<TcxContainerStyles> Styles;
  bool ParentColorDefault = false;
  bool ParentColor = false;
  TColor ParentColorValue = clYellow;
  // Compared before and after a step, not with a fixed number, because one change may notify more
  // than once.
  int Changes = 0;

private:
  void StyleChanged(TObject*) { ++Changes; }
};

// A root that writes what it owns, as a form does.
class TFakeRoot : public TComponent {
  SX_CLASS(TFakeRoot, TComponent)
public:
  explicit TFakeRoot(TComponent* AOwner) : TComponent(AOwner) {}
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override {
    // Owned components are reported only when this object is the root being written; that is how
    // the container and the controllers it owns get into the text.
    if (Root == this)
      for (int I = 0; I < ComponentCount(); ++I) Proc(Components(I));
  }
};

class ContainerStyleTest : public FieldsTest {
protected:
  void SetUp() override {
    FieldsTest::SetUp();
    Owner = std::make_unique<TFakeRoot>(nullptr);
    // A plain pointer: Owner frees the container, so C must not be deleted by a test or used after
    // TearDown.
    C = new TFakeContainer(Owner.get());
  }
  void TearDown() override {
    // The components go first, while what the base fixture set up is still there for their
    // destructors.
    Owner.reset();
    FieldsTest::TearDown();
  }
  TcxContainerStyle* S(ST State) { return C->Styles->Style(State); }
  std::unique_ptr<TFakeRoot> Owner;
  TFakeContainer* C = nullptr;
};

// With nothing assigned, only the three colours differ between states, and only for the disabled
// one; edges, hot tracking, shadow and transparent border read the same in all four.
TEST_F(ContainerStyleTest, DefaultsPerState) {
  struct TCase {
    ST State;
    TColor BorderColor, Color, TextColor;
  } const Cases[] = {
      {ST::csNormal, clWindowFrame, clWindow, clWindowText},
      {ST::csActive, clWindowFrame, clWindow, clWindowText},
      {ST::csDisabled, clBtnShadow, clBtnFace, clBtnShadow},
      {ST::csHotTrack, clWindowFrame, clWindow, clWindowText},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(int(T.State));
    EXPECT_EQ(S(T.State)->GetBorderColor(), T.BorderColor);
    EXPECT_EQ(S(T.State)->GetColor(), T.Color);
    EXPECT_EQ(S(T.State)->GetTextColor(), T.TextColor);
    EXPECT_EQ(S(T.State)->GetEdges(), cxBordersAll);
    EXPECT_TRUE(S(T.State)->GetHotTrack());
    EXPECT_FALSE(S(T.State)->GetShadow());
    EXPECT_TRUE(S(T.State)->GetTransparentBorder());
    // Read last on purpose: asking for a default must not turn it into an assigned value.
    EXPECT_EQ(S(T.State)->GetAssignedValues(), 0u);
  }
  // Only the owner's answer changes here and nobody is notified, so the style has to ask again at
  // each read: the normal colour goes from clWindow to clBtnFace.
  C->ParentColorDefault = true;
  EXPECT_EQ(S(ST::csNormal)->GetColor(), clBtnFace) << "a container that takes its parent's colour by default";
  EXPECT_EQ(S(ST::csDisabled)->GetColor(), clBtnFace);
}

// The Focused column serves both the active and the hot state. None becomes flat, single becomes
// thick and flat becomes 3D; the other styles stay as they are.
TEST_F(ContainerStyleTest, BorderStylePerStateFollowsTheTable) {
  struct TCase {
    BS Base, Focused, Disabled;
  } const Cases[] = {
      {BS::cbsNone, BS::cbsFlat, BS::cbsNone},       {BS::cbsSingle, BS::cbsThick, BS::cbsSingle},
      {BS::cbsThick, BS::cbsThick, BS::cbsThick},    {BS::cbsFlat, BS::cbs3D, BS::cbsFlat},
      {BS::cbs3D, BS::cbs3D, BS::cbs3D},             {BS::cbsUltraFlat, BS::cbsUltraFlat, BS::cbsUltraFlat},
      {BS::cbsOffice11, BS::cbsOffice11, BS::cbsOffice11},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(int(T.Base));
    // All rows share one container and each ends with hot tracking off, so it has to be switched
    // on again before the next row.
    S(ST::csNormal)->SetHotTrack(true);
    S(ST::csNormal)->SetBorderStyle(T.Base);
    EXPECT_EQ(S(ST::csActive)->GetBorderStyle(), T.Focused);
    EXPECT_EQ(S(ST::csHotTrack)->GetBorderStyle(), T.Focused);
    EXPECT_EQ(S(ST::csDisabled)->GetBorderStyle(), T.Disabled);
    S(ST::csNormal)->SetHotTrack(false);
    EXPECT_EQ(S(ST::csActive)->GetBorderStyle(), T.Base) << "without hot tracking the normal row applies";
  }
}

TEST_F(ContainerStyleTest, DefaultBorderStyleFollowsTheLookAndFeelKind) {
  const std::pair<TcxLookAndFeelKind, BS> Cases[] = {
      {lfFlat, BS::cbsFlat}, {lfStandard, BS::cbs3D}, {lfUltraFlat, BS::cbsUltraFlat}, {lfOffice11, BS::cbsOffice11}};
  for (auto [Kind, Want] : Cases) {
    // The border style is never assigned in this test, so each read derives it from the kind just
    // set; an assigned one would hide the change.
    S(ST::csNormal)->GetLookAndFeel()->SetKind(Kind);
    EXPECT_EQ(S(ST::csNormal)->GetBorderStyle(), Want) << int(Kind);
  }
}

TEST_F(ContainerStyleTest, StateStylesForwardSharedValuesToTheNormalStyle) {
  S(ST::csHotTrack)->SetShadow(true);
  S(ST::csDisabled)->SetEdges(cxBorderBit(bLeft));
  EXPECT_TRUE(S(ST::csNormal)->GetShadow());
  EXPECT_EQ(S(ST::csNormal)->GetEdges(), cxBorderBit(bLeft));
  // The shadow set through the hot style is held by the normal style, so the hot style's own mask
  // stays 0.
  EXPECT_EQ(S(ST::csHotTrack)->GetAssignedValues(), 0u);
  S(ST::csActive)->SetColor(clRed);
  EXPECT_EQ(S(ST::csActive)->GetColor(), clRed);
  EXPECT_EQ(S(ST::csNormal)->GetColor(), clWindow) << "colours are per state";
}

TEST_F(ContainerStyleTest, ControllerChainAnswersUnassignedValues) {
  auto* A = new TcxStyleController(Owner.get());
  auto* B = new TcxStyleController(Owner.get());
  B->Style()->SetColor(clLime);
  // Set on B's hot style only. The container's hot style reaches it by asking A's hot style, which
  // in turn asks B's.
  B->Styles()->Hot()->SetBorderColor(clRed);
  A->Style()->SetStyleController(B);
  S(ST::csNormal)->SetStyleController(A);
  EXPECT_EQ(S(ST::csNormal)->GetColor(), clLime) << "through A to B";
  EXPECT_EQ(S(ST::csHotTrack)->GetBorderColor(), clRed) << "state styles ask the same state of the controller";
  A->Style()->SetColor(clAqua);
  EXPECT_EQ(S(ST::csNormal)->GetColor(), clAqua) << "the nearer controller wins";
  S(ST::csNormal)->SetColor(clNavy);
  EXPECT_EQ(S(ST::csNormal)->GetColor(), clNavy) << "an own value wins";
  // Taken just before the change, since the links and values set above may already have raised
  // notifications.
  const int Before = C->Changes;
  B->Style()->SetShadow(true);
  EXPECT_GT(C->Changes, Before) << "a controller change reaches every linked container";
  EXPECT_TRUE(S(ST::csNormal)->GetShadow());
  // The shadow came from B by way of A, so freeing A cuts the container off from both and the
  // shadow reads false again.
  delete A;
  EXPECT_EQ(S(ST::csNormal)->GetStyleController(), nullptr) << "a freed controller relinks to the default";
  EXPECT_FALSE(S(ST::csNormal)->GetShadow());
}

namespace {
// A controller of its own kind that counts the styles leaving it.
class TCountingController : public TcxStyleController {
public:
  TCountingController(TComponent* AOwner, int* ARemoved) : TcxStyleController(AOwner), Removed(ARemoved) {}
  // Counts first, then lets the base class do the real removal; without that call the style would
  // remain in the controller's list.
  void RemoveListener(TcxContainerStyle* AStyle) override {
    ++*Removed;
    TcxStyleController::RemoveListener(AStyle);
  }
  // Points to a counter in the test, because the count is read after the controller has been
  // freed.
  int* Removed;
};
}  // namespace

// The styles let go of a freed controller while it is whole: its own
// RemoveListener hears each one, however the controller goes.
TEST_F(ContainerStyleTest, AFreedControllerOfItsOwnKindHearsItsStylesLeave) {
  for (const bool ByOwner : {false, true}) {
    SCOPED_TRACE(ByOwner ? "freed by its owner" : "deleted");
    // A separate owner, so the controller can be freed through its owner while the container and
    // its style live on.
    auto* Keeper = new TComponent(nullptr);
    int Removed = 0;
    auto* A = new TCountingController(Keeper, &Removed);
    S(ST::csNormal)->SetStyleController(A);
    if (ByOwner) delete Keeper;
    else delete A;
    EXPECT_EQ(S(ST::csNormal)->GetStyleController(), nullptr);
    // Exactly one call per freed controller. If the styles were released only from the base
    // destructor, the virtual call would no longer reach the override and the count would stay 0.
    EXPECT_EQ(Removed, 1);
    // When A was deleted directly it has already left Keeper, so this frees the owner alone.
    if (!ByOwner) delete Keeper;
  }
}

TEST_F(ContainerStyleTest, CircularLinkIsRefused) {
  auto* A = new TcxStyleController(Owner.get());
  auto* B = new TcxStyleController(Owner.get());
  A->Style()->SetStyleController(B);
  B->Style()->SetStyleController(A);
  EXPECT_EQ(B->Style()->GetStyleController(), nullptr) << "B -> A -> B refused";
  // A refused link leaves the earlier one in place: A still points to B afterwards and does not
  // fall back to null.
  A->Style()->SetStyleController(A);
  EXPECT_EQ(A->Style()->GetStyleController(), B) << "a controller linked to itself is refused";
  EXPECT_EQ(A->Style()->GetColor(), clBtnFace);  // and lookups end
}

TEST_F(ContainerStyleTest, ControllerFontIsReappliedWhileTheOwnFontIsUnassigned) {
  auto* A = new TcxStyleController(Owner.get());
  A->Style()->GetFont()->SetName("Courier New");
  S(ST::csNormal)->SetStyleController(A);
  EXPECT_EQ(S(ST::csNormal)->GetFont()->GetName(), "Courier New");
  EXPECT_FALSE(S(ST::csNormal)->IsOwnValueAssigned(cxsv::Font)) << "taking the controller's font assigns nothing";
  // The controller's font is followed after linking too: a later size change arrives without
  // setting the controller again.
  A->Style()->GetFont()->SetSize(14);
  EXPECT_EQ(S(ST::csNormal)->GetFont()->GetSize(), 14);
  // Changing one attribute makes the whole font the style's own, so the controller's next font
  // name no longer gets through.
  S(ST::csNormal)->GetFont()->SetName("Arial");
  EXPECT_TRUE(S(ST::csNormal)->IsOwnValueAssigned(cxsv::Font));
  A->Style()->GetFont()->SetName("Times New Roman");
  EXPECT_EQ(S(ST::csNormal)->GetFont()->GetName(), "Arial") << "an assigned font stays";
  // Clearing the mask gives up the own font, and the style takes the controller's present one,
  // Times New Roman, not the Courier New it showed before.
  S(ST::csNormal)->SetAssignedValues(0);
  EXPECT_EQ(S(ST::csNormal)->GetFont()->GetName(), "Times New Roman");
}

TEST_F(ContainerStyleTest, VisibleFontCarriesTheResolvedTextColourAndStyle) {
  S(ST::csNormal)->SetTextColor(clRed);
  S(ST::csNormal)->SetTextStyle(TFontStyles{fsBold});
  // Mixes two sources: the text style is shared, so bold comes from the normal style, while the
  // colour is per state and stays the disabled default even though the normal style has red.
  TFont* F = S(ST::csDisabled)->GetVisibleFont();
  EXPECT_EQ(F->GetColor(), clBtnShadow);
  EXPECT_EQ(F->GetStyle(), TFontStyles{fsBold});
  EXPECT_EQ(S(ST::csNormal)->GetVisibleFont()->GetColor(), clRed);
}

TEST_F(ContainerStyleTest, ParentColorAndAssignedColour) {
  C->ParentColor = true;
  // The parent's colour ranks above the clWindow default but below an assigned colour, as the red
  // set next shows.
  EXPECT_EQ(S(ST::csNormal)->GetColor(), clYellow);
  EXPECT_EQ(S(ST::csNormal)->GetVisibleColor(), clYellow);
  S(ST::csNormal)->SetColor(clRed);
  EXPECT_EQ(S(ST::csNormal)->GetVisibleColor(), clRed) << "an assigned colour is what is painted";
}

TEST_F(ContainerStyleTest, NamesOfStyleValues) {
  // Starts at -1, so the comparison below can only pass if the lookup wrote the index. Names match
  // without regard to case.
  TcxContainerStyleValue V = -1;
  EXPECT_TRUE(S(ST::csNormal)->FindStyleValue("transparentborder", V));
  EXPECT_EQ(V, cxsv::TransparentBorder);
  EXPECT_FALSE(S(ST::csNormal)->FindStyleValue("ButtonStyle", V));
  EXPECT_EQ(S(ST::csNormal)->NameOfStyleValue(cxsv::Font), "Font");
}

TEST_F(ContainerStyleTest, DirectAccessModeCarriesHandedValuesOnly) {
  TFont F;
  // In this mode the style has no owner and keeps the font pointer it is handed, so F must outlive
  // D; declaring F first ensures that.
  TcxContainerStyle D(nullptr, /*ADirectAccessMode=*/true, nullptr, ST::csNormal);
  D.SetFont(&F);
  D.SetColor(clRed);
  EXPECT_EQ(D.GetFont(), &F);
  EXPECT_EQ(D.GetBorderColor(), clDefault);
  EXPECT_EQ(D.GetEdges(), 0u);
  EXPECT_FALSE(D.GetShadow());
  EXPECT_TRUE(D.GetTransparentBorder());
  EXPECT_EQ(D.GetColor(), clRed);
  // (1u << 10) - 1 is 1023: the ten low bits are all set, although only the font and the colour
  // were handed in.
  EXPECT_EQ(D.GetAssignedValues(), (1u << 10) - 1);
}

TEST_F(ContainerStyleTest, StoredValuesRoundTripThroughADescription) {
  auto* Ctl = new TcxStyleController(Owner.get());
  // The names matter: the link is written as a component name, and the copies are looked up by
  // name after reading.
  Ctl->SetName("Controller1");
  C->SetName("Thing1");
  S(ST::csNormal)->SetStyleController(Ctl);
  S(ST::csNormal)->SetBorderStyle(BS::cbsThick);
  S(ST::csNormal)->SetEdges(cxBorderBit(bLeft) | cxBorderBit(bBottom));
  S(ST::csNormal)->SetShadow(true);
  TFont Default;
  S(ST::csNormal)->SetFont(&Default);  // assigned, though equal to the default
  S(ST::csDisabled)->SetTextColor(clMaroon);
  Owner->SetName("Root1");
  // Reading creates components from the class names in the text, so both classes must be
  // registered before TextToComponent runs.
  RegisterClasses({TFakeContainer::StaticClass(), TcxStyleController::StaticClass()});
  const AnsiString Text = ComponentToText(Owner.get());
  SCOPED_TRACE(Text);
  EXPECT_EQ(Text.find("HotTrack"), AnsiString::npos) << "unassigned values are not written";
  // A font equal to the default could not be told from an unassigned one by its values, so a flag
  // of its own records the assignment.
  EXPECT_NE(Text.find("IsFontAssigned = True"), AnsiString::npos);
  EXPECT_NE(Text.find("StyleController = Controller1"), AnsiString::npos);

  TFakeRoot Root(nullptr);
  TextToComponent(Text, &Root);
  auto* Copy = dynamic_cast<TFakeContainer*>(Root.FindComponent("Thing1"));
  ASSERT_NE(Copy, nullptr);
  TcxContainerStyle* N = Copy->Styles->Normal();
  // The link must lead to the controller created in the new root, not to Ctl, which still exists
  // in the old one.
  EXPECT_EQ(N->GetStyleController(), Root.FindComponent("Controller1"));
  EXPECT_EQ(N->GetBorderStyle(), BS::cbsThick);
  EXPECT_EQ(N->GetEdges(), cxBorderBit(bLeft) | cxBorderBit(bBottom));
  EXPECT_TRUE(N->GetShadow());
  EXPECT_TRUE(N->IsOwnValueAssigned(cxsv::Font));
  EXPECT_FALSE(N->IsOwnValueAssigned(cxsv::HotTrack));
  EXPECT_EQ(Copy->Styles->Disabled()->GetTextColor(), clMaroon);
  // Writing the copy again must give the same text, which also covers values not checked one by
  // one above.
  EXPECT_EQ(ComponentToText(&Root), Text);
}

// The container styles' edge cases, one row each: the observed value as
// text against the value wanted, each on a fresh container.
TEST_F(ContainerStyleTest, EdgeCasesAsOneTable) {
  using TRun = std::function<AnsiString(TFakeContainer*, TComponent*)>;
  // Looks the style up on the container passed in, so a row does not touch the fixture's C.
  auto Style = [](TFakeContainer* X, ST State) { return X->Styles->Style(State); };
  auto Name = [](BS B) { return GetEnumName(SxTypeInfo(static_cast<BS*>(nullptr)), int(B)); };
  auto Color = [](TColor C) { return ColorToString(C); };
  struct TRow {
    const char* What;
    TRun Run;
    AnsiString Want;
  };
  const TRow Rows[] = {
      {"a new normal style's values, unassigned and without controller",
       [&](TFakeContainer* X, TComponent*) {
         TcxContainerStyle* N = Style(X, ST::csNormal);
         // In the wanted text 15 is the four edge bits together, 1 + 2 + 4 + 8, and 101 is hot
         // tracking on, shadow off, transparent border on.
         return Color(N->GetColor()) + " " + Color(N->GetBorderColor()) + " " + Color(N->GetTextColor()) + " " +
                std::to_string(N->GetEdges()) + " " + std::to_string(N->GetHotTrack()) +
                std::to_string(N->GetShadow()) + std::to_string(N->GetTransparentBorder()) + " " +
                Name(N->GetBorderStyle());
       },
       "clWindow clWindowFrame clWindowText 15 101 cbsUltraFlat"},
      {"the focused style of a single border, hot tracking on and off",
       [&](TFakeContainer* X, TComponent*) {
         Style(X, ST::csNormal)->SetBorderStyle(BS::cbsSingle);
         // Read before hot tracking is switched off, so the row shows both results, thick and then
         // single.
         AnsiString R = Name(Style(X, ST::csActive)->GetBorderStyle());
         Style(X, ST::csNormal)->SetHotTrack(false);
         return R + " " + Name(Style(X, ST::csActive)->GetBorderStyle());
       },
       "cbsThick cbsSingle"},
      {"the disabled style of a single border",
       [&](TFakeContainer* X, TComponent*) {
         Style(X, ST::csNormal)->SetBorderStyle(BS::cbsSingle);
         return Name(Style(X, ST::csDisabled)->GetBorderStyle()) + " " +
                Color(Style(X, ST::csDisabled)->GetBorderColor());
       },
       "cbsSingle clBtnShadow"},
      {"a controller's hot value, then the container's own",
       [&](TFakeContainer* X, TComponent* Owner) {
         auto* A = new TcxStyleController(Owner);
         A->Styles()->Hot()->SetBorderColor(clRed);
         Style(X, ST::csNormal)->SetStyleController(A);
         AnsiString R = Color(Style(X, ST::csHotTrack)->GetBorderColor());
         Style(X, ST::csHotTrack)->SetBorderColor(clLime);
         return R + " " + Color(Style(X, ST::csHotTrack)->GetBorderColor());
       },
       "clRed clLime"},
      {"a controller linked back to the one linking it",
       [&](TFakeContainer*, TComponent* Owner) {
         auto* A = new TcxStyleController(Owner);
         auto* B = new TcxStyleController(Owner);
         // The first link, B to A, is accepted; the second would close the circle, and A keeps no
         // controller.
         B->Style()->SetStyleController(A);
         A->Style()->SetStyleController(B);
         return AnsiString(A->Style()->GetStyleController() == nullptr ? "ignored" : "linked");
       },
       "ignored"},
      {"StyleController set to nil",
       [&](TFakeContainer* X, TComponent* Owner) {
         auto* A = new TcxStyleController(Owner);
         Style(X, ST::csNormal)->SetStyleController(A);
         Style(X, ST::csNormal)->SetStyleController(nullptr);
         // Null as the set controller does not mean none in effect: the shared default controller
         // takes over as the active one.
         const bool Default = Style(X, ST::csNormal)->ActiveStyleController() == GetDefaultContainerStyleController();
         return AnsiString(Style(X, ST::csNormal)->GetStyleController() ? "set" : "nil") +
                (Default ? " default" : " none");
       },
       "nil default"},
      {"a linked controller's font change",
       [&](TFakeContainer* X, TComponent* Owner) {
         auto* A = new TcxStyleController(Owner);
         Style(X, ST::csNormal)->SetStyleController(A);
         A->Style()->GetFont()->SetName("Courier New");
         return Style(X, ST::csNormal)->GetFont()->GetName() + " " +
                std::to_string(Style(X, ST::csNormal)->IsOwnValueAssigned(cxsv::Font));
       },
       "Courier New 0"},
      {"Font written in the disabled style",
       [&](TFakeContainer* X, TComponent*) {
         // The font is shared like edges and shadow, so writing it in the disabled style changes
         // the one the normal style returns.
         Style(X, ST::csDisabled)->GetFont()->SetName("Arial");
         return Style(X, ST::csNormal)->GetFont()->GetName();
       },
       "Arial"},
      {"what a state style writes to the form stream",
       [&](TFakeContainer* X, TComponent*) {
         TcxContainerStyle* D = Style(X, ST::csDisabled);
         // Everything up to the look and feel is shared and goes to the normal style; the colour
         // alone stays with the disabled style.
         D->SetEdges(cxBorderBit(bLeft));
         D->SetHotTrack(false);
         D->SetShadow(true);
         D->SetTransparentBorder(false);
         D->GetFont()->SetSize(20);
         D->GetLookAndFeel()->SetKind(lfFlat);
         D->SetColor(clRed);
         X->SetName("Probe");
         const AnsiString Text = ComponentToText(X);
         AnsiString R;
         // Searching with the StyleDisabled prefix ignores values written under the normal style.
         // Each hit adds a blank, hence the one after Color in the wanted text.
         for (const char* N : {"Edges", "Font", "HotTrack", "Shadow", "TransparentBorder", "LookAndFeel",
                               "StyleController", "Color"})
           if (Text.find(AnsiString("StyleDisabled.") + N) != AnsiString::npos) R += AnsiString(N) + " ";
         return R;
       },
       "Color "},
  };
  for (const TRow& Row : Rows) {
    SCOPED_TRACE(Row.What);
    // A new container per row keeps assigned values from leaking into the next; the root frees
    // them all in TearDown.
    auto* X = new TFakeContainer(Owner.get());
    EXPECT_EQ(Row.Run(X, Owner.get()), Row.Want);
  }
}

}  // namespace
