// dxPSReportButtons.h — check boxes, radio buttons (alone, with a glyph
// bitmap of their states, or as buttons of a radio or check group laid out
// in columns) and expand buttons with tree lines.
#pragma once
#include <memory>
#include "printing/report/dxPSReportDataItems.h"

class TBitmap;
class TdxCustomReportButtonGroup;

// Bits of an item's Format word. TdxReportVisualItem writes that word to the stream as four raw
// bytes, so moving a mask changes what saved reports mean. Checked and enabled take one bit each,
// the edge style bits 14 to 16, the glyph position bits 26 and 27, the glyph count bits 28 to 30.
inline constexpr Cardinal dxFormatChecked = 0x00001000;
inline constexpr Cardinal dxFormatEnabled = 0x00002000;
inline constexpr Cardinal dxFormatButtonEdgeStyle = 0x0001C000;
inline constexpr Cardinal dxFormatCheckPos = 0x0C000000;
inline constexpr Cardinal dxFormatGlyphCount = 0x70000000;

// Declares no fields: checked, enabled, edge style and glyph position are bits of Format, so the
// base class's Assign, ReadData and WriteData carry them along. A new property kept outside Format
// would need its own overrides of those three.
class TdxCustomReportCellCheck : public TdxReportCellImageContainer {
  SX_CLASS(TdxCustomReportCellCheck, TdxReportCellImageContainer)
public:
  explicit TdxCustomReportCellCheck(TdxReportCell* AParent);
  void GetImageSizes(Integer& W, Integer& H) override;
  bool HasImage() override { return true; }
  // False for a transparent item, and also for one with a background bitmap, whose tiles a fill
  // behind the glyph would otherwise cover.
  bool IsImageBackgroundDrawn() override { return !Transparent && !HasBackgroundBitmap(); }
  void DrawImage(HDC DC) override { DrawCheckGlyph(DC); }
  TRect GetImageAreaBounds(HDC DC) override;
  TRect GetTextBounds(HDC DC) override;
  Integer GetContentHeight(HDC DC) override;
  Integer GetContentWidth(HDC DC) override;

  virtual TRect GetCheckBounds(HDC DC);
  virtual bool IsRadio() { return false; }
  // Virtual because a radio button in a group overrides it; set the state through this method
  // rather than by writing the Format bit, or that override is passed by.
  virtual void SetChecked(bool V) { SetFormatBit(dxFormatChecked, V); }
  virtual void DrawCheckGlyph(HDC DC);

  bool GetChecked() const { return (Format & dxFormatChecked) != 0; }
  bool GetEnabled() const { return (Format & dxFormatEnabled) != 0; }
  void SetEnabled(bool V) { SetFormatBit(dxFormatEnabled, V); }
  Integer GetButtonEdgeStyle() const { return Integer((Format & dxFormatButtonEdgeStyle) >> 14); }
  // Keeps the low three bits of V and leaves the rest of Format alone: 5 is stored as 0x14000,
  // while 9 wraps round to 1.
  void SetButtonEdgeStyle(Integer V) { Format = (Format & ~dxFormatButtonEdgeStyle) | (Cardinal(V & 7) << 14); }
  Integer GetCheckPos() const { return Integer((Format & dxFormatCheckPos) >> 26); }
  // 1 (the glyph alone) clears the text.
  void SetCheckPos(Integer V);
  // 0 unchecked, 1 checked, 2 disabled.
  Integer GetState() const { return !GetEnabled() ? 2 : GetChecked() ? 1 : 0; }

protected:
  // Pixel sizes of the glyph.
  virtual void GetGlyphPixels(Integer& W, Integer& H);
  Integer Pixel();
};

// Adds no behaviour, only a class of its own. Item lists store each item under its class name and
// rebuild it from that name, so a distinct kind of item needs a distinct class.
class TdxReportCellCheck : public TdxCustomReportCellCheck {
  SX_CLASS(TdxReportCellCheck, TdxCustomReportCellCheck)
public:
  using TdxCustomReportCellCheck::TdxCustomReportCellCheck;
};

// A radio button is a check box that answers true to IsRadio; the state bits and the glyph
// position are the inherited ones.
class TdxCustomReportCellRadio : public TdxReportCellCheck {
  SX_CLASS(TdxCustomReportCellRadio, TdxReportCellCheck)
public:
  using TdxReportCellCheck::TdxReportCellCheck;
  bool IsRadio() override { return true; }
};

class TdxReportCellRadio : public TdxCustomReportCellRadio {
  SX_CLASS(TdxReportCellRadio, TdxCustomReportCellRadio)
public:
  using TdxCustomReportCellRadio::TdxCustomReportCellRadio;
};

// The defaults describe an item without a glyph: no bitmap, a count of 1, and setters that drop
// their argument. A descendant that has a bitmap overrides the getters, so code working through
// this class asks HasGlyph first.
class TdxCustomReportCellCheckImage : public TdxReportCellCheck {
  SX_CLASS(TdxCustomReportCellCheckImage, TdxReportCellCheck)
public:
  using TdxReportCellCheck::TdxReportCellCheck;
  void Assign(TPersistent* Source) override;
  void ReadData(TdxPSDataReader* AReader) override;
  void WriteData(TdxPSDataWriter* AWriter) override;
  void DrawCheckGlyph(HDC DC) override;

  virtual TBitmap* GetGlyph() { return nullptr; }
  virtual Integer GetGlyphCount() { return 1; }
  virtual Integer GetGlyphIndex();
  virtual void SetGlyph(TBitmap*) {}
  virtual void SetGlyphCount(Integer) {}
  virtual bool HasGlyph() { return false; }
  virtual void ReleaseGlyph() {}
  virtual void DrawGlyph(HDC DC);

protected:
  void GetGlyphPixels(Integer& W, Integer& H) override;
  bool UsesGlyph();
};

class TdxReportCellCheckImage : public TdxCustomReportCellCheckImage {
  SX_CLASS(TdxReportCellCheckImage, TdxCustomReportCellCheckImage)
public:
  explicit TdxReportCellCheckImage(TdxReportCell* AParent);
  // Declared here and defined in a source file because FGlyph's deleter needs the complete
  // TBitmap, which this header only declares by name.
  ~TdxReportCellCheckImage() override;
  TBitmap* GetGlyph() override;
  // The count sits in bits 28 to 30 of Format, so it is stored with the format word: three glyphs
  // read back from 0x30000000. The field can hold 0 to 7.
  Integer GetGlyphCount() override { return Integer((Format & dxFormatGlyphCount) >> 28); }
  void SetGlyph(TBitmap* AGlyph) override;
  void SetGlyphCount(Integer V) override;
  bool HasGlyph() override { return FGlyph != nullptr; }
  void ReleaseGlyph() override;

private:
  std::unique_ptr<TBitmap> FGlyph;
};

class TdxReportCellRadioGroupButton : public TdxCustomReportCellRadio {
  SX_CLASS(TdxReportCellRadioGroupButton, TdxCustomReportCellRadio)
public:
  using TdxCustomReportCellRadio::TdxCustomReportCellRadio;
  void SetChecked(bool V) override;
};

class TdxReportCellGroupButton : public TdxReportCellRadioGroupButton {
  SX_CLASS(TdxReportCellGroupButton, TdxReportCellRadioGroupButton)
public:
  using TdxReportCellRadioGroupButton::TdxReportCellRadioGroupButton;
};

// Has no bitmap field, unlike TdxReportCellCheckImage; the three getters are overridden instead.
// TdxReportCheckGroup holds one bitmap and one count for the whole group.
class TdxReportCellCheckGroupButton : public TdxCustomReportCellCheckImage {
  SX_CLASS(TdxReportCellCheckGroupButton, TdxCustomReportCellCheckImage)
public:
  using TdxCustomReportCellCheckImage::TdxCustomReportCellCheckImage;
  TBitmap* GetGlyph() override;
  Integer GetGlyphCount() override;
  bool HasGlyph() override;
};

// Margins of 2 on each side by default; the defaulted comparison takes all four sides into
// account.
struct TdxIndents {
  Integer Left = 2, Top = 2, Right = 2, Bottom = 2;
  bool operator==(const TdxIndents&) const = default;
};

// The buttons are the group's data items. They are therefore deleted with the group, cloned by
// TdxReportCell::Assign and stored in its data item list, and the order of that list is the order
// of the button indexes.
class TdxCustomReportButtonGroup : public TdxReportGroup {
  SX_CLASS(TdxCustomReportButtonGroup, TdxReportGroup)
public:
  explicit TdxCustomReportButtonGroup(TdxReportCell* AParent);
  void Assign(TPersistent* Source) override;
  void ReadData(TdxPSDataReader* AReader) override;
  void WriteData(TdxPSDataWriter* AWriter) override;
  void ReadDataItems(TdxPSDataReader* AReader) override;
  void ConvertCoords(Integer ANumerator, Integer ADenominator) override;
  void CalculateLayout(HDC DC) override;
  Integer GetContentHeight(HDC DC) override;
  Integer GetContentWidth(HDC DC) override;
  void SetFontIndex(Integer AIndex) override;

  virtual TClass GetButtonClass() { return TdxCustomReportCellCheck::StaticClass(); }
  virtual void InitializeButton(TdxCustomReportCellCheck* AButton);

  TdxCustomReportCellCheck* Add(const AnsiString& ACaption);
  // Counts every data item of the cell, so anything else added to the group's data items would be
  // counted as a button too.
  Integer ButtonCount() const { return DataItemCount(); }
  TdxCustomReportCellCheck* Buttons(Integer I) const;
  Integer RowCount() const;
  // Uses the same bits as the buttons' own edge style, so one mask reads the value from a group's
  // Format and from a button's.
  Integer GetButtonEdgeStyle() const { return Integer((Format & dxFormatButtonEdgeStyle) >> 14); }
  void SetButtonEdgeStyle(Integer V);
  Integer GetCheckPos() const { return Integer((Format & dxFormatCheckPos) >> 26); }
  void SetCheckPos(Integer V);
  // Held to at least one column: 0 and negative values become 1. The field itself is public, and a
  // direct write does not go through this limit.
  void SetColumnCount(Integer V) { ColumnCount = V < 1 ? 1 : V; }
  void SetInterColumnsMinSpace(Integer V) { InterColumnsMinSpace = V < 0 ? 0 : V; }
  void SetInterRowsMinSpace(Integer V) { InterRowsMinSpace = V < 0 ? 0 : V; }
  void SetIndents(const TdxIndents& V);

  Integer ColumnCount = 1;
  Integer InterColumnsMinSpace = 1;
  Integer InterRowsMinSpace = 1;
  TdxIndents Indents;
  Integer ItemMaxWidth = 0;
  Integer ItemHeight = 0;
  bool Locked = false;
};

class TdxReportRadioGroup : public TdxCustomReportButtonGroup {
  SX_CLASS(TdxReportRadioGroup, TdxCustomReportButtonGroup)
public:
  using TdxCustomReportButtonGroup::TdxCustomReportButtonGroup;
  TClass GetButtonClass() override { return TdxReportCellRadioGroupButton::StaticClass(); }
  Integer GetItemIndex() const;
  void SetItemIndex(Integer V);
};

class TdxReportCheckGroup : public TdxCustomReportButtonGroup {
  SX_CLASS(TdxReportCheckGroup, TdxCustomReportButtonGroup)
public:
  explicit TdxReportCheckGroup(TdxReportCell* AParent);
  ~TdxReportCheckGroup() override;
  void Assign(TPersistent* Source) override;
  void ReadData(TdxPSDataReader* AReader) override;
  void WriteData(TdxPSDataWriter* AWriter) override;
  TClass GetButtonClass() override { return TdxReportCellCheckGroupButton::StaticClass(); }
  TBitmap* GetGlyph();
  bool HasGlyph() const { return FGlyph != nullptr; }
  // Held to 0 to 6, so 9 becomes 6 and -2 becomes 0. The group keeps its count in a plain field,
  // not in Format bits.
  void SetGlyphCount(Integer V) { GlyphCount = std::clamp(V, 0, 6); }
  Integer GlyphCount = 1;

private:
  std::unique_ptr<TBitmap> FGlyph;
};

// The alignment here is fixed at 1 both ways and its setters do nothing;
// TdxReportCellExpandButtonEx overrides them with stored values.
class TdxReportCellExpandButton : public TAbstractdxReportCellData {
  SX_CLASS(TdxReportCellExpandButton, TAbstractdxReportCellData)
public:
  explicit TdxReportCellExpandButton(TdxReportCell* AParent);
  void Assign(TPersistent* Source) override;
  void ReadData(TdxPSDataReader* AReader) override;
  void WriteData(TdxPSDataWriter* AWriter) override;
  void ConvertCoords(Integer ANumerator, Integer ADenominator) override;
  void DrawContent(HDC DC, Integer AStages = dxDrawStageBackground) override;

  virtual TRect GetButtonBounds();
  virtual Integer GetButtonAlignHorz() { return 1; }
  virtual Integer GetButtonAlignVert() { return 1; }
  virtual TRect GetButtonIndents();
  virtual void SetButtonAlignHorz(Integer) {}
  virtual void SetButtonAlignVert(Integer) {}
  virtual void DrawButton(HDC DC);
  virtual void DrawTreeLines(HDC DC);
  virtual TRect GetButtonBoundsOnDC(HDC DC);
  Integer GetActualButtonSize();

  bool GetFlag(Cardinal AMask) const { return (Format & AMask) != 0; }
  void SetFlag(Cardinal AMask, bool V) { SetFormatBit(AMask, V); }
  Integer GetTreeLineMode() const { return Integer((Format & 0x01C00000) >> 22); }
  // Modes occupy bits 22 to 24: mode 3 is stored as 0x00C00000, and only the low three bits of V
  // are used.
  void SetTreeLineMode(Integer V) { Format = (Format & ~Cardinal(0x01C00000)) | (Cardinal(V & 7) << 22); }

  TColor ButtonInteriorColor = TColor(0x1FFFFFFF);
  Integer ButtonSize = 9;
};

// The expand button's flags.
inline constexpr Cardinal dxButtonBorder3D = 0x10, dxButtonBorder3DSoft = 0x20, dxButtonBorderShadow = 0x40,
                          dxButtonExpanded = 0x80, dxButtonInteriorTransparent = 0x200,
                          dxButtonFrameVisible = 0x400, dxShowButton = 0x1000;

// Keeps both alignments in one word, horizontal in bits 0 and 1, vertical in bits 2 and 3:
// horizontal 2 with vertical 1 gives 6. A new button has 0 for both, where the base class answers
// 1.
class TdxReportCellExpandButtonEx : public TdxReportCellExpandButton {
  SX_CLASS(TdxReportCellExpandButtonEx, TdxReportCellExpandButton)
public:
  using TdxReportCellExpandButton::TdxReportCellExpandButton;
  void Assign(TPersistent* Source) override;
  void ReadData(TdxPSDataReader* AReader) override;
  void WriteData(TdxPSDataWriter* AWriter) override;
  Integer GetButtonAlignHorz() override { return Integer(FAlign & 3); }
  Integer GetButtonAlignVert() override { return Integer((FAlign >> 2) & 3); }
  TRect GetButtonIndents() override;
  // Clears only its own two bits, so the vertical alignment survives; values are held to 0 to 2.
  void SetButtonAlignHorz(Integer V) override { FAlign = (FAlign & ~3u) | Cardinal(std::clamp(V, 0, 2)); }
  void SetButtonAlignVert(Integer V) override {
    FAlign = (FAlign & ~12u) | (Cardinal(std::clamp(V, 0, 2)) << 2);
  }

private:
  Cardinal FAlign = 0;
};

// An item whose class has no registered maker can be neither cloned nor read from a stream: Clone
// and the list reader throw. Registration therefore comes before either.
void dxRegisterReportButtonClasses();
void dxUnregisterReportButtonClasses();
