// Text, image and graphic data items: measures, layouts, streaming (an
// unknown graphic class is skipped) and drawing.
#include <gtest/gtest.h>

#include "platform/gdi/IconApi.h"
#include "platform/gdi/IconGraphic.h"
#include "platform/gdi/ImageList.h"
#include "platform/gdi/JpegImage.h"
#include "platform/gdi/Metafile.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/win/Resources.h"
#include "platform/shell/ShellIcons.h"
#include "printing/core/dxPSUtl.h"
#include "printing/report/ReportCellsSupport.h"
#include "printing/report/ReportTestSupport.h"
#include "printing/report/dxPSReportDataItems.h"

namespace {

using rptest::TCellsLink;

class ReportDataItemsTest : public rptest::ReportTest {};

// The caller owns the bitmap and hands items a bare pointer, so one picture can serve several
// items. Except for the white pixel the colour is uniform, so a test that samples any point but
// that corner can expect exactly C.
std::unique_ptr<TBitmap> Picture(int W, int H, TColor C) {
  auto B = std::make_unique<TBitmap>();
  B->SetPixelFormat(pf24bit);
  B->SetSize(W, H);
  B->Canvas()->Brush()->SetColor(C);
  B->Canvas()->FillRect(TRect{0, 0, W, H});
  // Drawn transparent, the picture loses the colour of its bottom-left
  // pixel.
  B->Canvas()->SetPixel(0, H - 1, clWhite);
  return B;
}

// The renderer has to be between BeginDrawing and EndDrawing while the text is measured, and every
// measure uses the same DC, so that the widths can be compared exactly.
TEST_F(ReportDataItemsTest, ASortMarkTakesSixteenUnits) {
  TCellsLink Link;
  rptest::TScreenPage Page(10, 10);
  Link.GetRenderer()->BeginDrawing(Page.Dc());
  auto* S = new TdxReportCellString(Link.Cells()->GetCells());
  S->SetText("Sorted");
  S->BoundsRect = TRect{0, 0, 200, 4};
  // Both measures are taken before the sort order is set; they are the baseline for the growth
  // checked below. The width must grow by exactly 16, the height only has to reach 16 if the text
  // is lower than that.
  const Integer W = S->GetContentWidth(Page.Dc()), H = S->GetContentHeight(Page.Dc());
  S->SetSortOrder(1);
  EXPECT_EQ(S->GetContentWidth(Page.Dc()), W + 16);
  EXPECT_GE(S->GetContentHeight(Page.Dc()), std::max(H, 16));
  // The text ends exactly where the mark begins, so neither overlap nor gap is allowed between
  // them.
  EXPECT_EQ(S->GetTextBounds(Page.Dc()).Right, S->GetSortMarkBounds(Page.Dc()).Left);
  Link.GetRenderer()->EndDrawing();
}

// The 20 by 10 picture in a 200 by 40 item can grow by 200 / 20 = 10 across but only 40 / 10 = 4
// down, so the smaller factor gives 80 by 40. Mode 4 splits the 120 units left over into 60 on
// each side; mode 3 draws the same size from the left edge.
TEST_F(ReportDataItemsTest, AGraphicInModeFourKeepsItsShapeInTheMiddle) {
  TCellsLink Link;
  auto* G = new TdxReportCellGraphic(Link.Cells()->GetCells());
  auto B = Picture(20, 10, clRed);
  G->SetImage(B.get());
  EXPECT_EQ(G->BoundsRect, (TRect{0, 0, 20, 10})) << "an empty item takes the picture's size";
  G->BoundsRect = TRect{0, 0, 200, 40};
  // Without sides no border thickness is taken off, so the expected rectangles can be computed
  // from the full 200 by 40.
  G->CellSides = 0;
  G->SetDrawMode(4);
  EXPECT_EQ(G->GetImageBounds(nullptr), (TRect{60, 0, 140, 40}));
  G->SetDrawMode(3);
  EXPECT_EQ(G->GetImageBounds(nullptr), (TRect{0, 0, 80, 40}));
  // The height follows from the width alone: 200 * 10 / 20 = 100, although the item is just 40
  // high.
  EXPECT_EQ(G->GetContentHeight(nullptr), 100) << "scaled with the width in the proportional modes";
}

// The list has a 16 by 16 image size but holds no images, so index 3 finds nothing. The room kept
// for it therefore comes from the list's size, not from a picture, and disappears once the item is
// told not to make space.
TEST_F(ReportDataItemsTest, AnImageListWithoutTheImageStillLeavesItsRoom) {
  TCellsLink Link;
  TImageList List(nullptr, 16, 16);
  auto* I = new TdxReportCellImage(Link.Cells()->GetCells());
  I->BoundsRect = TRect{0, 0, 100, 20};
  I->CellSides = 0;
  I->SetText("text");
  I->ImageList = &List;
  I->ImageIndex = 3;
  EXPECT_FALSE(I->HasImage());
  EXPECT_GE(I->GetTextBounds(nullptr).Left, 16) << "the image area stays free";
  I->SetMakeSpaceForEmptyImage(false);
  EXPECT_EQ(I->GetTextBounds(nullptr).Left, 0);
}

TEST_F(ReportDataItemsTest, ItemsComeBackFromAStream) {
  TCellsLink From, To;
  TdxReportCell* Root = From.Cells()->GetCells();
  auto* S = new TdxReportCellString(Root);
  S->SetText("Hello & welcome");
  S->ShrinkFont = true;
  S->MeasureIndent = 12;
  S->SetSortOrder(2);
  S->SetTextAlignX(1);
  new TdxReportCellBox(Root);
  auto* Img = new TdxReportCellImage(Root);
  auto B = Picture(8, 6, clBlue);
  Img->SetImage(B.get());
  Img->SetImageLayout(5);
  // The graphic sits in a child cell while the other three items belong to the root. This puts its
  // bitmap first in the stream, which the spoilt copy further down relies on.
  auto* G = new TdxReportCellGraphic(new TdxReportCell(Root));
  G->SetImage(B.get());
  G->SetDrawMode(4);
  const std::string Bytes = rptest::Write(From.Cells());
  rptest::Read(To.Cells(), Bytes);
  // The dumps compare the two trees as a whole; the checks after it pin single values, so that a
  // property the dump leaves out would still be noticed.
  EXPECT_EQ(rptest::Dump(To.Cells()), rptest::Dump(From.Cells()));
  TdxReportCell* R = To.Cells()->GetCells();
  auto* S2 = dynamic_cast<TdxReportCellString*>(R->DataItems(0));
  ASSERT_NE(S2, nullptr);
  EXPECT_EQ(S2->GetText(), "Hello & welcome");
  EXPECT_TRUE(S2->ShrinkFont);
  EXPECT_EQ(S2->MeasureIndent, 12);
  // Index 2, because the box added between the string and the image takes index 1.
  auto* I2 = dynamic_cast<TdxReportCellImage*>(R->DataItems(2));
  ASSERT_NE(I2, nullptr);
  ASSERT_TRUE(I2->HasImage());
  EXPECT_EQ(I2->GetImage()->GetWidth(), 8);
  EXPECT_EQ(I2->GetImageLayout(), 5);
  auto* G2 = dynamic_cast<TdxReportCellGraphic*>(R->Cells(0)->DataItems(0));
  ASSERT_NE(G2, nullptr);
  EXPECT_EQ(G2->GetDrawMode(), 4);
  EXPECT_TRUE(G2->HasImage());

  // A graphic class nobody registered (the first one written is the
  // graphic's: child cells come before data items): no image, and the
  // items after it still read.
  std::string Spoilt = Bytes;
  const auto P = Spoilt.find("TBitmap");
  ASSERT_NE(P, std::string::npos);
  // The new name has the same seven letters' length, so the length byte before it stays true and
  // only the class lookup fails. A longer or shorter name would shift the rest of the stream and
  // test something else.
  Spoilt.replace(P, 7, "TBitmaX");
  TCellsLink Third;
  rptest::Read(Third.Cells(), Spoilt);
  TdxReportCell* R3 = Third.Cells()->GetCells();
  auto* G3 = dynamic_cast<TdxReportCellGraphic*>(R3->Cells(0)->DataItems(0));
  ASSERT_NE(G3, nullptr);
  EXPECT_FALSE(G3->HasImage());
  // This image stands behind the spoilt graphic in the stream. It can only come back whole if the
  // reader skipped exactly the bytes of the unknown picture.
  auto* I3 = dynamic_cast<TdxReportCellImage*>(R3->DataItems(2));
  ASSERT_NE(I3, nullptr);
  EXPECT_TRUE(I3->HasImage());
  EXPECT_EQ(I3->GetImageLayout(), 5);
}

// Every kind of picture a graphic item may hold is read back as that kind,
// and writing what was read gives the same bytes again.
TEST_F(ReportDataItemsTest, EveryGraphicKindReadsBackByteForByte) {
  auto Bmp = Picture(12, 8, clGreen);
  auto Mf = std::make_unique<TMetafile>();
  Mf->SetWidth(40);
  Mf->SetHeight(30);
  {
    // The canvas lives in its own block because the recording goes into the metafile when the
    // canvas is destroyed. Without the block the metafile would still be empty when the cases use
    // it.
    TMetafileCanvas C(Mf.get(), nullptr);
    C.Brush()->SetColor(clRed);
    C.FillRect(TRect{2, 2, 30, 20});
    C.TextOut(4, 4, "metafile");
  }
  auto Icon = std::make_unique<TIcon>();
  // LoadIcon returns a shared system icon that must not be destroyed, so the TIcon gets a copy it
  // may own.
  Icon->SetHandle(CopyIcon(LoadIconA(nullptr, IDI_APPLICATION)));
  auto Jpeg = std::make_unique<TJPEGImage>();
  Jpeg->Assign(Bmp.get());
  struct TCase {
    TGraphic* Graphic;
    const char* ClassName;
  };
  const TCase Cases[] = {{Bmp.get(), "TBitmap"}, {Mf.get(), "TMetafile"}, {Icon.get(), "TIcon"},
                         {Jpeg.get(), "TJPEGImage"}};
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.ClassName);
    // An empty graphic would make the round trip prove nothing, so this stops the test first.
    ASSERT_FALSE(C.Graphic->Empty());
    EXPECT_NE(GetClass(C.ClassName), nullptr) << "registered at start-up";
    TCellsLink From, To, Again;
    auto* G = new TdxReportCellGraphic(From.Cells()->GetCells());
    G->SetImage(C.Graphic);
    const std::string Bytes = rptest::Write(From.Cells());
    rptest::Read(To.Cells(), Bytes);
    auto* G2 = dynamic_cast<TdxReportCellGraphic*>(To.Cells()->GetCells()->DataItems(0));
    ASSERT_NE(G2, nullptr);
    ASSERT_TRUE(G2->HasImage());
    EXPECT_EQ(G2->GetImage()->ClassName(), std::string(C.ClassName));
    EXPECT_EQ(G2->GetImage()->GetWidth(), C.Graphic->GetWidth());
    // Compared as a bool, so that a failure does not print two binary streams.
    EXPECT_TRUE(rptest::Write(To.Cells()) == Bytes) << "written again differs";
  }
}

TEST_F(ReportDataItemsTest, AnImageOfASystemListTravelsAsItsOwnBitmap) {
  // Kind 1 for the large list, 2 for the small one: the list itself is not
  // stored (a reader has its own), its image is.
  for (const bool Small : {false, true}) {
    SCOPED_TRACE(Small ? "small" : "large");
    TCustomImageList* List = Small ? ShellSmallImages() : ShellLargeImages();
    ASSERT_NE(List, nullptr);
    SHFILEINFOA Info{};
    // The result in Info is not used; the index tested below comes from the list's own count.
    SHGetFileInfoA("/", 0, &Info, sizeof(Info), SHGFI_SYSICONINDEX | (Small ? SHGFI_SMALLICON : 0));
    ASSERT_GT(List->Count(), 0);
    // The last valid index, so the lookup is tried at the upper edge of the list.
    const Integer Index = List->Count() - 1;
    TBitmap Want;
    ASSERT_TRUE(List->GetBitmap(Index, &Want));

    TCellsLink From, To;
    auto* I = new TdxReportCellImage(From.Cells()->GetCells());
    I->BoundsRect = TRect{0, 0, 100, 40};
    I->ImageList = List;
    I->ImageIndex = Index;
    ASSERT_TRUE(I->HasImage());
    const std::string Bytes = rptest::Write(From.Cells());
    // The kind (a one-byte integer's value) stands before the class name's
    // tag and its one-byte length.
    const auto P = Bytes.find("TBitmap");
    ASSERT_NE(P, std::string::npos);
    ASSERT_GE(P, 3u);
    // P is the first letter of the name, P - 1 its length, P - 2 the tag and P - 3 the kind, hence
    // the check above that P is at least 3.
    EXPECT_EQ(Bytes[P - 3], Small ? 2 : 1);

    rptest::Read(To.Cells(), Bytes);
    auto* I2 = dynamic_cast<TdxReportCellImage*>(To.Cells()->GetCells()->DataItems(0));
    ASSERT_NE(I2, nullptr);
    EXPECT_EQ(I2->ImageList, nullptr);
    ASSERT_TRUE(I2->HasImage());
    auto* Got = dynamic_cast<TBitmap*>(I2->GetImage());
    ASSERT_NE(Got, nullptr);
    ASSERT_EQ(Got->GetWidth(), Want.GetWidth());
    ASSERT_EQ(Got->GetHeight(), Want.GetHeight());
    // A corner and the centre are compared, for a 32 by 32 image (0, 0) and (16, 16).
    for (const TPoint Q : {TPoint{0, 0}, TPoint{Want.GetWidth() / 2, Want.GetHeight() / 2}})
      EXPECT_EQ(Got->Canvas()->GetPixel(Q.X, Q.Y), Want.Canvas()->GetPixel(Q.X, Q.Y));
  }
  // An index past the system list's end stores no image at all.
  TCellsLink From, To;
  auto* I = new TdxReportCellImage(From.Cells()->GetCells());
  I->ImageList = ShellSmallImages();
  I->ImageIndex = ShellSmallImages()->Count() + 5;
  rptest::Read(To.Cells(), rptest::Write(From.Cells()));
  auto* I2 = dynamic_cast<TdxReportCellImage*>(To.Cells()->GetCells()->DataItems(0));
  ASSERT_NE(I2, nullptr);
  EXPECT_FALSE(I2->HasImage());
}

TEST_F(ReportDataItemsTest, TextAndImagesOnAPage) {
  TCellsLink Link;
  TdxReportCell* Root = Link.Cells()->GetCells();
  Root->BoundsRect = TRect{0, 0, 200, 70};
  Root->CellSides = 0;
  auto* S = new TdxReportCellString(Root);
  S->BoundsRect = TRect{5, 5, 195, 25};
  S->SetText("A line of text");
  S->Transparent = false;
  S->SetColor(clYellow);
  S->SetSortOrder(1);
  auto* I = new TdxReportCellImage(Root);
  I->BoundsRect = TRect{5, 30, 120, 65};
  I->SetText("beside");
  auto B = Picture(16, 16, clRed);
  I->SetImage(B.get());
  I->BoundsRect = TRect{5, 30, 120, 65};
  auto* G = new TdxReportCellGraphic(Root);
  G->SetImage(B.get());
  // Set after SetImage, because a graphic with empty bounds takes the picture's size, here 16 by
  // 16.
  G->BoundsRect = TRect{130, 30, 195, 65};
  G->SetDrawMode(2);
  G->CellSides = 0;
  rptest::TScreenPage Page(200, 70);
  Link.GetRenderer()->BeginDrawing(Page.Dc());
  Root->DrawItself(Page.Dc(), TRect{0, 0, 200, 70});
  Link.GetRenderer()->EndDrawing();
  // Some points lie just off an item: (4, 4) is one pixel outside the string, (128, 50) falls in
  // the gap between the image, which ends at 120, and the graphic, which starts at 130. (194, 64)
  // is the graphic's last pixel, as right and bottom are exclusive.
  rptest::ExpectGoldenPoints(Page, "data-items.png",
                             {{8, 8}, {190, 10}, {4, 4}, {15, 47}, {60, 47}, {140, 40}, {194, 64}, {128, 50}});
  EXPECT_EQ(Page.Pixel(15, 47), RGB(255, 0, 0)) << "the image at the left";
  EXPECT_EQ(Page.Pixel(160, 47), RGB(255, 0, 0)) << "the stretched graphic";
}

}  // namespace

namespace {

// The default value comes to 0xF5610, which contains none of the four expected bits in the table.
// A bit found there must therefore come from the Format bit just set. Note that the two columns
// are different sets of flags: 0x80000 occurs in the default result and as a Format bit, with
// unrelated meanings.
TEST_F(ReportDataItemsTest, TextFlagsOfTheTextRoutine) {
  TdxReportCell Root(nullptr);
  auto* S = new TdxReportCellString(&Root);
  EXPECT_EQ(S->GetDTFormat(), 0x35400u | 0x10 | 0x40000 | 0x80000 | 0x200) << "centred vertically, clamped, one line";
  struct TCase {
    Cardinal Bits;
    Cardinal Expected;
  } Cases[] = {
      {0x20, 0x2},          // right
      {0x200, 0x800},       // end ellipsis
      {0x400, 0x100},       // word break
      {0x80000, 0x1000000}  // prefix processing
  };
  for (const TCase& C : Cases) {
    // A new item for each case keeps the bits of earlier cases from adding up.
    auto* T = new TdxReportCellString(&Root);
    T->Format |= C.Bits;
    EXPECT_EQ(T->GetDTFormat() & C.Expected, C.Expected) << std::hex << C.Bits;
  }
}

}  // namespace
