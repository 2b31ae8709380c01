// The stored layout: "Layout.ini" and the registry give back the bars, rows,
// positions, visibility and links they were given, replace only this
// manager's part, and read damaged values as sound ones.
#include "BarsTestSupport.h"

#include "../support/TestFiles.h"
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Strings.h"

namespace {
// Checks that saving a bar layout to an ini file or the registry and loading it back restores the
// bars, and that a load copes with missing or damaged values. SetUp builds a main menu, a docked
// toolbar and a floating bar, which the stores number Bar0, Bar1 and Bar2. A typical test
// snapshots them with State, saves, disturbs them with Scramble or edits the stored text, loads,
// then compares. A second fixture starts without designed bars and carries toolbar names in
// several scripts through a simulated restart under a chosen code page.
class LayoutTest : public BarsTest {
protected:
  void SetUp() override {
    BarsTest::SetUp();
    // The usage values depend on the style: under bmsStandard neither MenusShowRecentItemsFirst
    // nor a link's UseCount is written, so tests that look for them need this one.
    M->SetStyle(bmsOffice11);
    New = NewItem<TdxBarButton>("btnNew", "&New");
    Open = NewItem<TdxBarButton>("btnOpen", "&Open...");
    Size = NewItem<TdxBarEdit>("edSize", "Size");
    FileMenu = NewItem<TdxBarSubItem>("smFile", "&File");
    FileMenu->ItemLinks()->AddItem(New);
    FileMenu->ItemLinks()->AddItem(Open)->SetBeginGroup(true);
    // Creation order fixes the section numbers used as literals below: this bar is Bar0, Tools is
    // Bar1 and Float is Bar2. Inserting a bar earlier would shift them all.
    Menu = NewBar("Main Menu");
    Menu->SetIsMainMenu(true);
    Menu->SetDockingStyle(dsTop);
    Menu->ItemLinks()->AddItem(FileMenu);
    Menu->SetVisible(true);
    Tools = NewBar("Standard");
    Tools->SetDockingStyle(dsTop);
    Tools->SetRow(1);
    Tools->SetDockedLeft(12);
    Tools->ItemLinks()->AddItem(New);
    Tools->ItemLinks()->AddItem(Size)->SetUserWidth(80);
    Tools->SetVisible(true);
    Float = NewBar("Format");
    Float->SetDockingStyle(dsNone);
    Float->SetFloatLeft(300);
    // A floating position is a screen position and may be negative, so the round trip has to carry
    // the sign.
    Float->SetFloatTop(-20);
    Float->SetFloatClientWidth(140);
    Float->ItemLinks()->AddItem(Open)->SetUserCaption("Open a file");
    Ini = (std::filesystem::path(Dir) / "Layout.ini").string();
  }
  // A snapshot by value, so it stays comparable after the live bars and links have changed.
  struct TBarState {
    AnsiString Caption;
    TdxBarDockingStyle Style;
    Integer Row, DockedLeft, FloatLeft, FloatTop, FloatWidth;
    bool Visible;
    std::vector<AnsiString> Links;
    // Defaulted, so a field added to the struct joins the comparison by itself; Links compares in
    // order, which makes a swapped pair of links a difference.
    bool operator==(const TBarState&) const = default;
  };
  // Walks the manager's bars and their direct links. The links inside FileMenu are not visited,
  // which is why the round-trip tests count those separately.
  std::vector<TBarState> State() const {
    std::vector<TBarState> R;
    for (Integer I = 0; I < M->Bars()->Count(); ++I) {
      TdxBar* B = M->Bars()->GetItem(I);
      TBarState S{B->GetCaption(), B->GetDockingStyle(), B->GetRow(), B->GetDockedLeft(), B->GetFloatLeft(),
                  B->GetFloatTop(), B->GetFloatClientWidth(), B->GetVisible(), {}};
      for (Integer J = 0; J < B->ItemLinks()->Count(); ++J) {
        TdxBarItemLink* L = B->ItemLinks()->GetItem(J);
        // Caption and width are the effective ones, with user values applied: the second link of
        // Tools gives "edSize:Size:80". The stored group flag is read because the derived one also
        // depends on which neighbouring links are shown.
        S.Links.push_back(L->GetItem()->GetName() + ":" + L->GetCaption() + ":" + std::to_string(L->GetWidth()) +
                          (L->GetStoredBeginGroup() ? ":group" : ""));
      }
      R.push_back(S);
    }
    return R;
  }
  // Moves live values away from what was saved, so that a load which restores nothing cannot pass.
  // The items stay alive, since stored links find them again by name; Tools must still have its
  // two links here.
  void Scramble() {
    Tools->SetRow(4);
    Tools->SetDockedLeft(0);
    Tools->SetVisible(false);
    Float->SetVisible(true);
    Float->SetFloatLeft(0);
    Float->ItemLinks()->Clear();
    // An empty set drops the link's user values, so the width of 80 gives way to the item's own.
    Tools->ItemLinks()->GetItem(1)->SetUserDefine({});
    FileMenu->ItemLinks()->Clear();
  }
  TdxBarButton *New = nullptr, *Open = nullptr;
  TdxBarEdit* Size = nullptr;
  TdxBarSubItem* FileMenu = nullptr;
  TdxBar *Menu = nullptr, *Tools = nullptr, *Float = nullptr;
  std::string Ini;
};
}  // namespace

TEST_F(LayoutTest, IniRoundTripGivesBackTheSameBars) {
  const auto Saved = State();
  M->SaveToIniFile(Ini);
  Scramble();
  // Guards the test itself: if Scramble changed nothing, the comparison after the load would prove
  // nothing.
  ASSERT_NE(State(), Saved);
  M->LoadFromIniFile(Ini);
  EXPECT_EQ(State(), Saved);
  // State does not look inside sub-menus, so the two links that Scramble cleared from FileMenu are
  // checked here.
  ASSERT_EQ(FileMenu->ItemLinks()->Count(), 2);
  EXPECT_TRUE(FileMenu->ItemLinks()->GetItem(1)->GetStoredBeginGroup());
  // The update lock is a flag; a load that left it set would keep the manager locked afterwards.
  EXPECT_FALSE(M->IsLocked());
}

TEST_F(LayoutTest, RegistryRoundTripGivesBackTheSameBars) {
  const auto Saved = State();
  // Saved with a trailing backslash and loaded without one: both spellings must lead to the same
  // key.
  M->SaveToRegistry("Software\\Sourcelux\\Test\\Bars\\");
  Scramble();
  M->LoadFromRegistry("Software\\Sourcelux\\Test\\Bars");
  EXPECT_EQ(State(), Saved);
  ASSERT_EQ(FileMenu->ItemLinks()->Count(), 2);
}

TEST_F(LayoutTest, IniSaveReplacesOnlyThisManagersSections) {
  {
    // Two sections to tell apart: one under another form's prefix, which must survive, and one
    // under this manager's prefix for a bar index it does not have, which must go. UpdateFile is
    // what puts them on disk.
    TMemIniFile Other(Ini);
    Other.WriteString("Preview.dxBarManager.Main", "BarCount", "1");
    Other.WriteString("MainForm.dxBarManager.Bar9", "Caption", "stale");
    Other.UpdateFile();
  }
  M->SaveToIniFile(Ini);
  const std::string First = sxtest::ReadFile(Ini);
  M->SaveToIniFile(Ini);
  EXPECT_EQ(sxtest::ReadFile(Ini), First);  // saving twice gives the same file
  TMemIniFile Check(Ini);
  EXPECT_EQ(Check.ReadString("Preview.dxBarManager.Main", "BarCount", ""), "1");
  EXPECT_FALSE(Check.SectionExists("MainForm.dxBarManager.Bar9"));
  EXPECT_EQ(Check.ReadInteger("MainForm.dxBarManager.Main", "BarCount", 0), 3);
  EXPECT_TRUE(Check.ValueExists("MainForm.dxBarManager.Main", "MenusShowRecentItemsFirst"));
  EXPECT_EQ(Check.ReadString("MainForm.dxBarManager.Bar2.ItemLink0", "UserCaption", ""), "Open a file");
  // The save went through a temporary file: nothing of it is left behind.
  for (const auto& E : std::filesystem::directory_iterator(Dir))
    EXPECT_FALSE(E.path().filename().string().ends_with(".part")) << E.path();
}

TEST_F(LayoutTest, StandardStyleStoresNoUsage) {
  M->SetStyle(bmsStandard);
  M->SaveToIniFile(Ini);
  TMemIniFile Check(Ini);
  EXPECT_FALSE(Check.ValueExists("MainForm.dxBarManager.Main", "MenusShowRecentItemsFirst"));
  EXPECT_FALSE(Check.ValueExists("MainForm.dxBarManager.Bar1.ItemLink0", "UseCount"));
  M->SetStyle(bmsOffice11);
  M->SaveToIniFile(Ini);
  // A second reader is needed because Check still holds the contents it read before the style
  // changed.
  TMemIniFile Again(Ini);
  EXPECT_TRUE(Again.ValueExists("MainForm.dxBarManager.Bar1.ItemLink0", "UseCount"));
}

TEST_F(LayoutTest, UserGlyphSurvivesBothStores) {
  TBitmap Glyph;
  Glyph.SetSize(16, 15);
  // One pixel at unequal coordinates in a bitmap of unequal sides: swapped axes or a swapped width
  // and height would show.
  Glyph.Canvas()->SetPixel(3, 4, clRed);
  Tools->ItemLinks()->GetItem(0)->SetUserGlyph(&Glyph);
  // The glyph is set once, before the loop, so the registry turn saves the picture that the ini
  // turn has just restored.
  for (bool Registry : {false, true}) {
    SCOPED_TRACE(Registry ? "registry" : "ini");
    if (Registry) M->SaveToRegistry("Software\\Sourcelux\\Test\\Glyph");
    else M->SaveToIniFile(Ini);
    // Removes the glyph and its udGlyph flag, so both must come from the store.
    Tools->ItemLinks()->GetItem(0)->SetUserDefine({});
    if (Registry) M->LoadFromRegistry("Software\\Sourcelux\\Test\\Glyph");
    else M->LoadFromIniFile(Ini);
    // Fetched again after the load, so the checks do not depend on the old link object outliving
    // it.
    TdxBarItemLink* L = Tools->ItemLinks()->GetItem(0);
    ASSERT_TRUE(L->GetUserDefine().Contains(udGlyph));
    EXPECT_EQ(L->GetUserGlyph()->GetWidth(), 16);
    EXPECT_EQ(L->GetUserGlyph()->GetHeight(), 15);
    EXPECT_EQ(L->GetUserGlyph()->Canvas()->GetPixel(3, 4), clRed);
  }
}

// A layout file that holds no glyph for a link with udGlyph (as one that
// keeps no glyphs writes it), or a damaged one, still loads the link: the
// flag stays, the link shows no picture of its own.
TEST_F(LayoutTest, AnIniGlyphMissingOrDamagedLeavesTheLinkWithoutItsPicture) {
  TBitmap Glyph;
  Glyph.SetSize(16, 15);
  Glyph.Canvas()->SetPixel(3, 4, clRed);
  Tools->ItemLinks()->GetItem(0)->SetUserGlyph(&Glyph);
  TdxBarItem* Item = Tools->ItemLinks()->GetItem(0)->GetItem();
  struct TCase {
    const char* Why;
    const char* Value;  // nil: no value at all
  };
  // The bad values fail at different stages: "zz" cannot be decoded as hex, while "00112233"
  // decodes to four bytes that do not start with a bitmap's "BM" signature.
  const TCase Cases[] = {{"no glyph stored", nullptr}, {"not hex", "zz"}, {"not a bitmap", "00112233"}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    // Set again in each turn, because the previous case left the link without its picture.
    Tools->ItemLinks()->GetItem(0)->SetUserGlyph(&Glyph);
    M->SaveToIniFile(Ini);
    AnsiString Section;
    {
      TMemIniFile F(Ini);
      TStringList Sections;
      F.ReadSections(&Sections);
      // Finds the section by its UserGlyph key instead of spelling out its name; if several
      // sections had the key, the last would be taken.
      for (Integer I = 0; I < Sections.GetCount(); ++I)
        if (F.ValueExists(Sections[I], "UserGlyph")) Section = Sections[I];
      ASSERT_FALSE(Section.empty()) << "the glyph is stored";
      if (C.Value) F.WriteString(Section, "UserGlyph", C.Value);
      else F.DeleteKey(Section, "UserGlyph");
      F.UpdateFile();
    }
    M->LoadFromIniFile(Ini);
    TdxBarItemLink* L = Tools->ItemLinks()->GetItem(0);
    ASSERT_NE(L, nullptr);
    EXPECT_EQ(L->GetItem(), Item);
    EXPECT_TRUE(L->GetUserDefine().Contains(udGlyph));
    EXPECT_TRUE(L->GetUserGlyph()->Empty());
  }
}

TEST_F(LayoutTest, RegistrySaveKeepsKeysItDoesNotOwn) {
  const AnsiString K = "Software\\Sourcelux\\Test\\Preview";
  {
    TRegistry Reg;
    // A neighbour key whose name is neither a bar's nor a sub-item's, so a save must leave it
    // alone.
    ASSERT_TRUE(Reg.OpenKey(K + "\\Version", true));
    Reg.WriteInteger("Layout", 3);
    // Closing returns to the root: a path without a leading backslash is otherwise opened relative
    // to the key still open.
    Reg.CloseKey();
    ASSERT_TRUE(Reg.OpenKey(K + "\\Bar7\\ItemLink0", true));  // stale: a bar that is gone
    Reg.WriteString("ItemName", "btnNew");
    Reg.CloseKey();
  }
  M->SaveToRegistry(K);
  TRegistry Reg;
  EXPECT_TRUE(Reg.KeyExists(K + "\\Version"));
  EXPECT_FALSE(Reg.KeyExists(K + "\\Bar7"));
  EXPECT_TRUE(Reg.KeyExists(K + "\\Bar2\\ItemLink0"));
  EXPECT_TRUE(Reg.KeyExists(K + "\\SubItem_smFile\\ItemLink1"));
}

TEST_F(LayoutTest, RegistryBarWithAMissingValueIsShownWithWhatWasRead) {
  const AnsiString K = "Software\\Sourcelux\\Test\\Missing";
  // 77 goes into the registry and 5 is set on the bar before the load. Caption is read before the
  // deleted DockedLeft and FloatTop after it, so ending with 5 shows that reading stopped at the
  // gap.
  Tools->SetFloatTop(77);
  M->SaveToRegistry(K);
  {
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey(K + "\\Bar1", false));
    Reg.WriteString("Caption", "Renamed");
    Reg.DeleteValue("DockedLeft");
    Reg.CloseKey();
  }
  Tools->SetVisible(false);
  Tools->SetFloatTop(5);
  M->LoadFromRegistry(K);
  // Hidden just before the load, yet shown after it. The ini loader differs: a bar whose Row is
  // missing stays hidden.
  EXPECT_TRUE(Tools->GetVisible());
  EXPECT_EQ(Tools->GetCaption(), "Renamed");
  EXPECT_EQ(Tools->GetFloatTop(), 5);  // read after the missing value: not reached
}

TEST_F(LayoutTest, DamagedIniValuesReadAsSoundOnes) {
  M->SaveToIniFile(Ini);
  // Section is the part after "MainForm.dxBarManager."; Why only documents the row. The values are
  // written as text, as a hand-edited file would hold them.
  struct {
    const char* Section;
    const char* Key;
    const char* Value;
    const char* Why;
  } const Damage[] = {
      {"Main", "MenuAnimations", "77", "an animation that does not exist"},
      {"Main", "BarCount", "2000000000", "a bar count far beyond any layout"},
      {"Bar1", "DockingStyle", "99", "a docking style that does not exist"},
      {"Bar1", "DockedDockingStyle", "-4", "a negative docked style"},
      {"Bar1", "Row", "2147483647", "a huge row"},
      {"Bar1", "ItemLinkCount", "1000000000", "a link count far beyond any bar"},
      {"Bar1.ItemLink1", "UserWidth", "-5", "a width below the narrowest"},
      {"Bar1.ItemLink1", "UserDefine", "255", "bits beyond the four user values"},
      {"Bar1.ItemLink0", "UserPaintStyle", "12", "a paint style that does not exist"},
      {"Bar1.ItemLink0", "RecentIndex", "99999", "a recent position beyond the links"},
      {"Bar2.ItemLink0", "UserGlyph", "42ZZ", "a glyph that is not hex"},
      {"Bar2.ItemLink0", "ItemName", "btnGone", "an item that no longer exists"},
  };
  {
    TMemIniFile F(Ini);
    for (const auto& D : Damage) F.WriteString(AnsiString("MainForm.dxBarManager.") + D.Section, D.Key, D.Value);
    // 4 is a single bit within the four user values, so this link's flags are sound while its
    // paint style of 12 is not.
    F.WriteInteger("MainForm.dxBarManager.Bar1.ItemLink0", "UserDefine", 4);
    F.UpdateFile();
  }
  M->LoadFromIniFile(Ini);
  EXPECT_EQ(M->GetMenuAnimations(), maNone);
  EXPECT_EQ(Tools->GetDockingStyle(), dsTop);
  EXPECT_EQ(Tools->GetDockedDockingStyle(), dsTop);
  EXPECT_LE(Tools->GetRow(), 255);
  EXPECT_EQ(Tools->ItemLinks()->Count(), 2);  // sections for two links only
  // The stored -5 is raised to 20, the same lower limit that setting a width directly applies.
  EXPECT_EQ(Tools->ItemLinks()->GetItem(1)->GetUserWidth(), 20);
  EXPECT_EQ(Tools->ItemLinks()->GetItem(0)->GetUserPaintStyle(), psStandard);
  EXPECT_EQ(Float->ItemLinks()->Count(), 0);  // its only link named a missing item
  // A bound instead of an exact count: the stored two billion must not make the loader create bars
  // without limit.
  EXPECT_LE(M->Bars()->Count(), 256);
  EXPECT_FALSE(M->IsLocked());
}

TEST_F(LayoutTest, StoredLayoutNeverHidesTheMainMenu) {
  M->SaveToIniFile(Ini);
  {
    TMemIniFile F(Ini);
    // Covers all three bars, the main menu being Bar0. Tools ending up hidden shows that the
    // stored flag is obeyed elsewhere.
    for (int I = 0; I < 3; ++I) F.WriteBool("MainForm.dxBarManager.Bar" + std::to_string(I), "Visible", false);
    F.UpdateFile();
  }
  M->LoadFromIniFile(Ini);
  EXPECT_TRUE(Menu->GetVisible());
  EXPECT_FALSE(Tools->GetVisible());
}

TEST_F(LayoutTest, MissingRowSkipsABarAndExtraBarsAreAdded) {
  M->SaveToIniFile(Ini);
  {
    TMemIniFile F(Ini);
    F.DeleteKey("MainForm.dxBarManager.Bar1", "Row");
    // Raised from 3 to 4, since otherwise Bar3 would lie beyond the count. Its section needs a Row
    // too, because a bar without one is skipped.
    F.WriteInteger("MainForm.dxBarManager.Main", "BarCount", 4);
    F.WriteString("MainForm.dxBarManager.Bar3", "Caption", "Added");
    F.WriteInteger("MainForm.dxBarManager.Bar3", "Row", 2);
    F.WriteBool("MainForm.dxBarManager.Bar3", "Visible", true);
    F.UpdateFile();
  }
  M->LoadFromIniFile(Ini);
  EXPECT_FALSE(Tools->GetVisible());  // hidden first, then skipped
  ASSERT_EQ(M->Bars()->Count(), 4);
  EXPECT_EQ(M->Bars()->GetItem(3)->GetCaption(), "Added");
  EXPECT_EQ(M->Bars()->GetItem(3)->GetRow(), 2);
  EXPECT_TRUE(M->Bars()->GetItem(3)->GetVisible());
}

TEST_F(LayoutTest, MissingFileKeepsTheDesignedLayout) {
  // A load hides bars before it reads them, so one that began without a source to read would lose
  // the visible bars and differ from this snapshot.
  const auto Before = State();
  M->LoadFromIniFile((std::filesystem::path(Dir) / "absent.ini").string());
  M->LoadFromRegistry("Software\\Sourcelux\\Test\\Absent");
  M->LoadFromIniFile("");
  EXPECT_EQ(State(), Before);
}

// Toolbar names typed in any script come back from the stored layout with
// their characters; names the code page holds are stored as they always
// were, so older layouts and older readers keep working.
namespace {
// The Registry flag lets one test body run against both stores. Unlike LayoutTest, it begins with
// no designed bars, so whatever appears after a load came from the store.
class WideCaptionLayoutTest : public BarsTest {
protected:
  // The next start: a new form and manager that hold no bars until they load.
  void StartAfresh() {
    // The form owns the manager, which goes with it, so M and any bar pointers are stale until M
    // is assigned again below. A form accepts just one manager, hence a new form too.
    delete Form;
    Form = new TForm(App.get());
    // The ini sections are prefixed with the form's and manager's names; with other names the new
    // manager would not find what the old one saved.
    Form->SetName("MainForm");
    M = new TdxBarManager(Form);
    M->SetName("dxBarManager");
  }
  void Save(bool Registry) {
    if (Registry) M->SaveToRegistry(Key);
    else M->SaveToIniFile(Ini());
  }
  void Load(bool Registry) {
    if (Registry) M->LoadFromRegistry(Key);
    else M->LoadFromIniFile(Ini());
  }
  std::string Ini() const { return (std::filesystem::path(Dir) / "Layout.ini").string(); }
  std::vector<WideString> Captions() const {
    std::vector<WideString> R;
    for (Integer I = 0; I < M->Bars()->Count(); ++I) R.push_back(M->Bars()->GetItem(I)->GetWideCaption());
    return R;
  }
  const AnsiString Key = "Software\\Sourcelux\\Test\\Names";
};
}  // namespace

TEST_F(WideCaptionLayoutTest, NamesInAnyScriptComeBackDifferentAfterARestart) {
  struct TCase {
    UINT CodePage;
    WideString First, Second;
  };
  // Cyrillic is in 932 (stored as ANSI there), Hangul is not.
  const TCase Cases[] = {{1252, u"Привет", u"Москва"}, {932, u"Привет", u"Москва"}, {932, u"안녕", u"서울"}};
  for (bool Registry : {false, true})
    for (const TCase& C : Cases) {
      SCOPED_TRACE(std::string(Registry ? "registry" : "ini") + ", code page " + std::to_string(C.CodePage));
      // In force until the turn ends, so setting, saving and loading all convert with the same
      // code page.
      TAnsiCodePageOverride CodePage(C.CodePage);
      StartAfresh();
      NewBar("Standard");
      M->Bars()->Add()->SetWideCaption(C.First);
      M->Bars()->Add()->SetWideCaption(C.Second);
      const std::vector<WideString> Saved = Captions();
      // A caption that another bar already has is refused, so this makes sure that names with
      // equal ANSI forms were both accepted before anything is saved.
      ASSERT_EQ(Saved, (std::vector<WideString>{u"Standard", C.First, C.Second}));
      Save(Registry);
      StartAfresh();
      Load(Registry);
      EXPECT_EQ(Captions(), Saved);
      ASSERT_EQ(M->Bars()->Count(), 3);
      EXPECT_EQ(M->Bars()->GetItem(1)->GetCaption(), WideToAnsi(C.First));
    }
}

// What a layout of names the code page holds looked like before names in
// any script were kept: the same bytes, and nothing beside them.
TEST_F(WideCaptionLayoutTest, NamesTheCodePageHoldsAreStoredByteForByteAsBefore) {
  struct TCase {
    UINT CodePage;
    WideString Name;
    const char* Stored;
  };
  // The bytes are those of the code page: é is one byte in 1252, and the six Cyrillic letters take
  // two each in 932, twelve in all. Letters such as W and P are second bytes and also end the hex
  // escape before them.
  const TCase Cases[] = {{1252, u"Café", "Caf\xE9"},
                         {932, u"標準", "\x95W\x8F\x80"},
                         {932, u"Привет", "\x84P\x84\x82\x84y\x84r\x84u\x84\x84"}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.CodePage);
    TAnsiCodePageOverride CodePage(C.CodePage);
    StartAfresh();
    M->Bars()->Add()->SetWideCaption(C.Name);
    Save(false);
    Save(true);
    // The whole file is compared, so key order, line ends and the blank line after a section
    // count, and one extra key such as CaptionW fails the test. Apart from its caption the bar has
    // default values.
    const std::string Expected = std::string(
                                     "[MainForm.dxBarManager.Main]\r\n"
                                     "MenusShowRecentItemsFirst=1\r\n"
                                     "ShowFullMenusAfterDelay=1\r\n"
                                     "LargeIcons=0\r\n"
                                     "MenuAnimations=0\r\n"
                                     "ShowHint=1\r\n"
                                     "ShowShortCutInHint=0\r\n"
                                     "BarCount=1\r\n"
                                     "\r\n"
                                     "[MainForm.dxBarManager.Bar0]\r\n"
                                     "Caption=") +
                                 C.Stored +
                                 "\r\n"
                                 "DockedDockingStyle=2\r\n"
                                 "DockedLeft=0\r\n"
                                 "DockedTop=0\r\n"
                                 "OneOnRow=0\r\n"
                                 "Row=0\r\n"
                                 "FloatLeft=0\r\n"
                                 "FloatTop=0\r\n"
                                 "FloatClientWidth=0\r\n"
                                 "FloatClientHeight=0\r\n"
                                 "DockingStyle=0\r\n"
                                 "Visible=0\r\n"
                                 "ItemLinkCount=0\r\n"
                                 "\r\n";
    EXPECT_EQ(sxtest::ReadFile(Ini()), Expected);
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey(Key + "\\Bar0", false));
    EXPECT_EQ(Reg.ReadString("Caption"), C.Stored);
    EXPECT_FALSE(Reg.ValueExists("CaptionW"));
  }
}

// The characters count only where they are the name's own: a name renamed
// by hand, or characters that are no text, leave the stored name as it is.
TEST_F(WideCaptionLayoutTest, StoredCharactersCountOnlyWhereTheyAgreeWithTheName) {
  TAnsiCodePageOverride CodePage(1252);
  struct TCase {
    const char* Why;
    const char* Caption;
    const char* Chars;  // nil: none stored
    WideString Expected;
  };
  const TCase Cases[] = {
      {"the characters of the name", "??????", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", u"Привет"},
      {"a layout stored before characters were kept", "??????", nullptr, u"??????"},
      {"a name renamed by hand", "Renamed", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", u"Renamed"},
      {"characters that are no UTF-8", "??????", "\xFF\xFE\xFF\xFE\xFF\xFE", u"??????"},
  };
  for (bool Registry : {false, true})
    for (const TCase& C : Cases) {
      SCOPED_TRACE(std::string(Registry ? "registry: " : "ini: ") + C.Why);
      StartAfresh();
      // Each turn begins with a sound save of the same name, then edits just the two caption
      // values, so nothing else can explain the result.
      M->Bars()->Add()->SetWideCaption(u"Привет");
      Save(Registry);
      if (Registry) {
        TRegistry Reg;
        ASSERT_TRUE(Reg.OpenKey(Key + "\\Bar0", false));
        Reg.WriteString("Caption", C.Caption);
        if (C.Chars) Reg.WriteString("CaptionW", C.Chars);
        else Reg.DeleteValue("CaptionW");
        Reg.CloseKey();
      } else {
        TMemIniFile F(Ini());
        F.WriteString("MainForm.dxBarManager.Bar0", "Caption", C.Caption);
        if (C.Chars) F.WriteString("MainForm.dxBarManager.Bar0", "CaptionW", C.Chars);
        else F.DeleteKey("MainForm.dxBarManager.Bar0", "CaptionW");
        F.UpdateFile();
      }
      StartAfresh();
      Load(Registry);
      // Comparing the whole list also requires that exactly one bar was loaded.
      EXPECT_EQ(Captions(), std::vector<WideString>{C.Expected});
    }
}
