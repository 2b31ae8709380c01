/*
 * Checks the print style manager: its list and current style, cloning, saving and loading,
 * notifications and the registry of style classes. The fixture makes one manager under an owner
 * component, and the styles belong to that same owner, so destroying the owner takes everything
 * down and may trigger an automatic save. Files are mostly handled as bytes in memory, which lets
 * a test damage them before they are loaded. A load that fails must leave the old styles untouched
 * and show a single message, and a load that works keeps the existing objects whose names are in
 * the file. The class registry and the dialog procedures are global, so changes to them reach
 * beyond a single manager.
 */
#include "printing/styles/dxPSStyles.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"
#include "printing/core/dxPSEvents.h"
#include "printing/styles/dxPSHFFunctions.h"
#include "printing/styles/StylesTestSupport.h"

namespace {

using stylestest::StylesTest;

// A style whose footer defaults to function templates, as the standard
// style's does: the stored-title rule is seen with it.
class TFooterStyle : public TBasedxPrintStyle {
  SX_CLASS(TFooterStyle, TBasedxPrintStyle)
public:
  explicit TFooterStyle(TComponent* AOwner) : TBasedxPrintStyle(AOwner) {
    // Gives the title exactly the text that counts as its default, so a fresh style has nothing to
    // store for it. In a constructor the call reaches this class's own version, not one of a class
    // derived from it.
    GetPrinterPage()->GetPageFooter()->GetCenterTitle()->SetText(GetDefaultPageFooterText(1));
  }
  // Part 1 is the centre title. The line break at the end belongs to the text, since a list of
  // strings ends every line with one, and without it the comparison with the default would fail.
  AnsiString GetDefaultPageFooterText(Integer APart) override { return APart == 1 ? "[Page #]\r\n" : ""; }
  AnsiString GetDefaultDescription() override { return "Footer with page numbers"; }
};

class StyleManagerTest : public StylesTest {
protected:
  void SetUp() override {
    StylesTest::SetUp();
    // Files name the class of each style, and a class that is not known makes a load fail.
    RegisterPrintStyleClass(TFooterStyle::StaticClass());
    Owner = std::make_unique<TComponent>(nullptr);
    Manager = new TdxPrintStyleManager(Owner.get());
    Manager->SetName("Manager");
  }
  void TearDown() override {
    // The manager and its styles must be gone before the base class takes down what they use.
    Owner.reset();
    StylesTest::TearDown();
  }
  // An empty name or caption is not assigned at all, which differs from assigning "": the style
  // then keeps reporting its default caption.
  TBasedxPrintStyle* Add(const char* Name, const char* Caption) {
    TBasedxPrintStyle* S = Manager->AddStyle(TBasedxPrintStyle::StaticClass());
    if (*Name) S->SetName(Name);
    if (*Caption) S->SetStyleCaption(Caption);
    return S;
  }
  std::vector<std::string> Captions() const {
    std::vector<std::string> R;
    for (Integer I = 0; I < Manager->Count(); ++I) R.push_back(Manager->Styles(I)->GetStyleCaption());
    return R;
  }
  std::string SaveBytes() {
    TMemoryStream M;
    Manager->SaveToStream(&M);
    return std::string(static_cast<const char*>(M.Memory()), size_t(M.GetSize()));
  }
  void LoadBytes(const std::string& Bytes) {
    TMemoryStream M;
    if (!Bytes.empty()) M.WriteBuffer(Bytes.data(), Int64(Bytes.size()));
    // Writing leaves the position at the end, so without this the load would find nothing to read.
    M.SetPosition(0);
    Manager->LoadFromStream(&M);
  }

  std::unique_ptr<TComponent> Owner;
  TdxPrintStyleManager* Manager = nullptr;  // owned by Owner
};

// Follows the current style through each kind of change: the first style added, a choice by index,
// the removal of a middle, a last and the only style.
TEST_F(StyleManagerTest, TheCurrentStyleFollowsAddingAndRemovingDownToAnEmptyList) {
  int CurrentChanges = 0;
  struct TCounter : TObject {
    int* N;
    void Changed(TObject*) { ++*N; }
  } Counter;
  Counter.N = &CurrentChanges;
  Manager->OnChangeCurrentStyle = TNotifyEvent(&Counter, &TCounter::Changed);

  EXPECT_EQ(Manager->GetCurrentStyle(), nullptr);
  EXPECT_EQ(Manager->GetCurrentStyleIndex(), -1);
  TBasedxPrintStyle* A = Add("A", "a");
  EXPECT_EQ(Manager->GetCurrentStyle(), A) << "the first style becomes current";
  TBasedxPrintStyle* B = Add("B", "b");
  TBasedxPrintStyle* C = Add("C", "c");
  EXPECT_EQ(Manager->GetCurrentStyle(), A);
  EXPECT_EQ(A->GetStyleManager(), Manager);
  EXPECT_EQ(A->Owner(), Owner.get()) << "styles belong to the manager's owner";

  Manager->SetCurrentStyleIndex(1);
  EXPECT_EQ(Manager->GetCurrentStyle(), B);
  EXPECT_TRUE(B->GetIsCurrentStyle());
  delete B;  // its successor takes its place
  EXPECT_EQ(Manager->GetCurrentStyle(), C);
  EXPECT_EQ(C->GetIndex(), 1);
  delete C;  // the last one: the new last style
  EXPECT_EQ(Manager->GetCurrentStyle(), A);
  // One style is left, so 99 becomes 0, the index that is already current.
  Manager->SetCurrentStyleIndex(99);  // clamped
  EXPECT_EQ(Manager->GetCurrentStyleIndex(), 0);
  delete A;
  EXPECT_EQ(Manager->GetCurrentStyle(), nullptr);
  EXPECT_EQ(Manager->Count(), 0);
  // The current style goes from none to A, B, C, A and back to none, five changes in all. The
  // check asks for at least four.
  EXPECT_GE(CurrentChanges, 4);

  // Moving by Index, and a style of another manager is never current here.
  TBasedxPrintStyle* X = Add("X", "x");
  TBasedxPrintStyle* Y = Add("Y", "y");
  // A negative index moves the style to the front.
  Y->SetIndex(-5);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"y", "x"}));
  TdxPrintStyleManager Other(nullptr);
  TBasedxPrintStyle* Foreign = Other.AddStyle(TBasedxPrintStyle::StaticClass());
  Manager->SetCurrentStyle(Foreign);
  // The foreign style is ignored. X is still current although it moved from index 0 to 1, because
  // the current style is tied to the object and not to its place.
  EXPECT_EQ(Manager->GetCurrentStyle(), X);
}

TEST_F(StyleManagerTest, CloneCaptions) {
  struct TCase {
    const char* Prefix;  // nullptr: the default "Copy (%d) of "
    const char* Source;
    std::vector<std::string> Want;  // three clones of the first style
  };
  // The first clone carries no number and the next ones count from 2. A prefix without %d gives
  // the same caption each time. Long captions are cut: "Copy (%d) of " with 18 characters of the
  // source makes 31, and a single digit in place of %d leaves 30, while "Copy of " takes 23
  // characters and makes 31.
  const TCase Cases[] = {
      {nullptr, "Report", {"Copy of Report", "Copy (2) of Report", "Copy (3) of Report"}},
      {"Clone ", "Report", {"Clone Report", "Clone Report", "Clone Report"}},
      {"%d. ", "Report", {". Report", "2. Report", "3. Report"}},
      {nullptr,
       "An exceedingly long style caption",
       {"Copy of An exceedingly long sty", "Copy (2) of An exceedingly lon", "Copy (3) of An exceedingly lon"}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Source + std::string(" / ") + (C.Prefix ? C.Prefix : "default"));
    // Starts each case with an empty list, so clones of an earlier case cannot affect the numbers.
    Manager->Clear();
    if (C.Prefix) Manager->SetCloneStyleCaptionPrefix(C.Prefix);
    else Manager->SetCloneStyleCaptionPrefix(Manager->GetDefaultCloneStyleCaptionPrefix());
    Add("", C.Source);
    std::vector<std::string> Got;
    // Every round clones the style at index 0 and puts the clone at 1, which pushes the earlier
    // clones down.
    for (int I = 0; I < 3; ++I) {
      TBasedxPrintStyle* Clone = Manager->CloneStyle(0);
      ASSERT_NE(Clone, nullptr);
      EXPECT_TRUE(Clone->IsBeingCloned());
      EXPECT_EQ(Clone->GetIndex(), 1) << "placed right after its source";
      // Must follow each CloneStyle. Until then the style reports that it is being cloned, and its
      // final caption is read only after this call.
      Manager->EndCloneStyle(Clone);
      EXPECT_FALSE(Clone->IsBeingCloned());
      Got.push_back(Clone->GetStyleCaption());
    }
    EXPECT_EQ(Got, C.Want);
  }
  // Only -1 has a meaning outside the list: it asks for a new style of the default class, placed
  // at index 0. Any other index out of range gives null.
  EXPECT_EQ(Manager->CloneStyle(-2), nullptr);
  EXPECT_EQ(Manager->CloneStyle(Manager->Count()), nullptr);
  TBasedxPrintStyle* Fresh = Manager->CloneStyle(-1);
  ASSERT_NE(Fresh, nullptr);
  Manager->EndCloneStyle(Fresh);
  EXPECT_EQ(Fresh->GetIndex(), 0);
  EXPECT_EQ(Fresh->ClassType(), DefaultPrintStyleClass());
  // Each clone was ended, so no update lock may be left behind.
  EXPECT_FALSE(Manager->IsUpdateLocked());
}

// The three styles cover values that were set, values never assigned and a value assigned as
// empty. The last two must stay distinct in the file.
TEST_F(StyleManagerTest, AStyleFileSurvivesARoundTripIntoAnotherManager) {
  TBasedxPrintStyle* A = Add("Wide", "Wide pages");
  A->SetDescription("Landscape, small margins");
  A->GetPrinterPage()->SetOrientation(poLandscape);
  A->GetPrinterPage()->GetPageHeader()->GetLeftTitle()->SetText("[Page #]");
  A->SetAllowChangeMargins(false);
  A->SetBuiltIn(true);
  // Has no caption of its own, so the loaded style must go back to the class's default caption and
  // not hold an empty one.
  Add("Plain", "");
  TBasedxPrintStyle* Footer = Manager->AddStyle(TFooterStyle::StaticClass());
  Footer->SetName("Footer");
  Footer->SetDescription("");  // assigned as empty: stays empty, not the default
  Manager->SetCurrentStyleIndex(1);
  Manager->SetTitle("My styles");
  Manager->GetAutoHFTextEntries()->Add("Draft");
  const AnsiString Path = File("styles.dat");
  Manager->SaveToFile(Path);

  TComponent Owner2(nullptr);
  auto* M2 = new TdxPrintStyleManager(&Owner2);
  M2->LoadFromFile(Path);
  EXPECT_TRUE(Errors.Messages.empty()) << Errors.Messages.front();
  ASSERT_EQ(M2->Count(), 3);
  EXPECT_EQ(M2->GetCurrentStyleIndex(), 1);
  EXPECT_EQ(M2->GetTitle(), "My styles");
  EXPECT_EQ(M2->GetAutoHFTextEntries()->GetStrings(M2->GetAutoHFTextEntries()->GetCount() - 1), "Draft");
  // Names are compared without regard to case, so "wide" finds "Wide".
  TBasedxPrintStyle* A2 = M2->FindStyleByName("wide");
  ASSERT_NE(A2, nullptr);
  EXPECT_EQ(A2->Owner(), &Owner2) << "loaded styles go to the manager's owner";
  EXPECT_EQ(A2->GetStyleCaption(), "Wide pages");
  EXPECT_EQ(A2->GetDescription(), "Landscape, small margins");
  EXPECT_EQ(A2->GetPrinterPage()->GetOrientation(), poLandscape);
  EXPECT_EQ(A2->GetPrinterPage()->GetPageHeader()->GetLeftTitle()->GetStrings(0), "[Page #]");
  EXPECT_FALSE(A2->GetAllowChangeMargins());
  EXPECT_TRUE(A2->GetBuiltIn());
  TBasedxPrintStyle* B2 = M2->FindStyleByName("Plain");
  ASSERT_NE(B2, nullptr);
  EXPECT_FALSE(B2->IsDescriptionAssigned());
  EXPECT_FALSE(B2->IsStyleCaptionAssigned());
  EXPECT_EQ(B2->GetStyleCaption(), "Base Style");
  TBasedxPrintStyle* F2 = M2->FindStyleByName("Footer");
  ASSERT_NE(F2, nullptr);
  EXPECT_EQ(F2->ClassType(), TFooterStyle::StaticClass());
  EXPECT_TRUE(F2->IsDescriptionAssigned());
  EXPECT_EQ(F2->GetDescription(), "") << "not the default description";
  EXPECT_EQ(F2->GetPrinterPage()->GetPageFooter()->GetCenterTitle()->GetStrings(0), "[Page #]");
}

TEST_F(StyleManagerTest, AStyleKeepsItsDefaultFooterOutOfTheFileUntilItChanges) {
  auto* S = static_cast<TFooterStyle*>(Manager->AddStyle(TFooterStyle::StaticClass()));
  TdxPageFooter* Footer = S->GetPrinterPage()->GetPageFooter();
  EXPECT_FALSE(Footer->IsCenterTitleStored()) << "equal to the style's default text";
  EXPECT_FALSE(Footer->IsLeftTitleStored());
  Footer->GetCenterTitle()->Clear();
  EXPECT_TRUE(Footer->IsCenterTitleStored()) << "cleared, it differs from the default";
  EXPECT_TRUE(S->GetPrinterPage()->GetPageHeader()->IsLeftTitleStored() == false);
  // A cleared title survives a round trip as cleared.
  const std::string Bytes = SaveBytes();
  // The load now has to make a new style, whose constructor fills in the default footer. If the
  // cleared title were not in the file, "[Page #]" would come back here.
  Manager->Clear();
  LoadBytes(Bytes);
  ASSERT_EQ(Manager->Count(), 1);
  EXPECT_EQ(Manager->Styles(0)->GetPrinterPage()->GetPageFooter()->GetCenterTitle()->GetCount(), 0);
}

// Styles are matched by name. A match keeps its object, so pointers held elsewhere stay valid, but
// takes all its settings from the file.
TEST_F(StyleManagerTest, LoadingOverStylesOfTheSameNamesKeepsTheObjectsWithTheFilesSettings) {
  TBasedxPrintStyle* A = Add("Alpha", "alpha");
  TBasedxPrintStyle* B = Add("Beta", "beta");
  Add("Gamma", "gamma");
  const std::string Bytes = SaveBytes();
  // From here on the manager differs from the saved bytes: two styles are changed, one is missing,
  // one is extra and another is current. The load has to undo all of it.
  A->SetStyleCaption("alpha changed");
  A->GetPrinterPage()->SetScaleFactor(50);
  B->SetDescription("changed");
  delete Manager->FindStyleByName("Gamma");
  TBasedxPrintStyle* Local = Add("Delta", "only here");
  (void)Local;
  Manager->SetCurrentStyle(B);

  LoadBytes(Bytes);
  EXPECT_TRUE(Errors.Messages.empty());
  // The survivors first (old order, file's settings), then the file's new
  // styles; a style missing from the file is gone.
  EXPECT_EQ(Captions(), (std::vector<std::string>{"alpha", "beta", "gamma"}));
  EXPECT_EQ(Manager->Styles(0), A);
  EXPECT_EQ(Manager->Styles(1), B);
  EXPECT_EQ(A->GetPrinterPage()->GetScaleFactor(), 100);
  // The description was unassigned when the bytes were saved. The load must therefore take back
  // "changed", not merely set what the file mentions.
  EXPECT_FALSE(B->IsDescriptionAssigned());
  EXPECT_EQ(Manager->FindStyleByName("Delta"), nullptr);
  EXPECT_EQ(Manager->GetCurrentStyle(), A) << "the file's current index";
}

TEST_F(StyleManagerTest, AnotherVersionLeavesTheManagerAndItsFileAlone) {
  Add("A", "a");
  Manager->SetVersion(2);
  const AnsiString Path = File("v2.dat");
  Manager->SaveToFile(Path);
  std::ifstream In(Path, std::ios::binary);
  const std::string Original((std::istreambuf_iterator<char>(In)), {});

  TComponent Owner2(nullptr);
  auto* M2 = new TdxPrintStyleManager(&Owner2);
  // The file has version 2, so this manager must refuse it.
  M2->SetVersion(3);
  M2->AddStyle(TBasedxPrintStyle::StaticClass())->SetStyleCaption("mine");
  M2->SetStorageName(Path);
  // The storage name is the refused file itself, so an automatic save would replace the contents
  // that this manager could not read.
  M2->SetAutoSave(true);
  M2->LoadFromFile(Path);
  ASSERT_EQ(Errors.Messages.size(), 1u);
  EXPECT_NE(Errors.Messages[0].find("version 2"), std::string::npos) << Errors.Messages[0];
  ASSERT_EQ(M2->Count(), 1);
  EXPECT_EQ(M2->Styles(0)->GetStyleCaption(), "mine");
  delete M2;  // would auto-save; the unread file is kept
  std::ifstream Again(Path, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(Again)), {}), Original);
  // Still the one message from the load: the skipped save is not reported.
  EXPECT_EQ(Errors.Messages.size(), 1u);
}

// If each dying style saved anew, the last one would leave a file with too few styles. Finding
// both captions proves that the save ran while both were there.
TEST_F(StyleManagerTest, AutoSaveWritesOnceWhileEveryStyleStillExists) {
  const AnsiString Path = File("auto.dat");
  Manager->SetStorageName(Path);
  Manager->SetAutoSave(true);
  Add("One", "one");
  Add("Two", "two");
  Owner.reset();  // the styles go first (made last), the first of them saves
  EXPECT_TRUE(Errors.Messages.empty());
  Owner = std::make_unique<TComponent>(nullptr);
  Manager = new TdxPrintStyleManager(Owner.get());
  Manager->LoadFromFile(Path);
  EXPECT_EQ(Captions(), (std::vector<std::string>{"one", "two"}));
}

TEST_F(StyleManagerTest, AFailedAutoSaveIsReportedOnceWithTheFileAndTheReason) {
  // The folder does not exist, so the file cannot be created.
  const AnsiString Path = File("no-such-folder/auto.dat");
  Manager->SetStorageName(Path);
  Manager->SetAutoSave(true);
  Add("One", "one");
  Add("Two", "two");
  // The save runs while objects are being destroyed, so the failure must become a message and not
  // an exception. Two styles go down, yet it is reported once.
  EXPECT_NO_THROW(Owner.reset());
  ASSERT_EQ(Errors.Messages.size(), 1u);
  EXPECT_NE(Errors.Messages[0].find(Path), std::string::npos) << Errors.Messages[0];
}

TEST_F(StyleManagerTest, SavingUnderAnInvalidNameRaisesTheFileCreationError) {
  for (const char* Name : {"", "a|b.dat", "  "}) {
    SCOPED_TRACE(Name);
    // Unlike the automatic save, a save asked for by the caller raises its error. The message
    // quotes the name even when it is empty or blank.
    try {
      Manager->SaveToFile(Name);
      ADD_FAILURE() << "no error";
    } catch (const EFCreateError& E) {
      EXPECT_NE(E.Message().find(std::string("\"") + Name + "\""), std::string::npos) << E.Message();
    }
  }
  // Loading from a missing file or an empty name does nothing, quietly.
  Add("A", "a");
  Manager->LoadFromFile(File("missing.dat"));
  Manager->LoadFromFile("");
  EXPECT_EQ(Manager->Count(), 1);
  EXPECT_TRUE(Errors.Messages.empty());
}

// Bad files: each leaves the same style objects with the same settings and
// shows one message.
TEST_F(StyleManagerTest, ABadFileLeavesTheManagerAsItWasWithOneMessage) {
  TBasedxPrintStyle* A = Add("A", "a");
  TBasedxPrintStyle* B = Add("B", "b");
  // The second style is made current, so a failed load that fell back to the first one would be
  // noticed.
  Manager->SetCurrentStyle(B);
  const std::string Good = SaveBytes();

  // Replaces the first match only. A pattern that is not found fails the test here, since the
  // bytes would otherwise be a good file and the case would test nothing.
  auto Patched = [&](const std::string& From, const std::string& To) {
    std::string S = Good;
    const size_t At = S.find(From);
    EXPECT_NE(At, std::string::npos) << From;
    if (At != std::string::npos) S.replace(At, From.size(), To);
    return S;
  };
  auto WithIndex = [&](Integer Index) {
    std::string S = Good;
    // The index of the current style takes bytes 4 to 7 of the header.
    std::memcpy(S.data() + 4, &Index, 4);
    return S;
  };
  // Many styles: the manager's header, then the style's stream repeated.
  auto ManyStyles = [&](int N) {
    // A manager of its own, so that the one under test is not touched while the bytes are made.
    TComponent O(nullptr);
    TdxPrintStyleManager M(&O);
    TBasedxPrintStyle* S = M.AddStyle(TBasedxPrintStyle::StaticClass());
    TMemoryStream Ms;
    M.SaveToStream(&Ms);
    std::string One(static_cast<const char*>(Ms.Memory()), size_t(Ms.GetSize()));
    (void)S;
    // The byte before the class name is its length, 17, and marks where the style's part of the
    // stream begins.
    const size_t Child = One.find("\x11TBasedxPrintStyle");
    // The last byte is the zero that ends the list of styles. It is left out of the body and put
    // back once after the repeated styles, so the result is well formed and only too long.
    const std::string Head = One.substr(0, Child), Body = One.substr(Child, One.size() - 1 - Child);
    std::string R = Head;
    for (int I = 0; I < N; ++I) R += Body;
    return R + std::string(1, '\0');
  };
  struct TCase {
    const char* Why;
    std::string Bytes;
  };
  // Length bytes are changed along with the names: 0x11 is 17 and 0x14 is 20, the length of
  // "TdxPrintStyleManager". The huge string claims 2147483647 characters that do not follow. With
  // two styles the valid indexes are -1, 0 and 1. The literal "\x01" "B" is split because B is a
  // hex digit and would otherwise become part of the escape.
  const TCase Cases[] = {
      {"empty", ""},
      {"header only", Good.substr(0, 8)},
      {"cut in the middle", Good.substr(0, Good.size() / 2)},
      {"cut before the end", Good.substr(0, Good.size() - 1)},
      {"unknown class", Patched("TBasedxPrintStyle", "TBasedxPrintStylf")},
      {"not a style", Patched("\x11TBasedxPrintStyle", "\x14TdxPrintStyleManager")},
      {"wrong property type", Patched("\x0CStyleCaption\x06", "\x0CStyleCaption\x02")},
      {"unknown property", Patched("StyleCaption", "StyleCaptioX")},
      {"huge string length", Patched("\x0CStyleCaption\x06\x01", "\x0CStyleCaption\x0C\xFF\xFF\xFF\x7F")},
      {"two styles of one name, apart in case", Patched("\x01" "B", "\x01" "a")},
      {"current index past the list", WithIndex(2)},
      {"current index below -1", WithIndex(-7)},
      {"more styles than a file may hold", ManyStyles(MaxStylesInFile + 1)},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Why);
    Errors.Messages.clear();
    LoadBytes(C.Bytes);
    EXPECT_EQ(Errors.Messages.size(), 1u);
    ASSERT_EQ(Manager->Count(), 2);
    EXPECT_EQ(Manager->Styles(0), A);
    EXPECT_EQ(Manager->Styles(1), B);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Manager->GetCurrentStyle(), B);
    EXPECT_EQ(Manager->GetName(), "Manager");
    // The manager and its two styles. A style made before the read failed would raise the count.
    EXPECT_EQ(Owner->ComponentCount(), 3) << "nothing made by the read is left";
    // A lock left by a failed load would hold back every later notification.
    EXPECT_FALSE(Manager->IsUpdateLocked());
  }
  // Still whole: a good file loads after all that.
  Errors.Messages.clear();
  LoadBytes(Good);
  EXPECT_TRUE(Errors.Messages.empty());
  EXPECT_EQ(Captions(), (std::vector<std::string>{"a", "b"}));
}

// The same change is heard in two ways, through the manager's own events and through the published
// event. Both must wait for the end of the update.
TEST_F(StyleManagerTest, NotificationsWaitForTheEndOfAnUpdate) {
  std::vector<std::string> Log;
  struct TLog : TObject {
    std::vector<std::string>* L;
    void List(TObject*) { L->push_back("list"); }
    void Current(TObject*) { L->push_back("current"); }
  } Listener;
  Listener.L = &Log;
  Manager->OnStyleListChanged = TNotifyEvent(&Listener, &TLog::List);
  Manager->OnChangeCurrentStyle = TNotifyEvent(&Listener, &TLog::Current);
  TdxStyleListChangedSubscriber Subscriber({TdxSMStyleListChangedEvent::StaticClass()});
  int Published = 0;
  struct TSub : TObject {
    int* N;
    void Heard(TObject*) { ++*N; }
  } Sub;
  Sub.N = &Published;
  Subscriber.OnStyleListChanged = TdxStyleListChangedEvent(&Sub, &TSub::Heard);

  Manager->BeginUpdate();
  Add("A", "a");
  Add("B", "b");
  EXPECT_TRUE(Log.empty());
  Manager->EndUpdate();
  // Two added styles are reported as one change of the list, followed by one change of the current
  // style, as the first of them became current.
  EXPECT_EQ(Log, (std::vector<std::string>{"list", "current"}));
  EXPECT_EQ(Published, 1);
}

TEST_F(StyleManagerTest, TheClassRegistryAndItsDefault) {
  // The start-up makes the standard style the default; whatever it chose must be a registered style class
  // at least as derived as the base one, and the registry is left as it was found.
  const TClass StartDefault = DefaultPrintStyleClass();
  ASSERT_NE(StartDefault, nullptr);
  EXPECT_EQ(StartDefault->ClassName(), AnsiString("TdxPSPrintStyle"));
  EXPECT_TRUE(StartDefault->InheritsFrom(TBasedxPrintStyle::StaticClass()));
  ASSERT_NE(RegisteredPrintStyleClasses(), nullptr);
  EXPECT_TRUE(RegisteredPrintStyleClasses()->Exists(TBasedxPrintStyle::StaticClass()));
  EXPECT_TRUE(RegisteredPrintStyleClasses()->Exists(StartDefault));
  // Done in a destructor, so the registry is restored even when an ASSERT leaves the test early.
  // The start-up's class is registered with true again, which makes it the default once more.
  struct TRestore {
    TClass C;
    ~TRestore() {
      UnregisterPrintStyleClass(TFooterStyle::StaticClass());
      RegisterPrintStyleClass(C, true);
    }
  } Restore{StartDefault};
  RegisterPrintStyleClass(TFooterStyle::StaticClass(), true);
  EXPECT_EQ(DefaultPrintStyleClass(), TFooterStyle::StaticClass());
  const int Count = RegisteredPrintStyleClasses()->Count();
  RegisterPrintStyleClass(TFooterStyle::StaticClass());
  EXPECT_EQ(RegisteredPrintStyleClasses()->Count(), Count) << "listed once";
  // With -1 there is no source to copy, so the class of the new style shows which default is in
  // force.
  TBasedxPrintStyle* S = Manager->CloneStyle(-1);
  Manager->EndCloneStyle(S);
  EXPECT_EQ(S->ClassType(), TFooterStyle::StaticClass());
  UnregisterPrintStyleClass(TFooterStyle::StaticClass());
  EXPECT_FALSE(RegisteredPrintStyleClasses()->Exists(TFooterStyle::StaticClass()));
  EXPECT_TRUE(RegisteredPrintStyleClasses()->Exists(StartDefault)) << "the start-up's class stays";
  // A null class and a class that is not a print style are both refused with null, and nothing is
  // added.
  EXPECT_EQ(Manager->AddStyle(nullptr), nullptr);
  EXPECT_EQ(Manager->AddStyle(TComponent::StaticClass()), nullptr);
  // Without a registered dialog the entry points answer False (the
  // start-up registers the printing dialogs; the shutdown after the test
  // and the next start-up bring them back).
  RegisterPageSetupDialogProc(nullptr);
  RegisterDefinePrintStylesDialogProc(nullptr);
  // Both start as true, so the checks below show that the call itself sets them to false.
  bool Preview = true, Print = true;
  EXPECT_FALSE(ExecutePageSetupDialog(S, 0, true, true, Preview, Print));
  EXPECT_FALSE(Preview || Print);
  EXPECT_FALSE(Manager->ShowDefinePrintStylesDialog(Preview, Print));
}

// The first style added is the current one, so only changes to A are published until B takes over.
TEST_F(StyleManagerTest, APageChangeOfTheCurrentStyleIsPublished) {
  TBasedxPrintStyle* A = Add("A", "a");
  TBasedxPrintStyle* B = Add("B", "b");
  std::vector<std::pair<TBasedxPrintStyle*, int>> Heard;
  TdxPageParamsChangedSubscriber Subscriber({TdxSMPageParamsChangedEvent::StaticClass()});
  struct TSub : TObject {
    std::vector<std::pair<TBasedxPrintStyle*, int>>* H;
    void Heard(TdxPrinterPage*, TBasedxPrintStyle* S, Byte Codes) { H->emplace_back(S, Codes); }
  } Sub;
  Sub.H = &Heard;
  Subscriber.OnPageParamsChanged = TdxPageParamsChangedEvent(&Sub, &TSub::Heard);
  A->GetPrinterPage()->SetScaleFactor(80);
  B->GetPrinterPage()->SetScaleFactor(70);  // not current: not heard
  ASSERT_EQ(Heard.size(), 1u);
  EXPECT_EQ(Heard[0].first, A);
  // The code says what changed, so a listener can limit its work to the scale.
  EXPECT_EQ(Heard[0].second, ucScale);
  Manager->SetCurrentStyle(B);
  // Any setting may differ between two styles, so switching reports all of them as changed.
  ASSERT_EQ(Heard.size(), 2u);
  EXPECT_EQ(Heard[1].second, ucAll);
}

}  // namespace

namespace {

// The print-style file fuzzer's seeds are files this manager writes:
// SX_UPDATE_FUZZ_SEEDS=1 writes them anew (tests/fuzz/seeds/...).
TEST_F(StyleManagerTest, FuzzSeedsAreFilesTheManagerWrites) {
  const char* Update = std::getenv("SX_UPDATE_FUZZ_SEEDS");
  // Only the exact value "1" lets the test write into the source tree.
  if (!Update || std::string(Update) != "1") GTEST_SKIP() << "seeds are written on request only";
  const std::string Dir = std::string(SX_SOURCE_DIR) + "/tests/fuzz/seeds/sx_print_style_file_fuzzer/";
  auto Write = [&](const char* Name) {
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the next one is written.
    std::ofstream(Dir + Name, std::ios::binary) << SaveBytes();
  };
  // All seeds come from this one manager as it grows, so the order of the calls decides what each
  // file holds. This one must be written before any style is added.
  Write("empty_manager.dat");
  TBasedxPrintStyle* A = Add("Alpha", "Wide pages");
  A->GetPrinterPage()->SetOrientation(poLandscape);
  A->GetPrinterPage()->GetPageFooter()->GetCenterTitle()->SetText("[Page #] of [Total Pages]");
  // Assigned as empty, so the seed holds a description that differs from one never assigned.
  A->SetDescription("");
  Add("Beta", "");
  Manager->SetCurrentStyleIndex(1);
  Write("same_names.dat");
  Add("Gamma", "New one")->SetAllowChangePaper(false);
  Manager->SetTitle("Styles");
  Manager->GetAutoHFTextEntries()->Add("Draft, [Date Printed]");
  Write("three_styles.dat");
}

}  // namespace

namespace {

TEST_F(StyleManagerTest, AssignCopiesTheStylesAndRestoreDefaultsUndoesTheSettings) {
  TBasedxPrintStyle* A = Add("A", "first");
  A->SetAllowChangeScale(false);
  A->GetPrinterPage()->SetScaleFactor(60);
  Add("B", "second");
  // An empty title is a value of its own here: the copy must show "" and not fall back to the
  // default title.
  Manager->SetTitle("");
  Manager->SetCloneStyleCaptionPrefix("Dup ");
  Manager->GetAutoHFTextEntries()->Clear();
  Manager->SetAutoSave(true);

  TComponent Owner2(nullptr);
  auto* M2 = new TdxPrintStyleManager(&Owner2);
  // A style of another class that must be gone after the assignment, which leaves the two copied
  // ones.
  M2->AddStyle(TFooterStyle::StaticClass());
  M2->Assign(Manager);
  EXPECT_EQ(M2->Count(), 2);
  EXPECT_EQ(M2->Styles(0)->GetStyleCaption(), "first");
  EXPECT_FALSE(M2->Styles(0)->GetAllowChangeScale());
  EXPECT_EQ(M2->Styles(0)->GetPrinterPage()->GetScaleFactor(), 60);
  EXPECT_NE(M2->Styles(0), A) << "copies";
  EXPECT_EQ(M2->GetTitle(), "") << "assigned as empty";
  EXPECT_EQ(M2->GetCloneStyleCaptionPrefix(), "Dup ");
  EXPECT_EQ(M2->GetAutoHFTextEntries()->GetCount(), 0);

  // Works on the existing styles and does not replace them, so A can still be used below. The
  // copies in the other manager were checked before this.
  Manager->RestoreDefaults();
  EXPECT_TRUE(A->GetAllowChangeScale());
  EXPECT_EQ(A->GetPrinterPage()->GetScaleFactor(), DefaultPrinterPage()->GetScaleFactor());
  EXPECT_EQ(A->GetStyleCaption(), "Base Style");
  EXPECT_EQ(Manager->GetTitle(), "Define Print Styles");
  EXPECT_EQ(Manager->GetCloneStyleCaptionPrefix(), "Copy (%d) of ");
  EXPECT_EQ(Manager->GetAutoHFTextEntries()->GetCount(), 9);
  EXPECT_FALSE(Manager->GetAutoSave());
}

}  // namespace
namespace {

// The paper list is the style's first use of the printer (the built-in
// file printer, not resolved yet): resolving it must not drop the list
// being built.
TEST_F(StyleManagerTest, ThePaperListKeepsThePagesOwnPaperWhateverTheFilterSays) {
  TBasedxPrintStyle* S = Add("A", "a");
  // Filled without a filter, so its count tells how many papers the filter has to be asked about.
  TStringList All;
  S->GetPaperList(&All);
  ASSERT_GT(All.GetCount(), 1) << "the built-in printer's papers";
  struct TFilter : TObject {
    int Asked = 0;
    void Filter(TBasedxPrintStyle*, TdxPaperInfo*, bool& Supported) {
      ++Asked;
      // Refuses every paper, the page's own among them.
      Supported = false;
    }
  } Filter;
  S->OnFilterPaper = TdxFilterPaperEvent(&Filter, &TFilter::Filter);
  TStringList Kept;
  Kept.Add("already there");  // the list is added to, not cleared
  S->GetPaperList(&Kept);
  // The page's own paper goes through the filter like the others; it is only the refusal that has
  // no effect on it.
  EXPECT_EQ(Filter.Asked, All.GetCount());
  // The line that was there before and the page's own paper, whose data hangs on the new line as
  // its object.
  ASSERT_EQ(Kept.GetCount(), 2);
  auto* Own = static_cast<TdxPaperInfo*>(Kept.GetObjects(1));
  ASSERT_NE(Own, nullptr);
  EXPECT_EQ(Own->DMPaper, S->GetPrinterPage()->GetDMPaper());
}

}  // namespace
