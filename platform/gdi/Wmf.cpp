/*
 * Converts Windows pictures in memory between the 16-bit WMF record format and the 32-bit EMF one,
 * in both directions. Going to WMF, an EMF's records are walked in order, their coordinates are
 * mapped to device units, shrunk to fit 16 bits and appended to a growing buffer whose header is
 * filled in last. Going to EMF, the WMF is scanned once for its window, a mapping onto the
 * reference device is set up, and the records are then replayed into a builder. Both directions
 * keep a table of object slots, because a WMF names an object by the slot it took on creation, the
 * lowest one free. The handle functions at the end wrap the two conversions and turn an EEmfError
 * into 0 or a null handle.
 */
#include "platform/gdi/Wmf.h"
#include "platform/rtl/ByteOrder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "platform/gdi/DcApi.h"
#include "platform/gdi/EmfMapping.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Utf16.h"

namespace {

enum { MmText = 1, MmIsotropic = 7, MmAnisotropic = 8 };
constexpr UINT EtoOpaque = 0x0002, EtoClipped = 0x0004;
// Nine words are the 18 bytes that the writer reserves and that the parser demands before the
// first record.
constexpr Word WmfHeaderWords = 9;

// ---- text encoding: WMF text is 8-bit in the code page of the font's charset ----

constexpr BYTE SymbolCharset = 2;

// One character (or surrogate pair) to the font's code page; symbol fonts
// keep the low byte of their private-use characters.
std::string CharToWmf(std::u16string_view C, BYTE Charset) {
  // U+F041 becomes 0x41, a character below 0x100 keeps its value, and one such as U+2022 becomes a
  // question mark.
  if (Charset == SymbolCharset) {
    char16_t V = C[0];
    return std::string(1, char((V & 0xFF00) == 0xF000 ? V & 0xFF : V < 0x100 ? V : '?'));
  }
  try {
    return WideToAnsi(C, CodePageFromCharset(Charset));
  } catch (const Exception&) {
    return "?";
  }
}

// Reads bytes back into UTF-16, for a whole face name or for one character of a string. Symbol
// bytes become U+0000 to U+00FF and are not moved into the private-use area, so byte 0xB7 gives
// U+00B7.
WideString TextFromWmf(std::string_view S, BYTE Charset) {
  if (Charset == SymbolCharset) {
    WideString W;
    // The cast to Byte comes first because char may be signed: 0xE9 widened directly would become
    // U+FFE9.
    for (char C : S) W.push_back(char16_t(Byte(C)));
    return W;
  }
  try {
    return AnsiToWide(S, CodePageFromCharset(Charset));
  } catch (const Exception&) {
    // Bytes the code page cannot convert are widened one by one, so the text keeps its length
    // instead of failing the conversion.
    WideString W;
    for (char C : S) W.push_back(char16_t(Byte(C)));
    return W;
  }
}

// Rounds to the nearest integer and saturates at the 16-bit limits, so 40000 becomes 32767 and
// does not wrap to a negative number. The inner clamp comes before lround because its result is
// unspecified for values that do not fit a long.
SmallInt Clamp16(double V) {
  if (!(V == V)) return 0;  // NaN
  return SmallInt(std::clamp<long>(std::lround(std::clamp(V, -1e9, 1e9)), -32768, 32767));
}

// ---- writing WMF ------------------------------------------------------------

class TWmfWriter {
public:
  // Reserves zeroed room for the header; Finish writes it once the sizes are known.
  TWmfWriter() { FBuf.resize(WmfHeaderWords * 2); }
  // Opens a record with a size of 0 that End overwrites. FStart holds a single position, so
  // records cannot nest: one must be ended before the next begins.
  void Begin(Word Function) {
    FStart = FBuf.size();
    Dword(0);
    Word16(Function);
  }
  // Fills in the record's size in 16-bit words, counting the size field and the function number.
  // One parameter makes 4 + 2 + 2 = 8 bytes, so 4 words. The largest size is kept for the header.
  void End() {
    std::size_t Words = (FBuf.size() - FStart) / 2;
    EmfPutDword(FBuf.data() + FStart, DWORD(Words));
    FMaxRecord = std::max<DWORD>(FMaxRecord, DWORD(Words));
  }
  void Word16(Word V) {
    FBuf.push_back(Byte(V));
    FBuf.push_back(Byte(V >> 8));
  }
  void Short(SmallInt V) { Word16(Word(V)); }
  void Dword(DWORD V) {
    Word16(Word(V));
    Word16(Word(V >> 16));
  }
  // Pads to a whole word, since record sizes are counted in words: 5 bytes take 6. The test on the
  // buffer's total length works because everything else is appended two bytes at a time.
  void Bytes(std::span<const Byte> B) {
    FBuf.insert(FBuf.end(), B.begin(), B.end());
    if (FBuf.size() % 2) FBuf.push_back(0);
  }
  // A record of plain 16-bit parameters, given in file order.
  void Record(Word Function, std::initializer_list<SmallInt> Params) {
    Begin(Function);
    for (SmallInt P : Params) Short(P);
    End();
  }
  // Objects go to the lowest free slot, as the player will assign them.
  Word AllocObject() {
    // With slots 0, 1 and 2 taken and 1 freed, the next object gets 1, not 3. A player that fills
    // the lowest gap then agrees with the numbers written here.
    for (std::size_t I = 0; I < FSlots.size(); ++I)
      if (!FSlots[I]) {
        FSlots[I] = true;
        return Word(I);
      }
    // The table grows but does not shrink when objects are freed, so its size is the peak number
    // of slots, which Finish stores in the header.
    FSlots.push_back(true);
    return Word(FSlots.size() - 1);
  }
  void FreeObject(Word Slot) {
    if (Slot < FSlots.size()) FSlots[Slot] = false;
  }
  // Closes the file and hands the buffer over, so the writer cannot be used afterwards. The end
  // record goes in first, because the header's total size and largest record must take it into
  // account.
  std::vector<Byte> Finish() {
    Record(META_EOF, {});
    TEmfWriter H;
    H.WriteWord(1);  // in memory
    H.WriteWord(WmfHeaderWords);
    H.WriteWord(0x300);
    H.WriteDword(DWORD(FBuf.size() / 2));
    H.WriteWord(Word(FSlots.size()));
    H.WriteDword(FMaxRecord);
    H.WriteWord(0);
    std::copy(H.Bytes().begin(), H.Bytes().begin() + 18, FBuf.begin());
    return std::move(FBuf);
  }

private:
  std::vector<Byte> FBuf;
  std::size_t FStart = 0;
  // Three words is the smallest record there is: a size and a function number without parameters.
  DWORD FMaxRecord = 3;
  std::vector<bool> FSlots;
};

// ---- EMF -> WMF -------------------------------------------------------------

class TEmfToWmf {
public:
  // Works out the picture's place in reference-device pixels and the factor that fits it into 16
  // bits, then writes the mapping records ahead of the drawing. With 1000 pixels over 250 mm there
  // are 0.04 pixels per .01 mm, so a frame 10000 wide is 400 pixels. Sizes of 0 are raised to 1 to
  // keep the divisions defined.
  TEmfToWmf(const TEmrHeader& H, int MapMode) : FMap(H.Device, H.Millimeters) {
    // Reference-device pixels per .01 mm of frame.
    const double Px = double(H.Device.cx) / std::max(1, H.Millimeters.cx) / 100;
    const double Py = double(H.Device.cy) / std::max(1, H.Millimeters.cy) / 100;
    double L = H.Frame.Left * Px, T = H.Frame.Top * Py;
    double W = std::max(1.0, (double(H.Frame.Right) - H.Frame.Left) * Px);
    double Hh = std::max(1.0, (double(H.Frame.Bottom) - H.Frame.Top) * Py);
    // The distance of the origin from 0 counts as well as the size, since a small picture far from
    // the origin would overflow just the same.
    double Extent = std::max({W, Hh, std::fabs(L) + W, std::fabs(T) + Hh});
    // An extent of 64000 gives a factor of 0.5; one up to 32000 stays unscaled. The limit lies a
    // little under 32767, which leaves some room for drawing past the frame.
    FK = Extent > 32000 ? 32000 / Extent : 1.0;
    FOrg = {Clamp16(L * FK), Clamp16(T * FK)};
    FExt = {Clamp16(W * FK), Clamp16(Hh * FK)};
    FW.Record(META_SETMAPMODE, {SmallInt(MapMode)});
    // The window can be set freely in these two modes alone, so for the fixed ones no origin or
    // extent is written. Parameters stand in the file with y before x.
    if (MapMode == MmAnisotropic || MapMode == MmIsotropic) {
      FW.Record(META_SETWINDOWORG, {FOrg.y, FOrg.x});
      FW.Record(META_SETWINDOWEXT, {FExt.y, FExt.x});
    }
  }

  void Convert(const TEmfRecord& R);
  std::vector<Byte> Finish() { return FW.Finish(); }

private:
  // Takes a logical point through the EMF's current mapping and then through FK. Points outside
  // the 16-bit range are pulled to its edge.
  TEmfPoint16 Pt(double X, double Y) const {
    double Dx, Dy;
    FMap.ToDevice(X, Y, Dx, Dy);
    return {Clamp16(Dx * FK), Clamp16(Dy * FK)};
  }
  TEmfPoint16 Pt(TPoint P) const { return Pt(P.X, P.Y); }
  // Device-unit coordinates (regions) to WMF units.
  SmallInt Dev(double V) const { return Clamp16(V * FK); }
  // A length takes the scale but not the origin, so it must not go through Pt.
  SmallInt LenX(double V) const { return Clamp16(V * FMap.ScaleX() * FK); }
  SmallInt LenY(double V) const { return Clamp16(V * FMap.ScaleY() * FK); }
  // A rectangle's corners; the record order is bottom, right, top, left.
  void RectRecord(Word Function, const TRect& Box, std::initializer_list<SmallInt> Before = {}) {
    // Two opposite corners are enough while the mapping keeps the axes aligned. Before holds the
    // parameters that stand ahead of the box in the file, such as the radial points of an arc.
    TEmfPoint16 A = Pt(Box.Left, Box.Top), B = Pt(Box.Right, Box.Bottom);
    FW.Begin(Function);
    for (SmallInt P : Before) FW.Short(P);
    FW.Short(B.y);
    FW.Short(B.x);
    FW.Short(A.y);
    FW.Short(A.x);
    FW.End();
  }
  // Writes a count and then the points, here with x before y, unlike records of a single point.
  // The count is a signed 16-bit number, so points past 32767 are left out, and an empty list
  // writes no record.
  void PointsRecord(Word Function, const std::vector<TEmfPoint16>& Ps) {
    if (Ps.empty()) return;
    FW.Begin(Function);
    FW.Short(SmallInt(std::min<std::size_t>(Ps.size(), 0x7FFF)));
    for (std::size_t I = 0; I < Ps.size() && I < 0x7FFF; ++I) {
      FW.Short(Ps[I].x);
      FW.Short(Ps[I].y);
    }
    FW.End();
  }
  std::vector<TEmfPoint16> Map(const std::vector<TPoint>& Ps) const {
    std::vector<TEmfPoint16> Out;
    Out.reserve(Ps.size());
    for (const TPoint& P : Ps) Out.push_back(Pt(P));
    return Out;
  }
  // Beziers become polylines: WMF has no curves.
  std::vector<TPoint> Flatten(TPoint Start, const std::vector<TPoint>& Ps) const;
  void SelectStock(DWORD Index);
  // Takes a slot for the object that the caller is about to write. Call it before Begin, because
  // replacing an object under the same EMF index writes a delete record, which must not land
  // inside an open one.
  Word NewObject(DWORD EmfIndex) {
    Word Slot = FW.AllocObject();
    if (EmfIndex) {
      auto It = FObjects.find(EmfIndex);
      if (It != FObjects.end()) DropObject(EmfIndex);
      FObjects[EmfIndex] = Slot;
    }
    return Slot;
  }
  // Writes the deletion and gives the slot back for reuse. An index that has no WMF object, such
  // as a palette's, is ignored.
  void DropObject(DWORD EmfIndex) {
    auto It = FObjects.find(EmfIndex);
    if (It == FObjects.end()) return;
    FW.Record(META_DELETEOBJECT, {SmallInt(It->second)});
    FW.FreeObject(It->second);
    FObjects.erase(It);
  }
  void SelectRegion(const std::vector<TRect>& DeviceRects);
  void Text(const TEmrExtTextOut& T);
  void Blit(TRect Dest, TRect Src, DWORD Rop, const std::vector<Byte>& Bmi,
            const std::vector<Byte>& Bits, DWORD Usage);
  void FlushPath(bool Fill, bool Stroke);

  TWmfWriter FW;
  // Follows the EMF's own mapping. Convert shows it each record first, so Pt uses the mapping in
  // force at that point of the picture.
  TEmfMapping FMap;
  // Shrinks device units to WMF units; 1 unless the picture is too large for 16 bits.
  double FK = 1;
  // The picture's window in WMF units, kept after the constructor because resetting the clip needs
  // it again.
  TEmfPoint16 FOrg, FExt;
  std::map<DWORD, Word> FObjects;       // EMF object index -> WMF slot
  std::map<DWORD, Word> FStock;         // stock index -> WMF slot, kept to the end
  TPoint FCur;                          // current position, logical
  std::map<DWORD, BYTE> FFontCharsets;  // EMF font index -> charset
  BYTE FCharset = 0;                    // of the selected font
  // Set between BEGINPATH and ENDPATH, while lines and shapes are gathered in FPath instead of
  // being written.
  bool FInPath = false;
  // The figures of the path, already in WMF units: they were mapped when recorded, so a later
  // change of the mapping does not move them.
  std::vector<std::vector<TEmfPoint16>> FPath;
};

// Takes the points in threes, two controls and an end, with each curve starting where the last one
// ended. The start itself is not returned, so callers put it in front. Six points make two curves
// and 32 output points; one or two left over at the end are dropped.
std::vector<TPoint> TEmfToWmf::Flatten(TPoint Start, const std::vector<TPoint>& Ps) const {
  std::vector<TPoint> Out;
  TPoint P0 = Start;
  for (std::size_t I = 0; I + 2 < Ps.size(); I += 3) {
    const TPoint &P1 = Ps[I], &P2 = Ps[I + 1], &P3 = Ps[I + 2];
    constexpr int Steps = 16;
    for (int S = 1; S <= Steps; ++S) {
      // At T = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8, so X values of 0, 0, 100 and 100 give
      // 50. At the last step U is 0, so the curve ends exactly on P3.
      double T = double(S) / Steps, U = 1 - T;
      double X = U * U * U * P0.X + 3 * U * U * T * P1.X + 3 * U * T * T * P2.X + T * T * T * P3.X;
      double Y = U * U * U * P0.Y + 3 * U * U * T * P1.Y + 3 * U * T * T * P2.Y + T * T * T * P3.Y;
      Out.push_back({Integer(std::lround(X)), Integer(std::lround(Y))});
    }
    P0 = P3;
  }
  return Out;
}

// Selects a stock object. A WMF has none, so the first use creates an ordinary object that looks
// the same, and later uses select that slot again.
void TEmfToWmf::SelectStock(DWORD Index) {
  auto It = FStock.find(Index);
  if (It == FStock.end()) {
    Word Slot = FW.AllocObject();
    // In the order of the stock indexes 0 to 4, white to black, so that Index picks the colour
    // directly.
    const COLORREF Greys[] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128),
                              RGB(64, 64, 64), RGB(0, 0, 0)};
    if (Index <= 5) {
      FW.Begin(META_CREATEBRUSHINDIRECT);
      FW.Word16(Index == 5 ? 1 : 0);  // NULL_BRUSH is BS_NULL
      FW.Dword(Index == 5 ? 0 : Greys[Index]);
      FW.Word16(0);
      FW.End();
    } else if (Index <= 8) {
      FW.Begin(META_CREATEPENINDIRECT);
      FW.Word16(Index == 8 ? 5 : 0);  // NULL_PEN is PS_NULL
      FW.Short(0);
      FW.Short(0);
      FW.Dword(Index == 6 ? RGB(255, 255, 255) : 0);
      FW.End();
    } else if (Index >= 10 && Index <= 17) {
      // The fixed and system fonts; DEFAULT_GUI_FONT is the 8-point sans face.
      FW.Begin(META_CREATEFONTINDIRECT);
      // In a font record a positive height is that of the cell and a negative one that of the
      // characters, so the two kinds differ in sign.
      FW.Short(Index == 17 ? LenY(-11) : LenY(16));
      for (int I = 0; I < 3; ++I) FW.Short(0);
      FW.Short(Index == 13 || Index == 14 ? 700 : 400);
      // The eight one-byte font fields, from italic to pitch and family. The charset among them
      // stays 0, which is why Convert sets FCharset to 0 when a stock font is selected.
      Byte Tail[8] = {0, 0, 0, 0, 0, 0, 0, Byte(Index == 10 || Index == 11 || Index == 16 ? 0x31 : 0x22)};
      FW.Bytes(Tail);
      const char* Face = Index == 17 ? "MS Shell Dlg" : (Index == 10 || Index == 11 || Index == 16) ? "Courier New" : "System";
      std::vector<Byte> F(Face, Face + std::strlen(Face));
      // The face name field has a fixed 32 bytes, filled up with nulls.
      F.resize(32, 0);
      FW.Bytes(F);
      FW.End();
    } else {
      // No create record was written, so the slot must go back; keeping it would put later objects
      // one slot ahead of the player's count.
      FW.FreeObject(Slot);
      return;  // palettes and DC pens/brushes have no WMF form
    }
    It = FStock.emplace(Index, Slot).first;
  }
  FW.Record(META_SELECTOBJECT, {SmallInt(It->second)});
}

// Makes a region object from device rectangles, selects it as the clip and deletes it at once.
void TEmfToWmf::SelectRegion(const std::vector<TRect>& Rects) {
  // META_CREATEREGION holds scans: bands of equal top and bottom with their
  // left/right pairs.
  struct TScan {
    Integer Top, Bottom;
    std::vector<std::pair<SmallInt, SmallInt>> Spans;
  };
  std::vector<TScan> Scans;
  TRect Bound;
  bool First = true;
  for (const TRect& R : Rects) {
    if (R.IsEmpty()) continue;
    SmallInt T = Dev(R.Top), B = Dev(R.Bottom), L = Dev(R.Left), Rt = Dev(R.Right);
    // A rectangle joins the last scan if it has the same top and bottom, else it opens a new one.
    // (0,0)-(10,5), (20,0)-(30,5) and (0,5)-(30,9) give two scans, the first with two spans. Just
    // the last scan is compared, so rectangles of one band must follow each other.
    if (Scans.empty() || Scans.back().Top != T || Scans.back().Bottom != B)
      Scans.push_back({T, B, {}});
    Scans.back().Spans.push_back({L, Rt});
    // The first rectangle seeds the bounds; starting from the empty default would stretch them to
    // the origin.
    if (First) Bound = {L, T, Rt, B};
    Bound = {std::min<Integer>(Bound.Left, L), std::min<Integer>(Bound.Top, T),
             std::max<Integer>(Bound.Right, Rt), std::max<Integer>(Bound.Bottom, B)};
    First = false;
  }
  Word Slot = FW.AllocObject();
  FW.Begin(META_CREATEREGION);
  // The fixed fields take 22 bytes. A scan adds 8 for its two counts, top and bottom, and 4 for
  // each span, so one scan of two spans makes 22 + 8 + 8 = 38.
  std::size_t Size = 22;
  Word MaxScan = 0;
  for (const TScan& S : Scans) {
    Size += 8 + 4 * S.Spans.size();
    // Counts coordinates, not spans: two spans are 4, as in the count written with the scan
    // itself.
    MaxScan = std::max<Word>(MaxScan, Word(S.Spans.size() * 2));
  }
  FW.Short(0);           // nextInChain
  FW.Short(6);           // objectType: region
  FW.Dword(0);           // objectCount
  FW.Short(SmallInt(Size));
  FW.Short(SmallInt(Scans.size()));
  FW.Short(SmallInt(MaxScan));
  FW.Short(SmallInt(Bound.Left));
  FW.Short(SmallInt(Bound.Top));
  FW.Short(SmallInt(Bound.Right));
  FW.Short(SmallInt(Bound.Bottom));
  for (const TScan& S : Scans) {
    FW.Short(SmallInt(S.Spans.size() * 2));
    FW.Short(SmallInt(S.Top));
    FW.Short(SmallInt(S.Bottom));
    for (auto [L, R] : S.Spans) {
      FW.Short(L);
      FW.Short(R);
    }
    // The format repeats the count after the spans, and the reader below skips it there.
    FW.Short(SmallInt(S.Spans.size() * 2));
  }
  FW.End();
  // GDI clips with a copy of the region, so the object can go right after it is selected and its
  // slot is free for the next one.
  FW.Record(META_SELECTCLIPREGION, {SmallInt(Slot)});
  FW.Record(META_DELETEOBJECT, {SmallInt(Slot)});
  FW.FreeObject(Slot);
}

// Writes a string with its advances. The advances are first gathered per output byte, since a
// character may change its number of units on the way to the code page, and are then scaled and
// rounded.
void TEmfToWmf::Text(const TEmrExtTextOut& T) {
  // Bytes in the font's code page; a character of several bytes takes its
  // advance on the first byte.
  std::string S;
  std::vector<double> Adv;
  // With this option the advances come as x, y pairs, and the step of 2 picks the x values.
  const std::size_t Step = (T.Options & 0x2000) ? 2 : 1;  // ETO_PDY
  // The advances are used if there are enough for the whole string; otherwise the record is
  // written without them and the player spaces the text itself.
  const bool HaveDx = T.Dx.size() >= T.CharCount() * Step && T.CharCount() > 0;
  if (T.Type == EMR_EXTTEXTOUTW) {
    for (std::size_t I = 0; I < T.Text.size(); ++I) {
      std::size_t Len = IsSurrogatePairAt(T.Text, I) ? 2 : 1;
      std::string B = CharToWmf(std::u16string_view(T.Text).substr(I, Len), FCharset);
      double A = 0;
      // A surrogate pair is one character, so the advances of its two units are added.
      for (std::size_t K = 0; K < Len && HaveDx; ++K) A += T.Dx[(I + K) * Step];
      // An advance of 12 on a character that becomes two bytes gives 12 and 0, so the sum over the
      // string stays the same.
      for (std::size_t K = 0; K < B.size(); ++K) Adv.push_back(K == 0 ? A : 0);
      S += B;
      I += Len - 1;
    }
  } else {
    S = T.AnsiText;
    for (std::size_t I = 0; I < S.size(); ++I) Adv.push_back(HaveDx ? T.Dx[I * Step] : 0);
  }
  // The length field is a signed 16-bit number. The cut must come before the length is written, as
  // the advance loop runs over the same S.
  if (S.size() > 0x7FFF) S.resize(0x7FFF);
  TEmfPoint16 P = Pt(T.Reference);
  const UINT Opts = T.Options & (EtoOpaque | EtoClipped);
  FW.Begin(META_EXTTEXTOUT);
  FW.Short(P.y);
  FW.Short(P.x);
  FW.Short(SmallInt(S.size()));
  FW.Word16(Word(Opts));
  // The rectangle is in the record just when one of these flags is set, and a reader tells from
  // the flags whether to expect it. Its order is left, top, right, bottom, unlike that of the
  // shape records.
  if (Opts) {
    TEmfPoint16 A = Pt(T.Rect.Left, T.Rect.Top), B = Pt(T.Rect.Right, T.Rect.Bottom);
    FW.Short(A.x);
    FW.Short(A.y);
    FW.Short(B.x);
    FW.Short(B.y);
  }
  FW.Bytes({reinterpret_cast<const Byte*>(S.data()), S.size()});
  if (HaveDx) {
    // Advances are rounded on their running sum so that the string keeps
    // its length.
    double Sum = 0;
    // Scaled advances of 2.4, 2.4 and 2.4 have running sums of 2.4, 4.8 and 7.2, rounded 2, 5 and
    // 7, so 2, 3 and 2 are written. Rounded one by one they would add up to 6.
    SmallInt Done = 0;
    for (std::size_t I = 0; I < S.size(); ++I) {
      Sum += Adv[I] * FMap.ScaleX() * FK;
      SmallInt Now = Clamp16(Sum);
      FW.Short(SmallInt(Now - Done));
      Done = Now;
    }
  }
  FW.End();
}

// Writes one raster operation. Without a bitmap it is a pattern fill and Src plays no part; with
// one, the info block and the bits follow the parameters as a packed DIB.
void TEmfToWmf::Blit(TRect Dest, TRect Src, DWORD Rop, const std::vector<Byte>& Bmi,
                     const std::vector<Byte>& Bits, DWORD Usage) {
  TEmfPoint16 A = Pt(Dest.Left, Dest.Top), B = Pt(Dest.Right, Dest.Bottom);
  if (Bmi.empty()) {
    FW.Begin(META_PATBLT);
    FW.Dword(Rop);
    FW.Short(SmallInt(B.y - A.y));
    FW.Short(SmallInt(B.x - A.x));
    FW.Short(A.y);
    FW.Short(A.x);
    FW.End();
    return;
  }
  FW.Begin(META_STRETCHDIB);
  FW.Dword(Rop);
  FW.Word16(Word(Usage));
  // The source rectangle counts the bitmap's own pixels, so it is not mapped; the destination is.
  FW.Short(SmallInt(Src.Height()));
  FW.Short(SmallInt(Src.Width()));
  FW.Short(SmallInt(Src.Top));
  FW.Short(SmallInt(Src.Left));
  // The size is the difference of the mapped corners, so images that share an edge still meet:
  // edges at 10.4 and 20.6 become 10 and 21, a width of 11, and the neighbour starts at 21.
  FW.Short(SmallInt(B.y - A.y));
  FW.Short(SmallInt(B.x - A.x));
  FW.Short(A.y);
  FW.Short(A.x);
  FW.Bytes(Bmi);
  FW.Bytes(Bits);
  FW.End();
}

// Draws the gathered figures and empties the path, as a path is used up by drawing it. Filling
// puts the figures in one record, so that the fill mode decides about holes and overlaps; stroking
// alone writes them one by one as polylines.
void TEmfToWmf::FlushPath(bool Fill, bool Stroke) {
  if (Fill && !FPath.empty()) {
    FW.Begin(META_POLYPOLYGON);
    FW.Short(SmallInt(FPath.size()));
    // The counts of the figures stand together ahead of the points, so two loops are needed.
    for (const auto& F : FPath) FW.Short(SmallInt(F.size()));
    for (const auto& F : FPath)
      for (const TEmfPoint16& P : F) {
        FW.Short(P.x);
        FW.Short(P.y);
      }
    FW.End();
  } else if (Stroke) {
    for (const auto& F : FPath) PointsRecord(META_POLYLINE, F);
  }
  FPath.clear();
}

// Translates one EMF record. Records must come in file order, because the mapping, the current
// position, the path and the selected charset carry over from one to the next.
void TEmfToWmf::Convert(const TEmfRecord& R) {
  const DWORD T = R.Type();
  if (FMap.Apply(R)) {
    // Saving and restoring are passed on as well, since they also cover the selected objects,
    // colours and clip that the WMF's player holds.
    if (T == EMR_SAVEDC) FW.Record(META_SAVEDC, {});
    // The cast through Integer keeps a relative level: 0xFFFFFFFF becomes -1, written as 0xFFFF.
    if (T == EMR_RESTOREDC) FW.Record(META_RESTOREDC, {SmallInt(Integer(TEmrDword::Read(R).Value))});
    return;  // coordinates are mapped here; the WMF keeps one mapping
  }
  auto AddFigure = [&](std::vector<TPoint> Ps, bool FromCurrent) {
    if (FromCurrent) Ps.insert(Ps.begin(), FCur);
    if (FPath.empty() || FromCurrent == false) FPath.emplace_back();
    for (const TPoint& P : Ps) FPath.back().push_back(Pt(P));
  };
  switch (T) {
    case EMR_SETBKMODE: FW.Record(META_SETBKMODE, {SmallInt(TEmrDword::Read(R).Value)}); break;
    case EMR_SETPOLYFILLMODE: FW.Record(META_SETPOLYFILLMODE, {SmallInt(TEmrDword::Read(R).Value)}); break;
    case EMR_SETROP2: FW.Record(META_SETROP2, {SmallInt(TEmrDword::Read(R).Value)}); break;
    case EMR_SETSTRETCHBLTMODE: FW.Record(META_SETSTRETCHBLTMODE, {SmallInt(TEmrDword::Read(R).Value)}); break;
    case EMR_SETTEXTALIGN: FW.Record(META_SETTEXTALIGN, {SmallInt(TEmrDword::Read(R).Value)}); break;
    case EMR_SETTEXTCOLOR:
    case EMR_SETBKCOLOR: {
      DWORD C = TEmrDword::Read(R).Value;
      // A colour is 32 bits wide and so cannot go through Record, which takes 16-bit parameters.
      FW.Begin(T == EMR_SETTEXTCOLOR ? META_SETTEXTCOLOR : META_SETBKCOLOR);
      FW.Dword(C);
      FW.End();
      break;
    }
    case EMR_SETMAPPERFLAGS: {
      FW.Begin(META_SETMAPPERFLAGS);
      FW.Dword(TEmrDword::Read(R).Value);
      FW.End();
      break;
    }
    case EMR_MOVETOEX: {
      // The current position is kept in logical units and mapped when used, so it follows a change
      // of the mapping.
      FCur = TEmrPointL::Read(R).Pt;
      if (FInPath) {
        FPath.emplace_back();
        FPath.back().push_back(Pt(FCur));
      } else {
        TEmfPoint16 P = Pt(FCur);
        FW.Record(META_MOVETO, {P.y, P.x});
      }
      break;
    }
    case EMR_LINETO: {
      TPoint To = TEmrPointL::Read(R).Pt;
      if (FInPath) {
        // A path that begins with a line and no move starts at the current position.
        if (FPath.empty()) FPath.push_back({Pt(FCur)});
        FPath.back().push_back(Pt(To));
      } else {
        TEmfPoint16 P = Pt(To);
        FW.Record(META_LINETO, {P.y, P.x});
      }
      FCur = To;
      break;
    }
    case EMR_RECTANGLE:
    case EMR_ELLIPSE: {
      TRect Box = TEmrRectL::Read(R).Rect;
      if (FInPath) {
        AddFigure({Box.TopLeft(), {Box.Right, Box.Top}, Box.BottomRight(), {Box.Left, Box.Bottom}}, false);
        break;
      }
      if (!FMap.AxisAligned()) {
        PointsRecord(META_POLYGON, Map({Box.TopLeft(), {Box.Right, Box.Top}, Box.BottomRight(), {Box.Left, Box.Bottom}}));
        break;
      }
      RectRecord(T == EMR_RECTANGLE ? META_RECTANGLE : META_ELLIPSE, Box);
      break;
    }
    case EMR_ROUNDRECT: {
      TEmrRoundRect X = TEmrRoundRect::Read(R);
      // The corner's height and width come before the box, height first, as the reader below takes
      // them.
      RectRecord(META_ROUNDRECT, X.Box, {LenY(X.Corner.cy), LenX(X.Corner.cx)});
      break;
    }
    case EMR_ARC:
    case EMR_CHORD:
    case EMR_PIE:
    case EMR_ARCTO: {
      TEmrArc X = TEmrArc::Read(R);
      TEmfPoint16 S = Pt(X.Start), E = Pt(X.End);
      if (T == EMR_ARCTO) {
        // FIXME: ArcTo's line runs to the arc's real start, not to the
        // radial's point; close for arcs whose start lies on the ellipse.
        FW.Record(META_LINETO, {S.y, S.x});
      }
      // The parameters run backwards from those of the GDI call: end point, start point, then the
      // box, with y before x throughout.
      RectRecord(T == EMR_CHORD ? META_CHORD : T == EMR_PIE ? META_PIE : META_ARC, X.Box,
                 {E.y, E.x, S.y, S.x});
      if (T == EMR_ARCTO) {
        FW.Record(META_MOVETO, {E.y, E.x});
        FCur = X.End;
      }
      break;
    }
    case EMR_POLYLINE: case EMR_POLYLINE16: case EMR_POLYGON: case EMR_POLYGON16:
    case EMR_POLYLINETO: case EMR_POLYLINETO16: case EMR_POLYBEZIER: case EMR_POLYBEZIER16:
    case EMR_POLYBEZIERTO: case EMR_POLYBEZIERTO16: {
      TEmrPoly X = TEmrPoly::Read(R);
      if (X.Points.empty()) break;
      const bool To = T == EMR_POLYLINETO || T == EMR_POLYLINETO16 || T == EMR_POLYBEZIERTO ||
                      T == EMR_POLYBEZIERTO16;
      const bool Bez = T == EMR_POLYBEZIER || T == EMR_POLYBEZIER16 || T == EMR_POLYBEZIERTO ||
                       T == EMR_POLYBEZIERTO16;
      std::vector<TPoint> Ps = X.Points;
      // The To forms begin at the current position; the others bring their own first point.
      TPoint Start = To ? FCur : Ps.front();
      if (Bez) {
        // Flatten wants the start apart from the rest. A plain Bezier of 7 points is a start and
        // two curves, so 33 points come out once Start is back in front.
        std::vector<TPoint> Rest = To ? Ps : std::vector<TPoint>(Ps.begin() + 1, Ps.end());
        Ps = Flatten(Start, Rest);
        Ps.insert(Ps.begin(), Start);
      } else if (To) {
        Ps.insert(Ps.begin(), Start);
      }
      if (FInPath) {
        // A To form goes on with the open figure, where the move or line before it already left
        // Start, so the point is not added twice.
        if (To && !FPath.empty()) Ps.erase(Ps.begin());
        if (!To || FPath.empty()) FPath.emplace_back();
        for (const TPoint& P : Ps) FPath.back().push_back(Pt(P));
      } else {
        PointsRecord(T == EMR_POLYGON || T == EMR_POLYGON16 ? META_POLYGON : META_POLYLINE, Map(Ps));
        // Polylines do not use or move the current position, so an explicit move makes a following
        // line begin at the end of this one.
        if (To) {
          TEmfPoint16 E = Pt(Ps.back());
          FW.Record(META_MOVETO, {E.y, E.x});
        }
      }
      if (To) FCur = X.Points.back();
      break;
    }
    case EMR_POLYPOLYLINE: case EMR_POLYPOLYLINE16: case EMR_POLYPOLYGON: case EMR_POLYPOLYGON16: {
      TEmrPolyPoly X = TEmrPolyPoly::Read(R);
      const bool Gon = T == EMR_POLYPOLYGON || T == EMR_POLYPOLYGON16;
      std::size_t At = 0;
      // The polygons stay in one record so that inner ones can cut holes; written apart, each
      // would be filled whole.
      if (Gon && !FInPath) {
        FW.Begin(META_POLYPOLYGON);
        FW.Short(SmallInt(X.Counts.size()));
        for (DWORD C : X.Counts) FW.Short(SmallInt(C));
        for (const TPoint& P : X.Points) {
          TEmfPoint16 Q = Pt(P);
          FW.Short(Q.x);
          FW.Short(Q.y);
        }
        FW.End();
        break;
      }
      // WMF has no record for several polylines at once, so the parts are written singly, with At
      // marking where the next one starts.
      for (DWORD C : X.Counts) {
        std::vector<TPoint> Part(X.Points.begin() + std::ptrdiff_t(At),
                                 X.Points.begin() + std::ptrdiff_t(At + C));
        At += C;
        if (FInPath)
          AddFigure(Part, false);
        else
          PointsRecord(META_POLYLINE, Map(Part));
      }
      break;
    }
    // Splits the points into runs, one polyline for each. A run begins at the current position or
    // at a move, and a run of a single point draws nothing.
    case EMR_POLYDRAW: case EMR_POLYDRAW16: {
      TEmrPolyDraw X = TEmrPolyDraw::Read(R);
      std::vector<TPoint> Run{FCur};
      auto Flush = [&] {
        if (Run.size() > 1) PointsRecord(META_POLYLINE, Map(Run));
      };
      for (std::size_t I = 0; I < X.Points.size(); ++I) {
        // The mask drops the close bit, so that a closing line or curve is still recognised by its
        // kind.
        Byte Kind = X.Types[I] & 0x06;
        if (Kind == 0x06) {  // PT_MOVETO
          Flush();
          Run = {X.Points[I]};
        } else if (Kind == 0x04 && I + 2 < X.Points.size()) {  // PT_BEZIERTO
          auto F = Flatten(Run.back(), {X.Points[I], X.Points[I + 1], X.Points[I + 2]});
          Run.insert(Run.end(), F.begin(), F.end());
          // A curve takes three entries. Stepping to the last one also makes the close test below
          // read the flag of the curve's end point.
          I += 2;
        } else {
          Run.push_back(X.Points[I]);
        }
        if (X.Types[I] & 0x01) Run.push_back(Run.front());  // PT_CLOSEFIGURE
      }
      Flush();
      if (!X.Points.empty()) FCur = X.Points.back();
      break;
    }
    case EMR_SETPIXELV: {
      TEmrSetPixelV X = TEmrSetPixelV::Read(R);
      TEmfPoint16 P = Pt(X.Pt);
      FW.Begin(META_SETPIXEL);
      FW.Dword(X.Color);
      FW.Short(P.y);
      FW.Short(P.x);
      FW.End();
      break;
    }
    case EMR_CREATEPEN: {
      TEmrCreatePen X = TEmrCreatePen::Read(R);
      NewObject(X.ihPen);
      FW.Begin(META_CREATEPENINDIRECT);
      FW.Word16(Word(X.Style));
      // A width of 0 means one device pixel at whatever scale, so it stays 0. Other widths are
      // kept at 1 or more: one that scales to 0.3 would otherwise round to 0.
      FW.Short(X.Width.X ? std::max<SmallInt>(1, LenX(X.Width.X)) : 0);
      FW.Short(0);
      FW.Dword(X.Color);
      FW.End();
      break;
    }
    case EMR_EXTCREATEPEN: {
      TEmrExtCreatePen X = TEmrExtCreatePen::Read(R);
      NewObject(X.ihPen);
      const bool Geometric = X.PenStyle & 0x00010000;
      FW.Begin(META_CREATEPENINDIRECT);
      FW.Word16(Word(X.BrushStyle == 1 ? 5 : (X.PenStyle & 0x0F)));  // hollow brush: no line
      // Cosmetic pens are written with width 0; the width of a geometric one is in logical units
      // and is scaled.
      FW.Short(Geometric && X.Width ? std::max<SmallInt>(1, LenX(X.Width)) : 0);
      FW.Short(0);
      FW.Dword(X.Color);
      FW.End();
      break;
    }
    case EMR_CREATEBRUSHINDIRECT: {
      TEmrCreateBrushIndirect X = TEmrCreateBrushIndirect::Read(R);
      NewObject(X.ihBrush);
      FW.Begin(META_CREATEBRUSHINDIRECT);
      FW.Word16(Word(X.Style));
      FW.Dword(X.Color);
      FW.Word16(Word(X.Hatch));
      FW.End();
      break;
    }
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT: {
      TEmrCreateDibBrush X = TEmrCreateDibBrush::Read(R);
      NewObject(X.ihBrush);
      FW.Begin(META_DIBCREATEPATTERNBRUSH);
      FW.Word16(5);  // BS_DIBPATTERN
      FW.Word16(Word(X.Usage));
      FW.Bytes(X.Bmi);
      FW.Bytes(X.Bits);
      FW.End();
      break;
    }
    case EMR_EXTCREATEFONTINDIRECTW: {
      TEmrExtCreateFontIndirectW X = TEmrExtCreateFontIndirectW::Read(R);
      NewObject(X.ihFont);
      const TEmfLogFont& F = X.Font;
      FW.Begin(META_CREATEFONTINDIRECT);
      FW.Short(SmallInt(F.Height < 0 ? -LenY(-F.Height) : LenY(F.Height)));
      FW.Short(LenX(F.Width));
      FW.Short(SmallInt(F.Escapement));
      FW.Short(SmallInt(F.Orientation));
      FW.Short(SmallInt(F.Weight));
      Byte Tail[8] = {F.Italic, F.Underline, F.StrikeOut, F.CharSet,
                      F.OutPrecision, F.ClipPrecision, F.Quality, F.PitchAndFamily};
      FW.Bytes(Tail);
      std::string Face;
      // The name is converted in the font's own charset, one unit at a time.
      for (char16_t C : F.FaceName) Face += CharToWmf(std::u16string_view(&C, 1), F.CharSet);
      // The field has a fixed 32 bytes. Names that fill it are cut to 31, as the last byte must be
      // the null.
      Face.resize(32, 0);
      Face[31] = 0;
      FW.Bytes({reinterpret_cast<const Byte*>(Face.data()), Face.size()});
      FW.End();
      // Remembered until the font is selected, since text drawn with it has to be encoded in its
      // code page.
      FFontCharsets[X.ihFont] = F.CharSet;
      break;
    }
    case EMR_SELECTOBJECT: {
      DWORD I = TEmrDword::Read(R).Value;
      if (I & ENHMETA_STOCK_OBJECT) {
        SelectStock(I & 0x7FFFFFFF);
        // These are the stock fonts, which SelectStock writes with charset 0, so the text must be
        // encoded to match.
        if ((I & 0x7FFFFFFF) >= 10 && (I & 0x7FFFFFFF) <= 17) FCharset = 0;
      } else if (auto It = FObjects.find(I); It != FObjects.end()) {
        FW.Record(META_SELECTOBJECT, {SmallInt(It->second)});
        if (auto C = FFontCharsets.find(I); C != FFontCharsets.end()) FCharset = C->second;
      }
      break;
    }
    case EMR_DELETEOBJECT: DropObject(TEmrDword::Read(R).Value); break;
    case EMR_EXTTEXTOUTW:
    case EMR_EXTTEXTOUTA: Text(TEmrExtTextOut::Read(R)); break;
    case EMR_BITBLT:
    case EMR_STRETCHBLT: {
      TEmrBitBlt X = TEmrBitBlt::Read(R);
      // A plain BitBlt does not scale and carries no source size, so the destination's serves for
      // both.
      const bool Stretch = T == EMR_STRETCHBLT;
      Blit(Bounds(X.xDest, X.yDest, X.cxDest, X.cyDest),
           Bounds(X.xSrc, X.ySrc, Stretch ? X.cxSrc : X.cxDest, Stretch ? X.cySrc : X.cyDest), X.Rop,
           X.Bmi, X.Bits, X.UsageSrc);
      break;
    }
    case EMR_STRETCHDIBITS: {
      TEmrStretchDIBits X = TEmrStretchDIBits::Read(R);
      Blit(Bounds(X.xDest, X.yDest, X.cxDest, X.cyDest), Bounds(X.xSrc, X.ySrc, X.cxSrc, X.cySrc),
           X.Rop, X.Bmi, X.Bits, X.Usage);
      break;
    }
    case EMR_SETDIBITSTODEVICE: {
      TEmrSetDIBitsToDevice X = TEmrSetDIBitsToDevice::Read(R);
      Blit(Bounds(X.xDest, X.yDest, X.cxSrc, X.cySrc), Bounds(X.xSrc, X.ySrc, X.cxSrc, X.cySrc),
           0x00CC0020, X.Bmi, X.Bits, X.Usage);
      break;
    }
    case EMR_INTERSECTCLIPRECT:
    case EMR_EXCLUDECLIPRECT:
      RectRecord(T == EMR_INTERSECTCLIPRECT ? META_INTERSECTCLIPRECT : META_EXCLUDECLIPRECT,
                 TEmrRectL::Read(R).Rect);
      break;
    case EMR_EXTSELECTCLIPRGN: {
      TEmrExtSelectClipRgn X = TEmrExtSelectClipRgn::Read(R);
      // FIXME: combine modes other than RGN_COPY replace the clip here.
      if (X.HasRegion) {
        SelectRegion(X.Region.Rects);
      } else {
        // Back to the whole picture.
        double L = FOrg.x / FK, Tp = FOrg.y / FK;
        // FOrg and FExt are in WMF units while SelectRegion takes device units, hence the division
        // by FK. The margin covers the rounding: a window from 0 to 640 at a factor of 1 gives -1
        // to 642.
        SelectRegion({TRect(Integer(L) - 1, Integer(Tp) - 1, Integer(L + FExt.x / FK) + 2,
                            Integer(Tp + FExt.y / FK) + 2)});
      }
      break;
    }
    case EMR_BEGINPATH: FInPath = true; FPath.clear(); break;
    // Ending the path keeps its figures for the fill, stroke or clip record that follows, whereas
    // aborting discards them.
    case EMR_ENDPATH: FInPath = false; break;
    case EMR_ABORTPATH: FInPath = false; FPath.clear(); break;
    case EMR_CLOSEFIGURE:
      // Repeating the first point draws the closing line, which a polyline would otherwise lack.
      if (!FPath.empty() && !FPath.back().empty()) FPath.back().push_back(FPath.back().front());
      break;
    case EMR_FILLPATH: FlushPath(true, false); break;
    case EMR_STROKEANDFILLPATH: FlushPath(true, true); break;
    case EMR_STROKEPATH: FlushPath(false, true); break;
    case EMR_SELECTCLIPPATH: {
      // The path's bounding box: WMF clip regions are rectangle lists.
      TRect B;
      bool Any = false;
      for (const auto& F : FPath)
        for (const TEmfPoint16& P : F) {
          // The points are in WMF units already, so the box is written without another mapping.
          // The first point seeds it, and an empty path leaves the clip alone.
          if (!Any) B = {P.x, P.y, P.x, P.y};
          B = {std::min<Integer>(B.Left, P.x), std::min<Integer>(B.Top, P.y),
               std::max<Integer>(B.Right, P.x), std::max<Integer>(B.Bottom, P.y)};
          Any = true;
        }
      FPath.clear();
      if (Any) FW.Record(META_INTERSECTCLIPRECT, {SmallInt(B.Bottom), SmallInt(B.Right), SmallInt(B.Top), SmallInt(B.Left)});
      break;
    }
    default:
      break;  // headers, comments, palettes and colour management have no WMF form
  }
}

// ---- WMF -> EMF -------------------------------------------------------------

struct TWmfParsed {
  std::size_t Start = 0;          // first byte of the 18-byte header
  bool Placeable = false;
  TRect PlaceBox;
  // Units of PlaceBox to the inch; Run takes 0 as 1440.
  Word Inch = 0;
};

// Finds the standard header, behind a 22-byte placeable one if the key is there, and checks it.
// Throws EEmfError if the data is too short or the type or header size is wrong.
TWmfParsed ParseWmfHeader(std::span<const Byte> B) {
  TWmfParsed P;
  TEmfReader R(B);
  if (B.size() >= 22 && EmfGetDword(B.data()) == WMF_PLACEABLE_KEY) {
    // Skips the 4-byte key and a 2-byte handle to reach the box.
    R.Seek(6);
    P.PlaceBox.Left = R.ReadShort();
    P.PlaceBox.Top = R.ReadShort();
    P.PlaceBox.Right = R.ReadShort();
    P.PlaceBox.Bottom = R.ReadShort();
    P.Inch = R.ReadWord();
    P.Placeable = true;
    P.Start = 22;
  }
  if (B.size() < P.Start + 18) throw EEmfError("Windows metafile shorter than its header");
  R.Seek(P.Start);
  Word Type = R.ReadWord();
  Word HeaderWords = R.ReadWord();
  if ((Type != 1 && Type != 2) || HeaderWords != WmfHeaderWords)
    throw EEmfError("Not a Windows metafile");
  return P;
}

// Replays one WMF into an EMF builder. Slots, regions, charsets and the builder's records pile up
// during Run, so an object serves for one conversion.
class TWmfToEmf {
public:
  explicit TWmfToEmf(const TMetafileReference& Ref) : FRef(Ref) {}
  std::vector<Byte> Run(std::span<const Byte> Wmf, const METAFILEPICT* Pict);

private:
  void Record(Word Function, TEmfReader& R, std::size_t End);
  TRect Rect4(TEmfReader& R) {
    // bottom, right, top, left
    SmallInt B = R.ReadShort(), Rt = R.ReadShort(), T = R.ReadShort(), L = R.ReadShort();
    return {L, T, Rt, B};
  }
  TPoint PointYX(TEmfReader& R) {
    SmallInt Y = R.ReadShort();
    return {R.ReadShort(), Y};
  }
  // Picks the slot as a WMF player does, lowest first, so the numbers in later select and delete
  // records fit. The EMF index of an object is its slot plus 1, as index 0 means the metafile
  // itself. The limit keeps the handle count, index 0 included, within 16 bits.
  DWORD NewSlot() {
    for (std::size_t I = 0; I < FSlots.size(); ++I)
      if (!FSlots[I]) {
        FSlots[I] = true;
        return DWORD(I);
      }
    if (FSlots.size() >= 0xFFFE) throw EEmfError("Windows metafile uses too many objects");
    FSlots.push_back(true);
    return DWORD(FSlots.size() - 1);
  }
  // Regions and unconverted objects live in FRegions and have no EMF object, so no delete record
  // is written for them. Free or unknown slots are ignored.
  void DeleteSlot(DWORD Slot) {
    if (Slot >= FSlots.size() || !FSlots[Slot]) return;
    FSlots[Slot] = false;
    if (FRegions.erase(Slot) == 0) FB.Add(TEmrDword{EMR_DELETEOBJECT, Slot + 1});
  }
  std::vector<Byte> Dib(TEmfReader& R, std::size_t End, std::vector<Byte>& Bits);
  void SelectClipRegion(Word Slot);
  void Text(TPoint At, UINT Options, const TRect& Rect, const std::string& S, std::vector<Integer> Dx);

  TMetafileReference FRef;
  TEmfBuilder FB;
  std::vector<bool> FSlots;
  // Objects that are not converted are here too, with an empty list, which marks their slots as
  // having no EMF object.
  std::map<DWORD, std::vector<TRect>> FRegions;  // region objects by slot
  std::map<DWORD, BYTE> FCharsets;               // font charsets by slot
  BYTE FCharset = 0;                             // of the selected font
  // The whole picture in device pixels, edges included. Run sets it before the first record, and
  // drawing records carry it as their bounds.
  TRect FBounds;
};

// Splits the rest of the record into the info block, which it returns, and the bits, which go to
// Bits. R must stand at the DIB's first byte, and End is the record's end.
std::vector<Byte> TWmfToEmf::Dib(TEmfReader& R, std::size_t End, std::vector<Byte>& Bits) {
  // A packed DIB: the info block (header plus colour table) then the bits.
  std::size_t Start = R.Position();
  // 40 bytes is the size of a BITMAPINFOHEADER. The check comes before DibInfoSize so that it has
  // a full header to look at.
  if (End - Start < 40) throw EEmfError("Windows metafile bitmap too short");
  std::size_t InfoSize = 0;
  try {
    InfoSize = DibInfoSize(R.Slice(Start, End - Start).data(), End - Start, DIB_RGB_COLORS);
  } catch (const EEmfError&) {
    // Caught ahead of the general case to keep its message. Other exceptions are turned into an
    // EEmfError below, the type that SetWinMetaFileBits catches.
    throw;
  } catch (const Exception& E) {
    throw EEmfError("Windows metafile bitmap: " + E.Message());
  }
  if (InfoSize == 0 || InfoSize > End - Start) throw EEmfError("Windows metafile bitmap header is bad");
  std::vector<Byte> Bmi = R.ReadBytes(InfoSize);
  // The length of the bits is not computed: whatever is left in the record belongs to them.
  Bits = R.ReadBytes(End - R.Position());
  return Bmi;
}

// Turns a stored region into a clip record with its rectangles and their bounding box. A slot
// without rectangles leaves the record as it is built by default.
void TWmfToEmf::SelectClipRegion(Word Slot) {
  auto It = FRegions.find(Slot);
  TEmrExtSelectClipRgn X;
  // FIXME: region coordinates are logical in a WMF, device units in an
  // EMF; they agree while the mapping is the identity.
  if (It != FRegions.end() && !It->second.empty()) {
    X.HasRegion = true;
    X.Region.Rects = It->second;
    TRect& B = X.Region.Bound;
    // Starting from the first rectangle keeps an empty default out of the union.
    B = It->second.front();
    for (const TRect& Rc : It->second)
      B = {std::min(B.Left, Rc.Left), std::min(B.Top, Rc.Top), std::max(B.Right, Rc.Right),
           std::max(B.Bottom, Rc.Bottom)};
  }
  FB.Add(X);
}

void TWmfToEmf::Text(TPoint At, UINT Options, const TRect& Rect, const std::string& S,
                     std::vector<Integer> Dx) {
  TEmrExtTextOut T;
  T.Reference = At;
  T.Options = Options;
  T.Rect = Rect;
  T.Bounds = FBounds;
  // Character by character, so that the advances of a character's bytes add up.
  const UINT Cp = FCharset == SymbolCharset ? 0 : CodePageFromCharset(FCharset);
  for (std::size_t I = 0; I < S.size();) {
    // A lead byte takes its second byte along, unless it is the last byte of the string.
    std::size_t Len = Cp && I + 1 < S.size() && IsDBCSLeadByteEx(Cp, Byte(S[I])) ? 2 : 1;
    WideString W = TextFromWmf(std::string_view(S).substr(I, Len), FCharset);
    Integer A = 0;
    // Advances of 8 and 8 on the two bytes of one character become 16. The other direction's 12
    // and 0 come back as 12.
    for (std::size_t K = 0; K < Len && I + K < Dx.size(); ++K) A += Dx[I + K];
    for (std::size_t K = 0; K < W.size(); ++K) {
      T.Text.push_back(W[K]);
      // A character of two UTF-16 units has its advance on the first. Without advances in the WMF
      // the list stays empty and is not filled with zeros.
      if (!Dx.empty()) T.Dx.push_back(K == 0 ? A : 0);
    }
    I += Len;
  }
  FB.Add(T);
}

// Translates one WMF record. R stands at the first parameter, and the reads follow the file's
// order, mostly the reverse of the GDI call's, so they must not be rearranged.
void TWmfToEmf::Record(Word F, TEmfReader& R, std::size_t End) {
  auto Dw = [&](DWORD Type) { FB.Add(TEmrDword{Type, DWORD(R.ReadShort())}); };
  switch (F) {
    case META_SETBKMODE: Dw(EMR_SETBKMODE); break;
    case META_SETMAPMODE: Dw(EMR_SETMAPMODE); break;
    case META_SETROP2: Dw(EMR_SETROP2); break;
    case META_SETPOLYFILLMODE: Dw(EMR_SETPOLYFILLMODE); break;
    case META_SETSTRETCHBLTMODE: Dw(EMR_SETSTRETCHBLTMODE); break;
    case META_SETTEXTALIGN: FB.Add(TEmrDword{EMR_SETTEXTALIGN, R.ReadWord()}); break;
    case META_SETBKCOLOR: FB.Add(TEmrDword{EMR_SETBKCOLOR, R.ReadDword()}); break;
    case META_SETTEXTCOLOR: FB.Add(TEmrDword{EMR_SETTEXTCOLOR, R.ReadDword()}); break;
    case META_SETMAPPERFLAGS: FB.Add(TEmrDword{EMR_SETMAPPERFLAGS, R.ReadDword()}); break;
    case META_SAVEDC: FB.Add(TEmrNoParams{EMR_SAVEDC}); break;
    // The sign is kept, as a negative level counts back from the current state.
    case META_RESTOREDC: FB.Add(TEmrDword{EMR_RESTOREDC, DWORD(Integer(R.ReadShort()))}); break;
    case META_SETWINDOWORG: FB.Add(TEmrPointL{EMR_SETWINDOWORGEX, PointYX(R)}); break;
    case META_SETWINDOWEXT: FB.Add(TEmrPointL{EMR_SETWINDOWEXTEX, PointYX(R)}); break;
    case META_SETVIEWPORTORG: FB.Add(TEmrPointL{EMR_SETVIEWPORTORGEX, PointYX(R)}); break;
    case META_SETVIEWPORTEXT: FB.Add(TEmrPointL{EMR_SETVIEWPORTEXTEX, PointYX(R)}); break;
    case META_SCALEWINDOWEXT:
    case META_SCALEVIEWPORTEXT: {
      TEmrScaleExt X;
      X.Type = F == META_SCALEWINDOWEXT ? EMR_SCALEWINDOWEXTEX : EMR_SCALEVIEWPORTEXTEX;
      X.yDenom = R.ReadShort();
      X.yNum = R.ReadShort();
      X.xDenom = R.ReadShort();
      X.xNum = R.ReadShort();
      FB.Add(X);
      break;
    }
    case META_MOVETO: FB.Add(TEmrPointL{EMR_MOVETOEX, PointYX(R)}); break;
    case META_LINETO: FB.Add(TEmrPointL{EMR_LINETO, PointYX(R)}); break;
    case META_RECTANGLE: FB.Add(TEmrRectL{EMR_RECTANGLE, Rect4(R)}); break;
    case META_ELLIPSE: FB.Add(TEmrRectL{EMR_ELLIPSE, Rect4(R)}); break;
    case META_INTERSECTCLIPRECT: FB.Add(TEmrRectL{EMR_INTERSECTCLIPRECT, Rect4(R)}); break;
    case META_EXCLUDECLIPRECT: FB.Add(TEmrRectL{EMR_EXCLUDECLIPRECT, Rect4(R)}); break;
    case META_ROUNDRECT: {
      SmallInt H = R.ReadShort(), W = R.ReadShort();
      // H and W are read beforehand because they precede the box in the file.
      FB.Add(TEmrRoundRect{Rect4(R), {W, H}});
      break;
    }
    case META_ARC:
    case META_CHORD:
    case META_PIE: {
      TPoint E = PointYX(R), S = PointYX(R);
      // The end point is stored ahead of the start point and the box comes last; a braced list
      // evaluates its parts from left to right, so Rect4 reads at the right place.
      FB.Add(TEmrArc{F == META_ARC ? EMR_ARC : F == META_CHORD ? EMR_CHORD : EMR_PIE, Rect4(R), S, E});
      break;
    }
    case META_POLYGON:
    case META_POLYLINE: {
      TEmrPoly X;
      X.Type = F == META_POLYGON ? EMR_POLYGON16 : EMR_POLYLINE16;
      X.Bounds = FBounds;
      SmallInt N = R.ReadShort();
      // A point takes 4 bytes. A negative count is passed as 0, and the loop below then adds no
      // points.
      R.CheckCount(std::max<SmallInt>(N, 0), 4);
      for (SmallInt I = 0; I < N; ++I) {
        SmallInt Xc = R.ReadShort();
        X.Points.push_back({Xc, R.ReadShort()});
      }
      FB.Add(X);
      break;
    }
    case META_POLYPOLYGON: {
      TEmrPolyPoly X;
      X.Bounds = FBounds;
      Word N = R.ReadWord();
      R.CheckCount(N, 2);
      std::size_t Total = 0;
      for (Word I = 0; I < N; ++I) {
        X.Counts.push_back(R.ReadWord());
        // The counts precede the points, so they are summed first. Even 65535 polygons of 65535
        // points give 4294836225, which still fits 32 bits.
        Total += X.Counts.back();
      }
      R.CheckCount(Total, 4);
      for (std::size_t I = 0; I < Total; ++I) {
        SmallInt Xc = R.ReadShort();
        X.Points.push_back({Xc, R.ReadShort()});
      }
      FB.Add(X);
      break;
    }
    case META_SETPIXEL: {
      TEmrSetPixelV X;
      X.Color = R.ReadDword();
      X.Pt = PointYX(R);
      FB.Add(X);
      break;
    }
    case META_CREATEPENINDIRECT: {
      TEmrCreatePen X;
      X.ihPen = NewSlot() + 1;
      X.Style = R.ReadWord();
      X.Width = {R.ReadShort(), 0};
      // The y half of the pen width has no use, but must be read to reach the colour.
      R.ReadShort();
      X.Color = R.ReadDword();
      FB.Add(X, X.ihPen);
      break;
    }
    case META_CREATEBRUSHINDIRECT: {
      TEmrCreateBrushIndirect X;
      X.ihBrush = NewSlot() + 1;
      X.Style = R.ReadWord();
      X.Color = R.ReadDword();
      X.Hatch = R.ReadWord();
      FB.Add(X, X.ihBrush);
      break;
    }
    case META_DIBCREATEPATTERNBRUSH: {
      TEmrCreateDibBrush X;
      X.ihBrush = NewSlot() + 1;
      R.ReadWord();  // style
      X.Usage = R.ReadWord();
      X.Bmi = Dib(R, End, X.Bits);
      FB.Add(X, X.ihBrush);
      break;
    }
    case META_CREATEFONTINDIRECT: {
      TEmrExtCreateFontIndirectW X;
      X.ihFont = NewSlot() + 1;
      TEmfLogFont& Fn = X.Font;
      Fn.Height = R.ReadShort();
      Fn.Width = R.ReadShort();
      Fn.Escapement = R.ReadShort();
      Fn.Orientation = R.ReadShort();
      Fn.Weight = R.ReadShort();
      for (Byte* B : {&Fn.Italic, &Fn.Underline, &Fn.StrikeOut, &Fn.CharSet, &Fn.OutPrecision,
                      &Fn.ClipPrecision, &Fn.Quality, &Fn.PitchAndFamily})
        *B = R.ReadByte();
      std::string Face;
      // The name ends at a null, at the record's end or after 31 bytes, whichever comes first,
      // since short records may leave the padding out.
      while (R.Position() < End && Face.size() < 31) {
        Byte C = R.ReadByte();
        if (!C) break;
        Face.push_back(char(C));
      }
      Fn.FaceName = TextFromWmf(Face, Fn.CharSet).substr(0, 31);
      // Keyed by slot, one less than the EMF index, because select records name the slot.
      FCharsets[X.ihFont - 1] = Fn.CharSet;
      FB.Add(X, X.ihFont);
      break;
    }
    case META_CREATEPALETTE:
    case META_CREATEPATTERNBRUSH:
      // Objects we do not convert still take their slot, so later indexes match.
      FRegions[NewSlot()] = {};
      break;
    case META_CREATEREGION: {
      DWORD Slot = NewSlot();
      std::vector<TRect>& Rects = FRegions[Slot];
      R.Skip(10);  // chain, type, count, size
      Word Scans = R.ReadWord();
      R.Skip(10);  // max scan, bounding box
      for (Word S = 0; S < Scans; ++S) {
        Word Count = R.ReadWord();
        SmallInt T = R.ReadShort(), B = R.ReadShort();
        // Count is in coordinates, two to a span, so a count of 4 means two spans of 4 bytes and
        // adds two rectangles.
        R.CheckCount(Count / 2, 4);
        for (Word I = 0; I + 1 < Count; I += 2) {
          SmallInt L = R.ReadShort(), Rt = R.ReadShort();
          Rects.push_back({L, T, Rt, B});
        }
        // The count repeated after the spans must be read to reach the next scan.
        R.ReadWord();
      }
      break;
    }
    case META_SELECTCLIPREGION: SelectClipRegion(R.ReadWord()); break;
    case META_SELECTOBJECT: {
      Word Slot = R.ReadWord();
      // Pens, brushes and fonts are selected by their EMF index. A region selected this way
      // becomes the clip, and a free slot does nothing.
      if (Slot < FSlots.size() && FSlots[Slot] && !FRegions.count(Slot)) {
        FB.Add(TEmrDword{EMR_SELECTOBJECT, DWORD(Slot) + 1});
        if (auto C = FCharsets.find(Slot); C != FCharsets.end()) FCharset = C->second;
      }
      else if (FRegions.count(Slot))
        SelectClipRegion(Slot);
      break;
    }
    case META_DELETEOBJECT: DeleteSlot(R.ReadWord()); break;
    case META_TEXTOUT: {
      SmallInt N = R.ReadShort();
      std::vector<Byte> S = R.ReadBytes(std::max<SmallInt>(N, 0));
      // An odd string is followed by a padding byte, without which the position would be read one
      // byte off.
      if (N % 2) R.ReadByte();
      TPoint At = PointYX(R);
      Text(At, 0, {}, std::string(S.begin(), S.end()), {});
      break;
    }
    case META_EXTTEXTOUT: {
      TPoint At = PointYX(R);
      SmallInt N = std::max<SmallInt>(R.ReadShort(), 0);
      Word Opts = R.ReadWord();
      TRect Rc;
      // Without these flags the record has no rectangle, and reading one would swallow the
      // string's first bytes.
      if (Opts & (EtoOpaque | EtoClipped)) {
        Rc.Left = R.ReadShort();
        Rc.Top = R.ReadShort();
        Rc.Right = R.ReadShort();
        Rc.Bottom = R.ReadShort();
      }
      std::vector<Byte> S = R.ReadBytes(std::size_t(N));
      if (N % 2) R.ReadByte();
      std::vector<Integer> Dx;
      // The advances are optional. For 5 characters the string takes 6 bytes, and the advances are
      // read if 10 more are left.
      if (End - R.Position() >= std::size_t(N) * 2)
        for (SmallInt I = 0; I < N; ++I) Dx.push_back(R.ReadShort());
      Text(At, Opts, Rc, std::string(S.begin(), S.end()), Dx);
      break;
    }
    case META_PATBLT: {
      // A blit record without a bitmap is how an EMF stores a pattern fill.
      TEmrBitBlt X;
      X.Rop = R.ReadDword();
      X.cyDest = R.ReadShort();
      X.cxDest = R.ReadShort();
      X.yDest = R.ReadShort();
      X.xDest = R.ReadShort();
      X.Bounds = FBounds;
      FB.Add(X);
      break;
    }
    case META_DIBBITBLT:
    case META_DIBSTRETCHBLT:
    case META_STRETCHDIB: {
      const bool Stretch = F != META_DIBBITBLT;
      // Measured before the first read, as it has to count the parameters from the start.
      const std::size_t ParamWords = (End - R.Position()) / 2;
      DWORD Rop = R.ReadDword();
      Word Usage = DIB_RGB_COLORS;
      if (F == META_STRETCHDIB) Usage = R.ReadWord();
      Integer SrcH = 0, SrcW = 0;
      if (Stretch) {
        SrcH = R.ReadShort();
        SrcW = R.ReadShort();
      }
      Integer YSrc = R.ReadShort(), XSrc = R.ReadShort();
      // The blit forms without a bitmap have a reserved word here.
      const bool NoBitmap = F != META_STRETCHDIB && ParamWords == (Stretch ? 11u : 9u);
      if (NoBitmap) R.ReadShort();
      Integer H = R.ReadShort(), W = R.ReadShort(), Y = R.ReadShort(), X = R.ReadShort();
      // The plain blit does not scale, so the source is as large as the destination.
      if (!Stretch) {
        SrcW = W;
        SrcH = H;
      }
      if (NoBitmap) {
        TEmrBitBlt B;
        B.Bounds = FBounds;
        B.xDest = X; B.yDest = Y; B.cxDest = W; B.cyDest = H;
        B.Rop = Rop;
        FB.Add(B);
        break;
      }
      TEmrStretchDIBits D;
      D.Bounds = FBounds;
      D.xDest = X; D.yDest = Y; D.cxDest = W; D.cyDest = H;
      D.xSrc = XSrc; D.ySrc = YSrc; D.cxSrc = SrcW; D.cySrc = SrcH;
      D.Usage = Usage;
      D.Rop = Rop;
      D.Bmi = Dib(R, End, D.Bits);
      FB.Add(D);
      break;
    }
    case META_SETDIBTODEV: {
      TEmrSetDIBitsToDevice D;
      D.Bounds = FBounds;
      D.Usage = R.ReadWord();
      D.Scans = R.ReadWord();
      D.StartScan = R.ReadWord();
      D.ySrc = R.ReadShort();
      D.xSrc = R.ReadShort();
      D.cySrc = R.ReadShort();
      D.cxSrc = R.ReadShort();
      D.yDest = R.ReadShort();
      D.xDest = R.ReadShort();
      D.Bmi = Dib(R, End, D.Bits);
      FB.Add(D);
      break;
    }
    default:
      break;  // escapes, palettes and the old device-dependent blits are not drawn
  }
}

// Settles the picture's size, sets the mapping, replays the records and adds the header last.
// Throws EEmfError for a bad header, bitmap or record size.
std::vector<Byte> TWmfToEmf::Run(std::span<const Byte> Wmf, const METAFILEPICT* Pict) {
  TWmfParsed P = ParseWmfHeader(Wmf);
  // Size of the picture: from the caller's METAFILEPICT, the placeable
  // header, or the window extent the WMF sets, in that order.
  TSize Logical;
  TPoint LogicalOrg;
  double MmX = 0, MmY = 0;  // .01 mm
  if (P.Placeable) {
    LogicalOrg = P.PlaceBox.TopLeft();
    Logical = {P.PlaceBox.Width(), P.PlaceBox.Height()};
    // There are 2540 hundredths of a millimetre to the inch, so a box 2880 wide at 1440 units to
    // the inch is 5080, or 50.8 mm.
    Word Inch = P.Inch ? P.Inch : 1440;
    MmX = std::fabs(Logical.cx) * 2540.0 / Inch;
    MmY = std::fabs(Logical.cy) * 2540.0 / Inch;
  }
  std::size_t Pos = P.Start + 18;
  // Pre-scan for the window the WMF sets.
  for (std::size_t Q = Pos; Wmf.size() - Q >= 6;) {
    DWORD Words = EmfGetDword(Wmf.data() + Q);
    Word Fn = ByteOrder::ReadLE16(Wmf.data() + Q + 4);
    // A bad record just ends this scan; the replay below reports it. The size test also keeps Q
    // from standing still on a size of 0 and from passing the end, where the unsigned subtraction
    // would wrap.
    if (Words < 3 || Words > (Wmf.size() - Q) / 2 || Fn == META_EOF) break;
    // Five words are the size, the function and the two parameters. The last such record wins, but
    // a placeable header's box has priority.
    if (Words >= 5 && (Fn == META_SETWINDOWEXT || Fn == META_SETWINDOWORG)) {
      TEmfReader R(Wmf.subspan(Q + 6, 4));
      SmallInt Y = R.ReadShort(), X = R.ReadShort();
      if (Fn == META_SETWINDOWEXT && !P.Placeable) Logical = {X, Y};
      if (Fn == META_SETWINDOWORG && !P.Placeable) LogicalOrg = {X, Y};
    }
    Q += std::size_t(Words) * 2;
  }
  // Divides by the reference's size in millimetres, so neither side of it may be 0.
  const double PxPerMm100X = double(FRef.Pixels.cx) / FRef.Millimeters.cx / 100;
  const double PxPerMm100Y = double(FRef.Pixels.cy) / FRef.Millimeters.cy / 100;
  // In these two modes the caller's extents are the size in .01 mm; otherwise, or if they are not
  // positive, the size found so far stands.
  if (Pict && (Pict->mm == MmAnisotropic || Pict->mm == MmIsotropic) && Pict->xExt > 0 && Pict->yExt > 0) {
    MmX = Pict->xExt;
    MmY = Pict->yExt;
  }
  if (MmX <= 0 || MmY <= 0) {
    // Window extent taken as reference-device pixels.
    MmX = std::max(1, std::abs(Logical.cx)) / PxPerMm100X;
    // At 0.04 pixels per .01 mm, 500 units give 12500, or 125 mm, which the next step turns back
    // into 500 pixels. An extent of 0 counts as 1.
    MmY = std::max(1, std::abs(Logical.cy)) / PxPerMm100Y;
  }
  const Integer DevW = std::max(1, Integer(std::lround(MmX * PxPerMm100X)));
  const Integer DevH = std::max(1, Integer(std::lround(MmY * PxPerMm100Y)));
  // Both edges belong to the bounds, so 640 pixels run from 0 to 639.
  FBounds = {0, 0, DevW - 1, DevH - 1};
  // Without a METAFILEPICT, or with a mode out of range, the picture is made to fill its frame.
  const int Mode = Pict && Pict->mm >= 1 && Pict->mm <= 8 ? Pict->mm : MmAnisotropic;
  FB.Add(TEmrDword{EMR_SETMAPMODE, DWORD(Mode)});
  if (Mode == MmAnisotropic || Mode == MmIsotropic) {
    // A window without width or height cannot be scaled, so none is set. Window records met in the
    // replay can still change the window, while this viewport ties it to the picture's size.
    if (Logical.cx != 0 && Logical.cy != 0) {
      FB.Add(TEmrPointL{EMR_SETWINDOWORGEX, LogicalOrg});
      FB.Add(TEmrPointL{EMR_SETWINDOWEXTEX, {Logical.cx, Logical.cy}});
    }
    FB.Add(TEmrPointL{EMR_SETVIEWPORTORGEX, {0, 0}});
    FB.Add(TEmrPointL{EMR_SETVIEWPORTEXTEX, {DevW, DevH}});
  }
  while (Wmf.size() - Pos >= 6) {
    DWORD Words = EmfGetDword(Wmf.data() + Pos);
    Word Fn = ByteOrder::ReadLE16(Wmf.data() + Pos + 4);
    // Stricter than the scan above: a damaged record fails the conversion. Data that runs out
    // without an end record is accepted.
    if (Words < 3 || Words > (Wmf.size() - Pos) / 2)
      throw EEmfError("Windows metafile record at " + std::to_string(Pos) + " has a bad size");
    if (Fn == META_EOF) break;
    const std::size_t End = Pos + std::size_t(Words) * 2;
    // The reader ends with the record, so parameters cannot be taken from the next one.
    TEmfReader R(Wmf.data(), End);
    R.Seek(Pos + 6);
    Record(Fn, R, End);
    // Moves on by the stated size, not by what was read, so skipped records and trailing bytes do
    // no harm.
    Pos = End;
  }
  TEmrHeader H;
  H.Bounds = FBounds;
  // The frame includes its edges as well: 2540 wide runs from 0 to 2539.
  H.Frame = {0, 0, Integer(std::lround(MmX)) - 1, Integer(std::lround(MmY)) - 1};
  H.Device = FRef.Pixels;
  H.Millimeters = FRef.Millimeters;
  H.Micrometers = {FRef.Millimeters.cx * 1000, FRef.Millimeters.cy * 1000};
  return FB.Finish(H);
}

}  // namespace

// Converts a whole EMF. It is validated before the header is read, and the callback returns true
// to go on to the next record.
std::vector<Byte> EmfToWmf(std::span<const Byte> Emf, int MapMode) {
  EmfValidate(Emf);
  TEmfToWmf C(EmfReadHeader(Emf), MapMode);
  EmfForEachRecord(Emf, [&](const TEmfRecord& R) {
    C.Convert(R);
    return true;
  });
  return C.Finish();
}

std::vector<Byte> WmfToEmf(std::span<const Byte> Wmf, const METAFILEPICT* Pict,
                           const TMetafileReference& Ref) {
  return TWmfToEmf(Ref).Run(Wmf, Pict);
}

// Called with null Data it returns the size needed, and with a buffer it fills it and returns the
// same size. A buffer that is too small, an unknown handle or a failed conversion gives 0 and
// writes nothing. The conversion runs anew on both calls.
UINT GetWinMetaFileBits(HENHMETAFILE Mf, UINT Size, BYTE* Data, int MapMode, HDC Ref) {
  (void)Ref;  // the metafile's own reference device places the picture
  auto Bytes = EmfBytes(Mf);
  if (!Bytes) return 0;
  std::vector<Byte> W;
  try {
    W = EmfToWmf(*Bytes, MapMode);
  } catch (const EEmfError&) {
    return 0;
  }
  if (!Data) return UINT(W.size());
  if (Size < W.size()) return 0;
  std::memcpy(Data, W.data(), W.size());
  return UINT(W.size());
}

// Converts the WMF in Data and returns a new EMF handle, or null if Data is null, the device
// reports no size or the WMF cannot be converted.
HENHMETAFILE SetWinMetaFileBits(UINT Size, const BYTE* Data, HDC Ref, const METAFILEPICT* Pict) {
  if (!Data) return nullptr;
  // The picture is made for the reference device (the screen without one).
  HDC Dc = Ref ? Ref : CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  TMetafileReference R;
  R.Pixels = {GetDeviceCaps(Dc, HORZRES), GetDeviceCaps(Dc, VERTRES)};
  R.Millimeters = {GetDeviceCaps(Dc, HORZSIZE), GetDeviceCaps(Dc, VERTSIZE)};
  // Only a DC created here is deleted; the caller keeps its own.
  if (!Ref) DeleteDC(Dc);
  // The conversion divides by these sizes, so a device that reports 0 is turned away first.
  if (R.Pixels.cx <= 0 || R.Pixels.cy <= 0 || R.Millimeters.cx <= 0 || R.Millimeters.cy <= 0) return nullptr;
  try {
    return EmfCreateHandle(WmfToEmf({Data, Size}, Pict, R));
  } catch (const EEmfError&) {
    return nullptr;
  }
}
