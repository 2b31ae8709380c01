// cxButtonGlyph.cpp — per-state glyph images in shared image lists, and the
// layout of glyph and caption.
#include "fields/buttons/cxButtonGlyph.h"

#include <algorithm>

#include "platform/gdi/DcApi.h"
#include "platform/gdi/FontTypes.h"
#include "platform/gdi/ImageListHandles.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/Colors.h"

// ---- Glyph lists and their cache ----

TcxGlyphList::TcxGlyphList(Integer AWidth, Integer AHeight) : TImageList(nullptr) { SetSize(AWidth, AHeight); }
TcxGlyphList::~TcxGlyphList() = default;

// Hands out a free slot and marks it used. OpenBit gives the first clear bit, or the size of FUsed
// when all are set. In a new list that is 0 with no image behind it, so a blank one is added at 0
// and FUsed grows to 1. Later calls take freed slots first.
Integer TcxGlyphList::AllocateIndex() {
  Integer Index = FUsed.OpenBit();
  if (Index >= Count()) {
    TBitmap Blank;
    Blank.SetSize(GetWidth(), GetHeight());
    Index = TImageList::AddMasked(&Blank, clDefault);
    if (Index >= FUsed.GetSize()) FUsed.SetSize(Index + 1);
  }
  FUsed.SetBits(Index, true);
  return Index;
}

Integer TcxGlyphList::AddMasked(TBitmap* Image, TColor MaskColor) {
  const Integer Index = AllocateIndex();
  // The slot already holds an image, blank or left by an earlier user, so it is replaced and not
  // appended.
  ReplaceMasked(Index, Image, MaskColor);
  ++FCount;
  return Index;
}

void TcxGlyphList::Delete(Integer Index) {
  // A slot already free is ignored, as FCount would otherwise drop twice and ReturnList could
  // destroy a list still in use.
  if (Index < 0 || Index >= FUsed.GetSize() || !FUsed.GetBits(Index)) return;
  FUsed.SetBits(Index, false);  // the image stays for the next slot
  --FCount;
}

// The lists are held by pointer, so those handed out earlier stay valid when the vector grows.
TcxGlyphList* TcxGlyphCache::GetList(Integer AWidth, Integer AHeight) {
  for (auto It = FLists.rbegin(); It != FLists.rend(); ++It)
    if ((*It)->GetWidth() == AWidth && (*It)->GetHeight() == AHeight) return It->get();
  FLists.push_back(std::make_unique<TcxGlyphList>(AWidth, AHeight));
  return FLists.back().get();
}

// Destroys the list once no slot is in use. The caller's pointer is then dead, which is why
// Invalidate clears its own straight after.
void TcxGlyphCache::ReturnList(TcxGlyphList* List) {
  if (!List || List->UsedCount() != 0) return;
  FLists.erase(std::remove_if(FLists.begin(), FLists.end(), [&](const auto& L) { return L.get() == List; }),
               FLists.end());
}

namespace {
std::unique_ptr<TcxGlyphCache>& CacheHolder() {
  static std::unique_ptr<TcxGlyphCache> Cache;
  return Cache;
}
}  // namespace

TcxGlyphCache* GlyphCache() { return CacheHolder().get(); }

// ---- Layout ----

TcxButtonGlyphLayout CalcButtonGlyphLayout(const TRect& Client, TPoint Offset, TSize G, TSize T, TButtonLayout Layout,
                                           Integer Margin, Integer Spacing, bool RightToLeft) {
  // Right-to-left reading mirrors the two horizontal layouts; top and bottom stay as they are.
  if (RightToLeft) {
    if (Layout == blGlyphLeft) Layout = blGlyphRight;
    else if (Layout == blGlyphRight) Layout = blGlyphLeft;
  }
  const TSize C{Client.Right - Client.Left, Client.Bottom - Client.Top};
  const bool Horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
  TPoint GlyphPos, TextPos;
  if (Horizontal) {
    GlyphPos.Y = (C.cy - G.cy) / 2;
    // The extra 1 can lift the text a pixel above true centre: a 13 high text in 25 goes at 5, not
    // 6.
    TextPos.Y = (C.cy - T.cy - 1) / 2;
  } else {
    GlyphPos.X = (C.cx - G.cx) / 2;
    TextPos.X = (C.cx - T.cx) / 2;
  }
  // With only one of the two present there is nothing to keep apart. This also turns a Spacing of
  // -1 into 0, so with a Margin of -1 the remaining part is centred.
  if (T.cx == 0 || G.cx == 0) Spacing = 0;
  const Integer Along = Horizontal ? C.cx : C.cy;
  const Integer GLen = Horizontal ? G.cx : G.cy, TLen = Horizontal ? T.cx : T.cy;
  if (Margin == -1 && Spacing == -1) {
    // Both free: the room left is split in three. In 100 with a glyph of 16 and a text of 54 each
    // gap is 10, so the glyph starts at 10 and the text at 36, ending at 90.
    Margin = Spacing = (Along - GLen - TLen) / 3;
  } else if (Margin == -1) {
    // Only Margin free: the pair is centred. With the same sizes and a Spacing of 4, Margin is 13
    // and the text runs from 33 to 87.
    Margin = (Along - GLen - Spacing - TLen) / 2;
  } else if (Spacing == -1) {
    // Only Spacing free: the text is centred in what the glyph leaves. With a Margin of 6 the gap
    // is 12 and the text runs from 34 to 88.
    Spacing = ((Along - Margin - GLen) - TLen) / 2;
  }
  Integer GAt, TAt;
  if (Layout == blGlyphLeft || Layout == blGlyphTop) {
    GAt = Margin;
    TAt = Margin + GLen + Spacing;
  } else {
    // Right and bottom layouts measure from the far edge: in 100 with Margin 13 and Spacing 4, a
    // glyph of 16 goes at 71 and a text of 54 at 13.
    GAt = Along - Margin - GLen;
    TAt = GAt - Spacing - TLen;
  }
  (Horizontal ? GlyphPos.X : GlyphPos.Y) = GAt;
  (Horizontal ? TextPos.X : TextPos.Y) = TAt;
  const Integer DX = Client.Left + Offset.X, DY = Client.Top + Offset.Y;
  TcxButtonGlyphLayout Result;
  Result.GlyphPos = {GlyphPos.X + DX, GlyphPos.Y + DY};
  Result.TextBounds = {TextPos.X + DX, TextPos.Y + DY, TextPos.X + DX + T.cx, TextPos.Y + DY + T.cy};
  return Result;
}

// ---- The glyph ----

TcxButtonGlyph::TcxButtonGlyph() : FOriginal(std::make_unique<TBitmap>()) {
  if (!CacheHolder()) CacheHolder() = std::make_unique<TcxGlyphCache>();
  // Catches changes made directly to the bitmap that GetGlyph hands out.
  FOriginal->OnChange = TNotifyEvent(this, &TcxButtonGlyph::GlyphChanged);
}

TcxButtonGlyph::~TcxButtonGlyph() {
  FOriginal->OnChange = nullptr;
  // The slots must go back before the cache is looked at, since returning the last one can empty
  // it.
  Invalidate();
  // Empty means that no list is left, not that no glyph is. A glyph that lives on without images
  // may find the cache gone, so CreateButtonGlyph makes it again when needed.
  if (CacheHolder() && CacheHolder()->Empty()) CacheHolder().reset();
}

// The columns run normal, disabled, pressed. Hot and default states share the normal image.
Integer TcxButtonGlyph::ImageIndexOf(TcxButtonState State) {
  switch (State) {
    case cxbsPressed: return 2;
    case cxbsDisabled: return 1;
    default: return 0;
  }
}

void TcxButtonGlyph::SetGlyph(TBitmap* Value) {
  Invalidate();
  // The handler is off while the bitmap is filled, so a new glyph is reported once, at the end,
  // when the count is right too.
  FOriginal->OnChange = nullptr;
  if (Value)
    FOriginal->Assign(Value);
  else
    FOriginal->SetSize(0, 0);
  FOriginal->OnChange = TNotifyEvent(this, &TcxButtonGlyph::GlyphChanged);
  const Integer W = FOriginal->GetWidth(), H = FOriginal->GetHeight();
  // The count is guessed from square images: 64 x 16 gives 4, while 80 x 16 would give 5 and
  // counts as one image. A width that is no multiple of the height keeps the old count.
  if (H > 0 && W % H == 0) FNumGlyphs = W / H < 5 ? W / H : 1;
  if (OnChange) OnChange(this);
}

void TcxButtonGlyph::SetNumGlyphs(Integer Value) {
  if (Value <= 0 || Value == FNumGlyphs) return;
  Invalidate();
  FNumGlyphs = std::min<Integer>(Value, 4);
  GlyphChanged(this);
}

void TcxButtonGlyph::GlyphChanged(TObject*) {
  Invalidate();
  if (OnChange) OnChange(this);
}

void TcxButtonGlyph::Invalidate() {
  for (Integer& Index : FIndexes) {
    if (Index != -1 && FGlyphList) FGlyphList->Delete(Index);
    // Each slot is forgotten as it is freed, so the next CreateButtonGlyph makes its image afresh,
    // from a list of the size then needed.
    Index = -1;
  }
  if (FGlyphList && GlyphCache()) GlyphCache()->ReturnList(FGlyphList);
  FGlyphList = nullptr;
}

TSize TcxButtonGlyph::ImageSize() const {
  if (FOriginal->GetWidth() <= 0 || FOriginal->GetHeight() <= 0) return {0, 0};
  return {FOriginal->GetWidth() / FNumGlyphs, FOriginal->GetHeight()};
}

Integer TcxButtonGlyph::CreateButtonGlyph(TcxButtonState State) {
  Integer Index = ImageIndexOf(State);
  // Without a pressed column the pressed state shares slot 0, so no second copy is made.
  if (Index == 2 && FNumGlyphs < 3) Index = 0;
  if (FIndexes[size_t(Index)] != -1) return FIndexes[size_t(Index)];
  const TSize Size = ImageSize();
  if (Size.cx <= 0 || Size.cy <= 0) return -1;
  if (!CacheHolder()) CacheHolder() = std::make_unique<TcxGlyphCache>();
  if (!FGlyphList) FGlyphList = GlyphCache()->GetList(Size.cx, Size.cy);
  // With a single image the disabled state is derived from column 0.
  const Integer Column = Index < FNumGlyphs ? Index : 0;
  TBitmap Image;
  Image.SetSize(Size.cx, Size.cy);
  TCanvas* C = Image.Canvas();
  C->Brush()->SetColor(clBtnFace);
  C->FillRect({0, 0, Size.cx, Size.cy});
  const TColor Transparent = FOriginal->GetTransparentColor();
  // System colours are fixed into the images here; a later change of them shows only after
  // Invalidate.
  const COLORREF Face = ColorToRGB(clBtnFace), Light = ColorToRGB(clBtnHighlight), Shadow = ColorToRGB(clBtnShadow);
  TCanvas* Source = FOriginal->Canvas();
  auto SourcePixel = [&](Integer Col, Integer X, Integer Y) { return ColorToRGB(Source->GetPixel(Col * Size.cx + X, Y)); };
  if (Index == 1 && FNumGlyphs < 2) {
    // Embossed from the first image: its shape in the highlight one pixel
    // down and right, then in the shadow in place.
    std::vector<bool> Shape(size_t(Size.cx * Size.cy));
    const COLORREF Clear = ColorToRGB(Transparent);
    for (Integer Y = 0; Y < Size.cy; ++Y)
      for (Integer X = 0; X < Size.cx; ++X) {
        const COLORREF P = SourcePixel(0, X, Y);
        // Transparent, face-coloured and white pixels are background; the rest forms the shape.
        Shape[size_t(Y * Size.cx + X)] = P != Clear && P != Face && P != RGB(255, 255, 255);
      }
    for (Integer Y = 0; Y < Size.cy; ++Y)
      for (Integer X = 0; X < Size.cx; ++X)
        if (Shape[size_t(Y * Size.cx + X)] && X + 1 < Size.cx && Y + 1 < Size.cy) C->SetPixel(X + 1, Y + 1, TColor(Light));
    // Drawn after the highlight, so the shadow wins where the two overlap.
    for (Integer Y = 0; Y < Size.cy; ++Y)
      for (Integer X = 0; X < Size.cx; ++X)
        if (Shape[size_t(Y * Size.cx + X)]) C->SetPixel(X, Y, TColor(Shadow));
  } else if (Index == 1) {
    // The disabled column recoloured: white to highlight, grey to shadow,
    // the transparent colour to the face.
    const COLORREF Clear = ColorToRGB(Transparent);
    for (Integer Y = 0; Y < Size.cy; ++Y)
      for (Integer X = 0; X < Size.cx; ++X) {
        COLORREF P = SourcePixel(Column, X, Y);
        // Each pixel is matched by its source colour and white is tested first, so a white
        // transparent colour turns to highlight, not face.
        if (P == RGB(255, 255, 255)) P = Light;
        else if (P == RGB(128, 128, 128)) P = Shadow;
        else if (P == Clear) P = Face;
        C->SetPixel(X, Y, TColor(P));
      }
  } else {
    for (Integer Y = 0; Y < Size.cy; ++Y)
      for (Integer X = 0; X < Size.cx; ++X) C->SetPixel(X, Y, TColor(SourcePixel(Column, X, Y)));
  }
  // The disabled image is already recoloured, so TransparentColor masks only the others, and only
  // in tmFixed mode.
  const TColor Mask = Index == 1 ? clDefault
                      : FOriginal->GetTransparentMode() == tmFixed ? TransparentColor
                                                                   : clDefault;
  FIndexes[size_t(Index)] = FGlyphList->AddMasked(&Image, Mask);
  return FIndexes[size_t(Index)];
}

// A caption without a glyph gets one pixel of room on the left and two on the right.
TRect TcxButtonGlyph::GetTextOffsets() const {
  const TSize Size = ImageSize();
  if (Size.cx > 0 && Size.cy > 0) return {0, 0, 0, 0};
  return {1, 0, 2, 0};
}

TSize TcxButtonGlyph::CaptionSize(TCanvas* Canvas, const AnsiString& Caption, const TRect& Client, UINT Flags,
                                  bool Wrap) const {
  if (Caption.empty()) return {0, 0};
  const TRect Offsets = GetTextOffsets();
  // The offsets are taken off before measuring and added back after: in a client 80 wide the text
  // has 77, and one measured at 40 counts as 43.
  TRect R{0, 0, Client.Right - Client.Left - Offsets.Left - Offsets.Right, 0};
  AnsiString Text = Caption;
  DrawTextA(Canvas->GetHandle(), Text.data(), Integer(Text.size()), &R, Flags | DT_CALCRECT | (Wrap ? DT_WORDBREAK : 0));
  return {R.Right - R.Left + Offsets.Left + Offsets.Right, R.Bottom - R.Top + Offsets.Top + Offsets.Bottom};
}

void TcxButtonGlyph::Draw(TCanvas* Canvas, const TRect& Client, TPoint Offset, const AnsiString& Caption,
                          TButtonLayout Layout, Integer Margin, Integer Spacing, TcxButtonState State, UINT TextFlags,
                          bool WordWrap) {
  const TSize Glyph = ImageSize();
  // Only a caption without a glyph wraps.
  const bool Wrap = WordWrap && (Glyph.cx <= 0 || Glyph.cy <= 0);
  // DrawTextA works on the bare handle, so the font must be selected before the text is measured.
  Canvas->RequiredState({csHandleValid, csFontValid});
  const TSize Text = CaptionSize(Canvas, Caption, Client, TextFlags, Wrap);
  const TcxButtonGlyphLayout L = CalcButtonGlyphLayout(Client, Offset, Glyph, Text, Layout, Margin, Spacing,
                                                       (TextFlags & DT_RTLREADING) != 0);
  const Integer Index = CreateButtonGlyph(State);
  // Drawn through the list object, whose images the handle may not carry yet.
  if (Index >= 0) FGlyphList->Draw(Canvas, L.GlyphPos.X, L.GlyphPos.Y, Index, true);
  if (Caption.empty()) return;
  const TBrushStyle OldStyle = Canvas->Brush()->GetStyle();
  Canvas->Brush()->SetStyle(bsClear);
  const UINT Flags = TextFlags | DT_CENTER | DT_VCENTER | (Wrap ? DT_WORDBREAK : 0);
  AnsiString Copy = Caption;
  TRect R = L.TextBounds;
  if (State == cxbsDisabled) {
    const TColor Old = Canvas->Font()->GetColor();
    // Disabled text is embossed: a highlight copy one pixel down and right, then the text itself
    // over it in the font's own colour.
    TRect Shifted{R.Left + 1, R.Top + 1, R.Right + 1, R.Bottom + 1};
    Canvas->Font()->SetColor(clBtnHighlight);
    Canvas->RequiredState({csHandleValid, csFontValid});
    DrawTextA(Canvas->GetHandle(), Copy.data(), Integer(Copy.size()), &Shifted, Flags);
    Canvas->Font()->SetColor(Old);
    // The colour change drops the selected font, so it is selected again before the second pass.
    Canvas->RequiredState({csHandleValid, csFontValid});
  }
  DrawTextA(Canvas->GetHandle(), Copy.data(), Integer(Copy.size()), &R, Flags);
  Canvas->Brush()->SetStyle(OldStyle);
}
