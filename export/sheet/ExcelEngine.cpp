/*
 * Turns the shapes, text boxes and pictures of a page into BIFF5 drawing records, written to the
 * cell buffer of the current worksheet. Each encoder fills a byte body, lets PlaceObject put id,
 * type and cell anchors in its first 26 bytes, adds the fields of its own type and hands it on.
 * Anchors depend on the row heights that EncodeTextItem gathers, so an object is placed by the
 * heights stored up to that moment. Text boxes are anchored at once, but their records are built
 * at the end, when the code page is known. Row heights and object ids start afresh with each
 * worksheet.
 */
#include "export/sheet/ExcelEngine.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include "export/engine/EngineBasics.h"
#include "export/sheet/SheetText.h"
#include "platform/gdi/Emf.h"
#include "platform/gdi/Wmf.h"
#include "platform/rtl/CodePages.h"

namespace {
constexpr Word OBJ = 0x005D, COORDLIST = 0x00A9, IMDATA = 0x007F, CONTINUE_ = 0x003C;
// Picture data goes out in pieces of this size. The first piece also carries 8 bytes of header,
// giving 2076, which stays under BIFF5's limit of 2080 data bytes per record.
constexpr std::size_t IMDataChunk = 2068;

// Strips every character up to and including the space at both ends, so tabs and control
// characters go too. A blank string comes back empty.
WideString TrimW(const WideString& S) {
  std::size_t B = 0, E = S.size();
  while (B < E && S[B] <= u' ') ++B;
  while (E > B && S[E - 1] <= u' ') --E;
  return S.substr(B, E - B);
}
// Stores the low 16 bits, low byte first. There is no bounds check: the caller must have sized the
// buffer to at least At + 2 bytes.
void Put16(std::vector<Byte>& B, std::size_t At, Integer V) {
  B[At] = Byte(V & 0xFF);
  B[At + 1] = Byte((V >> 8) & 0xFF);
}
void Put32(std::vector<Byte>& B, std::size_t At, DWORD V) {
  for (int I = 0; I < 4; ++I) B[At + std::size_t(I)] = Byte(V >> (8 * I));
}
// Rounds and then pins to the 16-bit range instead of wrapping: -3 becomes 0 and 70000 becomes
// 65535.
Word Clamp16(double V) { return Word(std::clamp<double>(std::nearbyint(V), 0, 0xFFFF)); }
}  // namespace

bool TgtExExcelEngine::ValidateOutputImageFormat(TgtOutputImageFormat Format, AnsiString& Message) {
  if (Format == ifBMP || Format == ifMetafile) return true;
  Message = "The Excel Engine supports only  BMP and Metafile image formats";
  return false;
}

// With the preference off, the base class plays the metafile. With it on, the metafile joins the
// image list and is queued as one image item at its own size, shifted by the band's origin.
void TgtExExcelEngine::PlayMetafile(TMetafile* Metafile, double X, double Y) {
  if (!GetPreferences()->GetMetafileAsImage()) {
    TgtCustomExcelEngine::PlayMetafile(Metafile, X, Y);
    return;
  }
  if (!Metafile || Metafile->Empty()) return;
  const Integer Index = AddImageToList(Metafile);
  if (Index < 0) return;
  const double L = UnitToPixelsX(X) + GetBandArea().Left, T = UnitToPixelsY(Y) + GetBandArea().Top;
  auto Item = std::make_shared<TgtImageItem>();
  Item->SetRect(L, T, L + Metafile->GetWidth(), T + Metafile->GetHeight());
  Item->DisplayRect = {L, T, L + Metafile->GetWidth(), T + Metafile->GetHeight()};
  Item->ImageSettings.Assign(GetImageSettings());
  // Must follow Assign, which would otherwise bring back the engine's general format. This value
  // sends the item down the metafile branch of EncodeImageItem.
  Item->ImageSettings.SetOutputImageFormat(ifMetafile);
  Item->ImageIndex = Index;
  AddItem(Item);
}

void TgtExExcelEngine::StartDocument() {
  TgtCustomExcelEngine::StartDocument();
  FRowHeights.clear();
  FObjectCounter = 0;
}

void TgtExExcelEngine::FinishDocument() {
  TgtCustomExcelEngine::FinishDocument();
  // Cleared only after the base call, so the heights are still there while the base class finishes
  // the document.
  FRowHeights.clear();
}

void TgtExExcelEngine::BeginPage() {
  TgtCustomExcelEngine::BeginPage();
  // -1 means that no row is open, so the first text item of the page stores no height for a row
  // before it.
  FCurrentRow = -1;
}

void TgtExExcelEngine::OnWorksheetWritten() {
  // Row heights and object ids belong to one worksheet.
  FRowHeights.clear();
  FCurrentRow = -1;
  FObjectCounter = 0;
}

// Rows outside the sheet are ignored. The list grows on demand and the gap takes the default
// height: setting row 5 in an empty list makes six entries, of which 0 to 4 are default.
void TgtExExcelEngine::SetRowHeight(Integer SheetRow, Integer Height) {
  if (SheetRow < 0 || SheetRow >= gtExcelMaxRows) return;
  if (Integer(FRowHeights.size()) <= SheetRow) FRowHeights.resize(std::size_t(SheetRow) + 1, GetDefaultRowHeight());
  FRowHeights[std::size_t(SheetRow)] = Height;
}

void TgtExExcelEngine::EncodeTextItem(TgtTextItem* Item) {
  TgtCustomExcelEngine::EncodeTextItem(Item);
  auto* Fm = dynamic_cast<TgtFmTextItem*>(Item);
  if (!Fm) return;
  // Item rows count from the top of the page; FRowOffset turns them into worksheet rows, which is
  // how FRowHeights is indexed.
  const Integer Row = Fm->Row + FRowOffset;
  if (Row == FCurrentRow) {
    // A further item in the open row can only raise its height, measured by a "W" in the item's
    // font.
    FCurrentRowHeight = std::max<Integer>(FCurrentRowHeight, GetTextExtent(u"W", &Item->Font).cy);
    return;
  }
  // A row's height is stored when an item of another row arrives; until then it lives in
  // FCurrentRowHeight.
  if (FCurrentRow != -1) SetRowHeight(FCurrentRow, FCurrentRowHeight);
  // Rows skipped without text get the default height. Those already in the list are left alone,
  // which keeps the heights of earlier pages on the same worksheet.
  for (Integer R = FCurrentRow + 1; R < Row; ++R)
    if (R >= Integer(FRowHeights.size())) SetRowHeight(R, GetDefaultRowHeight());
  FCurrentRowHeight = GetDefaultRowHeight();
  FCurrentRow = Row;
}

// ---- anchoring -------------------------------------------------------------------------------

double TgtExExcelEngine::ColumnPixels(Integer Column) const {
  // A recorded width of 8.43 equals one standard column: with 64 pixels and scale 1, 8.43 gives 64
  // and 16.86 gives 128. A recorded column may come out as 0, which ColumnAnchor has to handle; an
  // unrecorded one is at least 1.
  const double Scale = GetFormatting()->GetScaleX() > 0 ? GetFormatting()->GetScaleX() : 1.0;
  for (const TColumnWidth& C : FColumnWidths)
    if (C.Column == Column) return RoundInt(GetColumnWidthPx() * C.Width / Scale / 8.43);
  return std::max(1, RoundInt(GetColumnWidthPx() / Scale));
}

// Never returns less than 1, because RowAnchor divides by the result. Rows without a stored height
// count as default.
Integer TgtExExcelEngine::RowPixels(Integer SheetRow) const {
  if (SheetRow >= 0 && SheetRow < Integer(FRowHeights.size())) return std::max(1, FRowHeights[std::size_t(SheetRow)]);
  return std::max(1, GetDefaultRowHeight());
}

// The left cell comes from the uniform grid, the right one from walking the real column widths;
// offsets are in 1/1024 of a column. With all columns 64 wide, X = 100 and W = 100 give column 1,
// offset 576 (36/64). The remaining 136 pixels pass columns 1 and 2 and end 8 pixels into column
// 3, offset 128.
void TgtExExcelEngine::ColumnAnchor(double X, double W, Word& Left, Word& LeftOffset, Word& Right,
                                    Word& RightOffset) {
  const double CW = GetColumnWidthPx() > 0 ? GetColumnWidthPx() : 1;
  const double C = std::max(0.0, X / CW);
  Integer L = Integer(std::trunc(C));
  if (L >= gtExcelMaxColumns) L = gtExcelMaxColumns - 1;
  // A column of zero width would make the offset a division by zero, so the grid width stands in.
  const double WL = ColumnPixels(L) > 0 ? ColumnPixels(L) : CW;
  Left = Word(L);
  LeftOffset = Word(std::clamp<double>(std::trunc((C - L) * CW / WL * 1024), 0, 1024));
  // From here O is the distance from the left edge of column R to the object's right edge.
  double O = (C - L) * CW + std::max(0.0, W);
  Integer R = L;
  RightOffset = 0;
  while (O > 0 && R < gtExcelMaxColumns - 1) {
    const double WR = ColumnPixels(R);
    if (WR <= 0) {   // a column recorded at no width is stepped over
      ++R;
      continue;
    }
    // An edge exactly on a column border stays in that column with offset 1024 rather than moving
    // to the next one with offset 0.
    if (O <= WR) {
      RightOffset = Word(std::clamp(RoundInt(O / WR * 1024), 0, 1024));
      break;
    }
    O -= WR;
    ++R;
  }
  // The object runs past the last column, so its right edge is pinned to the end of that column.
  if (O > 0 && R == gtExcelMaxColumns - 1 && RightOffset == 0) RightOffset = 1024;
  Right = Word(R);
}

// Works like ColumnAnchor, but in 1/256 of a row. T and B are page rows; FRowOffset is added to
// look up heights and again for the stored anchors. With 20-pixel rows and no offset, Y = 50 and H
// = 30 give top row 2, offset 128, and bottom row 4, offset 0.
void TgtExExcelEngine::RowAnchor(double Y, double H, Word& Top, Word& TopOffset, Word& Bottom,
                                 Word& BottomOffset) {
  const double RH = GetRowHeightPx() > 0 ? GetRowHeightPx() : 1;
  const double D = std::fabs(Y / RH);
  // The limit is applied before the conversion, so a huge Y cannot overflow the integer.
  const Integer T = Integer(std::min<double>(std::trunc(D), gtExcelMaxRows));
  const Integer SheetTop = T + FRowOffset;
  const double E = RowPixels(SheetTop);
  const Integer TOff = std::min<Integer>(256, Integer(std::trunc((D - T) * RH / E * 256)));
  // H2 is the height left below the top row. If negative, the object ends inside that row: Y = 50
  // and H = 5 in 20-pixel rows give -5, and a bottom offset of 15/20 * 256 = 192.
  const double H2 = H - E + E * TOff / 256.0;
  Integer B = T, BOff = 0;
  if (H2 < 0) {
    BOff = RoundInt((E + H2) / E * 256);
  } else {
    double Sum = 0;
    bool Found = false;
    Integer R = SheetTop + 1;
    for (; R < Integer(FRowHeights.size()); ++R) {
      const double HR = RowPixels(R);
      if (Sum + HR > H2) {
        B = R - FRowOffset;
        BOff = Integer(std::trunc((H2 - Sum) / HR * 256));
        Found = true;
        break;
      }
      Sum += HR;
    }
    if (!Found) {
      // Past the last stored height all rows count as default, so the rest is divided instead of
      // walked.
      const double K = (H2 - Sum) / std::max(1, GetDefaultRowHeight());
      B = R - FRowOffset + Integer(std::trunc(K));
      BOff = Integer(std::trunc((K - std::trunc(K)) * 256));
      FHighestRow = std::max(FHighestRow, B);
    }
  }
  // Anchors are 16-bit and a sheet has 16,384 rows: clamp rather than wrap.
  Top = Word(std::clamp<Integer>(T + FRowOffset, 0, gtExcelMaxRows - 1));
  TopOffset = Word(std::clamp<Integer>(TOff, 0, 256));
  Bottom = Word(std::clamp<Integer>(B + FRowOffset, 0, gtExcelMaxRows - 1));
  BottomOffset = Word(std::clamp<Integer>(BOff, 0, 256));
}

// Fills bytes 0 to 25, so Body must be at least that long. The corners may come in any order; they
// are sorted because the anchor functions expect a width and height that are not negative.
void TgtExExcelEngine::PlaceObject(std::vector<Byte>& Body, Word Type, double L, double T, double R, double B) {
  if (L > R) std::swap(L, R);
  if (T > B) std::swap(T, B);
  // Every object of a worksheet gets its own id, from 1.
  ++FObjectCounter;
  // The counter is stored in full here and its low 16 bits again at offset 6.
  Put32(Body, 0, FObjectCounter);
  Put16(Body, 4, Type);
  Put16(Body, 6, Integer(FObjectCounter & 0xFFFF));
  Put16(Body, 8, 0x0604);
  Word LC, LO, RC, RO, TR, TO, BR, BO;
  ColumnAnchor(L, R - L, LC, LO, RC, RO);
  RowAnchor(T, B - T, TR, TO, BR, BO);
  Put16(Body, 10, LC);
  Put16(Body, 12, LO);
  Put16(Body, 14, TR);
  Put16(Body, 16, TO);
  Put16(Body, 18, RC);
  Put16(Body, 20, RO);
  Put16(Body, 22, BR);
  Put16(Body, 24, BO);
}

// Body needs at least 41 bytes. Palette positions are stored 8 higher, as BIFF numbers palette
// colours from 8. A null brush or pen leaves its bytes at zero.
void TgtExExcelEngine::AreaFields(std::vector<Byte>& Body, TPen* Pen, TBrush* Brush) {
  Body[34] = Byte(GetPaletteIndex(TColor(0xFFFFFF)) + 8);
  if (Brush) {
    Body[35] = Byte(GetPaletteIndex(Brush->GetColor()) + 8);
    Body[36] = ExcelFillPattern(Brush->GetStyle());
  }
  if (Pen) {
    Body[38] = Byte(GetPaletteIndex(Pen->GetColor()) + 8);
    Body[39] = Byte(Pen->GetStyle());
    Body[40] = Byte(Pen->GetWidth() & 0xFF);
  }
}

void TgtExExcelEngine::WriteObj(const std::vector<Byte>& Body) {
  TStream* S = GetCellBuffer();
  if (!S) return;
  // Every object but a text box ends with the length of an empty formula:
  // readers (gnumeric) take a record without it for a corrupted one.
  const std::size_t Tail = Body[4] == 6 ? 0 : 2;
  // The type in Body[4] comes from PlaceObject, which must therefore run first. The declared
  // length includes the tail: a 44-byte body is announced as 46.
  WriteRecord(OBJ, Word(Body.size() + Tail), S);
  S->WriteBuffer(Body.data(), Integer(Body.size()));
  for (std::size_t I = 0; I < Tail; ++I) S->WriteU8(0);
}

// ---- shapes -----------------------------------------------------------------------------------------

void TgtExExcelEngine::EncodeLine(TPen* Pen, double X1, double Y1, double X2, double Y2) {
  std::vector<Byte> Body(44, 0);
  PlaceObject(Body, 1, X1, Y1, X2, Y2);
  // A line keeps its pen at 34 to 36, where AreaFields puts the background and brush, so that
  // helper cannot be used here. Pen must not be null.
  Body[34] = Byte(GetPaletteIndex(Pen->GetColor()) + 8);
  Body[35] = Byte(Pen->GetStyle());
  Body[36] = Byte(Pen->GetWidth() & 0xFF);
  WriteObj(Body);
}

void TgtExExcelEngine::EncodeRectangle(TPen* Pen, TBrush* Brush, double X1, double Y1, double X2, double Y2) {
  std::vector<Byte> Body(44, 0);
  PlaceObject(Body, 2, X1, Y1, X2, Y2);
  AreaFields(Body, Pen, Brush);
  WriteObj(Body);
}

void TgtExExcelEngine::EncodeRoundRect(TPen* Pen, TBrush* Brush, double X1, double Y1, double X2, double Y2,
                                       double CW, double CH) {
  std::vector<Byte> Body(44, 0);
  PlaceObject(Body, 2, X1, Y1, X2, Y2);
  AreaFields(Body, Pen, Brush);
  // Bit 0 is set and the mean corner size starts at bit 2: corners of 10 by 14 give 1 + 4 * 12 =
  // 49. A plain rectangle leaves this word zero.
  Put16(Body, 42, (1 + 4 * RoundInt((CW + CH) / 2)) & 0xFFFF);
  WriteObj(Body);
}

void TgtExExcelEngine::EncodeEllipse(TPen* Pen, TBrush* Brush, double X1, double Y1, double X2, double Y2) {
  std::vector<Byte> Body(44, 0);
  PlaceObject(Body, 3, X1, Y1, X2, Y2);
  AreaFields(Body, Pen, Brush);
  WriteObj(Body);
}

void TgtExExcelEngine::EncodePolygon(const TgtPoints& Points, bool Closed, TPen* Pen, TBrush* Brush) {
  if (Points.empty()) return;
  TgtPoints P = Points;
  // The outline is closed by repeating the first point, so the stored count is one higher than the
  // caller's.
  if (Closed) P.push_back(P.front());
  if (P.size() > 0x3FFF) P.resize(0x3FFF);   // the coordinate list's length is 16-bit
  double MinX = P[0].X, MinY = P[0].Y, MaxX = 0, MaxY = 0;
  for (auto& Q : P) {
    MinX = std::min(MinX, Q.X);
    MinY = std::min(MinY, Q.Y);
    MaxX = std::max(MaxX, Q.X);
    MaxY = std::max(MaxY, Q.Y);
  }
  std::vector<Byte> Body(66, 0);
  PlaceObject(Body, 9, MinX, MinY, MaxX, MaxY);
  // An open line has no inside, so its brush is dropped.
  AreaFields(Body, Pen, Closed ? Brush : nullptr);
  if (Closed) Body[44] = 1;
  Put16(Body, 56, Integer(P.size()));
  WriteObj(Body);
  TStream* S = GetCellBuffer();
  if (!S) return;
  // The points must follow their OBJ record directly. Each takes 4 bytes and is relative to the
  // top left corner of the bounding box.
  WriteRecord(COORDLIST, Word(P.size() * 4), S);
  for (auto& Q : P) {
    S->WriteU16(Clamp16(Q.X - MinX));
    S->WriteU16(Clamp16(Q.Y - MinY));
  }
}

void TgtExExcelEngine::EncodeTextBoxItem(TgtTextBoxItem* Item) {
  WideString Joined;
  for (Integer I = 0; I < Item->Lines.Count(); ++I) Joined += TrimW(Item->Lines.Get(I));
  WideString Replaced;
  ReplaceVariables(Joined, true, Replaced);
  // Leaves before PlaceObject, so no object id is used up without a buffer.
  if (!GetCellBuffer()) return;
  std::vector<Byte> Body(70, 0);
  PlaceObject(Body, 6, Item->X, Item->Y, Item->X + Item->BoxWidth, Item->Y + Item->BoxHeight);
  AreaFields(Body, &Item->Pen, &Item->Brush);
  // Matches the 16 bytes of formatting runs that WriteTextRecord appends.
  Body[48] = 16;
  static const Byte Horz[4] = {2, 6, 4, 14};
  static const Byte Vert[3] = {16, 32, 48};
  // Both alignments share one byte: horizontal 2 and vertical 1 give 4 + 32 = 36. Values outside
  // the tables fall back to the first entry.
  Body[54] = Byte(Horz[Item->HorzAlignment < 4 ? Item->HorzAlignment : 0] +
                  Vert[Item->VertAlignment < 3 ? Item->VertAlignment : 0]);
  const Integer Font = AddFont(&Item->Font) + 5;
  NoteText(Replaced, &Item->Font);
  // The box is written once the workbook's code page is known.
  WritePendingText(PendingTextObject, {Word(Font)}, Body, Replaced);
}

void TgtExExcelEngine::WriteTextRecord(TStream* S, Word Kind, const std::vector<Word>& Head,
                                       const std::vector<Byte>& Fields, const AnsiString& Text) {
  // Other kinds, and records too short for the fields patched below, go to the base class.
  if (Kind != PendingTextObject || Head.empty() || Fields.size() < 56) {
    TgtCustomExcelEngine::WriteTextRecord(S, Kind, Head, Fields, Text);
    return;
  }
  const std::size_t N = Text.size();
  std::vector<Byte> Body = Fields;
  // The length counts encoded bytes, so it can be set only now that the text is in the workbook's
  // code page.
  Put16(Body, 44, Integer(N));
  Body.insert(Body.end(), Text.begin(), Text.begin() + std::ptrdiff_t(N));
  const Integer Font = Head[0];
  // Two runs of 8 bytes: the first sets the font from character 0, the second marks the end at N.
  // Five characters with a 70-byte body make a record of 70 + 5 + 16 = 91 bytes.
  const Byte Runs[16] = {0, 0, Byte(Font & 0xFF), Byte(Font >> 8), 0, 0, 0, 0,
                         Byte(N & 0xFF), Byte(N >> 8), 0, 0, 0, 0, 0, 0};
  Body.insert(Body.end(), Runs, Runs + 16);
  WriteRecord(OBJ, Word(Body.size()), S);
  S->WriteBuffer(Body.data(), Integer(Body.size()));
}

std::size_t TgtExExcelEngine::TextByteLimit(Word Kind) const {
  // The record length is 16-bit; BIFF5 boxes hold 255 characters per run anyway.
  return Kind == PendingTextObject ? 8000 : TgtCustomExcelEngine::TextByteLimit(Kind);
}

// ---- pictures -----------------------------------------------------------------------------------------

void TgtExExcelEngine::WritePicture(double L, double T, double R, double B, TBitmap* Bitmap, TMetafile* Metafile,
                                    bool Background) {
  // Writes an OBJ record followed by the image data in IMDATA and as many CONTINUE records as it
  // takes. If both pictures are given, the metafile wins.
  TStream* S = GetCellBuffer();
  if (!S || (!Bitmap && !Metafile)) return;
  // The picture data first, so a picture that cannot be converted writes nothing.
  std::vector<Byte> Data;
  Word Format;
  if (Metafile) {
    Format = 2;
    ENHMETAHEADER H{};
    GetEnhMetaFileHeader(Metafile->GetHandle(), sizeof(H), &H);
    // The first call only asks for the size, the second fetches the old-style metafile bits. The
    // mapping mode 8 is MM_ANISOTROPIC and also opens the 8-byte header in front of the bits.
    const UINT Size = GetWinMetaFileBits(Metafile->GetHandle(), 0, nullptr, 8, nullptr);
    if (Size == 0) return;
    Data.resize(8 + Size);
    Put16(Data, 0, 8);
    Put16(Data, 2, H.rclFrame.Right & 0xFFFF);
    Put16(Data, 4, H.rclFrame.Bottom & 0xFFFF);
    if (GetWinMetaFileBits(Metafile->GetHandle(), Size, Data.data() + 8, 8, nullptr) == 0) return;
  } else {
    Format = 9;
    TBitmap Copy;
    // The conversion to 24 bits is done on a copy, so the caller's bitmap keeps its format.
    Copy.Assign(Bitmap);
    Copy.SetPixelFormat(pf24bit);
    const Integer W = Copy.GetWidth(), H = Copy.GetHeight();
    // The 12-byte bitmap header has 16-bit width and height, so larger pictures are not written.
    if (W <= 0 || H <= 0 || W > 0xFFFF || H > 0xFFFF) return;
    // DIB rows are padded to a multiple of 4 bytes: 5 pixels take 15 bytes and are stored in 16.
    const std::size_t Stride = (std::size_t(W) * 3 + 3) & ~std::size_t(3);
    Data.resize(12 + Stride * std::size_t(H));
    Put32(Data, 0, 12);
    Put16(Data, 4, W);
    Put16(Data, 6, H);
    Put16(Data, 8, 1);
    Put16(Data, 10, 24);
    // Bottom-up rows, as a DIB stores them.
    for (Integer Y = 0; Y < H; ++Y)
      std::memcpy(Data.data() + 12 + Stride * std::size_t(H - 1 - Y), Copy.ScanLine(Y), std::size_t(W) * 3);
  }
  std::vector<Byte> Body(60, 0);
  PlaceObject(Body, 8, L, T, R, B);
  static const Byte Fixed[26] = {0x08, 0x09, 0, 0, 0x09, 0, 0, 0, 0, 0, 0, 0, 0,
                                 0,    0,    0x3D, 0, 0, 0, 0, 0x01, 0, 0, 0, 0, 0};
  std::copy(Fixed, Fixed + 26, Body.begin() + 34);
  // Overwrites a byte inside the block just copied, so it must come after the copy.
  Body[44] = Byte(Format);
  if (Background) {
    // The name's length goes into the fixed part and again in front of the name. Length byte, 10
    // characters and a zero add 12 bytes, for a body of 72.
    Body[30] = 10;
    const char Name[] = "__BkgndObj";
    Body.push_back(10);
    Body.insert(Body.end(), Name, Name + 10);
    Body.push_back(0);
  }
  WriteObj(Body);
  // Taken before the spare byte is added, so the declared size covers the real data only.
  const DWORD Size = DWORD(Data.size());
  // A spare byte after the bitmap: gnumeric takes a bitmap only when the
  // record holds more than the size it declares. Readers that go by the
  // size skip it.
  if (Format == 9) Data.push_back(0);
  // 5000 bytes of data are split into 2068, 2068 and 864: one IMDATA record and two CONTINUE
  // records.
  const std::size_t First = std::min(Data.size(), IMDataChunk);
  WriteRecord(IMDATA, Word(First + 8), S);
  S->WriteU16(Format);
  S->WriteU16(1);
  S->WriteU32(Size);
  S->WriteBuffer(Data.data(), Integer(First));
  for (std::size_t At = First; At < Data.size(); At += IMDataChunk) {
    const std::size_t N = std::min(IMDataChunk, Data.size() - At);
    WriteRecord(CONTINUE_, Word(N), S);
    S->WriteBuffer(Data.data() + At, Integer(N));
  }
}

void TgtExExcelEngine::EncodeImageItem(TgtImageItem* Item) {
  TgtCustomExcelEngine::EncodeImageItem(Item);
  const double L = Item->X, T = Item->Y, R = Item->X + Item->Width, B = Item->Y + Item->Height;
  // Only a bitmap image with BMP output is stored as a bitmap; everything else goes out as a
  // metafile, and an empty metafile writes nothing.
  if (dynamic_cast<TBitmap*>(GetImage(Item->ImageIndex)) && Item->ImageSettings.GetOutputImageFormat() == ifBMP) {
    std::unique_ptr<TBitmap> Bmp = ImageItemToBitmap(Item);
    WritePicture(L, T, R, B, Bmp.get(), nullptr, false);
  } else {
    std::unique_ptr<TMetafile> Mf = ImageItemToMetafile(Item);
    if (Mf && !Mf->Empty()) WritePicture(L, T, R, B, nullptr, Mf.get(), false);
  }
}

void TgtExExcelEngine::EncodeBitmap(TBitmap* Bitmap, double X, double Y) {
  if (Bitmap) WritePicture(X, Y, X + Bitmap->GetWidth(), Y + Bitmap->GetHeight(), Bitmap, nullptr, false);
}

// Draws the background image, of whatever graphic type, into a 24-bit bitmap and places it at the
// sheet's top left corner in its own size. Without an image nothing is written.
void TgtExExcelEngine::WriteSheetObjects() {
  TPicture* Picture = GetBackgroundImage();
  TGraphic* G = Picture ? Picture->GetGraphic() : nullptr;
  if (!G || G->Empty()) return;
  TBitmap Bmp;
  Bmp.SetPixelFormat(pf24bit);
  Bmp.SetSize(G->GetWidth(), G->GetHeight());
  Bmp.Canvas()->Draw(0, 0, G);
  WritePicture(0, 0, G->GetWidth(), G->GetHeight(), &Bmp, nullptr, true);
}
