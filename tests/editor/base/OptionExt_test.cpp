/*
 * Takes option objects through loading, saving, copying and applying, against the fixture's
 * registry store and once against an ini file. GetGlobalOptions creates and loads the one global
 * object of a class on first use; DoneGlobalOptions saves and frees it, so older pointers are dead
 * after that and the object must be fetched again. Many tests also look at the raw stored values,
 * so saving and loading are not just checked against each other.
 */
#include "editor/base/OptionExt.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "TestOptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/IniFiles.h"

namespace {

// Publishes an Int64 property, a kind that cannot be saved, so saving this object raises. It also
// sets no key name, which the key name test relies on.
class TBadOptions : public TOptionExt {
  SX_CLASS(TBadOptions, TOptionExt)
public:
  static void Published(TPublished<TBadOptions>& P) {
    P.Property("Big", &TBadOptions::FBig, &TBadOptions::FBig);
  }
  Int64 FBig = 1;
};

// Keeps the order in which the registry lists the names, since the test compares that order too.
std::vector<std::string> ValueNames(TRegistry& R) {
  TStringList L;
  R.GetValueNames(&L);
  std::vector<std::string> V;
  for (Integer I = 0; I < L.GetCount(); ++I) V.push_back(L.GetStrings(I));
  return V;
}

TEST_F(RegistryTest, OptionsAreStoredInAlphabeticalOrderByKind) {
  auto* G = GetGlobalOptions<TTestOptions>();
  EXPECT_TRUE(G->IsGlobal());
  EXPECT_EQ(G->FWidth, 80) << "defaults when nothing is stored";
  // The first and third flags set bits 0 and 2, which is the 0b101 read back below.
  G->FFlags = TTestFlags{tfOne, tfThree};
  G->FRatio = 0.75;
  G->FSecret = 42;
  G->FFont.FSize = 12;
  G->FLines.SetText("a\r\nb\r\n");
  static_cast<TTestItem*>(G->FItems.Add())->FValue = 3;
  G->SaveOptions();

  TRegistry R;
  ASSERT_TRUE(Open(R, "TestOpts"));
  // Width and AutoIndent were not touched, so defaults are written as well. Font is missing here
  // because an object property gets a key of its own.
  EXPECT_EQ(ValueNames(R), (std::vector<std::string>{"AutoIndent", "Caption", "Flags", "Items", "Lines", "Ratio", "Width"}));
  EXPECT_EQ(R.GetDataType("AutoIndent"), rdInteger);
  EXPECT_EQ(R.ReadInteger("AutoIndent"), 1);
  EXPECT_EQ(R.ReadInteger("Flags"), 0b101) << "a set is its bit mask";
  EXPECT_EQ(R.ReadFloat("Ratio"), 0.75);
  EXPECT_EQ(R.ReadString("Lines"), "a\r\nb\r\n");
  EXPECT_EQ(R.GetDataType("Items"), rdBinary);
  EXPECT_FALSE(R.ValueExists("Secret")) << "not stored";
  R.CloseKey();
  ASSERT_TRUE(Open(R, "TestOpts\\Font"));
  EXPECT_EQ(R.ReadInteger("Size"), 12);
  EXPECT_EQ(R.ReadString("Name"), "Courier New");
}

TEST_F(RegistryTest, OptionsRoundTripThroughTheStore) {
  {
    // This pointer ends with the block, because the call after it frees the object.
    auto* G = GetGlobalOptions<TTestOptions>();
    G->FWidth = 120;
    G->FAutoIndent = false;
    G->FFlags = TTestFlags{tfTwo};
    G->FCaption = "saved";
    G->FRatio = 1.5;
    G->FFont.FName = "Arial";
    G->FLines.SetText("x\r\n");
    auto* Item = static_cast<TTestItem*>(G->FItems.Add());
    Item->SetDisplayName("first");
    Item->FValue = 7;
  }
  DoneGlobalOptions();  // saves and frees, as at program end
  RegResetStore();      // read back from the file
  auto* G = GetGlobalOptions<TTestOptions>();
  EXPECT_EQ(G->FWidth, 120);
  EXPECT_FALSE(G->FAutoIndent);
  EXPECT_TRUE(G->FFlags.Contains(tfTwo));
  EXPECT_FALSE(G->FFlags.Contains(tfOne));
  EXPECT_EQ(G->FCaption, "saved");
  EXPECT_EQ(G->FRatio, 1.5);
  EXPECT_EQ(G->FFont.FName, "Arial");
  EXPECT_EQ(G->FLines.GetText(), "x\r\n");
  ASSERT_EQ(G->FItems.Count(), 1);
  // The item was named "first", so the lookup ignores case.
  EXPECT_EQ(G->FItems.IndexOfName("FIRST"), 0);
  EXPECT_EQ(static_cast<TTestItem*>(G->FItems.Items(0))->FValue, 7);
  EXPECT_EQ(G->ChangedCount, 1) << "one Changed after the whole load";
}

// The ini path, switched on: the whole object goes into one section of
// hexadecimal lines and comes back from it; the registry is not touched,
// and other sections of the file stay.
TEST_F(RegistryTest, IniStorageKeepsTheObjectInOneHexSection) {
  const AnsiString File = AnsiString(FDir) + "/options.ini";
  {
    // Leaving the block closes the stream, so the foreign section is on disk before any options
    // are read.
    std::ofstream Out(File.c_str());
    Out << "[Other]\nKeep=1\n";
  }
  // Switches the global storage settings for one test and puts them back even when an ASSERT
  // returns early.
  struct TIniSwitch {
    TIniSwitch(const AnsiString& F) {
      UseIniStorage = true;
      IniStorageFileName = F;
    }
    ~TIniSwitch() {
      // Must come before the switch is turned off: it saves what is still alive, and that save
      // would otherwise go to the registry.
      DoneGlobalOptions();
      UseIniStorage = false;
      IniStorageFileName = "";
    }
  } Switch(File);
  {
    auto* G = GetGlobalOptions<TTestOptions>();
    EXPECT_EQ(G->FWidth, 80) << "defaults from an empty section";
    G->FWidth = 132;
    G->FCaption = "in the ini";
  }
  DoneGlobalOptions();
  TRegistry R;
  EXPECT_FALSE(Open(R, "TestOpts")) << "nothing in the registry";

  TMemIniFile Ini(File);
  EXPECT_EQ(Ini.ReadString("Other", "Keep", ""), "1");
  TStringList All, Lines;
  All.LoadFromFile(File);
  // The section name is the key path together with its trailing backslash.
  const Integer Header = All.IndexOf("[TestOpts\\]");
  ASSERT_GE(Header, 0);
  // Gathers the section's lines up to a blank line, the next header or the end of the file.
  for (Integer I = Header + 1; I < All.GetCount() && !All.GetStrings(I).empty() && All.GetStrings(I)[0] != '['; ++I)
    Lines.Add(All.GetStrings(I));
  ASSERT_GT(Lines.GetCount(), 1);
  for (Integer I = 0; I < Lines.GetCount(); ++I) {
    const AnsiString L = Lines.GetStrings(I);
    EXPECT_EQ(L.find_first_not_of("0123456789ABCDEF"), AnsiString::npos) << L;
    // Each line but the last must be full: 32 bytes at two digits each are 64 characters. The last
    // holds the remainder.
    if (I + 1 < Lines.GetCount()) {
      EXPECT_EQ(L.size(), 64u) << "32 bytes a line";
    }
  }
  TMemoryStream Bytes;
  ReadStreamFromIniSection(File, "TestOpts\\", &Bytes);
  // The size is passed along because the bytes may contain zeros, which would end a C string
  // early.
  const AnsiString Image(static_cast<const char*>(Bytes.Memory()), size_t(Bytes.GetSize()));
  EXPECT_NE(Image.find("PersHolder"), AnsiString::npos) << "the holder's name";

  // The earlier object was freed, so this one is new and its values can come just from the file.
  auto* G = GetGlobalOptions<TTestOptions>();
  // What the component stream keeps of the object comes back (its plain
  // values; read-only object properties are not streamed by it).
  EXPECT_EQ(G->FWidth, 132);
  EXPECT_EQ(G->FCaption, "in the ini");
}

// Stream bytes through a section: every byte value, a length that is not a
// whole number of lines, an emptied section; a missing file reads nothing.
TEST_F(RegistryTest, IniSectionsCarryAnyBytes) {
  const AnsiString File = AnsiString(FDir) + "/bytes.ini";
  TMemoryStream In;
  // 300 bytes cover each byte value once and 0 to 43 again. At 32 bytes a line that is 9 full
  // lines and one of 12 bytes.
  for (int I = 0; I < 300; ++I) {
    const Byte B = Byte(I);
    In.WriteBuffer(&B, 1);
  }
  // The stream stands at its end after the writes, yet all 300 bytes must arrive, so writing may
  // not start at the current position.
  WriteStreamToIniSection(File, "Data", &In);
  TMemoryStream Out;
  // The lower-case name must find the section written as "Data".
  ReadStreamFromIniSection(File, "data", &Out);
  ASSERT_EQ(Out.GetSize(), 300);
  EXPECT_EQ(std::memcmp(In.Memory(), Out.Memory(), 300), 0);

  TMemoryStream Empty;
  WriteStreamToIniSection(File, "Data", &Empty);
  TMemoryStream None;
  ReadStreamFromIniSection(File, "Data", &None);
  EXPECT_EQ(None.GetSize(), 0) << "the section is cleared before it is written";
  // Reading a missing file is no error, and it must not create the file.
  ReadStreamFromIniSection(AnsiString(FDir) + "/missing.ini", "Data", &None);
  EXPECT_EQ(None.GetSize(), 0);
  EXPECT_FALSE(FileExists(AnsiString(FDir) + "/missing.ini"));
}

TEST_F(RegistryTest, StoredValueOfTheWrongTypeKeepsTheDefault) {
  // The values have to be in the store before the first GetGlobalOptions, which is when they are
  // loaded.
  WriteToRegistry("TestOpts\\Width", Variant("wide"));
  WriteToRegistry("TestOpts\\Ratio", Variant(3));          // DWORD where a double belongs
  WriteToRegistry("TestOpts\\Caption", Variant("stored"));
  auto* G = GetGlobalOptions<TTestOptions>();
  EXPECT_EQ(G->FWidth, 80);
  // The stored 3 is not converted to 3.0; the type does not match, so the default stays.
  EXPECT_EQ(G->FRatio, 0.0);
  EXPECT_EQ(G->FCaption, "stored") << "the other properties still load";
}

TEST_F(RegistryTest, CopyChangesNothingUntilApply) {
  auto* G = GetGlobalOptions<TTestOptions>();
  auto Copy = CreateOptions<TTestOptions>();
  EXPECT_FALSE(Copy->IsGlobal());
  EXPECT_EQ(Copy->GlobalObject(), G);
  EXPECT_EQ(Copy->FWidth, 80);
  EXPECT_TRUE(Copy->SuppressChanged());
  Copy->FWidth = 100;
  EXPECT_EQ(G->FWidth, 80);
  // Cleared so that the count below comes from Apply alone.
  G->ChangedCount = 0;
  Copy->Apply();
  EXPECT_EQ(G->FWidth, 100);
  EXPECT_EQ(G->ChangedCount, 1);
  // Apply writes into the existing global object and does not put the copy in its place, so
  // pointers to it stay valid.
  EXPECT_EQ(FindGlobalOptions(TTestOptions::StaticClass()), G);
  Copy.reset();
  EXPECT_EQ(FindGlobalOptions(TTestOptions::StaticClass()), G) << "freeing a copy leaves the global object";
}

TEST_F(RegistryTest, OneFailingOptionDoesNotStopTheOthersSaving) {
  GetGlobalOptions<TBadOptions>();
  GetGlobalOptions<TTestOptions>()->FWidth = 99;
  // The error still reaches the caller, but after the other objects have had their turn.
  EXPECT_THROW(SaveAllGlobalOptions(), Exception);
  // The fallback is 0, so 99 must come from the store.
  EXPECT_EQ(ReadFromRegistry("TestOpts\\Width", Variant(0)).AsInteger(), 99);
}

TEST_F(RegistryTest, KeyNameDefaultsToTheClassNameWithoutItsT) {
  auto* B = GetGlobalOptions<TBadOptions>();
  EXPECT_EQ(B->GetKeyName(), "BadOptions");
  // A class that is not an option class is refused.
  EXPECT_THROW(GetGlobalOptions(TPersistent::StaticClass()), EInvalidOperation);
}

}  // namespace
