/*
 * Exercises forms built from textual descriptions, the text components write of themselves, and a
 * form's focus, closing and layered-window behaviour. A form class under test loads its
 * description inside its constructor, looked up by class name, so the text has to be registered
 * before the object is made. The streaming tests fill a bare TForm, turn it into text with
 * ComponentToText, read that into a second form with TextToComponent and compare the two. Reading
 * makes child objects from class names, so their classes must be registered first. Registrations
 * live outside the forms, and the tests that add a description remove it at the end.
 */
#include "platform/forms/Forms.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

#include "TestControls.h"
#include "platform/forms/Buttons.h"
#include "platform/forms/ExtCtrls.h"
#include "platform/forms/FormLoader.h"
#include "platform/forms/HotKey.h"
#include "platform/forms/Mask.h"
#include "platform/forms/Menus.h"
#include "platform/forms/Panels.h"
#include "platform/forms/RadioGroup.h"
#include "platform/forms/StdCtrls.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/ObjectText.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/LayeredWindows.h"
#include "platform/win/Window.h"

// The memo's line-and-column class has the form position's name; a file
// sees both, the form's under its unit's name.
class TPosition;
// Checked at compile time. The forward declaration above is enough, since comparing two types does
// not need either to be complete.
static_assert(!std::is_same_v<TPosition, Forms::TPosition>);

namespace {
// Loads inside its constructor, so an error in the description comes out of the construction
// itself and the object never exists.
class TBadForm : public TForm {
  SX_CLASS(TBadForm, TForm)
public:
  explicit TBadForm(TComponent* AOwner) : TForm(AOwner) { InitializeForm(); }
};

// The counterpart for descriptions that are meant to load; each test registers its own text under
// this class name before making one.
class TPlainForm : public TForm {
  SX_CLASS(TPlainForm, TForm)
public:
  explicit TPlainForm(TComponent* AOwner) : TForm(AOwner) { InitializeForm(); }
};

// Resets the window system both before and after a test, so windows or focus left by one test do
// not reach the next, even when a test stops early at a failed assertion.
class FormsTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterTestControls();
    ResetWindowSystem();
  }
  void TearDown() override { ResetWindowSystem(); }
};
}  // namespace

TEST_F(FormsTest, FormDescriptionBuildsChildrenFieldsAndHandlers) {
  auto F = std::make_unique<TTestForm>(nullptr);
  EXPECT_EQ(F->GetName(), "TestForm");
  EXPECT_EQ(F->GetCaption(), "Test form");
  EXPECT_EQ(F->Created, 1) << "OnCreate is bound by name and runs once";
  ASSERT_NE(F->First, nullptr);
  ASSERT_NE(F->OkButton, nullptr);
  EXPECT_EQ(F->OkButton->GetParent(), F.get());
  EXPECT_EQ(F->Second->GetColor(), clWhite);
  EXPECT_FALSE(F->Second->GetParentColor());
  EXPECT_EQ(F->First->GetColor(), clBtnFace) << "ParentColor takes the form's colour";
  EXPECT_EQ(F->TopBar->BoundsRect(), TRect(0, 0, 300, 30));

  // One click has two effects: the handler bound from the description counts it, and the form is
  // left with mrOk as its modal result.
  F->OkButton->Click();
  EXPECT_EQ(F->OkClicks, 1);
  EXPECT_EQ(F->GetModalResult(), mrOk);
}

TEST_F(FormsTest, TabOrderFromTheDescriptionWinsOverCreationOrder) {
  auto F = std::make_unique<TTestForm>(nullptr);
  EXPECT_EQ(F->First->GetTabOrder(), 0);
  EXPECT_EQ(F->Second->GetTabOrder(), 1);
  EXPECT_EQ(F->Third->GetTabOrder(), 2);
  EXPECT_EQ(F->TopBar->GetTabOrder(), 3);
  EXPECT_EQ(F->OkButton->GetTabOrder(), 4);
}

TEST_F(FormsTest, AnchoredButtonFollowsTheResizedForm) {
  auto F = std::make_unique<TTestForm>(nullptr);
  F->SetClientWidth(400);
  F->SetClientHeight(250);
  // The button keeps its size of 80 by 30 and stays 10 from the right and bottom edges: 400 - 390
  // and 250 - 240. TopBar has no such gap and takes the whole new width.
  EXPECT_EQ(F->OkButton->BoundsRect(), TRect(310, 210, 390, 240));
  EXPECT_EQ(F->TopBar->GetWidth(), 400);
}

TEST_F(FormsTest, DialogTabKeyMovesTheActiveControlInTabOrder) {
  auto F = std::make_unique<TTestForm>(nullptr);
  F->SetVisible(true);
  F->SetActiveControl(F->First);
  // TopBar has place 3 in the tab order, between Third and OkButton, but Tab passes over it. After
  // OkButton, the last, the walk wraps round to First.
  const TWinControl* Want[] = {F->Second, F->Third, F->OkButton, F->First};
  for (const TWinControl* W : Want) {
    // A result of 1 means the form used the key as a dialog key; 0 would leave it unhandled.
    EXPECT_EQ(F->Perform(CM_DIALOGKEY, VK_TAB), 1);
    EXPECT_EQ(F->GetActiveControl(), W);
  }
}

TEST_F(FormsTest, HiddenOrFreedActiveControlLeavesTheFocusWithTheForm) {
  auto F = std::make_unique<TTestForm>(nullptr);
  F->SetActiveControl(F->Second);
  F->Second->Hide();
  EXPECT_EQ(F->GetActiveControl(), nullptr);
  F->SetActiveControl(F->Third);
  // Deleted directly, without telling the form, so the form has to drop its own reference when the
  // control goes. The field is cleared next because it would otherwise still point at the deleted
  // object.
  delete F->Third;
  F->Third = nullptr;
  EXPECT_EQ(F->GetActiveControl(), nullptr) << "a freed control never stays active";
}

// Three different refusals: a child that is disabled, a control with neither owner nor parent in
// this form, and the form itself.
TEST_F(FormsTest, ActiveControlMustBeAFocusableChild) {
  auto F = std::make_unique<TTestForm>(nullptr);
  F->Second->SetEnabled(false);
  EXPECT_THROW(F->SetActiveControl(F->Second), EInvalidOperation);
  TTestPanel Stranger(nullptr);
  EXPECT_THROW(F->SetActiveControl(&Stranger), EInvalidOperation);
  EXPECT_THROW(F->SetActiveControl(F.get()), EInvalidOperation);
}

TEST_F(FormsTest, CloseAsksOnCloseQueryAndOnClose) {
  // Holds the answers the two close events give, so the test can change them between calls. H is
  // declared before the form because the events keep its address: locals are destroyed in reverse
  // order, and the form goes first.
  class TClosing : public TObject {
  public:
    bool Allow = false;
    // Starts as caHide so that in the first Close only the refused query can keep the form
    // visible; a form that ignored CanClose would hide and fail the check.
    TCloseAction Action = caHide;
    int Asked = 0;
    void Query(TObject*, bool& CanClose) {
      ++Asked;
      CanClose = Allow;
    }
    // The action travels back through the reference, and the form acts on what it finds there
    // after the handler returns.
    void Closing(TObject*, TCloseAction& A) { A = Action; }
  } H;
  TForm F(nullptr);
  F.OnCloseQuery = TCloseQueryEvent(&H, &TClosing::Query);
  F.OnClose = TCloseEvent(&H, &TClosing::Closing);
  F.SetVisible(true);  // without an application: no window, but the protocol holds
  F.Close();
  EXPECT_TRUE(F.GetVisible()) << "refused";
  H.Allow = true;
  H.Action = caNone;
  F.Close();
  EXPECT_TRUE(F.GetVisible()) << "caNone keeps it";
  H.Action = caHide;
  F.Close();
  EXPECT_FALSE(F.GetVisible());
  // One query for each Close, including the refused one and the one that ended in caNone.
  EXPECT_EQ(H.Asked, 3);
}

TEST_F(FormsTest, BadDescriptionsFailWithTheirReason) {
  struct TCase {
    const char* Text;
    const char* Why;
  } Cases[] = {
      {"object BadForm: TBadForm\n  OnCreate = NoSuchHandler\nend\n", "unknown handler"},
      {"object BadForm: TBadForm\n  object X: TNoSuchClass\n  end\nend\n", "unknown class"},
      {"object BadForm: TBadForm\n  Caption = \n", "truncated text"},
      {"object BadForm: TBadForm\n  NoSuchProperty = 1\nend\n", "unknown property"},
  };
  // The texts share one class name and are registered in turn. Why only labels the failing case in
  // the trace; the check accepts any exception derived from Exception.
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    RegisterFormDescription("TBadForm", C.Text);
    EXPECT_THROW(TBadForm F(nullptr), Exception);
  }
  UnregisterFormDescription("TBadForm");
  // With the description removed the constructor finds nothing to load, which has its own
  // exception type, unlike a text that is found but cannot be read.
  EXPECT_THROW(TBadForm F(nullptr), EResNotFound);
}

// The border style decides how thick the frame is. If a later BorderStyle kept the outer size, the
// client area would change after ClientWidth and ClientHeight had been set, so both orders must
// end at 250 by 120.
TEST_F(FormsTest, ClientSizeFromTheDescriptionHoldsWhateverTheOrderOfBorderStyle) {
  struct TCase {
    const char* Text;
    const char* Why;
  } Cases[] = {
      {"object PlainForm: TPlainForm\n  BorderStyle = bsDialog\n  ClientHeight = 120\n  ClientWidth = 250\nend\n",
       "border style first"},
      {"object PlainForm: TPlainForm\n  ClientHeight = 120\n  ClientWidth = 250\n  BorderStyle = bsDialog\nend\n",
       "border style last"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.Why);
    RegisterFormDescription("TPlainForm", C.Text);
    TPlainForm F(nullptr);
    EXPECT_EQ(F.ClientWidth(), 250);
    EXPECT_EQ(F.ClientHeight(), 120);
    EXPECT_GT(F.GetWidth(), 250) << "the frame comes on top";
  }
  // The registration outlives the forms made from it, so it is removed here rather than left for a
  // later test to find.
  UnregisterFormDescription("TPlainForm");
}

TEST_F(FormsTest, PositionStreamsByItsValueNames) {
  TForm F(nullptr);
  EXPECT_EQ(GetPropText(&F, "Position"), "poDesigned");
  SetPropText(&F, "Position", "poScreenCenter");
  EXPECT_EQ(F.GetPosition(), poScreenCenter);
  EXPECT_NE(ComponentToText(&F).find("Position = poScreenCenter"), AnsiString::npos);
  // A name that is not a value of the type is refused with an exception, not turned into some
  // default.
  EXPECT_THROW(SetPropText(&F, "Position", "poNowhere"), EPropertyError);
}

// Translucency and the see-through colour make a top-level form's window
// layered with those attributes; they are written only when set, read
// back, and a form without either is not layered.
TEST_F(FormsTest, AlphaBlendAndTransparentColorLayerTheWindowAndStream) {
  struct TCase {
    bool Alpha;
    bool Key;
    DWORD Flags;
  };
  // The cases take different paths: alpha alone is layered from creation, the colour key alone
  // turns a plain window layered, and both together add the key to a window that is already
  // layered.
  for (const TCase& C : {TCase{true, false, LWA_ALPHA}, TCase{false, true, LWA_COLORKEY},
                         TCase{true, true, LWA_ALPHA | LWA_COLORKEY}}) {
    SCOPED_TRACE(testing::Message() << "alpha " << C.Alpha << ", colour key " << C.Key);
    TForm F(nullptr);
    // Both values are set in every case, even where their switch stays off. The window is expected
    // to hold 128 and red each time, and only Flags tells which of the two is in force.
    F.SetAlphaBlendValue(128);
    F.SetTransparentColorValue(clRed);
    F.SetAlphaBlend(C.Alpha);  // before the window: the window is made layered
    F.HandleNeeded();
    F.SetTransparentColor(C.Key);  // after it: the window turns layered
    EXPECT_TRUE(GetWindowLongPtrA(F.Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
    COLORREF Key = 0;
    BYTE Alpha = 0;
    DWORD Flags = 0;
    ASSERT_TRUE(GetLayeredWindowAttributes(F.Handle(), &Key, &Alpha, &Flags));
    EXPECT_EQ(Flags, C.Flags);
    EXPECT_EQ(Alpha, 128);
    EXPECT_EQ(Key, RGB(255, 0, 0));

    const AnsiString Text = ComponentToText(&F);
    // Compares presence with the switch, so it checks both directions: the line is there when the
    // switch is on and absent when it is off. The two values below are written in either case.
    EXPECT_EQ(Text.find("AlphaBlend = True") != AnsiString::npos, C.Alpha) << Text;
    EXPECT_EQ(Text.find("TransparentColor = True") != AnsiString::npos, C.Key) << Text;
    EXPECT_NE(Text.find("AlphaBlendValue = 128"), AnsiString::npos) << Text;
    EXPECT_NE(Text.find("TransparentColorValue = clRed"), AnsiString::npos) << Text;
    TForm Back(nullptr);
    TextToComponent(Text, &Back);
    EXPECT_EQ(Back.GetAlphaBlend(), C.Alpha);
    EXPECT_EQ(Back.GetTransparentColor(), C.Key);
    EXPECT_EQ(Back.GetAlphaBlendValue(), 128);
    EXPECT_EQ(Back.GetTransparentColorValue(), clRed);

    // Turning both off must take the style away from the window that already exists.
    F.SetAlphaBlend(false);
    F.SetTransparentColor(false);
    EXPECT_FALSE(GetWindowLongPtrA(F.Handle(), GWL_EXSTYLE) & WS_EX_LAYERED);
  }
  TForm Plain(nullptr);
  const AnsiString Text = ComponentToText(&Plain);
  // The bare prefix also matches AlphaBlendValue, so this rules out the switch and its value in
  // one search; the next line does the same for the colour.
  EXPECT_EQ(Text.find("AlphaBlend"), AnsiString::npos) << Text;
  EXPECT_EQ(Text.find("TransparentColor"), AnsiString::npos) << Text;
}

// Components the form owns but no control holds (a popup menu) are written
// after the controls and read back, so a control's reference to them holds.
TEST_F(FormsTest, OwnedComponentsWithoutParentAreWrittenAndReadBack) {
  // Reading the text back creates each object from its class name, so these must be known before
  // TextToComponent runs.
  RegisterClasses({TImage::StaticClass(), TPopupMenu::StaticClass(), TMenuItem::StaticClass()});
  TForm F(nullptr);
  F.SetName("Shown");
  auto* Menu = new TPopupMenu(&F);
  Menu->SetName("Popup");
  // The item is owned by the form but belongs to the menu, so it must be written inside the menu
  // and not a second time as a loose component of the form.
  auto* Item = new TMenuItem(&F);
  Item->SetName("OpenItem");
  Item->SetCaption("&Open");
  Menu->Items()->Add(Item);
  auto* Picture = new TImage(&F);
  Picture->SetName("Picture");
  Picture->SetParent(&F);
  Picture->SetPopupMenu(Menu);
  new TPopupMenu(&F);  // unnamed: a helper the form makes itself

  const AnsiString Text = ComponentToText(&F);
  const size_t PictureAt = Text.find("  object Picture: TImage");
  const size_t MenuAt = Text.find("  object Popup: TPopupMenu");
  ASSERT_NE(PictureAt, AnsiString::npos) << Text;
  ASSERT_NE(MenuAt, AnsiString::npos) << Text;
  EXPECT_LT(PictureAt, MenuAt) << "controls first";
  // Searching from MenuAt with four spaces of indent, against two for the menu, finds the item
  // only as something nested after the menu's own line.
  EXPECT_NE(Text.find("    object OpenItem: TMenuItem", MenuAt), AnsiString::npos) << "items nest in their menu";
  EXPECT_NE(Text.find("PopupMenu = Popup"), AnsiString::npos);
  EXPECT_EQ(Text.find("object : TPopupMenu"), AnsiString::npos) << Text;

  TForm Copy(nullptr);
  TextToComponent(Text, &Copy);
  auto* M = dynamic_cast<TPopupMenu*>(Copy.FindComponent("Popup"));
  auto* P = dynamic_cast<TImage*>(Copy.FindComponent("Picture"));
  ASSERT_NE(M, nullptr);
  ASSERT_NE(P, nullptr);
  // Picture comes before Popup in the text, so its PopupMenu names an object that does not exist
  // yet when the line is read. The reference has to be settled once the menu has been made.
  EXPECT_EQ(P->GetPopupMenu(), M);
  ASSERT_EQ(M->Items()->Count(), 1);
  EXPECT_EQ(M->Items()->Items(0)->GetCaption(), "&Open");
  const AnsiString Again = ComponentToText(&Copy);
  // Written out a second time, the item must follow directly on the menu's line, which shows that
  // the nesting survived the round trip.
  EXPECT_NE(Again.find("  object Popup: TPopupMenu\r\n    object OpenItem: TMenuItem"), AnsiString::npos) << Again;
}

// A control that follows its parent's hint setting writes neither
// ShowHint nor ParentShowHint; one with its own setting writes both, and
// each reads back as it was.
TEST_F(FormsTest, ShowHintIsWrittenOnlyWhenTheControlHasItsOwn) {
  RegisterFormsClasses();
  struct TCase {
    const char* ClassName;
    // A plain function pointer; the lambdas below convert to it because they capture nothing.
    TControl* (*Make)(TForm* Owner);
  };
  const TCase Cases[] = {
      {"TImage", [](TForm* F) -> TControl* { return new TImage(F); }},
      {"TBevel", [](TForm* F) -> TControl* { return new TBevel(F); }},
      {"TSpeedButton", [](TForm* F) -> TControl* { return new TSpeedButton(F); }},
      {"TRadioGroup", [](TForm* F) -> TControl* { return new TRadioGroup(F); }},
      {"THotKey", [](TForm* F) -> TControl* { return new THotKey(F); }},
      {"TEdit", [](TForm* F) -> TControl* { return new TEdit(F); }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.ClassName);
    TForm F(nullptr);
    F.SetName("Host");
    // The form's setting is on so that the two controls differ: the follower shows True through
    // its parent, while the other one is given False.
    F.SetShowHint(true);
    TControl* Follows = C.Make(&F);
    Follows->SetName("Follows");
    Follows->SetParent(&F);
    TControl* Own = C.Make(&F);
    Own->SetName("Own");
    Own->SetParent(&F);
    Own->SetShowHint(false);
    ASSERT_TRUE(Follows->GetShowHint());

    const AnsiString Text = ComponentToText(&F);
    const size_t FollowsAt = Text.find("object Follows"), OwnAt = Text.find("object Own");
    ASSERT_NE(FollowsAt, AnsiString::npos) << Text;
    ASSERT_LT(FollowsAt, OwnAt) << Text;
    // The text between the two object lines belongs to the follower alone. The search for ShowHint
    // in it also matches ParentShowHint, so it covers both properties.
    const AnsiString FollowsPart = Text.substr(FollowsAt, OwnAt - FollowsAt);
    EXPECT_EQ(FollowsPart.find("ShowHint"), AnsiString::npos) << FollowsPart;
    const AnsiString OwnPart = Text.substr(OwnAt);
    EXPECT_NE(OwnPart.find("ParentShowHint = False"), AnsiString::npos) << OwnPart;
    // The leading space matters: without it the search would be met by the end of "ParentShowHint
    // = False".
    EXPECT_NE(OwnPart.find(" ShowHint = False"), AnsiString::npos) << OwnPart;
    EXPECT_NE(Text.find("ShowHint = True"), AnsiString::npos) << "the form has its own";

    TForm Copy(nullptr);
    TextToComponent(Text, &Copy);
    auto* F2 = dynamic_cast<TControl*>(Copy.FindComponent("Follows"));
    auto* O2 = dynamic_cast<TControl*>(Copy.FindComponent("Own"));
    ASSERT_NE(F2, nullptr);
    ASSERT_NE(O2, nullptr);
    EXPECT_TRUE(F2->GetParentShowHint());
    EXPECT_TRUE(F2->GetShowHint()) << "taken from the form again";
    EXPECT_FALSE(O2->GetParentShowHint());
    EXPECT_FALSE(O2->GetShowHint());
  }
}

// Registering the forms layer's classes covers every control it has, so a
// description naming one loads without the caller registering it itself.
TEST_F(FormsTest, RegisteringTheFormsClassesCoversTheMaskEdit) {
  // Removed first, so that the lookup after RegisterFormsClasses can succeed only through that
  // call and not through an earlier registration.
  UnRegisterClass(TMaskEdit::StaticClass());
  ASSERT_EQ(GetClass("TMaskEdit"), nullptr);
  RegisterFormsClasses();
  EXPECT_EQ(GetClass("TMaskEdit"), TMaskEdit::StaticClass());
  TForm F(nullptr);
  TextToComponent(
      "object Host: TForm\r\n"
      "  object Date: TMaskEdit\r\n"
      "    EditMask = '00/00/0000;0;_'\r\n"
      "    Text = '01022026'\r\n"
      "  end\r\n"
      "end\r\n",
      &F);
  auto* Date = dynamic_cast<TMaskEdit*>(F.FindComponent("Date"));
  ASSERT_NE(Date, nullptr);
  // The 0 in the mask's second field means the text is stored without the mask's literals, so
  // eight digits are read and the edit text puts the slashes back: 01022026 becomes 01/02/2026.
  EXPECT_EQ(Date->GetEditText(), "01/02/2026");
}

// The program's form descriptions are written in windows-1252: under a
// Japanese locale (code page 932, where the byte of "»" is a half-width
// katakana and "»" itself has no byte) a caption keeps its characters,
// whether written as a character code or as a quoted byte, and so does the
// form's own caption. A name, no text, stays ASCII.
TEST_F(FormsTest, DescriptionCaptionsKeepTheirCharactersUnderAnotherCodePage) {
  TAnsiCodePageOverride Japanese(932);
  RegisterFormsClasses();
  // 187 is the windows-1252 code of "»" and E9 that of "é". In code page 932 the byte E9 begins a
  // two-byte character, so decoding by the current locale would lose it.
  RegisterFormDescription("TPlainForm",
                          "object PlainForm: TPlainForm\n"
                          "  Caption = 'Caf\xE9'\n"
                          "  object Title: TPanel\n"
                          "    Caption = #187' Input'\n"
                          "  end\n"
                          "  object Plain: TPanel\n"
                          "    Caption = 'Output'\n"
                          "  end\n"
                          "end\n");
  TPlainForm F(nullptr);
  auto* Title = dynamic_cast<TPanel*>(F.FindComponent("Title"));
  auto* Plain = dynamic_cast<TPanel*>(F.FindComponent("Plain"));
  ASSERT_NE(Title, nullptr);
  ASSERT_NE(Plain, nullptr);
  // Compared as wide text because the narrow caption cannot carry "»" under 932. Plain is pure
  // ASCII, so both its forms can be checked.
  EXPECT_EQ(Title->GetWideText(), u"\u00BB Input");
  EXPECT_EQ(F.GetWideText(), u"Caf\u00E9");
  EXPECT_EQ(Plain->GetWideText(), u"Output");
  EXPECT_EQ(Plain->GetCaption(), "Output");
  UnregisterFormDescription("TPlainForm");
}
