// cxButtonGlyph.h — the glyph of the look-and-feel push button: a bitmap of
// one to four images side by side turned into per-state images, kept in
// image lists that every button of the process shares (one list per image
// size, slots reused), and laid out with the caption by Layout, Margin and
// Spacing.
#pragma once
#include <array>
#include <memory>
#include <vector>

#include "controls/painters/cxLookAndFeelPainters.h"
#include "platform/forms/Buttons.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/ImageList.h"
#include "platform/rtl/Lists.h"

// An image list of one size whose slots are handed out and given back.
class TcxGlyphList : public TImageList {
public:
  TcxGlyphList(Integer AWidth, Integer AHeight);
  ~TcxGlyphList() override;
  Integer AddMasked(TBitmap* Image, TColor MaskColor);
  void Delete(Integer Index);
  Integer UsedCount() const { return FCount; }

private:
  Integer AllocateIndex();
  TBits FUsed;
  Integer FCount = 0;
};

class TcxGlyphCache {
public:
  TcxGlyphList* GetList(Integer AWidth, Integer AHeight);
  void ReturnList(TcxGlyphList* List);
  bool Empty() const { return FLists.empty(); }
  Integer ListCount() const { return Integer(FLists.size()); }

private:
  std::vector<std::unique_ptr<TcxGlyphList>> FLists;
};

// The process's cache while any glyph lives (nullptr otherwise).
TcxGlyphCache* GlyphCache();

// Where the glyph and the caption go in Client.
struct TcxButtonGlyphLayout {
  TPoint GlyphPos;
  TRect TextBounds;
};
TcxButtonGlyphLayout CalcButtonGlyphLayout(const TRect& Client, TPoint Offset, TSize GlyphSize, TSize TextSize,
                                           TButtonLayout Layout, Integer Margin, Integer Spacing, bool RightToLeft);

class TcxButtonGlyph : public TObject {
public:
  TcxButtonGlyph();
  ~TcxButtonGlyph() override;

  TBitmap* GetGlyph() const { return FOriginal.get(); }
  void SetGlyph(TBitmap* Value);
  Integer GetNumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(Integer Value);
  TColor TransparentColor = TColor(32896);  // clOlive
  TNotifyEvent OnChange;

  // The image list index of the state's image, made on first use; -1 for
  // an empty glyph.
  virtual Integer CreateButtonGlyph(TcxButtonState State);
  virtual TRect GetTextOffsets() const;
  // Glyph and caption in Client, moved by Offset (the pressed shift).
  void Draw(TCanvas* Canvas, const TRect& Client, TPoint Offset, const AnsiString& Caption, TButtonLayout Layout,
            Integer Margin, Integer Spacing, TcxButtonState State, UINT TextFlags, bool WordWrap);
  // Releases every image made (the glyph or its count changed).
  void Invalidate();
  TcxGlyphList* GlyphList() const { return FGlyphList; }
  static Integer ImageIndexOf(TcxButtonState State);

private:
  void GlyphChanged(TObject* Sender);
  TSize ImageSize() const;
  TSize CaptionSize(TCanvas* Canvas, const AnsiString& Caption, const TRect& Client, UINT Flags, bool Wrap) const;

  std::unique_ptr<TBitmap> FOriginal;
  TcxGlyphList* FGlyphList = nullptr;
  std::array<Integer, 4> FIndexes{-1, -1, -1, -1};
  Integer FNumGlyphs = 1;
};
