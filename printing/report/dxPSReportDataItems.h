// dxPSReportDataItems.h — the data items that show a value: the plain box,
// text items, and items that show an image beside or around their text
// (an image of its own or one of an image list), or a graphic alone.
//
// Ownership: an item owns its Image; the image list is the link's (the
// container holds a reference for streaming).
#pragma once
#include <memory>
#include "printing/core/dxPSGlbl.h"
#include "printing/report/dxPSReportCells.h"

class TGraphic;
class TCustomImageList;

// Flag-word bits of data items.
inline constexpr Cardinal dxFormatTextAlignX = 0x00000070;
// Bits 7 and 8. An item of another kind may give the same bits a different meaning, so read a mask
// only through the class it belongs to.
inline constexpr Cardinal dxFormatTextAlignY = 0x00000180;
inline constexpr Cardinal dxFormatEndEllipsis = 0x00000200;
inline constexpr Cardinal dxFormatMultiline = 0x00000400;
inline constexpr Cardinal dxFormatHidePrefix = 0x00080000;
inline constexpr Cardinal dxFormatClampLeft = 0x00100000;
inline constexpr Cardinal dxFormatClampTop = 0x00200000;
// Two bits, 22 and 23, so an order runs from 0 to 3 and 0 stands for no sort mark.
inline constexpr Cardinal dxFormatSortOrder = 0x00C00000;
inline constexpr Cardinal dxFormatDataItemMark = 0x40000000;
inline constexpr Cardinal dxFormatImageTransparent = 0x02000000;
inline constexpr Cardinal dxFormatImageLayout = 0x0000F000;
inline constexpr Cardinal dxFormatMakeSpaceForEmptyImage = 0x01000000;
inline constexpr Cardinal dxFormatIsTextDrawnForCenteredImage = 0x10000000;
inline constexpr Cardinal dxFormatIsTextShiftedForCenteredImage = 0x20000000;
// Same bits as dxFormatTextAlignX. A graphic item keeps its draw mode here, so setting a
// horizontal text alignment on one would overwrite that mode.
inline constexpr Cardinal dxFormatDrawMode = 0x00000070;
// Shares its bits with dxFormatTextAlignY, under the same restriction as the draw mode.
inline constexpr Cardinal dxFormatImageBuffering = 0x00000180;

class TdxReportCellBox : public TAbstractdxReportCellData {
  SX_CLASS(TdxReportCellBox, TAbstractdxReportCellData)
public:
  using TAbstractdxReportCellData::TAbstractdxReportCellData;
};

// Adds measuring and drawing of text but stores none: GetText yields an empty string and SetText
// drops its argument until a descendant overrides both. IsTextDrawn is therefore false at this
// level.
class TdxReportCellText : public TAbstractdxReportCellData {
  SX_CLASS(TdxReportCellText, TAbstractdxReportCellData)
public:
  using TAbstractdxReportCellData::TAbstractdxReportCellData;
  void Assign(TPersistent* Source) override;
  void ReadData(TdxPSDataReader* AReader) override;
  void WriteData(TdxPSDataWriter* AWriter) override;
  Integer GetContentLineCount(HDC DC) override;
  Integer GetContentHeight(HDC DC) override;
  Integer GetContentWidth(HDC DC) override;
  Integer MeasureLineHeight(HDC DC) override;
  // Overrides repeat the same default for AStages because C++ takes a default argument from the
  // static type of the call, not from the override that runs.
  void DrawContent(HDC DC, Integer AStages = dxDrawStageBackground) override;

  virtual AnsiString GetText() { return ""; }
  virtual void SetText(const AnsiString&) {}
  virtual TRect GetSortMarkBounds(HDC DC);
  virtual TRect GetTextBounds(HDC DC);
  virtual bool HasSortMark() { return GetSortOrder() != 0; }
  virtual bool IsTextDrawn() { return !GetText().empty(); }
  virtual void DrawSortMark(HDC DC);
  virtual void DrawText(HDC DC);

  bool ShrinkFont = false;
  Integer MeasureIndent = 0;  // 0 .. 2^31-1

  Integer GetSortOrder() const { return Integer((Format & dxFormatSortOrder) >> 22); }
  // Keeps the low two bits and wraps instead of clamping: 2 is stored as 0x00800000, while 4
  // becomes 0 and removes the sort mark.
  void SetSortOrder(Integer V) { Format = (Format & ~dxFormatSortOrder) | (Cardinal(V & 3) << 22); }

protected:
  // A length in 96-dpi screen pixels, in the units being drawn.
  Integer ScreenPixels(Integer N);
  void DrawPlainBackground(HDC DC);
};

class TdxReportCellString : public TdxReportCellText {
  SX_CLASS(TdxReportCellString, TdxReportCellText)
public:
  using TdxReportCellText::TdxReportCellText;
  AnsiString GetText() override { return FText; }
  void SetText(const AnsiString& V) override { FText = V; }

private:
  // Private, so the image items derived from this class reach the text through GetText and
  // SetText.
  AnsiString FText;
};

// Supplies the hooks for an image without holding one. The defaults agree with each other: no
// image, zero sizes, empty bounds and a DrawImage that does nothing. A descendant that overrides
// HasImage has to supply matching sizes, bounds and drawing.
class TdxReportCellImageContainer : public TdxReportCellString {
  SX_CLASS(TdxReportCellImageContainer, TdxReportCellString)
public:
  explicit TdxReportCellImageContainer(TdxReportCell* AParent);
  void Assign(TPersistent* Source) override;
  void DrawContent(HDC DC, Integer AStages = dxDrawStageBackground) override;

  virtual TRect GetImageAreaBounds(HDC DC);
  virtual TRect GetImageBounds(HDC) { return {}; }
  virtual void GetImageSizes(Integer& W, Integer& H) { W = H = 0; }
  virtual bool HasImage() { return false; }
  virtual bool IsImageBackgroundDrawn();
  // Separate from HasImage so that a descendant can hold an image and still leave it undrawn.
  virtual bool IsImageDrawn() { return HasImage(); }
  virtual bool IsTextBackgroundDrawn();
  virtual void DrawImage(HDC) {}
  virtual void DrawImageBackground(HDC DC);
  virtual void DrawTextBackground(HDC DC);

  bool GetImageTransparent() const { return (Format & dxFormatImageTransparent) != 0; }
  void SetImageTransparent(bool V) { SetFormatBit(dxFormatImageTransparent, V); }
};

class TCustomdxReportCellImageContainer : public TdxReportCellImageContainer {
  SX_CLASS(TCustomdxReportCellImageContainer, TdxReportCellImageContainer)
public:
  using TdxReportCellImageContainer::TdxReportCellImageContainer;
  // Declared here and defined elsewhere because FImage points to a type that is only
  // forward-declared in this header; deleting it needs the complete TGraphic.
  ~TCustomdxReportCellImageContainer() override;
  void Assign(TPersistent* Source) override;
  void ReadData(TdxPSDataReader* AReader) override;
  void WriteData(TdxPSDataWriter* AWriter) override;
  void GetImageSizes(Integer& W, Integer& H) override;
  bool HasImage() override;
  void DrawImage(HDC DC) override;

  virtual Integer GetImageBuffering();
  // Reports 0, and the setter below ignores its value, because an ordinary item has no room for
  // the setting: its bits hold the vertical text alignment. TdxReportCellGraphic overrides both.
  virtual Integer ImageBuffering() { return 0; }
  virtual void SetImageBuffering(Integer) {}
  // Makes Image an object of AClass (a new one when it is of another).
  virtual TGraphic* GetImageOfClass(TClass AClass);

  // The item keeps ownership, so callers must not delete the result or hold it after the image is
  // replaced or the item destroyed.
  TGraphic* GetImage() const { return FImage.get(); }
  void SetImage(TGraphic* AGraphic);
  // Starts at -1, which is not a valid position in a list.
  Integer ImageIndex = -1;
  TCustomImageList* ImageList = nullptr;  // borrowed

protected:
  // A unique_ptr member rules out the implicit copy constructor, so the contents of an item are
  // copied through Assign.
  std::unique_ptr<TGraphic> FImage;
};

class TdxReportCellImage : public TCustomdxReportCellImageContainer {
  SX_CLASS(TdxReportCellImage, TCustomdxReportCellImageContainer)
public:
  explicit TdxReportCellImage(TdxReportCell* AParent);
  void Assign(TPersistent* Source) override;
  TRect GetImageAreaBounds(HDC DC) override;
  TRect GetImageBounds(HDC DC) override;
  TRect GetTextBounds(HDC DC) override;
  bool IsTextDrawn() override;
  bool IsImageBackgroundDrawn() override;
  bool IsTextBackgroundDrawn() override;
  Integer GetContentHeight(HDC DC) override;
  Integer GetContentWidth(HDC DC) override;

  Integer GetImageLayout() const { return Integer((Format & dxFormatImageLayout) >> 12); }
  // Clamps to 0 through 8 before shifting: 8 is stored as 0x8000, and 10 ends up as 8 too. The
  // four-bit field could hold up to 15, and GetImageLayout returns whatever is there without a
  // check.
  void SetImageLayout(Integer V) { Format = (Format & ~dxFormatImageLayout) | (Cardinal(std::clamp(V, 0, 8)) << 12); }
  bool GetMakeSpaceForEmptyImage() const { return (Format & dxFormatMakeSpaceForEmptyImage) != 0; }
  void SetMakeSpaceForEmptyImage(bool V) { SetFormatBit(dxFormatMakeSpaceForEmptyImage, V); }
  bool GetIsTextDrawnForCenteredImage() const { return (Format & dxFormatIsTextDrawnForCenteredImage) != 0; }
  void SetIsTextDrawnForCenteredImage(bool V) { SetFormatBit(dxFormatIsTextDrawnForCenteredImage, V); }
  bool GetIsTextShiftedForHorizontallyCenteredImage() const {
    return (Format & dxFormatIsTextShiftedForCenteredImage) != 0;
  }
  void SetIsTextShiftedForHorizontallyCenteredImage(bool V) { SetFormatBit(dxFormatIsTextShiftedForCenteredImage, V); }
};

// Gives text no area and reuses the two text alignment fields of Format for its draw mode and
// image buffering.
class TdxReportCellGraphic : public TCustomdxReportCellImageContainer {
  SX_CLASS(TdxReportCellGraphic, TCustomdxReportCellImageContainer)
public:
  explicit TdxReportCellGraphic(TdxReportCell* AParent);
  Integer GetContentHeight(HDC DC) override;
  Integer GetContentWidth(HDC DC) override;
  Integer MeasureLineHeight(HDC DC) override;
  TRect GetTextBounds(HDC) override { return {}; }
  TRect GetImageBounds(HDC DC) override;
  Integer ImageBuffering() override { return Integer((Format & dxFormatImageBuffering) >> 7); }
  void SetImageBuffering(Integer V) override {
    // Wraps to two bits: 3 is stored as 0x180, and 5 would be stored as 1.
    Format = (Format & ~dxFormatImageBuffering) | (Cardinal(V & 3) << 7);
  }
  Integer GetDrawMode() const { return Integer((Format & dxFormatDrawMode) >> 4); }
  // Clamps instead of wrapping: 4 is stored as 0x40, and 9 also becomes 4. Without the limit a
  // large value would spill into the buffering bits next to it.
  void SetDrawMode(Integer V) { Format = (Format & ~dxFormatDrawMode) | (Cardinal(std::clamp(V, 0, 4)) << 4); }
};

void dxRegisterReportDataItemClasses();
void dxUnregisterReportDataItemClasses();
