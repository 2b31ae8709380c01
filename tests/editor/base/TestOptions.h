// TestOptions.h — option and persistent classes for the editor-base tests,
// and a fixture that points the registry store at a fresh folder.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "editor/base/NamedItems.h"
#include "editor/base/OptionExt.h"
#include "editor/base/RegStorage.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Strings.h"

SX_ENUM(TTestFlag, tfOne, tfTwo, tfThree)
using TTestFlags = TSet<TTestFlag>;

// Published hands P the field itself as both getter and setter, so reading or writing a property
// goes straight to the member with no side effects.
class TTestFont : public TPersistent {
  SX_CLASS(TTestFont, TPersistent)
public:
  static void Published(TPublished<TTestFont>& P) {
    P.Property("Name", &TTestFont::FName, &TTestFont::FName);
    P.Property("Size", &TTestFont::FSize, &TTestFont::FSize);
  }
  AnsiString FName = "Courier New";
  Integer FSize = 10;
};

class TTestItem : public TDCNamedItem {
  SX_CLASS(TTestItem, TDCNamedItem)
public:
  explicit TTestItem(TCollection* C) : TDCNamedItem(C) {}
  static void Published(TPublished<TTestItem>& P) {
    P.Property("Name", &TTestItem::FName, &TTestItem::FName);
    // The declared default repeats the initial value of FValue; change both together, or a fresh
    // item no longer matches its default.
    P.Property("Value", &TTestItem::FValue, &TTestItem::FValue).Default(0);
  }
  Integer FValue = 0;
};

// Published in non-alphabetical order, so storage order shows.
class TTestOptions : public TOptionExt {
  SX_CLASS(TTestOptions, TOptionExt)
public:
  TTestOptions() : FItems(nullptr, TTestItem::StaticClass()) {}
  static void Published(TPublished<TTestOptions>& P) {
    P.Property("Width", &TTestOptions::FWidth, &TTestOptions::FWidth);
    P.Property("AutoIndent", &TTestOptions::FAutoIndent, &TTestOptions::FAutoIndent);
    P.Property("Flags", &TTestOptions::FFlags, &TTestOptions::FFlags);
    P.Property("Caption", &TTestOptions::FCaption, &TTestOptions::FCaption);
    P.Property("Ratio", &TTestOptions::FRatio, &TTestOptions::FRatio);
    // Font, Lines and Items have no setter. Their getters return pointers to members of this
    // object, so callers change the contents in place and must not delete them.
    P.Property("Font", &TTestOptions::GetFont, nullptr);
    P.Property("Lines", &TTestOptions::GetLines, nullptr);
    P.Property("Items", &TTestOptions::GetItems, nullptr);
    P.Property("Secret", &TTestOptions::FSecret, &TTestOptions::FSecret).Stored(false);
  }
  AnsiString GetKeyName() override { return "TestOpts\\"; }
  // Only these three fields are reset; flags, ratio, secret, font, lines and items keep what they
  // hold. The values differ from the member initializers (80 against 0 for the width), so a test
  // can see whether this ran.
  void SetDefaults() override {
    FWidth = 80;
    FAutoIndent = true;
    FCaption = "default";
  }
  void Changed() override {
    // Suppressed notifications are not counted.
    if (!SuppressChanged()) ++ChangedCount;
  }
  TTestFont* GetFont() { return &FFont; }
  TStringList* GetLines() { return &FLines; }
  TDCNamedItems* GetItems() { return &FItems; }

  Integer FWidth = 0;
  bool FAutoIndent = false;
  TTestFlags FFlags;
  AnsiString FCaption;
  double FRatio = 0;
  Integer FSecret = 0;
  int ChangedCount = 0;
  TTestFont FFont;
  TStringList FLines;
  TDCNamedItems FItems;
};

// A fresh registry store per test, and no option objects left behind.
class RegistryTest : public testing::Test {
protected:
  void SetUp() override {
    // mkdtemp overwrites the six X characters in place, so the template has to be a writable
    // string.
    std::string Tmpl = (std::filesystem::temp_directory_path() / "sx_edreg_XXXXXX").string();
    FDir = ::mkdtemp(Tmpl.data());
    const char* Old = std::getenv("XDG_CONFIG_HOME");
    // Kept apart from FOld so that a variable set to an empty string is restored as empty, not
    // unset.
    FHadOld = Old != nullptr;
    // The value is copied before setenv, which may invalidate the pointer from getenv.
    if (Old) FOld = Old;
    ::setenv("XDG_CONFIG_HOME", FDir.c_str(), 1);
    RegResetStore();
  }
  void TearDown() override {
    // Runs while XDG_CONFIG_HOME still names the test's folder, so the option objects are gone
    // before the store moves back.
    DoneGlobalOptions();
    // Undoes a platform id set by a test, so it does not leak into the next one.
    SetEdPlatformId(VER_PLATFORM_WIN32_NT);
    RegResetStore();
    if (FHadOld)
      ::setenv("XDG_CONFIG_HOME", FOld.c_str(), 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    std::filesystem::remove_all(FDir);
  }
  // Opens Key (below the library root) in a registry object of the test's.
  bool Open(TRegistry& R, const AnsiString& Key) {
    // "TestOpts" gives a backslash, the root, a backslash and "TestOpts"; an empty Key gives the
    // root alone, without a trailing backslash.
    return R.OpenKeyReadOnly("\\" + AnsiString(EdRegistryRoot) + (Key.empty() ? "" : "\\" + Key));
  }
  std::string FDir, FOld;
  bool FHadOld = false;
};
