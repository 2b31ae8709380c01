// The image editor on the demonstration form: picture values with and
// without their header, unreadable values kept through a post, the
// clipboard (a bitmap pasted into a JPEG editor, a metafile through
// CF_METAFILEPICT), the dialogs, the menu's enabled items, scrolling by
// eight pixels, the stretch and centre rectangles, and its look.
#include "fields/simple/SimpleEditTest.h"

#include <filesystem>
#include "platform/forms/Dialogs.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/IconGraphic.h"
#include "platform/gdi/JpegImage.h"
#include "platform/gdi/Metafile.h"
#include "platform/win/Clipboard.h"
#include "support/ScratchDir.h"

namespace {
// A bitmap of AW x AH: left half red, right half blue, a green top row.
std::unique_ptr<TBitmap> MakeBitmap(int AW, int AH) {
  // The green row is painted last, over both halves, so a picture turned upside down can be told
  // from the right one. The middle is rounded down: a width of 5 gives two red columns and three
  // blue ones.
  auto B = std::make_unique<TBitmap>();
  B->SetPixelFormat(pf24bit);
  B->SetSize(AW, AH);
  TCanvas* C = B->Canvas();
  C->Brush()->SetColor(clRed);
  C->FillRect(TRect{0, 0, AW / 2, AH});
  C->Brush()->SetColor(clBlue);
  C->FillRect(TRect{AW / 2, 0, AW, AH});
  C->Brush()->SetColor(clLime);
  C->FillRect(TRect{0, 0, AW, 1});
  return B;
}

AnsiString BitmapValue(int AW, int AH) {
  TPicture P;
  // The temporary bitmap is gone at the end of this statement, so the picture has to hold a copy
  // of its own.
  P.SetGraphic(MakeBitmap(AW, AH).get());
  return PictureToString(&P);
}

// Puts eight bytes before S: 01 00 00 01, then the length as four bytes, lowest first, so that a
// length of 5 becomes 05 00 00 00. The length is a parameter of its own so that a case can pass a
// wrong one.
AnsiString WithHeader(const AnsiString& S, std::uint32_t ALength) {
  AnsiString H;
  for (unsigned V : {1u, 0x100u}) {
    H.push_back(char(V & 0xFF));
    H.push_back(char(V >> 8));
  }
  for (int I = 0; I < 4; ++I) H.push_back(char((ALength >> (8 * I)) & 0xFF));
  return H + S;
}

std::unique_ptr<TMetafile> MakeMetafile() {
  auto M = std::make_unique<TMetafile>();
  M->SetWidth(40);
  M->SetHeight(30);
  {
    // The drawing is recorded on this canvas and reaches the metafile when the canvas is
    // destroyed. That is why it has a block of its own that ends before M is returned.
    TMetafileCanvas C(M.get(), nullptr);
    C.Brush()->SetColor(clRed);
    C.FillRect(TRect{0, 0, 40, 30});
  }
  return M;
}

class ImageTest : public SimpleEditTest {
protected:
  TcxImage* Image() { return Ed<TcxImage>("Image"); }
  TcxImageProperties* Props() { return Image()->GetImageProperties(); }
  // Show puts a bitmap straight into the editor's picture instead of going through an edit value,
  // then pumps messages so that the tests find the layout up to date.
  void Show(TcxImage* E, int AW, int AH) {
    E->GetPicture()->SetGraphic(MakeBitmap(AW, AH).get());
    Pump();
  }
};

// The reason of the last popup close an editor announced.
struct TReasonLog : public TObject {
  // No Byte can be -1, so a close that was never announced stays distinct from each real reason.
  int Reason = -1;
  void Heard(TObject*, Byte AReason) { Reason = AReason; }
};
}  // namespace

TEST_F(ImageTest, PictureValuesLoadWithOrWithoutTheirHeader) {
  const AnsiString Plain = BitmapValue(6, 4);
  // The value has to be longer than the eight header bytes for the cases below to mean something.
  // The case of seven bytes is too short to hold even a header.
  ASSERT_GT(Plain.size(), 8u);
  struct TCase {
    const char* Name;
    Variant Value;
    bool Loads;
  };
  // A header is believed or the value is refused: with a stated length of 5 the picture bytes
  // behind it are not tried on their own. Values that are no strings, such as 42 or Null, do not
  // load either.
  const TCase Cases[] = {
      {"plain", Variant(Plain), true},
      {"with the header", Variant(WithHeader(Plain, std::uint32_t(Plain.size()))), true},
      {"a header that lies about the length", Variant(WithHeader(Plain, 5)), false},
      {"seven bytes", Variant(Plain.substr(0, 7)), false},
      {"garbage", Variant(AnsiString("this is no picture at all")), false},
      {"a truncated bitmap", Variant(Plain.substr(0, Plain.size() / 2)), false},
      {"a number", Variant(42), false},
      {"Null", Null(), false},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(T.Name);
    TPicture P;
    // Each case starts with a 2 x 2 picture in place. A successful load must replace it by the 6 x
    // 4 one, and a failed load must leave nothing of it.
    P.SetGraphic(MakeBitmap(2, 2).get());
    EXPECT_EQ(LoadPicture(&P, TBitmap::StaticClass(), T.Value), T.Loads);
    if (T.Loads) {
      EXPECT_EQ(P.Width(), 6);
      EXPECT_EQ(P.Height(), 4);
      // Writing the picture out again gives the bytes without the header, whichever form was read.
      EXPECT_EQ(PictureToString(&P), Plain) << "the same picture as without the header";
    } else {
      EXPECT_TRUE(!P.GetGraphic() || P.GetGraphic()->Empty());
    }
  }
  // Each class reads only its own kind, and refuses the others quietly.
  for (TGraphicClass C : GetImageGraphicClasses()) {
    TPicture P;
    EXPECT_NO_THROW(LoadPicture(&P, C, Variant(AnsiString(200, '\x7f')))) << C->ClassName();
  }
  TPicture Empty;
  // A picture with no graphic turns into an empty string, not into a header with a length of zero.
  EXPECT_EQ(PictureToString(&Empty), "");
}

// The side that runs out first sets the scale. In a room of 100 x 50 a 40 x 40 picture at full
// width would be 100 high, so the height decides and the result is 50 x 50. In a room of 50 x 100
// a 40 x 20 picture takes the width 50 and the height 20 * 50 / 40 = 25. The result keeps the top
// left corner of the room. For 200000 x 1 the height 100 / 200000 rounds down to 0.
TEST_F(ImageTest, ProportionalFitKeepsTheAspectAndSurvivesAZeroSide) {
  struct TCase {
    TRect R;
    int W, H;
    TRect Want;
  };
  const TCase Cases[] = {
      {{0, 0, 100, 50}, 40, 40, {0, 0, 50, 50}},      // wide room: full height
      {{10, 10, 60, 110}, 40, 20, {10, 10, 60, 35}},  // tall room: full width
      {{0, 0, 80, 40}, 2, 1, {0, 0, 80, 40}},         // the same ratio
      {{5, 5, 5, 40}, 10, 10, {5, 5, 5, 40}},         // an empty room stays
      {{0, 0, 100, 50}, 0, 30, {0, 0, 0, 0}},         // no width: nothing to draw
      {{0, 0, 100, 50}, 30, 0, {0, 0, 0, 0}},
      {{0, 0, 100, 50}, 200000, 1, {0, 0, 100, 0}},   // no overflow
  };
  for (const TCase& T : Cases) {
    const TRect P = cxImageFitRect(T.R, T.W, T.H);
    EXPECT_EQ(P, T.Want) << T.W << "x" << T.H;
  }
}

TEST_F(ImageTest, GraphicClassNameIsLookedUpIgnoringCase) {
  TcxImageProperties* P = Props();
  EXPECT_EQ(P->GetGraphicClass(), TBitmap::StaticClass());
  // The bitmap class is the default and is therefore not written to the form.
  EXPECT_FALSE(P->IsGraphicClassNameStored());
  P->SetGraphicClassName("tjpegimage");
  EXPECT_EQ(P->GetGraphicClass(), TJPEGImage::StaticClass());
  P->SetGraphicClassName("TNoSuchGraphic");
  EXPECT_EQ(P->GetGraphicClass(), TJPEGImage::StaticClass()) << "an unknown name changes nothing";
  // Unlike an unknown name, which is ignored, an empty name has an effect: it takes the class
  // away.
  P->SetGraphicClassName("");
  EXPECT_EQ(P->GetGraphicClass(), nullptr);
  // No class is written as a flag of its own, and read back from it.
  const AnsiString Text = ComponentToText(Image());
  EXPECT_NE(Text.find("IsGraphicClassNameEmpty = True"), AnsiString::npos) << Text;
  TcxImage Copy(nullptr);
  // A new editor starts with the bitmap class, so reading the flag has to take that class away.
  // Without the flag, an editor saved with no class would come back as a bitmap editor.
  TextToComponent("object Copy: TcxImage\n  Properties.IsGraphicClassNameEmpty = True\nend\n", &Copy);
  EXPECT_EQ(Copy.GetImageProperties()->GetGraphicClass(), nullptr);
}

TEST_F(ImageTest, AnUnreadableValueIsKeptUntilTheUserChangesThePicture) {
  TcxImage* E = Image();
  Focus(E);
  const Variant Garbage(AnsiString("\x01\x02not a picture, but the only copy"));
  E->SetEditValue(Garbage);
  Pump();
  EXPECT_TRUE(E->IsPictureEmpty()) << "shown empty";
  // The editor is marked as modified so that validating and posting do their full work. Even then
  // the empty picture on show must not replace the stored bytes by Null.
  E->SetModifiedAfterEnter(true);
  ASSERT_TRUE(E->ValidateEdit(false));
  E->PostEditValue(false);
  EXPECT_TRUE(VarType(E->GetEditValue()) == varString);
  EXPECT_EQ(E->GetEditValue().AsString(), Garbage.AsString()) << "posting untouched keeps the stored bytes";
  // A picture the user puts in replaces them.
  Clipboard()->Assign(MakeBitmap(5, 5).get());
  // Pasting counts as a change by the user, unlike the flag set above, so the next validation
  // stores the new picture.
  E->PasteFromClipboard();
  ASSERT_TRUE(E->ValidateEdit(false));
  TPicture Stored;
  // No class is given here, so LoadPicture has to find the kind of picture from the bytes.
  ASSERT_TRUE(LoadPicture(&Stored, nullptr, E->GetEditValue()));
  EXPECT_EQ(Stored.Width(), 5);
  E->ClearPicture();
  ASSERT_TRUE(E->ValidateEdit(false));
  EXPECT_TRUE(VarIsNull(E->GetEditValue())) << "an emptied editor stores Null";
}

TEST_F(ImageTest, ClipboardCopiesAndPastesPicturesByGraphicClass) {
  TcxImage* E = Image();
  Focus(E);
  Show(E, 8, 6);
  E->CopyToClipboard();
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP));
  EXPECT_TRUE(Clipboard()->HasFormat(CF_PICTURE()));
  // The second editor has the form as its owner and parent, so it gets a window. As a local object
  // it is destroyed at the end of the test, while the fixture still holds the form.
  TcxImage Other(Form.get());
  Other.SetParent(Form.get());
  Other.PasteFromClipboard();
  ASSERT_FALSE(Other.IsPictureEmpty());
  EXPECT_EQ(Other.GetPicture()->Width(), 8);
  // Row 3 lies below the green top row, and columns 0 and 7 are the outer columns of the red and
  // the blue half. Together they show that the picture arrived the right way round.
  EXPECT_EQ(Other.GetPicture()->Bitmap()->Canvas()->GetPixel(0, 3), clRed);
  EXPECT_EQ(Other.GetPicture()->Bitmap()->Canvas()->GetPixel(7, 3), clBlue);

  // A bitmap pasted into a JPEG editor is stored as a JPEG.
  Other.GetImageProperties()->SetGraphicClassName("TJPEGImage");
  // The clipboard still holds the bitmap copied above; what differs is the class of the editor. FF
  // D8 are the two bytes a JPEG stream begins with.
  Other.PasteFromClipboard();
  ASSERT_TRUE(dynamic_cast<TJPEGImage*>(Other.GetPicture()->GetGraphic()));
  const AnsiString Jpeg = PictureToString(Other.GetPicture());
  ASSERT_GT(Jpeg.size(), 2u);
  EXPECT_EQ(Byte(Jpeg[0]), 0xFF);
  EXPECT_EQ(Byte(Jpeg[1]), 0xD8);

  // A metafile goes through CF_METAFILEPICT alone too.
  std::unique_ptr<TMetafile> M = MakeMetafile();
  TPicture MP;
  MP.SetGraphic(M.get());
  Clipboard()->Assign(&MP);
  ASSERT_TRUE(Clipboard()->HasFormat(CF_METAFILEPICT));
  // The block is copied out before the clipboard is cleared and then put back by itself. With the
  // other formats gone, the paste can use nothing but CF_METAFILEPICT.
  const AnsiString Pict = Clipboard()->GetBuffer(CF_METAFILEPICT);
  Clipboard()->Clear();
  Clipboard()->SetBuffer(CF_METAFILEPICT, Pict.data(), Pict.size());
  Other.GetImageProperties()->SetGraphicClassName("TMetafile");
  EXPECT_TRUE(Other.CanPasteFromClipboard());
  Other.PasteFromClipboard();
  auto* Got = dynamic_cast<TMetafile*>(Other.GetPicture()->GetGraphic());
  ASSERT_TRUE(Got);
  EXPECT_FALSE(Got->Empty());
  // The block states its size in hundredths of a millimetre, so turning it back into pixels may
  // round by one.
  EXPECT_NEAR(Got->GetWidth(), M->GetWidth(), 1);
  // A broken block is refused with an error, not read past its end.
  Clipboard()->Clear();
  // Four bytes hold the mapping mode and nothing of the fields that follow it.
  Clipboard()->SetBuffer(CF_METAFILEPICT, "\x08\0\0\0", 4);
  EXPECT_THROW(Other.PasteFromClipboard(), EClipboardException);
  EXPECT_NE(Other.GetPicture()->GetGraphic(), nullptr) << "the picture before stays";
}

// The steps build on each other: Ctrl+C fills the clipboard, each cut empties the editor and fills
// the clipboard again, and the paste after it brings the picture back. The clipboard is cleared
// first so that the bitmap found on it comes from Ctrl+C.
TEST_F(ImageTest, ClipboardKeysCutCopyAndPaste) {
  TcxImage* E = Image();
  Focus(E);
  Show(E, 4, 4);
  Clipboard()->Clear();
  Keys({'C'}, /*Ctrl=*/true);
  EXPECT_TRUE(Clipboard()->HasFormat(CF_BITMAP)) << "Ctrl+C";
  Keys({VK_DELETE}, false, /*Shift=*/true);
  EXPECT_TRUE(E->IsPictureEmpty()) << "Shift+Delete cuts";
  Keys({VK_INSERT}, false, /*Shift=*/true);
  EXPECT_FALSE(E->IsPictureEmpty()) << "Shift+Insert pastes";
  Keys({'X'}, /*Ctrl=*/true);
  EXPECT_TRUE(E->IsPictureEmpty()) << "Ctrl+X";
  Keys({'V'}, /*Ctrl=*/true);
  EXPECT_FALSE(E->IsPictureEmpty()) << "Ctrl+V";
  EXPECT_TRUE(E->GetModifiedAfterEnter());
}

TEST_F(ImageTest, TheMenuEnablesWhatCanBeDone) {
  TcxImage* E = Image();
  struct TCase {
    const char* Name;
    bool Picture, ReadOnly, BitmapOnClipboard;
    const char* Class;
    const char* Want;  // cut copy paste delete load save: 1 enabled
  };
  // Read-only leaves copy and save, the two that change nothing. The icon editor has a picture but
  // neither cuts, copies nor pastes; it can still delete, load and save. The metafile editor does
  // not offer to paste the bitmap, so loading is all that is left to it while empty.
  const TCase Cases[] = {
      {"empty", false, false, true, "TBitmap", "001010"},
      {"a picture", true, false, true, "TBitmap", "111111"},
      {"nothing to paste", true, false, false, "TBitmap", "110111"},
      {"read-only", true, true, true, "TBitmap", "010001"},
      {"an icon editor", true, false, true, "TIcon", "000111"},
      {"a metafile editor, bitmap on the clipboard", false, false, true, "TMetafile", "000010"},
  };
  for (const TCase& T : Cases) {
    SCOPED_TRACE(T.Name);
    Props()->SetGraphicClassName(T.Class);
    Props()->SetReadOnly(T.ReadOnly);
    if (T.Picture)
      Show(E, 4, 4);
    else
      E->GetPicture()->SetGraphic(nullptr);
    if (T.BitmapOnClipboard)
      Clipboard()->Assign(MakeBitmap(2, 2).get());
    else
      Clipboard()->SetAsText("text");
    // The enabled flags are worked out in this call, so it has to come after the class, the
    // picture and the clipboard are set.
    TPopupMenu* M = E->UpdatePopupMenu();
    ASSERT_EQ(M->Items()->Count(), 9);
    std::string Got;
    // Items 4 and 7 are the lines and item 8 is the custom one, so they are left out of the
    // string.
    for (int I : {0, 1, 2, 3, 5, 6}) Got += M->Items()->Items(I)->GetEnabled() ? '1' : '0';
    EXPECT_EQ(Got, T.Want);
  }
  TMenuItem* Root = E->BuiltInMenu()->Items();
  EXPECT_EQ(Root->Items(0)->GetCaption(), "Cu&t");
  EXPECT_EQ(Root->Items(6)->GetCaption(), "Save &As...");
  EXPECT_EQ(Root->Items(0)->GetImageIndex(), 0);
  // Image numbers skip the line at item 4, so Save As is item 6 but image 5. This fits the count
  // of six images checked at the end.
  EXPECT_EQ(Root->Items(6)->GetImageIndex(), 5);
  EXPECT_FALSE(Root->Items(8)->GetVisible()) << "no custom item by default";
  EXPECT_FALSE(Root->Items(7)->GetVisible());
  Props()->GetPopupMenuLayout()->SetMenuItems({pmiCopy, pmiCustom});
  Props()->GetPopupMenuLayout()->SetCustomMenuItemCaption("Rotate");
  // The new layout shows in the menu after this update. Items that are not wanted are hidden, not
  // removed, so the positions 0 to 8 stay valid.
  E->UpdatePopupMenu();
  EXPECT_FALSE(Root->Items(0)->GetVisible());
  EXPECT_FALSE(Root->Items(4)->GetVisible()) << "no load or save: no line before them";
  EXPECT_TRUE(Root->Items(7)->GetVisible());
  EXPECT_EQ(Root->Items(8)->GetCaption(), "Rotate");
  int Custom = 0;
  struct TCounter : TObject {
    int* N;
    void Heard(TObject*) { ++*N; }
  } Counter;
  Counter.N = &Custom;
  Props()->OnCustomClick = TNotifyEvent(&Counter, &TCounter::Heard);
  Root->Items(8)->Click();
  EXPECT_EQ(Custom, 1);
  ASSERT_EQ(GetImageMenuImages()->Count(), 6);
  EXPECT_EQ(GetImageMenuImages()->GetWidth(), 16);
}

TEST_F(ImageTest, WithoutMenuItemsTheContextMenuIsTheEditorsOwn) {
  TcxImage* E = Image();
  Show(E, 4, 4);
  Props()->GetPopupMenuLayout()->SetMenuItems({});
  // A position with all bits set is what Windows sends when the menu is asked for by keyboard.
  // SendMessage returns after the editor has dealt with it, so the result can be checked at once.
  const LRESULT R = SendMessageA(E->Handle(), WM_CONTEXTMENU, WPARAM(E->Handle()), LPARAM(0xFFFFFFFF));
  EXPECT_EQ(E->BuiltInMenu(), nullptr) << "no built-in menu is made";
  EXPECT_EQ(R, 0) << "no menu of its own either: the request goes on";
}

TEST_F(ImageTest, PicturesLoadAndSaveThroughTheDialogs) {
  sxtest::TScratchDir Dir("image");
  const std::string Bmp = Dir / "in.bmp";
  MakeBitmap(7, 3)->SaveToFile(AnsiString(Bmp));
  TcxImage* E = Image();
  TReasonLog Log;
  int& Reason = Log.Reason;
  Props()->OnCloseReason = TEvent<void(TObject*, Byte)>(&Log, &TReasonLog::Heard);
  {
    // The script answers the dialogs opened during its block in place of a user and records what
    // they were asked. Each dialog gets a fresh script, so Asked has one entry.
    TDialogScript Script;
    Script.ThenFile(AnsiString(Bmp));
    E->LoadFromFile();
    ASSERT_EQ(Script.Asked().size(), 1u);
    EXPECT_NE(Script.Asked()[0].Filter.find("*.bmp"), AnsiString::npos);
  }
  EXPECT_EQ(E->GetPicture()->Width(), 7);
  // An accepted file is announced with reason 4 and a cancelled dialog with 3. The cancelled load
  // also leaves the picture from before in place.
  EXPECT_EQ(Reason, 4);
  {
    TDialogScript Script;
    Script.Then(mrCancel);
    E->LoadFromFile();
  }
  EXPECT_EQ(Reason, 3) << "cancelled";
  EXPECT_EQ(E->GetPicture()->Width(), 7);
  const std::string Out = Dir / "out.bmp";
  {
    TDialogScript Script;
    Script.ThenFile(AnsiString(Out));
    E->SaveToFile();
  }
  // The saved file is read back by a plain picture, so the check does not depend on the editor
  // that wrote it.
  TPicture Back;
  Back.LoadFromFile(AnsiString(Out));
  EXPECT_EQ(Back.Width(), 7);
  EXPECT_EQ(Back.Height(), 3);
  // A custom filter takes the place of the built-in list as a whole. The dialog is cancelled
  // because the filter it was given is all that matters here.
  Props()->SetCustomFilter("Only mine|*.mine");
  {
    TDialogScript Script;
    Script.Then(mrCancel);
    E->LoadFromFile();
    ASSERT_EQ(Script.Asked().size(), 1u);
    EXPECT_EQ(Script.Asked()[0].Filter, "Only mine|*.mine");
  }
}

TEST_F(ImageTest, ALargePictureScrollsByEightPixels) {
  TcxImage* E = Image();
  // Centring has to be off, since a centred picture does not scroll.
  Props()->SetCenter(false);
  Show(E, 400, 300);
  ASSERT_TRUE(E->VScrollBar() && E->VScrollBar()->GetVisible());
  ASSERT_TRUE(E->HScrollBar()->GetVisible());
  // Pos goes in as the position asked for and comes back as the one reached, so it can be compared
  // with the offset.
  Integer Pos = 0;
  E->ScrollContent(sbVertical, scLineDown, Pos);
  EXPECT_EQ(Pos, 8);
  EXPECT_EQ(E->GetTopOffset(), 8);
  E->ScrollContent(sbHorizontal, scLineDown, Pos);
  E->ScrollContent(sbHorizontal, scLineDown, Pos);
  EXPECT_EQ(E->GetLeftOffset(), 16);
  E->ScrollContent(sbVertical, scLineUp, Pos);
  // The first step up leads from 8 to 0; the second would lead to -8 and is held at 0.
  E->ScrollContent(sbVertical, scLineUp, Pos);
  EXPECT_EQ(E->GetTopOffset(), 0) << "not above the top";
  Pos = 100000;
  E->ScrollContent(sbVertical, scTrack, Pos);
  // The furthest offset is the picture's height less the visible page. With a page of 80, for
  // example, it would be 220, which puts the last row at the bottom edge.
  EXPECT_EQ(E->GetTopOffset(), 300 - E->VScrollBar()->Data.PageSize) << "not past the end";
  // Centred or stretched pictures do not scroll.
  Props()->SetStretch(true);
  Pump();
  EXPECT_FALSE(E->VScrollBar()->GetVisible());
  EXPECT_EQ(E->GetTopOffset(), 0);
}

TEST_F(ImageTest, StretchAndCentrePlaceThePicture) {
  TcxImage* E = Image();
  Show(E, 20, 10);
  // The client area is read from the editor and not written as fixed numbers, so the expected
  // rectangles hold for any border width.
  const TRect C = E->ImageViewInfo()->ClientRect;
  const int CW = C.Right - C.Left, CH = C.Bottom - C.Top;
  struct TCase {
    bool Center, Stretch;
    TRect Want;
  };
  // The picture is 2:1 and the client area is less wide than that, so stretching takes the full
  // width CW and the height CW / 2. With a client area of 118 x 98, for example, centring alone
  // gives the corner 49, 44; stretching gives 118 x 59, and centring that moves it down by (98 -
  // 59) / 2 = 19.
  const TCase Cases[] = {
      {false, false, {C.Left, C.Top, C.Left + 20, C.Top + 10}},
      {true, false, {C.Left + (CW - 20) / 2, C.Top + (CH - 10) / 2, C.Left + (CW - 20) / 2 + 20, C.Top + (CH - 10) / 2 + 10}},
      {false, true, {C.Left, C.Top, C.Left + CW, C.Top + CW / 2}},
      {true, true, {C.Left, C.Top + (CH - CW / 2) / 2, C.Left + CW, C.Top + (CH - CW / 2) / 2 + CW / 2}},
  };
  for (const TCase& T : Cases) {
    Props()->SetCenter(T.Center);
    Props()->SetStretch(T.Stretch);
    Pump();
    EXPECT_EQ(E->ImageViewInfo()->PictureRect(), T.Want) << T.Center << T.Stretch;
  }
}

TEST_F(ImageTest, AutoSizeFollowsAPictureAndAnEmptyEditorKeepsItsSize) {
  TcxImage* E = Image();
  E->SetAutoSize(true);
  Pump();
  EXPECT_EQ(E->GetWidth(), 120) << "nothing to size to";
  EXPECT_EQ(E->GetHeight(), 100);
  Show(E, 50, 40);
  // The border is measured with the first picture, because it depends on the style. The second
  // picture is wider but lower and must give the same border, which shows that the editor grows
  // and shrinks with the picture.
  const int BorderW = E->GetWidth() - 50, BorderH = E->GetHeight() - 40;
  EXPECT_GE(BorderW, 0);
  EXPECT_LE(BorderW, 8);
  EXPECT_GE(BorderH, 0);
  EXPECT_LE(BorderH, 8);
  Show(E, 70, 20);
  EXPECT_EQ(E->GetWidth(), 70 + BorderW);
  EXPECT_EQ(E->GetHeight(), 20 + BorderH);
}

TEST_F(ImageTest, AHostPaintsAStoredValueWithoutTheEditor) {
  TcxImageProperties* P = Props();
  P->SetStretch(true);
  TBitmap B;
  B.SetSize(60, 30);
  B.Canvas()->Brush()->SetColor(clWhite);
  B.Canvas()->FillRect(TRect{0, 0, 60, 30});
  TcxCanvas C(B.Canvas());
  // The view data turns a value into something to show and the view info holds the result. The
  // order matters: the value goes in first, then the layout is computed for the cell, then it is
  // drawn. The mouse position -1, -1 lies outside the cell.
  std::unique_ptr<TcxCustomEditViewData> D = P->CreateViewData(Image()->GetStyle(), /*AIsInplace=*/true);
  std::unique_ptr<TcxCustomEditViewInfo> V = P->CreateViewInfo();
  V->BackgroundColor = clWhite;
  D->DisplayValueToViewInfo(&C, Variant(BitmapValue(20, 20)), V.get());
  D->ComputeViewInfo(&C, TRect{0, 0, 60, 30}, TPoint{-1, -1}, 0, TShiftState(), V.get(), false);
  V->DrawOn(&C);
  // Stretched into the cell's height, centred: red on the left half of
  // the picture, blue on the right, white beside it.
  EXPECT_EQ(B.Canvas()->GetPixel(24, 20), clRed);
  EXPECT_EQ(B.Canvas()->GetPixel(36, 20), clBlue);
  EXPECT_EQ(B.Canvas()->GetPixel(5, 15), clWhite);
  EXPECT_TRUE(Image()->IsPictureEmpty()) << "the editor's own picture is left alone";
}

TEST_F(ImageTest, LooksAsReviewed) {
  TcxImage* E = Image();
  // The area is in the form's coordinates, while the points given with each image count from the
  // area's own corner.
  const TRect Area{E->GetLeft(), E->GetTop(), E->GetLeft() + E->GetWidth(), E->GetTop() + E->GetHeight()};
  MouseAway();
  Repaint(E);
  // Empty: the caption centred.
  ExpectAreaMatchesGolden(Area, "image_empty.png", {{2, 2}, {60, 50}, {30, 50}, {118, 98}});
  Props()->SetStretch(true);
  // A 2:1 picture in a client area of about 118 x 98 is some 59 high, from row 20 to row 79. The
  // points at rows 10 and 90 therefore fall on background, and those at row 50 on the two halves.
  Show(E, 40, 20);
  Repaint(E);
  // Stretched and centred: red and blue halves, background above and below.
  ExpectAreaMatchesGolden(Area, "image_stretch.png", {{30, 50}, {90, 50}, {60, 10}, {60, 90}, {2, 50}});
  // Office 2003, focused, a large picture scrolled: the focus frame, the
  // look-and-feel bars with their corner, the picture moved by the bars.
  E->GetStyle()->GetLookAndFeel()->SetKind(lfOffice11);
  E->GetStyle()->SetEditBorderStyle(TcxEditBorderStyle::ebsOffice11);
  Props()->SetStretch(false);
  Props()->SetCenter(false);
  Show(E, 400, 300);
  Focus(E);
  // Seven steps of eight pixels move the picture 56 to the left. The edge between red and blue, at
  // 200 in the picture, then lies at 144, outside the editor's width of 120, so the part in view
  // is red below its green top row.
  Integer Pos = 0;
  E->ScrollContent(sbHorizontal, scLineDown, Pos);
  E->ScrollContent(sbHorizontal, scLineDown, Pos);
  E->ScrollContent(sbHorizontal, scLineDown, Pos);
  E->ScrollContent(sbHorizontal, scLineDown, Pos);
  E->ScrollContent(sbHorizontal, scLineDown, Pos);
  E->ScrollContent(sbHorizontal, scLineDown, Pos);
  E->ScrollContent(sbHorizontal, scLineDown, Pos);
  Repaint(E);
  ExpectAreaMatchesGolden(Area, "image_office11_scrolled.png", {{1, 1}, {2, 2}, {5, 40}, {60, 3}, {110, 50}, {60, 90}, {112, 92}});
}

// Validating lets OnAssignPicture see the picture while any value it sets
// is ignored, and asks for editing (OnEditing) even when the editor was
// already modified, keeping the modified flags as they were.
TEST_F(ImageTest, ValidationAsksForEditingAndIgnoresValuesSetMeanwhile) {
  TcxImage* E = Image();
  Focus(E);
  Show(E, 6, 4);
  E->SetModifiedAfterEnter(true);
  // The handlers count their calls. Assign notes the width before it sets an empty value, which is
  // the value that validation has to ignore.
  struct THandlers : public TObject {
    TcxImage* Edit = nullptr;
    int Assigned = 0, Editing = 0, Width = -1;
    void Assign(TObject*, TPicture* P) {
      ++Assigned;
      Width = P->Width();
      Edit->SetEditValue(Variant());
    }
    void Asked(TObject*, bool&) { ++Editing; }
  } H;
  H.Edit = E;
  Props()->OnAssignPicture = TcxImageAssignPictureEvent(&H, &THandlers::Assign);
  E->OnEditing = decltype(E->OnEditing)(&H, &THandlers::Asked);
  ASSERT_TRUE(E->ValidateEdit(false));
  EXPECT_EQ(H.Assigned, 1);
  EXPECT_EQ(H.Width, 6);
  // The modified flag was set before the call, so a count of 1 shows that the question does not
  // depend on it.
  EXPECT_EQ(H.Editing, 1) << "asked although already modified";
  EXPECT_TRUE(E->GetModifiedAfterEnter());
  EXPECT_TRUE(E->GetModified());
  TPicture Stored;
  // Had the empty value been taken, there would be no picture to load here. The width of 6 shows
  // that the stored value comes from the picture on show.
  ASSERT_TRUE(LoadPicture(&Stored, nullptr, E->GetEditValue())) << "the handler's Null was ignored";
  EXPECT_EQ(Stored.Width(), 6);
  // Both events are taken off before the next value is set, so H plays no part in the last check
  // and is not called after it goes out of scope.
  Props()->OnAssignPicture = {};
  E->OnEditing = {};
  // A value set after validation is taken again.
  E->SetEditValue(Variant(BitmapValue(3, 3)));
  ASSERT_TRUE(LoadPicture(&Stored, nullptr, E->GetEditValue()));
  EXPECT_EQ(Stored.Width(), 3);
}

TEST_F(ImageTest, TheEditorPublishesTheControlEvents) {
  // Forms store properties and events by name, so a name that is not published could not be read
  // from a form.
  for (const char* Name : {"OnClick", "OnContextPopup", "OnDblClick", "OnDragDrop", "OnDragOver", "OnEditing",
                           "OnEndDock", "OnEndDrag", "OnEnter", "OnExit", "OnKeyDown", "OnKeyPress", "OnKeyUp",
                           "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnStartDock", "OnStartDrag", "PopupMenu",
                           "Align", "Constraints", "DragCursor", "DragKind", "DragMode"})
    EXPECT_TRUE(IsPublishedProp(TcxImage::StaticClass(), Name)) << Name;
  // Unassigned events are not written.
  const AnsiString Text = ComponentToText(Image());
  EXPECT_EQ(Text.find("OnKeyDown"), AnsiString::npos) << "nothing written while unassigned";
}
