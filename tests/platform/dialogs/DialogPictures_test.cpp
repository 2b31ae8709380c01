// Each dialog's form as the screen shows it, compared at chosen pixels
// with a small golden picture that a person has looked at
// (tests/fixtures/dialogs/*.png). Text differs between machines' fonts, so
// the chosen pixels lie on the look the dialogs draw themselves: the list's
// selection and icons, the swatches, the sample, the group frames.
// SX_UPDATE_GOLDENS=1 writes the pictures anew (then look at them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "DialogTestSupport.h"
#include "platform/forms/ColorDialog.h"
#include "platform/forms/FileDialogForm.h"
#include "platform/forms/FileDialogs.h"
#include "platform/forms/Panels.h"
#include "platform/forms/FileListView.h"
#include "platform/forms/FontDialog.h"
#include "platform/forms/PrinterDialogs.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/PngCodec.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Win.h"
#include "support/TestFiles.h"
#include "support/GoldenPictures.h"

namespace {
using DialogPictures = TDialogsTest;

// Coordinates count from the window's top left corner, so they can be read directly off the
// picture SaveShot writes.
struct TChosenPixel {
  int X, Y;  // in the window's picture
  const char* What;
};
// A small part of the window kept as a golden picture, and the pixels in
// it that must match.
struct TGoldenPart {
  TRect Area;  // in the window's picture
  std::vector<TChosenPixel> Pixels;
};

std::string GoldenPath(const std::string& Name) {
  return sxtest::FixtureFile("dialogs/" + Name + ".png");
}

// Saves the form's picture under build/, and compares the chosen pixels
// with the golden parts (or writes them on request).
void CheckPicture(TForm* Form, const std::string& Name, const std::vector<TGoldenPart>& Parts) {
  // Saved before comparing, so the whole picture is there to look at when a pixel fails.
  TDialogsTest::SaveShot(Form, "dialog-" + Name);
  TRect W;
  GetWindowRect(Form->Handle(), &W);
  for (size_t i = 0; i < Parts.size(); ++i) {
    const TGoldenPart& Part = Parts[i];
    // GetWindowRect gives the window's place on the screen, and adding it turns window coordinates
    // into screen coordinates wherever the form opened.
    const TRect Screen{W.Left + Part.Area.Left, W.Top + Part.Area.Top, W.Left + Part.Area.Right,
                       W.Top + Part.Area.Bottom};
    std::vector<sxtest::TGoldenPoint> InPart;
    // Points are made relative to their part: in the first part of open-picture, which starts at
    // 130, 60, the pixel 145, 92 becomes 15, 32.
    for (const TChosenPixel& P : Part.Pixels) InPart.emplace_back(P.X - Part.Area.Left, P.Y - Part.Area.Top, P.What);
    // Golden files are numbered from 1 in the order of the parts, such as open-picture-1.
    // Reordering parts would compare them with the wrong pictures.
    sxtest::ExpectScreenMatchesGolden(GoldenPath(Name + "-" + std::to_string(i + 1)), Screen, InPart);
  }
}
}  // namespace

TEST_F(DialogPictures, OpenPictureDialogWithItsListSelectionAndPreview) {
  Touch("pics/b.txt");
  std::filesystem::create_directories(Dir.Path() / "pics" / "album");
  // A small picture to preview: a red square on blue.
  {
    TBitmap B;
    B.SetWidth(40);
    B.SetHeight(30);
    B.Canvas()->Brush()->SetColor(clBlue);
    B.Canvas()->FillRect({0, 0, 40, 30});
    B.Canvas()->Brush()->SetColor(clRed);
    // Leaves 10 blue pixels at the left and right and 5 above and below, so the preview has both
    // colours to test.
    B.Canvas()->FillRect({10, 5, 30, 25});
    B.SaveToFile(Folder() + "pics/a.bmp");
  }
  TOpenPictureDialog D(nullptr);
  D.SetInitialDir(Folder() + "pics");
  TDialogScript S;
  S.ThenShowForm();
  Drive(D, [&] { return D.Execute(); },
        {
            [&](TForm* F) {
              auto* L = Named<TFileListView>(F, "FileList");
              // The folder album comes first in the list, so row 1 is a.bmp. Selecting it also
              // fills the preview, and the picture is checked only in the next step.
              const TRect R = L->ItemRect(1);
              ClickAt(L, 60, (R.Top + R.Bottom) / 2);
            },
            [&](TForm* F) {
              CheckPicture(F, "open-picture",
                           {{{130, 60, 330, 120},
                             {{145, 92, "the folder's icon"},
                              {143, 109, "the file's icon on the selection"},
                              {300, 109, "the selected row"},
                              {300, 92, "a row not selected"},
                              {250, 73, "the column header"}}},
                            {{600, 150, 740, 220},
                             {{675, 190, "the picture's red square"},
                              {660, 180, "its blue ground"},
                              {620, 160, "the preview around the picture"}}}});
              Key(VK_ESCAPE);
            },
        });
}

TEST_F(DialogPictures, ColorFontAndPrinterSetupDialogs) {
  TColorDialog Color(nullptr);
  Color.SetColor(clRed);
  // Opens the part with the colour's sample from the start; the third golden area lies there.
  Color.SetOptions({cdFullOpen});
  Color.GetCustomColors()->Add("ColorA=00FF00");
  TFontDialog Font(nullptr);
  Font.GetFont()->SetName("Liberation Serif");
  Font.GetFont()->SetSize(12);
  Font.GetFont()->SetColor(clNavy);
  TPrinterSetupDialog Printer(nullptr);
  TSpoolPrinter Office;
  Office.Name = "Office";
  TSpoolCapabilities Caps;
  Caps.Papers = {{DMPAPER_A4, "A4", {2100, 2970}, {}, ""}, {DMPAPER_LETTER, "Letter", {2159, 2794}, {}, ""}};
  Caps.Bins = {{DMBIN_AUTO, "Automatically Select", ""}};
  Caps.Color = true;
  // Makes the duplex combo box disabled, which one of the chosen pixels below depends on.
  Caps.Duplex = false;
  DEVMODEA Dm{};
  Dm.dmPaperSize = DMPAPER_A4;
  Dm.dmDefaultSource = DMBIN_AUTO;
  Dm.dmOrientation = DMORIENT_LANDSCAPE;
  Dm.dmColor = DMCOLOR_COLOR;
  TPrinterPropertiesDialog Properties(Office, Caps, Dm);
  struct TCase {
    TCommonDialog* Dialog;
    const char* Name;
    std::vector<TGoldenPart> Parts;
  };
  // The cases point at the dialogs declared above, which therefore have to outlive the loop.
  // Moving a control in one of these forms means choosing its pixels again and writing new golden
  // pictures.
  const TCase Cases[] = {
      {&Color,
       "color",
       {{{4, 64, 64, 96},
         {{24, 79, "the red basic colour"}, {11, 79, "the frame of the chosen cell"}, {47, 79, "its neighbour"}}},
        {{8, 205, 40, 225}, {{22, 216, "the first custom colour"}}},
        {{280, 60, 320, 100}, {{300, 80, "the sample of the colour"}}}}},
      {&Font,
       "font",
       {{{176, 70, 290, 100}, {{200, 76, "the chosen style"}, {200, 95, "a style not chosen"}}},
        {{230, 240, 270, 260}, {{250, 250, "the sample's ground"}}}}},
      {&Printer,
       "printer-setup",
       {{{12, 160, 60, 200}, {{28, 173, "the checked radio button"}, {28, 193, "the unchecked one"}}},
        {{150, 50, 250, 70}, {{200, 60, "the printer shown in the combo box"}}}}},
      {&Properties,
       "printer-properties",
       {{{12, 126, 60, 166}, {{28, 139, "Portrait, not checked"}, {28, 159, "Landscape, checked"}}},
        {{188, 126, 240, 176}, {{204, 163, "the colour box, checked"}, {215, 140, "the duplex combo, disabled"}}}}},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // A fresh script for each case, with one answer for its single Execute.
    TDialogScript S;
    S.ThenShowForm();
    Drive(*C.Dialog, [&] { return C.Dialog->Execute(); },
          {
              [&](TForm* F) {
                CheckPicture(F, C.Name, C.Parts);
                Key(VK_ESCAPE);
              },
          });
  }
}

TEST_F(DialogPictures, AnOldStylePictureDialogHasNoPreviewAndAnExtensionTakesThePreviewsPlace) {
  Touch("pics/b.txt");
  TOpenPictureDialog D(nullptr);
  D.SetInitialDir(Folder() + "pics");
  // Works on a copy of the options, so each change takes effect only through SetOptions.
  TOpenOptions Old = D.GetOptions();
  Old.Include(ofOldStyleDialog);
  D.SetOptions(Old);
  TDialogScript S;
  S.ThenShowForm().ThenShowForm();
  Drive(D, [&] { return D.Execute(); },
        {[&](TForm* F) {
          // The preview, the list and SetExtension belong to the file dialog's own form class, not
          // to TForm.
          auto* Form = dynamic_cast<TFileDialogForm*>(F);
          ASSERT_NE(Form, nullptr);
          EXPECT_EQ(Form->Preview, nullptr);
          Key(VK_ESCAPE);
        }});
  // A panel a dialog class gives stands right of the list, list-high.
  TPanel Panel(nullptr);
  Old.Exclude(ofOldStyleDialog);
  D.SetOptions(Old);
  Drive(D, [&] { return D.Execute(); },
        {[&](TForm* F) {
          auto* Form = dynamic_cast<TFileDialogForm*>(F);
          ASSERT_NE(Form, nullptr);
          // Taken before SetExtension, which narrows the list; the panel has to match the top and
          // height the list had.
          const TRect List = Form->FileList->BoundsRect();
          Form->SetExtension(&Panel, 200);
          EXPECT_EQ(Panel.GetParent(), Form);
          EXPECT_FALSE(Form->Preview->GetVisible());
          EXPECT_EQ(Panel.GetWidth(), 200);
          // The panel's right edge stays 8 pixels inside the form, and the same gap separates it
          // from the list.
          EXPECT_EQ(Panel.GetLeft() + 200, Form->ClientWidth() - 8);
          EXPECT_EQ(Panel.GetTop(), List.Top);
          EXPECT_EQ(Panel.GetHeight(), List.Height());
          EXPECT_EQ(Form->FileList->GetLeft() + Form->FileList->GetWidth(), Panel.GetLeft() - 8);
          Key(VK_ESCAPE);
        }});
  // The panel is a local of this test, so the form must release it on closing and not destroy it.
  EXPECT_EQ(Panel.GetParent(), nullptr) << "the form lets the panel go";
}
