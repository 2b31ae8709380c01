/*
 * Tests a registry kept in a text file, through the class that opens keys and reads and writes
 * their values. The fixture gives each test a store of its own by pointing the configuration
 * folder at a temporary one. Changes are held in memory and reach the file when a key is closed,
 * or when the outermost write batch ends. Several tests therefore close or destroy the registry
 * object, drop the memory copy with RegResetStore and read everything again from disk.
 */
#include "platform/rtl/Registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Strings.h"
#include "support/TestFiles.h"

namespace {

// Points the store at a fresh folder for the test's duration.
class RegistryFixture : public testing::Test {
protected:
  void SetUp() override {
    std::string Tmpl = (std::filesystem::temp_directory_path() / "sx_reg_XXXXXX").string();
    // mkdtemp replaces the X characters in place with a unique ending and creates the folder, so
    // it needs the string's own writable buffer.
    FDir = ::mkdtemp(Tmpl.data());
    const char* Old = std::getenv("XDG_CONFIG_HOME");
    // Remembers whether the variable existed at all, since unset and empty are different states to
    // restore.
    FHadOld = Old != nullptr;
    // Copied now, because the setenv below may invalidate the pointer from getenv.
    if (Old) FOld = Old;
    ::setenv("XDG_CONFIG_HOME", FDir.c_str(), 1);
    // Comes after the variable is changed, so nothing loaded from an earlier folder is carried
    // into this test.
    RegResetStore();
  }
  void TearDown() override {
    // Drops this test's store before the variable is restored and the folder removed, so the next
    // user does not see its keys.
    RegResetStore();
    if (FHadOld)
      ::setenv("XDG_CONFIG_HOME", FOld.c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(FDir);
  }
  // The raw text of the file, for checks on the format itself and not on what the class reads
  // back.
  std::string StoreText() const { return sxtest::ReadFile(RegStoreFileName()); }
  std::string FDir, FOld;
  bool FHadOld = false;
};

std::vector<std::string> Lines(const TStrings& S) {
  std::vector<std::string> R;
  for (Integer I = 0; I < S.GetCount(); ++I) R.push_back(S[I]);
  return R;
}

// Gives the message of a raised ERegistryException. The marker returned without one equals no
// expected message, so a call that wrongly succeeds fails its row.
template <class F>
std::string RegErrorOf(F&& Fn) {
  try {
    Fn();
  } catch (const ERegistryException& E) {
    return E.Message();
  }
  return "<no exception>";
}

}  // namespace

TEST_F(RegistryFixture, EveryTypeSurvivesAWriteToDiskAndAFreshRead) {
  // Holds what a quoted text line has to escape or keep: quote, backslash, tab, carriage return
  // and a byte beyond ASCII. The space after \xE9 ends the hex escape; without it the e of "end"
  // would be taken as another digit.
  const std::string Odd = std::string("quote\" back\\ tab\t cr\r\xE9 end");
  const unsigned char Blob[] = {0, 1, 0xFF, '"', '\n'};
  {
    TRegistry R;
    ASSERT_TRUE(R.OpenKey("\\Software\\Sourcelux\\Test", true));
    R.WriteString("Text", Odd);
    // The empty name is the key's default value, and it is listed among the value names like the
    // others.
    R.WriteString("", "default value");
    R.WriteString("Empty", "");
    R.WriteExpandString("Path", "%HOME%\\x");
    R.WriteInteger("Int", -5);
    R.WriteBool("Flag", true);
    R.WriteFloat("Float", 2.5);
    R.WriteBinaryData("Blob", Blob, sizeof Blob);
    R.WriteBinaryData("NoBytes", Blob, 0);
    R.WriteInteger("weird \"name\"\\", 7);
  }
  RegResetStore();  // forget the memory copy: everything below comes from the file
  TRegistry R;
  // Another letter case and no leading backslash: with no key open, both forms start at the root.
  ASSERT_TRUE(R.OpenKeyReadOnly("Software\\SOURCELUX\\test"));
  EXPECT_EQ(R.ReadString("TEXT"), Odd);
  EXPECT_EQ(R.ReadString(""), "default value");
  EXPECT_EQ(R.ReadString("Empty"), "");
  // The %HOME% comes back as written; reading does not expand it.
  EXPECT_EQ(R.ReadString("Path"), "%HOME%\\x");
  EXPECT_EQ(R.ReadInteger("Int"), -5);
  EXPECT_TRUE(R.ReadBool("Flag"));
  EXPECT_EQ(R.ReadFloat("Float"), 2.5);
  unsigned char Buf[8] = {};
  // Returns the number of bytes stored, not the size of the buffer.
  EXPECT_EQ(R.ReadBinaryData("Blob", Buf, sizeof Buf), 5);
  // Compared with explicit lengths, as the data starts with a zero byte.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(Buf), 5), std::string(reinterpret_cast<const char*>(Blob), 5));
  EXPECT_EQ(R.GetDataSize("NoBytes"), 0);
  EXPECT_EQ(R.ReadInteger("WEIRD \"NAME\"\\"), 7);

  struct TCase { const char* Name; TRegDataType Type; Integer Size; };
  // The size of a string includes its closing zero: "%HOME%\x" has 8 characters and gives 9. A
  // float is stored as 8 binary bytes. A missing value gives -1, which keeps it apart from an
  // empty binary value with size 0.
  const TCase Cases[] = {
      {"Text", rdString, Integer(Odd.size() + 1)}, {"Path", rdExpandString, 9}, {"Int", rdInteger, 4},
      {"Float", rdBinary, 8}, {"Blob", rdBinary, 5}, {"Missing", rdUnknown, -1},
  };
  for (const auto& C : Cases) {
    EXPECT_EQ(R.GetDataType(C.Name), C.Type) << C.Name;
    EXPECT_EQ(R.GetDataSize(C.Name), C.Size) << C.Name;
  }
  TStringList Names;
  R.GetValueNames(&Names);
  // Values are listed in the order they were first written, unlike sub-keys, which come sorted by
  // name.
  EXPECT_EQ(Lines(Names), (std::vector<std::string>{"Text", "", "Empty", "Path", "Int", "Flag", "Float",
                                                     "Blob", "NoBytes", "weird \"name\"\\"}));
}

TEST_F(RegistryFixture, BinaryValuesAreWrittenAsLowerCaseHexBytesAndReadBack) {
  std::string All;
  for (int B = 0; B < 256; ++B) All += char(B);
  std::string Want = "\"All\"=hex:";
  for (int B = 0; B < 256; ++B) {
    char Hex[4];
    // Each byte but the first brings its own comma. The longest piece, ",ff", fills the four
    // characters with its closing zero.
    std::snprintf(Hex, sizeof Hex, B ? ",%02x" : "%02x", B);
    Want += Hex;
  }
  {
    TRegistry R;
    ASSERT_TRUE(R.OpenKey("\\Software\\Sourcelux\\Test", true));
    R.WriteBinaryData("All", All.data(), Integer(All.size()));
    R.WriteBinaryData("One", "\x7f", 1);
  }
  const std::string Text = StoreText();
  // The line end straight after the last byte shows that 256 bytes stay on one line, without being
  // wrapped.
  EXPECT_NE(Text.find(Want + "\r\n"), std::string::npos) << Text;
  EXPECT_NE(Text.find("\"One\"=hex:7f\r\n"), std::string::npos) << Text;
  RegResetStore();
  TRegistry R;
  ASSERT_TRUE(R.OpenKeyReadOnly("Software\\Sourcelux\\Test"));
  std::string Back(256, '\0');
  EXPECT_EQ(R.ReadBinaryData("All", Back.data(), Integer(Back.size())), 256);
  EXPECT_EQ(Back, All);
}

TEST_F(RegistryFixture, ReadsOfTheWrongKindRaiseTheLibraryErrors) {
  TRegistry R;
  ASSERT_TRUE(R.OpenKey("Software\\Kinds", true));
  R.WriteString("S", "ab");
  R.WriteString("Long", "longer text");
  R.WriteInteger("I", 1);
  const unsigned char Big[9] = {};
  R.WriteBinaryData("Big", Big, sizeof Big);
  R.WriteBinaryData("Four", Big, 4);
  struct TCase { const char* Why; std::function<void()> Op; std::string Want; };
  // For integers the size is judged before the type. "ab" takes 3 bytes with its zero, fits the 4
  // of an integer and so fails on its type; "longer text" takes 12 and fails on getting the data.
  // In the same way the 9 binary bytes fail on size and the 4 on type.
  const TCase Cases[] = {
      {"short string read as integer", [&] { R.ReadInteger("S"); }, "Invalid data type for 'S'"},
      {"string too long for an integer", [&] { R.ReadInteger("Long"); }, "Failed to get data for 'Long'"},
      {"integer read as string", [&] { R.ReadString("I"); }, "Invalid data type for 'I'"},
      {"missing integer", [&] { R.ReadInteger("None"); }, "Failed to get data for 'None'"},
      {"missing bool", [&] { R.ReadBool("None"); }, "Failed to get data for 'None'"},
      {"binary too big for an integer", [&] { R.ReadInteger("Big"); }, "Failed to get data for 'Big'"},
      {"four binary bytes are no integer", [&] { R.ReadInteger("Four"); }, "Invalid data type for 'Four'"},
      {"float of the wrong size", [&] { R.ReadFloat("Four"); }, "Invalid data type for 'Four'"},
      {"binary larger than the buffer", [&] { char B[4]; R.ReadBinaryData("Big", B, 4); }, "Invalid data type for 'Big'"},
      {"binary read of a string", [&] { char B[64]; R.ReadBinaryData("S", B, 64); }, "Invalid data type for 'S'"},
  };
  for (const auto& C : Cases) EXPECT_EQ(RegErrorOf(C.Op), C.Want) << C.Why;
  EXPECT_EQ(R.ReadString("None"), "");  // a missing string is just empty
  char B[4];
  EXPECT_EQ(R.ReadBinaryData("None", B, 4), 0);

  // No key has been opened here, so writing and reading both have to raise.
  TRegistry Closed;
  EXPECT_EQ(RegErrorOf([&] { Closed.WriteInteger("X", 1); }), "Failed to set data for 'X'");
  EXPECT_EQ(RegErrorOf([&] { Closed.ReadInteger("X"); }), "Failed to get data for 'X'");
  ASSERT_TRUE(Closed.OpenKeyReadOnly("Software\\Kinds"));
  EXPECT_EQ(RegErrorOf([&] { Closed.WriteString("S", "new"); }), "Failed to set data for 'S'");
  // Under a read-only key, deleting reports failure by its result, whereas writing raises.
  EXPECT_FALSE(Closed.DeleteValue("S"));
  EXPECT_EQ(Closed.ReadString("S"), "ab");
}

TEST_F(RegistryFixture, KeysOpenRelativeToTheOpenKeyAndCompareWithoutCase) {
  TRegistry R;
  EXPECT_FALSE(R.OpenKey("Software\\Missing", false));
  EXPECT_FALSE(R.KeyExists("Software\\Missing"));
  ASSERT_TRUE(R.OpenKey("Software\\App", true));
  EXPECT_EQ(R.GetCurrentPath(), "Software\\App");
  ASSERT_TRUE(R.OpenKey("Bars\\Bar0", true));  // relative to Software\App
  EXPECT_EQ(R.GetCurrentPath(), "Software\\App\\Bars\\Bar0");
  EXPECT_TRUE(R.KeyExists("\\SOFTWARE\\app\\bars"));
  EXPECT_TRUE(R.OpenKey("\\Software\\App\\", false));  // absolute, trailing backslash
  // The path is kept as it was given, trailing backslash included, though the key opened is the
  // same.
  EXPECT_EQ(R.GetCurrentPath(), "Software\\App\\");
  EXPECT_FALSE(R.OpenKey("a\\\\b", true));  // empty key name
  // The failed open left Software\App as the current key, and Bars lies below it.
  EXPECT_TRUE(R.HasSubKeys());

  R.SetRootKey(HKEY_LOCAL_MACHINE);  // another tree, and it closes the key
  EXPECT_FALSE(R.HasCurrentKey());
  EXPECT_FALSE(R.KeyExists("Software\\App"));
  EXPECT_FALSE(R.OpenKeyReadOnly("Software\\Vendor\\IDE"));
}

TEST_F(RegistryFixture, DeleteKeyRemovesTheWholeSubtree) {
  TRegistry R;
  // Creates the keys on the way as well, and opens none of them, so the next path still starts at
  // the root.
  ASSERT_TRUE(R.CreateKey("Software\\Layout\\Bar0\\ItemLink0"));
  ASSERT_TRUE(R.CreateKey("Software\\Layout\\Bar1"));
  ASSERT_TRUE(R.OpenKey("Software\\Layout\\Bar0", false));
  R.WriteInteger("Row", 2);
  // Without this the next path would be taken relative to Bar0.
  R.CloseKey();
  ASSERT_TRUE(R.OpenKey("Software\\Layout", false));
  R.WriteInteger("BarCount", 2);
  TStringList Keys;
  R.GetKeyNames(&Keys);
  EXPECT_EQ(Lines(Keys), (std::vector<std::string>{"Bar0", "Bar1"}));

  EXPECT_TRUE(R.DeleteKey("BAR0"));
  // Already gone with the call above, so there is nothing left to delete under either spelling.
  EXPECT_FALSE(R.DeleteKey("Bar0"));
  EXPECT_FALSE(R.KeyExists("Bar0\\ItemLink0"));
  // The same list is passed again without being cleared; it must end up with the current names
  // alone.
  R.GetKeyNames(&Keys);
  EXPECT_EQ(Lines(Keys), (std::vector<std::string>{"Bar1"}));
  EXPECT_EQ(R.ReadInteger("BarCount"), 2);  // the parent's values stay

  // Recreating the key does not bring old values back.
  ASSERT_TRUE(R.OpenKey("Bar0", true));
  // The deleted Bar0 held Row, so this shows that its values went with it and were not merely
  // hidden.
  EXPECT_FALSE(R.ValueExists("Row"));
  EXPECT_FALSE(R.DeleteKey(""));  // names no sub-key: the open key stays
  EXPECT_FALSE(R.DeleteKey("\\"));
  // An empty path means the open key itself.
  EXPECT_TRUE(R.KeyExists(""));
  R.CloseKey();
  // The fresh object below has to take its keys from the file, which proves that the deletion was
  // written and not just made in memory.
  RegResetStore();
  TRegistry Fresh;
  EXPECT_FALSE(Fresh.KeyExists("Software\\Layout\\Bar0\\ItemLink0"));
  EXPECT_TRUE(Fresh.KeyExists("Software\\Layout\\Bar1"));
}

TEST_F(RegistryFixture, SubKeysEnumerateInNameOrderAndValuesDeleteOneByOne) {
  TRegistry R;
  for (const char* K : {"b", "C", "a"}) R.CreateKey(std::string("Software\\Order\\") + K);
  ASSERT_TRUE(R.OpenKey("Software\\Order", false));
  TStringList Keys;
  R.GetKeyNames(&Keys);
  // Sorted without regard to case; by plain byte order the capital C would come first.
  EXPECT_EQ(Lines(Keys), (std::vector<std::string>{"a", "b", "C"}));
  R.WriteInteger("x", 1);
  R.WriteInteger("X", 2);  // same value, first spelling kept
  TStringList Values;
  R.GetValueNames(&Values);
  EXPECT_EQ(Lines(Values), (std::vector<std::string>{"x"}));
  // The second write found the value under its other spelling and replaced its data.
  EXPECT_EQ(R.ReadInteger("x"), 2);
  EXPECT_TRUE(R.DeleteValue("X"));
  EXPECT_FALSE(R.ValueExists("x"));
}

TEST_F(RegistryFixture, TheStoreIsWrittenOnCloseAndReadAgainWhenTheFileChanges) {
  {
    TRegistry R;
    ASSERT_TRUE(R.OpenKey("Software\\Flush", true));
    R.WriteInteger("N", 1);
    R.CloseKey();
  }
  const std::string Text = StoreText();
  EXPECT_NE(Text.find("[HKEY_CURRENT_USER\\Software\\Flush]"), std::string::npos) << Text;
  // An integer is written as eight hex digits.
  EXPECT_NE(Text.find("\"N\"=dword:00000001"), std::string::npos) << Text;

  // Another process rewrites the file (with a line we cannot parse).
  std::ofstream(RegStoreFileName(), std::ios::binary)
      << "SXREG 1\n[HKEY_CURRENT_USER\\Software\\Flush]\n\"N\"=dword:00000009\n\"Bad\"=dword:xyz\ngarbage\n";
  // No RegResetStore comes before this, so the change has to be noticed from the file itself. The
  // rewritten file also ends its lines with a bare line feed, where the store writes a carriage
  // return too.
  TRegistry R;
  ASSERT_TRUE(R.OpenKey("Software\\Flush", false));
  EXPECT_EQ(R.ReadInteger("N"), 9);
  // The unreadable line is skipped, and N just before it is still taken.
  EXPECT_FALSE(R.ValueExists("Bad"));
}

TEST_F(RegistryFixture, StoringAnUnchangedValueLeavesTheFileAlone) {
  // Each call uses its own registry object, whose end closes the key and so triggers any write.
  auto Store = [](Integer N) {
    TRegistry R;
    ASSERT_TRUE(R.OpenKey("Software\\Same", true));
    R.WriteInteger("N", N);
    R.WriteString("S", "text");
  };
  // The inode number tells one file from another under the same name; 0 means there is no file.
  auto Inode = [] {
    struct stat St{};
    return ::stat(RegStoreFileName().c_str(), &St) == 0 ? St.st_ino : ino_t(0);
  };
  Store(1);
  const ino_t Ino = Inode();
  ASSERT_NE(Ino, ino_t(0));
  // Every write of the file renames a new one into place: same values,
  // same file.
  Store(1);
  EXPECT_EQ(Inode(), Ino);
  Store(2);
  // One changed value is enough to have the whole file written again.
  EXPECT_NE(Inode(), Ino);
  EXPECT_NE(StoreText().find("\"N\"=dword:00000002"), std::string::npos);
  EXPECT_TRUE(RegFlushStore()) << "the store reaches the disk";
}

// Values stored under a batch, in many keys each closed after its value,
// reach the file together when the outermost batch ends; a nested batch
// ending writes nothing, and the store stays readable meanwhile.
TEST_F(RegistryFixture, ABatchWritesTheStoreOnceWhenTheLastOneEnds) {
  // The folder starts out empty, so the existence of the file alone tells whether anything has
  // been written.
  auto Exists = [] { return std::filesystem::exists(RegStoreFileName()); };
  auto Store = [](const char* Key, Integer N) {
    TRegistry R;
    ASSERT_TRUE(R.OpenKey(Key, true));
    R.WriteInteger("N", N);
    R.CloseKey();
  };
  {
    TRegWriteBatch Outer;
    Store("Software\\Batch\\A", 1);
    {
      TRegWriteBatch Inner;
      Store("Software\\Batch\\B", 2);
      ASSERT_TRUE(TRegistry().CreateKey("Software\\Batch\\C"));
    }
    // Two keys have been closed and the inner batch has ended by now, and neither may have caused
    // a write.
    EXPECT_FALSE(Exists()) << "written before the last batch ended";
    TRegistry R;
    ASSERT_TRUE(R.OpenKey("Software\\Batch\\B", false));
    // This object did not write the value; it comes from the copy in memory, as no file exists
    // yet.
    EXPECT_EQ(R.ReadInteger("N"), 2);
  }
  ASSERT_TRUE(Exists());
  const std::string Text = StoreText();
  // Each value must directly follow the header of its own key. C was created without values, so
  // its header alone is looked for.
  for (const char* Want : {"[HKEY_CURRENT_USER\\Software\\Batch\\A]\r\n\"N\"=dword:00000001",
                           "[HKEY_CURRENT_USER\\Software\\Batch\\B]\r\n\"N\"=dword:00000002",
                           "[HKEY_CURRENT_USER\\Software\\Batch\\C]"})
    EXPECT_NE(Text.find(Want), std::string::npos) << Want << "\n" << Text;
  // Without a batch, closing a key writes again at once.
  Store("Software\\Batch\\A", 3);
  EXPECT_NE(StoreText().find("\"N\"=dword:00000003"), std::string::npos);
}

TEST_F(RegistryFixture, ACorruptStoreReadsAsFarAsItParses) {
  // Nothing has been written yet, so the folder that holds the store file has to be made by hand.
  std::filesystem::create_directories(FDir + "/sourcelux");
  // A section under an unknown root or with an empty key name is passed over. Within a good
  // section, an unterminated string and a wrong hex digit cost just their own lines, and reading
  // goes on to the next.
  std::ofstream(RegStoreFileName(), std::ios::binary)
      << "SXREG 1\n[HKEY_NOWHERE\\X]\n\"a\"=dword:00000001\n[HKEY_CURRENT_USER\\A\\\\B]\n"
         "[HKEY_CURRENT_USER\\Ok]\n\"s\"=\"unterminated\n\"h\"=hex:0g\n\"t\"=hex(7):61,00\n\"u\"=\"fine\"\n";
  TRegistry R;
  ASSERT_TRUE(R.OpenKey("Ok", false));
  TStringList Values;
  R.GetValueNames(&Values);
  EXPECT_EQ(Lines(Values), (std::vector<std::string>{"t", "u"}));
  // The number in hex(7) is none of the types the class knows, yet the value is kept with its 2
  // bytes.
  EXPECT_EQ(R.GetDataType("t"), rdUnknown);
  EXPECT_EQ(R.GetDataSize("t"), 2);
  EXPECT_EQ(R.ReadString("u"), "fine");
}
