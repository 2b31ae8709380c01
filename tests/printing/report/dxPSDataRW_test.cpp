/*
 * Pins down the byte format of the report data stream and how the reader behaves on damaged input.
 * Written runs a writer over a memory stream and returns the bytes, ReadFrom runs a reader over
 * given bytes, and MessageOf turns a read error into its text. Most tests compare the written
 * bytes with a literal and then read them back, so a change that alters writer and reader alike
 * still shows. Most values start with a tag byte that gives type and width; rectangles, versions
 * and page-break values are raw. Numbers are little-endian.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ReportTestSupport.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DrawingTools.h"
#include "platform/gdi/ImageList.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Exceptions.h"
#include "printing/links/dxPSLinkReg.h"
#include "printing/report/dxPSBorders.h"
#include "printing/report/dxPSDataRW.h"
#include "printing/report/dxPSFillPatterns.h"

namespace {

using Bytes = std::vector<Byte>;

class DataRWTest : public rptest::ReportTest {};

// What the writer makes of the values Write writes.
Bytes Written(const std::function<void(TdxPSDataWriter&)>& Write) {
  TMemoryStream S;
  {
    // The writer holds bytes back in a buffer. It has to be destroyed before S.Memory() is read,
    // hence the inner scope.
    TdxPSDataWriter W(&S);
    Write(W);
  }
  const auto* P = static_cast<const Byte*>(S.Memory());
  return Bytes(P, P + S.GetSize());
}

// A reader over B, handed to Read.
template <class F>
auto ReadFrom(const Bytes& B, F Read) {
  // Whatever Read returns is passed on, so a test can take a value straight out of the bytes. The
  // stream and the reader end with the call.
  TMemoryStream S;
  // The data pointer of an empty vector may be null, so nothing is written then; the reader meets
  // an empty stream.
  if (!B.empty()) S.WriteBuffer(B.data(), Integer(B.size()));
  S.SetPosition(0);
  TdxPSDataReader R(&S);
  return Read(R);
}

// Only EReadError is turned into text. Any other exception passes through and fails the test, so a
// wrong error type cannot go unnoticed.
std::string MessageOf(const std::function<void()>& F) {
  try {
    F();
  } catch (const EReadError& E) {
    return E.Message();
  }
  // A text that matches no expected message, so a missing error shows up in the comparison.
  return "no error";
}

TEST_F(DataRWTest, IntegersTakeTheShortestTagAndReadBack) {
  const struct {
    Integer Value;
    Bytes Encoding;
  } Cases[] = {
      {127, {2, 0x7F}},
      {128, {3, 0x80, 0x00}},
      {-128, {2, 0x80}},
      {-129, {3, 0x7F, 0xFF}},
      {32767, {3, 0xFF, 0x7F}},
      {32768, {4, 0x00, 0x80, 0x00, 0x00}},
      {-32769, {4, 0xFF, 0x7F, 0xFF, 0xFF}},
      {0, {2, 0}},
      {INT32_MIN, {4, 0, 0, 0, 0x80}},
  };
  // Tag 2 carries one signed byte, 3 two and 4 four. The rows sit on the borders: 127 fits one
  // byte, 128 needs two (0x80 0x00), and -129 is 0xFF7F, stored as 7F FF.
  for (const auto& C : Cases) {
    EXPECT_EQ(Written([&](auto& W) { W.WriteInteger(C.Value); }), C.Encoding) << C.Value;
    EXPECT_EQ(ReadFrom(C.Encoding, [](auto& R) { return R.ReadInteger(); }), C.Value);
    // The 64-bit reader must also take the three narrower tags, since the 64-bit writer uses them
    // for small values.
    EXPECT_EQ(ReadFrom(C.Encoding, [](auto& R) { return R.ReadLargeInt(); }), C.Value);
  }
  // 64-bit values: tag 19 only outside the 32-bit range.
  const Bytes Big{19, 0, 0, 0, 0x80, 0, 0, 0, 0};
  // 2^31 is one more than the largest 32-bit integer, so it is the first positive value to need
  // tag 19 and eight bytes.
  EXPECT_EQ(Written([](auto& W) { W.WriteLargeInt(Int64(1) << 31); }), Big);
  EXPECT_EQ(Written([](auto& W) { W.WriteLargeInt(5); }), (Bytes{2, 5}));
  EXPECT_EQ(ReadFrom(Big, [](auto& R) { return R.ReadLargeInt(); }), Int64(1) << 31);
  // An integer reader refuses another tag.
  EXPECT_EQ(MessageOf([&] { ReadFrom(Big, [](auto& R) { return R.ReadInteger(); }); }), "Invalid property value");
}

TEST_F(DataRWTest, StringsBooleansDatesAndLists) {
  EXPECT_EQ(Written([](auto& W) { W.WriteString("abc"); }), (Bytes{6, 3, 'a', 'b', 'c'}));
  const Bytes Long = Written([](auto& W) { W.WriteString(AnsiString(300, 'x')); });
  // One tag byte, four length bytes and 300 characters. The length 0x2C 0x01 is 44 + 256 = 300,
  // too much for the single length byte of tag 6.
  ASSERT_EQ(Long.size(), 305u);
  EXPECT_EQ(Bytes(Long.begin(), Long.begin() + 5), (Bytes{12, 0x2C, 0x01, 0, 0}));
  // A text with an accented letter (Windows-1252 0xE9) goes as UTF-8.
  const AnsiString Cafe("caf\xE9");
  // The length counts UTF-8 bytes, not characters: four letters, but 5 bytes, because the accented
  // one becomes C3 A9.
  EXPECT_EQ(Written([&](auto& W) { W.WriteString(Cafe); }), (Bytes{20, 5, 0, 0, 0, 'c', 'a', 'f', 0xC3, 0xA9}));
  for (const AnsiString& S : {AnsiString(), AnsiString("abc"), AnsiString(300, 'x'), Cafe}) {
    const Bytes B = Written([&](auto& W) { W.WriteString(S); });
    EXPECT_EQ(ReadFrom(B, [](auto& R) { return R.ReadString(); }), S);
  }
  // UTF-16 (read only), and invalid UTF-8 read with replacements, not dropped.
  EXPECT_EQ(ReadFrom(Bytes{18, 2, 0, 0, 0, 'o', 0, 'k', 0}, [](auto& R) { return R.ReadString(); }), "ok");
  // The bytes 0xFF and the unfinished 0xC3 each become one question mark, and the b after them is
  // kept.
  EXPECT_EQ(ReadFrom(Bytes{20, 4, 0, 0, 0, 'a', 0xFF, 0xC3, 'b'}, [](auto& R) { return R.ReadString(); }), "a??b");
  EXPECT_EQ(MessageOf([] { ReadFrom(Bytes{2, 1}, [](auto& R) { return R.ReadString(); }); }),
            "Invalid property value");

  // A boolean is its tag and nothing more: 9 is true, 8 is false. The loop below shows other bytes
  // reading as false without an error.
  EXPECT_EQ(Written([](auto& W) { W.WriteBoolean(true); W.WriteBoolean(false); }), (Bytes{9, 8}));
  for (Byte B : {Byte(8), Byte(0), Byte(7), Byte(10), Byte(255)})
    EXPECT_FALSE(ReadFrom(Bytes{B}, [](auto& R) { return R.ReadBoolean(); })) << int(B);
  EXPECT_TRUE(ReadFrom(Bytes{9}, [](auto& R) { return R.ReadBoolean(); }));

  // Day 45000 and a half. The fraction is exact in binary, so the value read back can be compared
  // for equality.
  const double Noon = 45000.5;
  const Bytes Date = Written([&](auto& W) { W.WriteDateTime(Noon); });
  ASSERT_EQ(Date.size(), 9u);
  EXPECT_EQ(Date[0], 17);
  EXPECT_EQ(ReadFrom(Date, [](auto& R) { return R.ReadDateTime(); }), Noon);
  // An integer is accepted where a date is expected: 0x2710 is 10000 whole days.
  EXPECT_EQ(ReadFrom(Bytes{3, 0x10, 0x27}, [](auto& R) { return R.ReadDateTime(); }), 10000.0);

  const Bytes List = Written([](auto& W) {
    W.WriteListBegin();
    W.WriteInteger(1);
    W.WriteInteger(2);
    W.WriteListEnd();
  });
  // Tag 1 opens the list and a 0 byte closes it. An integer zero is written as 2, 0, so it cannot
  // be taken for the end.
  EXPECT_EQ(List, (Bytes{1, 2, 1, 2, 2, 0}));
  EXPECT_EQ(ReadFrom(List,
                     [](auto& R) {
                       std::vector<Integer> V;
                       R.ReadListBegin();
                       while (!R.EndOfList()) V.push_back(R.ReadInteger());
                       R.ReadListEnd();
                       return V;
                     }),
            (std::vector<Integer>{1, 2}));
  EXPECT_EQ(MessageOf([] { ReadFrom(Bytes{2}, [](auto& R) { R.ReadListBegin(); return 0; }); }),
            "Invalid property value");
}

TEST_F(DataRWTest, RawRecordsAndClassReferences) {
  // Four 32-bit values without tags, 16 bytes in all, so the reader has no means of noticing a
  // wrong type here; -2 is FE FF FF FF.
  EXPECT_EQ(Written([](auto& W) { W.WriteRect(TRect{1, -2, 300, 0x01020304}); }),
            (Bytes{1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 0x2C, 1, 0, 0, 4, 3, 2, 1}));
  EXPECT_EQ(ReadFrom(Written([](auto& W) { W.WriteRect(TRect{1, -2, 300, 7}); }),
                     [](auto& R) { return R.ReadRect(); }),
            (TRect{1, -2, 300, 7}));
  const Bytes V = Written([](auto& W) { W.WritePSVersion(TdxPSVersion{3, 5, 5}); });
  EXPECT_EQ(V, (Bytes{3, 0, 0, 0, 5, 0, 0, 0, 5, 0, 0, 0}));
  EXPECT_EQ(ReadFrom(V, [](auto& R) { return R.ReadPSVersion(); }), (TdxPSVersion{3, 5, 5}));

  // A null class goes out as the text nil. On reading, the answer depends on the caller: the
  // border and fill pattern readers give a default kind, the general and graphic readers give
  // null.
  const Bytes Nil = Written([](auto& W) { W.WriteClassName(nullptr); });
  EXPECT_EQ(Nil, (Bytes{6, 3, 'n', 'i', 'l'}));
  EXPECT_EQ(ReadFrom(Nil, [](auto& R) { return R.ReadClass(); }), nullptr);
  EXPECT_EQ(ReadFrom(Nil, [](auto& R) { return R.ReadCellBorderClass(); }), TdxPSCellUltraFlatBorder::StaticClass());
  EXPECT_EQ(ReadFrom(Nil, [](auto& R) { return R.ReadFillPatternClass(); }), TdxPSSolidFillPattern::StaticClass());
  EXPECT_EQ(ReadFrom(Nil, [](auto& R) { return R.ReadGraphicClass(); }), nullptr);
  const Bytes Etched = Written([](auto& W) { W.WriteClassName(TdxPSCellEtchedBorder::StaticClass()); });
  EXPECT_EQ(ReadFrom(Etched, [](auto& R) { return R.ReadCellBorderClass(); }), TdxPSCellEtchedBorder::StaticClass());
  const Bytes Unknown = Written([](auto& W) { W.WriteString("TNoSuchBorder"); });
  // A name that is not registered reads as null, not as an error.
  EXPECT_EQ(ReadFrom(Unknown, [](auto& R) { return R.ReadClass(); }), nullptr);
  // A registered class of the wrong kind gives the kind's default.
  EXPECT_EQ(ReadFrom(Etched, [](auto& R) { return R.ReadFillPatternClass(); }), TdxPSSolidFillPattern::StaticClass());
  // The name comes from the object, not from the pointer's declared type, so a null pointer writes
  // nil even though the type is known.
  TdxPSCellRaisedBorder* None = nullptr;
  EXPECT_EQ(Written([&](auto& W) { W.WriteClassNameOfObject(None); }), Nil);

  // The page-break lists: a count, then raw 32-bit values.
  const Bytes Breaks = Written([](auto& W) { dxWriteIntegers(&W, {10, -1}); });
  // The count is a tagged integer (2, 2); the values after it have no tags.
  EXPECT_EQ(Breaks, (Bytes{2, 2, 10, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(ReadFrom(Breaks, [](auto& R) { return dxReadIntegers(&R); }), (std::vector<Integer>{10, -1}));
}

TEST_F(DataRWTest, FontsRoundTripInTheirOrder) {
  TFont F;
  F.SetCharset(238);
  F.SetColor(clBtnFace);
  F.SetName("Courier New");
  F.SetPitch(fpFixed);
  F.SetSize(11);
  F.SetStyle(TFontStyles{fsBold, fsStrikeOut});
  const Bytes B = Written([&](auto& W) { W.WriteFont(&F); });
  // In order: charset, colour, name, pitch, size, style. Charset 238 is above 127 and so needs the
  // two-byte tag 3. The style is a bit set: bold 1 plus strike-out 8 gives 9.
  const Bytes Want{3, 238, 0, 4, 15, 0, 0, 0xFF, 6, 11, 'C', 'o', 'u', 'r', 'i', 'e', 'r', ' ', 'N', 'e', 'w',
                   2, 2, 2, 11, 2, 9};
  EXPECT_EQ(B, Want);
  // The reader returns a new font that the caller has to free, hence the unique_ptr.
  std::unique_ptr<TFont> Back(ReadFrom(B, [](auto& R) { return R.ReadFont(); }));
  EXPECT_EQ(Back->GetCharset(), 238);
  EXPECT_EQ(Back->GetColor(), clBtnFace);
  EXPECT_EQ(Back->GetName(), "Courier New");
  EXPECT_EQ(Back->GetPitch(), fpFixed);
  EXPECT_EQ(Back->GetSize(), 11);
  EXPECT_EQ(Back->GetStyle(), (TFontStyles{fsBold, fsStrikeOut}));
}

// A 6 x 5 bitmap: magenta (the transparent colour, bottom-left) with a blue
// square in the middle.
std::unique_ptr<TBitmap> MaskedBitmap() {
  auto B = std::make_unique<TBitmap>();
  B->SetPixelFormat(pf24bit);
  B->SetSize(6, 5);
  HDC Dc = B->Canvas()->GetHandle();
  // Right and bottom edges are exclusive: the square covers columns 2 to 4 and rows 1 to 3, so all
  // four corners stay magenta.
  const TRect All{0, 0, 6, 5}, Box{2, 1, 5, 4};
  HBRUSH M = CreateSolidBrush(RGB(255, 0, 255)), Blue = CreateSolidBrush(RGB(0, 0, 255));
  FillRect(Dc, &All, M);
  FillRect(Dc, &Box, Blue);
  DeleteObject(M);
  DeleteObject(Blue);
  return B;
}

// Reads the mask row by row, true where it is white, meaning transparent. Pixel (X, Y) is found at
// X + W * Y.
std::vector<bool> MaskBits(HBITMAP Mask, int W, int H) {
  std::vector<bool> Bits;
  HDC Dc = CreateCompatibleDC(nullptr);
  HGDIOBJ Old = SelectObject(Dc, Mask);
  for (int Y = 0; Y < H; ++Y)
    for (int X = 0; X < W; ++X) Bits.push_back(GetPixel(Dc, X, Y) == RGB(255, 255, 255));
  // The mask belongs to the caller, so it is taken out of the DC before the DC is deleted.
  SelectObject(Dc, Old);
  DeleteDC(Dc);
  return Bits;
}

TEST_F(DataRWTest, ImagesKeepTheirMaskAndAnEmptyRecordChangesNothing) {
  auto Src = MaskedBitmap();
  const auto SrcMask = MaskBits(Src->GetMaskHandle(), 6, 5);
  // Pixel (0, 0) is transparent and (2, 2), in the square, is not. This rules out a uniform mask,
  // with which the comparisons below would prove little.
  ASSERT_TRUE(SrcMask[0]);
  ASSERT_FALSE(SrcMask[2 + 6 * 2]);
  const Bytes B = Written([&](auto& W) { W.WriteImage(Src.get()); });
  // The source still has its mask.
  EXPECT_NE(Src->GetMaskHandle(), nullptr);
  EXPECT_EQ(MaskBits(Src->GetMaskHandle(), 6, 5), SrcMask);

  TBitmap Back;
  ReadFrom(B, [&](auto& R) { R.ReadImage(&Back); return 0; });
  ASSERT_EQ(Back.GetWidth(), 6);
  ASSERT_EQ(Back.GetHeight(), 5);
  EXPECT_EQ(GetPixel(Back.Canvas()->GetHandle(), 3, 2), RGB(0, 0, 255));
  EXPECT_EQ(MaskBits(Back.GetMaskHandle(), 6, 5), SrcMask);

  // A count of 0 leaves the graphic as it was; nothing more is read.
  TBitmap Kept;
  Kept.SetSize(3, 3);
  // The count 0 takes two bytes. Reading 42 next shows that the reader stopped right after them.
  const Integer Next = ReadFrom(Bytes{2, 0, 2, 42}, [&](auto& R) {
    R.ReadImage(&Kept);
    return R.ReadInteger();
  });
  EXPECT_EQ(Next, 42);
  EXPECT_EQ(Kept.GetWidth(), 3);
}

TEST_F(DataRWTest, ImageListsRoundTripThroughThePlatformStream) {
  TImageList L(nullptr);
  L.SetSize(8, 8);
  for (TColor C : {clRed, clLime}) {
    TBitmap B;
    B.SetSize(8, 8);
    B.Canvas()->Brush()->SetColor(C);
    B.Canvas()->FillRect(TRect{0, 0, 8, 8});
    L.Add(&B, nullptr);
  }
  const Bytes B = Written([&](auto& W) { W.WriteImageList(&L); });
  ASSERT_GT(B.size(), 9u);
  // The count is written as tag 3 and two bytes, so what it counts is the total less 3. This holds
  // while the list takes 128 to 32767 bytes.
  EXPECT_EQ(ReadFrom(B, [](auto& R) { return R.ReadLargeInt(); }), Int64(B.size()) - 3) << "the byte count";
  TImageList Back(nullptr);
  ReadFrom(B, [&](auto& R) { R.ReadImageList(&Back); return 0; });
  ASSERT_EQ(Back.Count(), 2);
  TBitmap Second;
  // Index 1 is the lime picture, so the order is checked along with the contents.
  ASSERT_TRUE(Back.GetBitmap(1, &Second));
  EXPECT_EQ(GetPixel(Second.Canvas()->GetHandle(), 4, 4), RGB(0, 255, 0));
}

TEST_F(DataRWTest, PositionsFollowTheBuffers) {
  TMemoryStream S;
  {
    TdxPSDataWriter W(&S);
    W.WriteInteger(1);
    W.WriteInteger(2);
    W.WriteInteger(3);
    // Each small integer takes two bytes. The position includes bytes still waiting in the buffer.
    EXPECT_EQ(W.GetPosition(), 6);
    // Back inside the buffered bytes: the value there is overwritten in
    // place and what followed it stays.
    W.SetPosition(2);
    W.WriteInteger(9);
    EXPECT_EQ(W.GetPosition(), 4);
    // Back to the end, so that the next value is appended and does not overwrite the 3.
    W.SetPosition(6);
    W.WriteInteger(4);
  }
  EXPECT_EQ(S.GetSize(), 8);
  S.SetPosition(0);
  TdxPSDataReader R(&S);
  EXPECT_EQ(R.ReadInteger(), 1);
  // The position tells how far values were consumed, not how far the reader may have fetched
  // ahead.
  EXPECT_EQ(R.GetPosition(), 2);
  EXPECT_EQ(R.ReadInteger(), 9);
  EXPECT_EQ(R.ReadInteger(), 3);
  EXPECT_EQ(R.ReadInteger(), 4);
  R.SetPosition(0);
  EXPECT_EQ(R.ReadInteger(), 1);
}

// A seek back that is the writer's last move (a header rewritten at the
// start, the writer then dropped) keeps every byte written after it.
TEST_F(DataRWTest, ASeekBackInsideTheBufferLosesNothing) {
  const Bytes B = Written([](TdxPSDataWriter& W) {
    W.WriteString("abc");
    W.WriteInteger(5);
    W.SetPosition(0);
    W.WriteInteger(7);
  });
  // The integer replaces only the tag and length of the string; its three letters and the 5 stay.
  // The result is no longer a readable string, as only the bytes matter here.
  EXPECT_EQ(B, (Bytes{2, 7, 'a', 'b', 'c', 2, 5}));
}

// Lengths and counts from the stream are checked against the bytes left
// before anything is allocated: each of these is a read error.
TEST_F(DataRWTest, HostileLengthsAndCountsAreReadErrors) {
  // The sizes aim at arithmetic too. 2^31 - 1 UTF-16 units are 4294967294 bytes, beyond a signed
  // 32-bit number; an image list of 2^32 bytes would look like 0 if cut to 32 bits; 0x10000000
  // page breaks would need 1 GB.
  const struct {
    const char* What;
    Bytes Data;
    std::function<void(TdxPSDataReader&)> Read;
  } Cases[] = {
      {"4 GB long string", {12, 0xFF, 0xFF, 0xFF, 0xFF, 'a'}, [](auto& R) { R.ReadString(); }},
      {"4 GB UTF-8 string", {20, 0xFF, 0xFF, 0xFF, 0xFF}, [](auto& R) { R.ReadString(); }},
      {"2 G UTF-16 units", {18, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 0}, [](auto& R) { R.ReadString(); }},
      {"short string cut", {6, 5, 'a', 'b'}, [](auto& R) { R.ReadString(); }},
      {"image of 2^62 bytes", {19, 0, 0, 0, 0, 0, 0, 0, 0x40, 1, 2, 3}, [](auto& R) { TBitmap B; R.ReadImage(&B); }},
      {"negative image count", {2, 0xFF}, [](auto& R) { TBitmap B; R.ReadImage(&B); }},
      {"image list of 4 GB", {19, 0, 0, 0, 0, 1, 0, 0, 0}, [](auto& R) { TImageList L(nullptr); R.ReadImageList(&L); }},
      {"skip past the end", {1, 2, 3}, [](auto& R) { R.SkipBytes(4); }},
      {"negative skip", {1, 2, 3}, [](auto& R) { R.SkipBytes(-1); }},
      {"page breaks beyond the data", {4, 0, 0, 0, 0x10, 1, 2, 3, 4}, [](auto& R) { dxReadIntegers(&R); }},
      {"negative page break count", {2, 0xFE}, [](auto& R) { dxReadIntegers(&R); }},
      {"truncated integer", {4, 1, 2}, [](auto& R) { R.ReadInteger(); }},
      {"truncated rectangle", {1, 2, 3, 4, 5}, [](auto& R) { R.ReadRect(); }},
      {"no tag at all", {}, [](auto& R) { R.ReadBoolean(); }},
  };
  for (const auto& C : Cases) {
    const std::string M = MessageOf([&] { ReadFrom(C.Data, [&](auto& R) { C.Read(R); return 0; }); });
    // Either message will do, since a bad count and missing bytes may be reported differently. A
    // failed allocation is no EReadError and would escape MessageOf.
    EXPECT_TRUE(M == "Stream read error" || M == "Invalid property value") << C.What << ": " << M;
  }
  // An image whose bytes are no bitmap raises the graphic's own error.
  TBitmap B;
  // The count of 3 matches the data, so the read itself succeeds and the graphic rejects the
  // contents.
  EXPECT_THROW(ReadFrom(Bytes{2, 3, 'x', 'y', 0}, [&](auto& R) { R.ReadImage(&B); return 0; }), EInvalidGraphic);
}

// A string the stream's end cuts short keeps what was there for a caller
// that asks; the error is the one ReadString raises.
TEST_F(DataRWTest, AStringCutShortKeepsTheBytesThatWereThere) {
  // Max limits how much text is kept, as in the 4 GB row, where two of the four letters there are
  // returned. Partial is the decoded text: the UTF-8 row gives one byte for C3 A9, and half a
  // UTF-16 unit is dropped.
  const struct {
    const char* What;
    Bytes Data;
    Integer Max;
    const char* Partial;
    const char* Error;
  } Cases[] = {
      {"short string", {6, 5, 'a', 'b'}, 255, "ab", "Stream read error"},
      {"long string", {12, 10, 0, 0, 0, 'T', 'd', 'x'}, 255, "Tdx", "Stream read error"},
      {"UTF-8 string", {20, 9, 0, 0, 0, 'c', 'a', 'f', 0xC3, 0xA9}, 255, "caf\xE9", "Stream read error"},
      {"UTF-16 string, half a unit at the end", {18, 4, 0, 0, 0, 'T', 0, 'd', 0, 'x'}, 255, "Td", "Stream read error"},
      {"4 GB string, kept up to the limit", {12, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c', 'd'}, 2, "ab",
       "Stream read error"},
      {"no byte of the text", {6, 3}, 255, "", "Stream read error"},
      {"no length", {6}, 255, "", "Stream read error"},
      {"cut inside the length", {12, 9, 0}, 255, "", "Stream read error"},
      {"no tag", {}, 255, "", "Stream read error"},
      {"a tag that is no string", {2, 5}, 255, "", "Invalid property value"},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.What);
    // Starts with other text, so the rows that expect an empty result show that it is cleared even
    // when no tag could be read.
    AnsiString Partial = "stale";
    EXPECT_EQ(MessageOf([&] { ReadFrom(C.Data, [&](auto& R) { return R.ReadString(Partial, C.Max); }); }), C.Error);
    EXPECT_EQ(Partial, C.Partial);
    // The plain overload must fail with the same message on the same bytes.
    EXPECT_EQ(MessageOf([&] { ReadFrom(C.Data, [](auto& R) { return R.ReadString(); }); }), C.Error);
  }
  // A whole string leaves nothing partial.
  AnsiString Partial = "stale";
  // The 9 after the string belongs to the next value and must not end up in the text.
  EXPECT_EQ(ReadFrom(Bytes{6, 2, 'a', 'b', 9}, [&](auto& R) { return R.ReadString(Partial, 255); }), "ab");
  EXPECT_EQ(Partial, "");
}

TEST_F(DataRWTest, ReaderAndWriterAreTheFactoriesCurrentClasses) {
  // Class references are compared, so even a derived class set as the current one would fail here.
  EXPECT_EQ(CurrentDataReaderClass(), TdxPSDataReader::StaticClass());
  EXPECT_EQ(CurrentDataWriterClass(), TdxPSDataWriter::StaticClass());
}

}  // namespace
