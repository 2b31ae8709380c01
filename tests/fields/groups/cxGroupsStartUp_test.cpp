// The family's start-up registers the radio group and the progress bar
// with their texts; its end removes them and leaves no GDI object behind,
// and a second start-up works as the first.
#include "fields/FieldsTestSupport.h"
#include "fields/groups/cxRadioGroup.h"
#include "fields/progress/cxProgressBar.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/GdiObjectTable.h"
#include "platform/win/Resources.h"
#include "platform/win/SysBitmaps.h"

namespace {
AnsiString DescriptionOf(TClass C) {
  TcxRegisteredClasses& R = EditPropertiesRegistry();
  const int I = R.FindClassIndex(C);
  return I < 0 ? AnsiString() : R.GetDisplayName(I);
}

TEST_F(ControlsWindowTest, TheStartUpRegistersTheGroupAndProgressKinds) {
  // The first start-up also makes the control foundation's process-wide
  // objects (radio images, painter caches, fonts): the count is taken after
  // it, and every later start-up and end must return to it.
  std::size_t Objects = 0;
  for (int Round = 0; Round < 3; ++Round) {
    SCOPED_TRACE(Round);
    {
      TFieldsLibrary Library;
      EXPECT_EQ(DescriptionOf(TcxRadioGroupProperties::StaticClass()), "RadioGroup");
      EXPECT_EQ(DescriptionOf(TcxProgressBarProperties::StaticClass()), "ProgressBar");
      EXPECT_GT(RadioButtonGlyphSize().cx, 0);
      TForm F(nullptr);
      auto* G = new TcxRadioGroup(&F);
      G->SetParent(&F);
      G->RadioProperties()->GetRadioItems()->AddItem("A");
      auto* B = new TcxProgressBar(&F);
      B->SetParent(&F);
      F.Show();
      Pump();
      F.Repaint();
      Pump();
    }
    EXPECT_FALSE(IsFieldsLibraryStarted());
    if (Round == 0)
      Objects = GdiObjectCount();
    else
      EXPECT_EQ(GdiObjectCount(), Objects) << "every GDI object of the family is freed";
  }
}
}  // namespace

namespace {
TEST_F(FieldsTest, TheEightBlobIconsLoadAt18By16OnOlive) {
  const char* Names[] = {"CXBMBLOB_BLOB_NULL", "CXBMBLOB_BLOB", "CXBMBLOB_MEMO_NULL", "CXBMBLOB_MEMO",
                         "CXBMBLOB_PICT_NULL", "CXBMBLOB_PICT", "CXBMBLOB_OLE_NULL", "CXBMBLOB_OLE"};
  for (const char* Name : Names) {
    SCOPED_TRACE(Name);
    TBitmap B;
    B.SetHandle(LoadBitmapA(ProgramInstance(), Name));
    ASSERT_FALSE(B.Empty());
    EXPECT_EQ(B.GetWidth(), 18);
    EXPECT_EQ(B.GetHeight(), 16);
    EXPECT_EQ(ColorToRGB(B.Canvas()->GetPixel(0, 0)), ColorToRGB(clOlive)) << "the list's mask colour";
    EXPECT_NE(ColorToRGB(B.Canvas()->GetPixel(8, 8)), ColorToRGB(clOlive)) << "the sheet";
  }
}
}  // namespace
