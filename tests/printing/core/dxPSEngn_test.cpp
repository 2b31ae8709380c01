/*
 * Checks the engine's settings, the values computed at start, and how the shared colour dialog
 * keeps its custom colours in the registry. The engine's RegistryPath decides whether anything is
 * stored: while it is empty, the dialog has no key and writes nothing. Colours are written when
 * FreePSDialogs frees the dialogs, so a test must call it before it looks in the store.
 */
#include <gtest/gtest.h>

#include "PrintingTestSupport.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Strings.h"
#include "preview/dxPSStartup.h"
#include "printing/core/dxPSEngn.h"
#include "printing/core/dxPSGlbl.h"

namespace {

class EngineTest : public pstest::PrintingFormTest {
protected:
  const AnsiString Root = "Software\\SourceluxTests\\Printing";
  void TearDown() override {
    // The dialogs go first because freeing them saves the colours; done after DeleteKey, that
    // would put the test's key back into the store.
    FreePSDialogs();
    TRegistry Reg;
    Reg.DeleteKey(Root);
    pstest::PrintingFormTest::TearDown();
  }
};

TEST_F(EngineTest, DefaultsStoreNothing) {
  TdxPSEngine* E = PSEngine();
  EXPECT_EQ(E->GetRegistryPath(), "");
  EXPECT_EQ(E->HelpFile, "");
  EXPECT_EQ(E->DialogsLookAndFeel, pslfStandard);
  EXPECT_TRUE(E->SaveFormsLayout);
  EXPECT_TRUE(E->UseNativeLookAndFeel);
  EXPECT_FALSE(E->DesignTimeRegistryPath.empty());
  EXPECT_FALSE(E->IsThemesEnabled());
  EXPECT_EQ(TdxPSColorDialog::CustomColorsKey(), "");
  EXPECT_TRUE(PSColorDialog()->GetOptions().Contains(cdFullOpen));
  EXPECT_TRUE(PSFontDialog()->GetOptions().Contains(fdTrueTypeOnly));
  EXPECT_TRUE(CheckOptionalHook());
}

TEST_F(EngineTest, GlobalsAreComputedAtStart) {
  dxPSStartup();
  EXPECT_FALSE(IsWin9x);
  EXPECT_TRUE(IsWinNT4OrLater);
  EXPECT_EQ(CheckBoxGlyphWidth, 13);
  EXPECT_EQ(CheckBoxGlyphHeight, 13);
  EXPECT_EQ(GetPSVersionMajor(), 3);
  EXPECT_EQ(GetPSVersionMinor(), 5);
}

// With a root the colour dialog keeps its custom colours; values that are
// not custom colours are skipped.
TEST_F(EngineTest, CustomColorsLiveUnderTheRoot) {
  PSEngine()->RegistryPath = Root;
  EXPECT_EQ(TdxPSColorDialog::CustomColorsKey(), Root + "\\CustomColors");
  {
    TRegistry Reg;
    ASSERT_TRUE(Reg.OpenKey(Root + "\\CustomColors", true));
    Reg.WriteString("ColorA", "FF00FF");
    Reg.WriteString("ColorB", "not hex");
    Reg.WriteString("Garbage", "123456");
    Reg.WriteInteger("ColorC", 7);
    Reg.WriteString("ColorD", "1234567");
    Reg.WriteString("ColorE", "00ff00");
  }
  TdxPSColorDialog* D = PSColorDialog();
  TStrings* C = D->GetCustomColors();
  // ColorA and ColorE remain. ColorB is not hexadecimal, Garbage has a good value under a wrong
  // name, ColorC is an integer and ColorD has seven digits.
  ASSERT_EQ(C->GetCount(), 2);
  EXPECT_EQ((*C)[0], "ColorA=FF00FF");
  EXPECT_EQ((*C)[1], "ColorE=00ff00");
  C->Clear();
  C->Add("ColorP=123ABC");
  FreePSDialogs();  // saves
  TRegistry Reg;
  ASSERT_TRUE(Reg.OpenKeyReadOnly(Root + "\\CustomColors"));
  TStringList Names;
  Reg.GetValueNames(&Names);
  // Saving replaces the whole key: the earlier colours and the skipped values are gone too.
  ASSERT_EQ(Names.GetCount(), 1);
  EXPECT_EQ(Reg.ReadString("ColorP"), "123ABC");
}

TEST_F(EngineTest, WithoutARootTheColorDialogWritesNothing) {
  PSColorDialog()->GetCustomColors()->Add("ColorA=FFFFFF");
  FreePSDialogs();
  TRegistry Reg;
  EXPECT_FALSE(Reg.KeyExists(Root + "\\CustomColors"));
}
}  // namespace
