// The text and mask settings of the combo, the popup edit and the MRU edit:
// a description setting every one of them read and written back the same,
// and what each setting does to the editor a user types into.
#include "DropDownTest.h"

#include <string>
#include "fields/PublishedSupport.h"
#include "fields/dropdown/cxMRUEdit.h"
#include "platform/rtl/ObjectText.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/TypInfo.h"
#include "platform/win/EditControl.h"

namespace {
// A form that answers the description's event.
class TSettingsForm : public TForm {
  SX_CLASS(TSettingsForm, TForm)
public:
  static void Published(TPublished<TSettingsForm>& P) { P.Method("NewText", &TSettingsForm::NewText); }
  explicit TSettingsForm(TComponent* AOwner) : TForm(AOwner) {}
  void NewText(TObject*, const AnsiString& AText) { Heard.push_back(AText); }
  std::vector<AnsiString> Heard;
};

// Every setting the three kinds publish anew, each away from its default
// (a mask and a length limit on separate editors: a masked editor has no
// length limit).
const char* const SettingsText = R"(object SettingsForm: TSettingsForm
  object Combo: TcxComboBox
    Properties.CaseInsensitive = False
    Properties.HideSelection = False
    Properties.ImeMode = imClose
    Properties.ImeName = 'Latin'
    Properties.MaxLength = 5
    Properties.OEMConvert = True
    Properties.ImmediateUpdateText = True
    Properties.OnNewLookupDisplayText = NewText
  end
  object ComboMasked: TcxComboBox
    Properties.IgnoreMaskBlank = True
    Properties.MaskKind = emkRegExpr
    Properties.EditMask = '[a-z]+'
  end
  object Popup: TcxPopupEdit
    Properties.CharCase = ecUpperCase
    Properties.HideSelection = False
    Properties.ImeMode = imClose
    Properties.ImeName = 'Latin'
    Properties.MaxLength = 5
    Properties.OEMConvert = True
    Properties.EchoMode = eemPassword
    Properties.IncrementalSearch = False
    Properties.LookupItems.Strings = (
      'Alpha'
      'Beta')
    Properties.LookupItemsSorted = True
    Properties.PasswordChar = '#'
  end
  object PopupMasked: TcxPopupEdit
    Properties.CaseInsensitive = False
    Properties.IgnoreMaskBlank = True
    Properties.MaskKind = emkRegExpr
    Properties.EditMask = '[A-Z]+'
  end
  object MRU: TcxMRUEdit
    Properties.CaseInsensitive = False
    Properties.HideSelection = False
    Properties.ImeMode = imClose
    Properties.ImeName = 'Latin'
    Properties.MaxLength = 5
    Properties.OEMConvert = True
    Properties.ImmediateUpdateText = True
    Properties.OnNewLookupDisplayText = NewText
  end
  object MRUMasked: TcxMRUEdit
    Properties.IgnoreMaskBlank = True
    Properties.MaskKind = emkRegExpr
    Properties.EditMask = '[a-z]+'
  end
end
)";

class DropDownSettingsTest : public DropDownTest {
protected:
  void SetUp() override {
    DropDownTest::SetUp();
    // Typing into the popup edit types; it does not open the popup.
    Popup->GetProperties()->SetImmediateDropDown(false);
  }
  // Focuses the editor, clears its text and types into it.
  void TypeInto(TcxCustomTextEdit* E, const AnsiString& Text) {
    Focus(E);
    E->SetText("");
    E->SetSelStart(0);
    Pump();
    sxtest::Type(Text);
    Pump();
  }
  AnsiString Shown(TcxCustomTextEdit* E) { return E->InnerTextEdit()->GetText(); }
};
}  // namespace

// The description that once failed to load ("Property MaxLength does not
// exist") and every other new setting: read into the editors, written back
// in the same words, and read again to the same text.
TEST_F(DropDownSettingsTest, ADescriptionSettingEveryNewSettingLoadsAndWritesBackEqual) {
  RegisterClass(TSettingsForm::StaticClass());
  auto Settings = std::make_unique<TSettingsForm>(nullptr);
  TextToComponent(SettingsText, Settings.get());
  auto* C = sxtest::Named<TcxComboBox>(Settings.get(), "Combo");
  auto* CM = sxtest::Named<TcxComboBox>(Settings.get(), "ComboMasked");
  auto* P = sxtest::Named<TcxPopupEdit>(Settings.get(), "Popup");
  auto* PM = sxtest::Named<TcxPopupEdit>(Settings.get(), "PopupMasked");
  auto* M = sxtest::Named<TcxMRUEdit>(Settings.get(), "MRU");
  ASSERT_TRUE(C && CM && P && PM && M);
  EXPECT_EQ(C->GetProperties()->GetMaxLength(), 5);
  EXPECT_FALSE(C->GetProperties()->GetCaseInsensitive());
  EXPECT_EQ(C->GetProperties()->GetImeMode(), imClose);
  EXPECT_TRUE(C->GetProperties()->OnNewLookupDisplayText.Assigned());
  EXPECT_EQ(CM->GetProperties()->GetMaskKind(), emkRegExpr);
  EXPECT_EQ(CM->GetProperties()->GetEditMask(), "[a-z]+");
  EXPECT_TRUE(CM->GetProperties()->GetIgnoreMaskBlank());
  EXPECT_EQ(P->GetProperties()->GetEchoMode(), eemPassword);
  EXPECT_EQ(P->GetProperties()->GetPasswordChar(), '#');
  EXPECT_TRUE(P->GetProperties()->GetLookupItemsSorted());
  EXPECT_TRUE(P->GetProperties()->GetCaseInsensitive()) << "upper case keeps the mask case-insensitive";
  EXPECT_FALSE(PM->GetProperties()->GetCaseInsensitive());
  EXPECT_TRUE(M->GetProperties()->GetOEMConvert());
  EXPECT_TRUE(M->GetProperties()->GetImmediateUpdateText());

  const AnsiString Written = ComponentToText(Settings.get());
  EXPECT_EQ(sxtest::FirstLineMissing(sxtest::TrimmedLines(SettingsText), sxtest::TrimmedLines(Written)), "") << Written;

  auto Again = std::make_unique<TSettingsForm>(nullptr);
  TextToComponent(Written, Again.get());
  EXPECT_EQ(ComponentToText(Again.get()), Written);
}

// The length, mask and case settings act on what is typed, the same in
// each kind with a text box.
TEST_F(DropDownSettingsTest, TheLengthMaskAndCaseSettingsActOnWhatIsTyped) {
  auto* MRU = sxtest::Named<TcxMRUEdit>(Form.get(), "MRUEdit");
  struct TCase {
    const char* Why;
    int MaxLength;
    TcxEditMaskKind Kind;
    const char* Mask;
    bool CaseInsensitive;
    const char* Typed;
    const char* Shown;
  };
  // No item of the lists starts with the letters typed.
  const TCase Cases[] = {
      {"a standard mask", 0, emkStandard, "99-99", true, "1234", "12-34"},
      {"the length cuts", 5, emkStandard, "", true, "xywvuq", "xywvu"},
      {"no length, no cut", 0, emkStandard, "", true, "xywvuq", "xywvuq"},
      {"a pattern takes digits only", 0, emkRegExpr, "\\d+", true, "x1y2", "12"},
      {"case-insensitive: the pattern's case", 0, emkRegExpr, "x+", true, "XX", "xx"},
      {"case-sensitive: refused", 0, emkRegExpr, "x+", false, "XXx", "x"},
  };
  for (TcxCustomDropDownEdit* E : std::initializer_list<TcxCustomDropDownEdit*>{Combo, Popup, MRU}) {
    TcxCustomMaskEditProperties* P = E->OwnDropDownProperties();
    for (const TCase& C : Cases) {
      SCOPED_TRACE(E->GetName() + ": " + C.Why);
      P->SetMaskKind(C.Kind);
      P->SetEditMask(C.Mask);
      P->SetCaseInsensitive(C.CaseInsensitive);
      P->SetMaxLength(C.MaxLength);
      TypeInto(E, C.Typed);
      EXPECT_EQ(Shown(E), C.Shown);
      Key(VK_ESCAPE);
    }
    P->SetEditMask("");
    P->SetMaxLength(0);
  }
}

// A mask typed into and emptied again passes validation only with
// IgnoreMaskBlank.
TEST_F(DropDownSettingsTest, IgnoreMaskBlankLetsAnEmptiedMaskPass) {
  for (bool Ignore : {false, true}) {
    SCOPED_TRACE(Ignore);
    TcxComboBoxProperties* P = Combo->GetProperties();
    P->SetEditMask("000");  // three digits required
    P->SetIgnoreMaskBlank(Ignore);
    TypeInto(Combo, "1");
    Key(VK_BACK);
    Key(VK_BACK);
    EXPECT_EQ(Combo->ValidateEdit(false), Ignore) << "[" << Shown(Combo) << "]";
    Key(VK_ESCAPE);
  }
}

// The window settings reach the inner edit: its style (the selection kept
// visible, typed characters kept to the OEM code page) and the input
// method's name, on the editor too.
TEST_F(DropDownSettingsTest, TheWindowSettingsReachTheInnerEdit) {
  auto* MRU = sxtest::Named<TcxMRUEdit>(Form.get(), "MRUEdit");
  for (TcxCustomDropDownEdit* E : std::initializer_list<TcxCustomDropDownEdit*>{Combo, Popup, MRU}) {
    SCOPED_TRACE(E->GetName());
    TcxCustomTextEditProperties* P = E->OwnDropDownProperties();
    for (bool On : {true, false}) {
      SCOPED_TRACE(On);
      P->SetHideSelection(!On);
      P->SetOEMConvert(On);
      P->SetImeMode(On ? imClose : imDontCare);
      P->SetImeName(On ? "Latin" : "");
      Pump();
      const LONG Style = GetWindowLongA(E->InnerTextEdit()->Handle(), GWL_STYLE);
      EXPECT_EQ((Style & ES_NOHIDESEL) != 0, On);
      EXPECT_EQ((Style & ES_OEMCONVERT) != 0, On);
      EXPECT_EQ(E->GetImeName(), On ? "Latin" : "");
      EXPECT_EQ(E->InnerTextEdit()->GetImeName(), On ? "Latin" : "");
      EXPECT_EQ(E->GetImeMode(), On ? imClose : imDontCare);
      EXPECT_EQ(E->InnerTextEdit()->GetImeMode(), On ? imClose : imDontCare);
      TypeInto(E, "");
      for (char C : {'\xE9', '\x80'}) SendMessageA(E->InnerTextEdit()->Handle(), WM_CHAR, WPARAM(Byte(C)), 0);
      Pump();
      EXPECT_EQ(Shown(E), On ? "\xE9?" : "\xE9\x80") << "the euro sign is on no OEM page";
      Key(VK_ESCAPE);
    }
  }
}

// The popup edit's own text settings: case, echo and the lookup items it
// completes typed text from.
TEST_F(DropDownSettingsTest, ThePopupEditCompletesFromItsLookupItemsAndEchoesAsSet) {
  TcxPopupEditProperties* P = Popup->GetProperties();
  P->GetLookupItems()->SetText("Beta\nAlpha\nbetter");
  P->SetLookupItemsSorted(true);
  EXPECT_EQ(P->GetLookupItems()->GetCommaText(), "Alpha,Beta,better");
  struct TCase {
    bool Incremental;
    TEditCharCase Case;
    const char* Typed;
    const char* Shown;
    int SelLength;
  };
  const TCase Cases[] = {
      {true, ecNormal, "al", "Alpha", 3},
      {false, ecNormal, "al", "al", 0},
      {true, ecUpperCase, "zz", "ZZ", 0},
      {true, ecLowerCase, "QQ", "qq", 0},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Typed);
    P->SetIncrementalSearch(C.Incremental);
    P->SetCharCase(C.Case);
    TypeInto(Popup, C.Typed);
    EXPECT_EQ(Shown(Popup), C.Shown);
    EXPECT_EQ(Popup->InnerTextEdit()->GetSelLength(), C.SelLength);
    Key(VK_ESCAPE);
  }
  P->SetCharCase(ecNormal);
  P->SetEchoMode(eemPassword);
  P->SetPasswordChar('#');
  TypeInto(Popup, "zq");
  EXPECT_EQ(char(SendMessageA(Popup->InnerTextEdit()->Handle(), EM_GETPASSWORDCHAR, 0, 0)), '#');
  EXPECT_EQ(Shown(Popup), "zq");
  EXPECT_EQ(P->GetDisplayTextW(Variant(Shown(Popup))), "##") << "the text a host shows";
  Key(VK_ESCAPE);
}

// With ImmediateUpdateText a key that moves the highlight of the open list
// takes that item at once; without it only the highlight moves.
TEST_F(DropDownSettingsTest, ImmediateUpdateTextTakesTheHighlightedItemAtOnce) {
  for (bool Immediate : {false, true}) {
    SCOPED_TRACE(Immediate);
    Combo->GetProperties()->SetImmediateUpdateText(Immediate);
    Combo->SetText("Gamma");
    Open(Combo);
    ASSERT_TRUE(Combo->GetDroppedDown());
    Key(VK_DOWN);
    EXPECT_EQ(Combo->LookupData()->HighlightIndex(), 3);
    EXPECT_EQ(Combo->GetText(), Immediate ? "Delta" : "Gamma");
    EXPECT_TRUE(Combo->GetDroppedDown());
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
  }
}

// A free-text combo announces a text none of its items has when it takes
// it, once; an item's text is no news.
TEST_F(DropDownSettingsTest, AComboAnnouncesATextNoItemHas) {
  struct THeard : TObject {
    std::vector<AnsiString> Texts;
    void New(TObject*, const AnsiString& T) { Texts.push_back(T); }
  } Heard;
  Combo->GetProperties()->OnNewLookupDisplayText = decltype(Combo->GetProperties()->OnNewLookupDisplayText)(&Heard, &THeard::New);
  TypeInto(Combo, "xyz");
  Key(VK_RETURN);
  Focus(Fixed);
  TypeInto(Combo, "Beta");
  Key(VK_RETURN);
  Focus(Fixed);
  EXPECT_EQ(Heard.Texts, (std::vector<AnsiString>{"xyz"}));
  Combo->GetProperties()->OnNewLookupDisplayText = {};
}

// Page Up and Page Down step a closed list a page at a time (a page is the
// rows the list shows, less one), Ctrl with them to its ends; nothing
// chosen, Page Down takes the last row of the first page and Page Up
// nothing. The popup edit steps through its lookup items the same way.
TEST_F(DropDownSettingsTest, PageKeysStepTheClosedListAPageAtATime) {
  // Ten items, eight rows: a page is seven items.
  struct TCase {
    TcxCustomDropDownEdit* Edit;
    int From;  // the item chosen before, -1 for none
    WORD Vk;
    bool Ctrl;
    const char* To;
  };
  Popup->GetProperties()->GetLookupItems()->SetText("Alpha\nBeta\nGamma");
  const TCase Cases[] = {
      {Combo, 2, VK_NEXT, false, "Kappa"},  {Combo, 9, VK_PRIOR, false, "Gamma"},
      {Combo, 3, VK_NEXT, false, "Kappa"},  {Combo, 1, VK_PRIOR, false, "Alpha"},
      {Combo, 2, VK_NEXT, true, "Kappa"},   {Combo, 2, VK_PRIOR, true, "Alpha"},
      {Combo, -1, VK_NEXT, false, "Theta"}, {Combo, -1, VK_PRIOR, false, ""},
      {Fixed, 0, VK_NEXT, false, "Three"},  {Fixed, 2, VK_PRIOR, false, "One"},
      {Popup, 0, VK_NEXT, false, "Gamma"},  {Popup, 2, VK_PRIOR, false, "Alpha"},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Edit->GetName() + " from " + std::to_string(C.From) + ", key " + std::to_string(C.Vk) +
                 (C.Ctrl ? " with Ctrl" : ""));
    C.Edit->SetItemIndex(C.From);
    Focus(C.Edit);
    sxtest::Key(C.Vk, C.Ctrl);
    Pump();
    EXPECT_EQ(C.Edit->GetText(), C.To);
    EXPECT_FALSE(C.Edit->GetDroppedDown());
    Key(VK_ESCAPE);
  }
}
