// dxPSReportLookAndFeels.h — the group look-and-feels of a report ("Null",
// "Standard", "Office", "Web"): shared by the groups of one container,
// they answer a group's frame thickness and caption geometry, and their
// painters (kept one per class by the renderer) draw the frame and caption.
//
// Ownership: the container owns its look-and-feels; a painter borrows its
// renderer, the group and the look-and-feel while it paints.
#pragma once
#include "platform/gdi/GdiTypes.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/Persistent.h"

class TdxReportCells;
class TdxReportGroup;
class TdxPSReportRenderer;
class TdxPSDataReader;
class TdxPSDataWriter;
class TFont;

// The settings live in public fields and are answered by virtual getters. A subclass can fix a
// value by overriding the getter while the field keeps its own: Office answers 0 from
// GetCaptionIndent though its CaptionIndent field still starts at 5. Layout code should therefore
// ask the getters and not read the fields.
class TdxPSReportGroupLookAndFeel : public TPersistent {
  SX_CLASS(TdxPSReportGroupLookAndFeel, TPersistent)
public:
  explicit TdxPSReportGroupLookAndFeel(TdxReportCells* AReportCells);
  void Assign(TPersistent* Source) override;

  virtual void ConvertCoords(Integer ANumerator, Integer ADenominator);
  virtual void ReadData(TdxPSDataReader* AReader);
  virtual void WriteData(TdxPSDataWriter* AWriter);
  // In units of the renderer's line thickness.
  virtual Integer GetBorderThicknessForGroup(TdxReportGroup* AGroup, Integer ASide);
  // The base keeps no thickness: this answers 0 and SetBorderThickness drops its argument. Of the
  // classes here only Web stores a value, and Null answers a fixed 1, so setting a thickness
  // through a base pointer changes something for Web alone.
  virtual Integer GetBorderThickness() { return 0; }
  virtual TColor GetColor();
  virtual void SetBorderThickness(Integer) {}
  // Goes through the virtual GetCaptionHeight, so a subclass that changes the height changes the
  // area with it. Web adds its separator on top.
  virtual Integer GetCaptionAreaHeight() { return GetCaptionHeight(); }
  virtual TRect GetCaptionBounds(TdxReportGroup* AGroup);
  virtual TColor GetCaptionColor() { return GetColor(); }
  virtual Integer GetCaptionHeight() { return CaptionHeight; }
  virtual Integer GetCaptionIndent() { return CaptionIndent; }
  virtual TRect GetCaptionLeftRestSpaceBounds(TdxReportGroup* AGroup);
  virtual TRect GetCaptionRightRestSpaceBounds(TdxReportGroup* AGroup);
  virtual TRect GetCaptionTextBounds(TdxReportGroup* AGroup);
  // The base names no painter class. Null, Standard and Web override this, and Office inherits the
  // answer of Standard.
  virtual TClass GetPainterClass() { return nullptr; }
  virtual TClass GetBorderClass();
  virtual Integer GetBorderSides() { return 15; }
  virtual AnsiString GetDescription() { return ""; }
  virtual void Prepare(HDC DC);

  // Registers AClass for streaming unless a class of that name is.
  static void Register(TClass AClass);
  // A look-and-feel of AClass (nil unless it is one).
  static TdxPSReportGroupLookAndFeel* CreateOfClass(TClass AClass, TdxReportCells* AReportCells);

  // Not virtual: a subclass varies its drawing by naming another painter class in GetPainterClass,
  // not by replacing this method.
  void Paint(HDC DC, TdxReportGroup* AGroup);
  TFont* GetCaptionFont();
  TdxPSReportRenderer* GetRenderer();
  TdxReportCells* GetReportCells() const { return FReportCells; }
  // Values below -1 are stored as -1, which is also the initial value, so -7 and -1 leave the same
  // state. Writing the public field directly bypasses this clamp.
  void SetCaptionFontIndex(Integer V) { CaptionFontIndex = V < -1 ? -1 : V; }
  void SetFontIndex(Integer V) { FontIndex = V < -1 ? -1 : V; }
  void SetColor(TColor V) { Color = V; }

  Integer CaptionHeight = 0;
  Integer CaptionFontIndex = -1;
  Integer CaptionIndent = 5;
  TColor Color = clBtnFace;
  Integer Data = 0;
  Integer FontIndex = -1;

protected:
  // clDefault resolved to the container's colour AFallback.
  TColor Resolve(TColor AColor, TColor AFallback) const;
  // Borrowed pointer to the container that owns this object, so it must not be deleted from here.
  TdxReportCells* FReportCells;
};

// Reserves a thickness of 1 but reports no border sides and no caption.
class TdxPSReportGroupNullLookAndFeel : public TdxPSReportGroupLookAndFeel {
  SX_CLASS(TdxPSReportGroupNullLookAndFeel, TdxPSReportGroupLookAndFeel)
public:
  using TdxPSReportGroupLookAndFeel::TdxPSReportGroupLookAndFeel;
  Integer GetBorderThickness() override { return 1; }
  // Ignores the CaptionHeight field, and since GetCaptionAreaHeight calls this getter, the caption
  // area is 0 high as well.
  Integer GetCaptionHeight() override { return 0; }
  TClass GetPainterClass() override;
  TClass GetBorderClass() override;
  Integer GetBorderSides() override { return 0; }
  AnsiString GetDescription() override;
};

// Replaces only the painter class and the description; caption geometry, colours and border sides
// stay those of the base.
class TdxPSReportGroupStandardLookAndFeel : public TdxPSReportGroupLookAndFeel {
  SX_CLASS(TdxPSReportGroupStandardLookAndFeel, TdxPSReportGroupLookAndFeel)
public:
  using TdxPSReportGroupLookAndFeel::TdxPSReportGroupLookAndFeel;
  TClass GetPainterClass() override;
  AnsiString GetDescription() override;
};

// Derives from Standard and so shares its painter. The difference lies in the answers it gives
// that painter: no caption indent and another set of border sides.
class TdxPSReportGroupOfficeLookAndFeel : public TdxPSReportGroupStandardLookAndFeel {
  SX_CLASS(TdxPSReportGroupOfficeLookAndFeel, TdxPSReportGroupStandardLookAndFeel)
public:
  using TdxPSReportGroupStandardLookAndFeel::TdxPSReportGroupStandardLookAndFeel;
  Integer GetCaptionIndent() override { return 0; }
  Integer GetBorderSides() override { return 2; }
  AnsiString GetDescription() override;
};

// Adds colours and thicknesses of its own, which is why it also overrides Assign, ConvertCoords,
// ReadData and WriteData. A field added here is copied, scaled or streamed only if those methods
// are extended too, and the reader must take values in the order the writer puts them.
class TdxPSReportGroupWebLookAndFeel : public TdxPSReportGroupLookAndFeel {
  SX_CLASS(TdxPSReportGroupWebLookAndFeel, TdxPSReportGroupLookAndFeel)
public:
  using TdxPSReportGroupLookAndFeel::TdxPSReportGroupLookAndFeel;
  void Assign(TPersistent* Source) override;
  void ConvertCoords(Integer ANumerator, Integer ADenominator) override;
  void ReadData(TdxPSDataReader* AReader) override;
  void WriteData(TdxPSDataWriter* AWriter) override;
  Integer GetBorderThicknessForGroup(TdxReportGroup* AGroup, Integer ASide) override;
  Integer GetBorderThickness() override { return BorderThickness; }
  void SetBorderThickness(Integer V) override { BorderThickness = V < 0 ? 0 : V; }
  // The separator lies in the caption area but outside the caption height: a caption of 20 with a
  // separator of 2 gives an area of 22.
  Integer GetCaptionAreaHeight() override { return GetCaptionHeight() + CaptionSeparatorThickness; }
  TRect GetCaptionBounds(TdxReportGroup* AGroup) override;
  TColor GetCaptionColor() override;
  // The text bounds below are the whole caption bounds, so nothing remains to the left or right of
  // the text and both rest spaces are empty.
  TRect GetCaptionLeftRestSpaceBounds(TdxReportGroup*) override { return {}; }
  TRect GetCaptionRightRestSpaceBounds(TdxReportGroup*) override { return {}; }
  TRect GetCaptionTextBounds(TdxReportGroup* AGroup) override { return GetCaptionBounds(AGroup); }
  TClass GetPainterClass() override;
  TClass GetBorderClass() override;
  AnsiString GetDescription() override;

  TColor GetBorderColor();
  TColor GetCaptionSeparatorColor();
  TRect GetCaptionSeparatorBounds(TdxReportGroup* AGroup);
  // Clamping at 0 keeps a negative value from making the caption area smaller than the caption
  // itself.
  void SetCaptionSeparatorThickness(Integer V) { CaptionSeparatorThickness = V < 0 ? 0 : V; }

  // clDefault is a marker that Resolve swaps for a fallback colour, so this field and the two
  // other colours may hold a value that is not meant for a brush or pen.
  TColor BorderColor = clDefault;
  Integer BorderThickness = 1;
  TColor CaptionColor = clDefault;
  TColor CaptionSeparatorColor = clDefault;
  // At the initial 0 the caption area is exactly as high as the caption.
  Integer CaptionSeparatorThickness = 0;
};

// One instance serves many groups in turn, so the group and look-and-feel it holds belong only to
// the painting in progress. Initialize must run for each group before Paint, or the painter would
// still describe the previous one.
class TdxPSReportGroupLookAndFeelPainter : public TObject {
  SX_CLASS(TdxPSReportGroupLookAndFeelPainter, TObject)
public:
  TdxPSReportGroupLookAndFeelPainter() = default;
  virtual void DrawBorders(HDC DC);
  virtual void DrawCaptionText(HDC DC);
  virtual void Initialize(TdxPSReportGroupLookAndFeel* ALookAndFeel, TdxReportGroup* AGroup,
                          TdxPSReportRenderer* ARenderer);
  // The renderer whose cache made the painter.
  void SetRenderer(TdxPSReportRenderer* ARenderer) { FRenderer = ARenderer; }
  TdxPSReportRenderer* Renderer() const { return FRenderer; }
  TdxReportGroup* Group() const { return FGroup; }
  TdxPSReportGroupLookAndFeel* LookAndFeel() const { return FLookAndFeel; }
  virtual void Paint(HDC DC);

protected:
  // The three pointers are borrowed and start as nil; the accessors return them unchecked, so they
  // are of use only once the painter has been set up.
  TdxPSReportRenderer* FRenderer = nullptr;
  TdxReportGroup* FGroup = nullptr;
  TdxPSReportGroupLookAndFeel* FLookAndFeel = nullptr;
};

class TdxPSReportGroupNullLookAndFeelPainter : public TdxPSReportGroupLookAndFeelPainter {
  SX_CLASS(TdxPSReportGroupNullLookAndFeelPainter, TdxPSReportGroupLookAndFeelPainter)
public:
  // Paint is the entry point, so leaving it empty also keeps the inherited border and caption
  // steps from running.
  void Paint(HDC) override {}
};

class TdxPSReportGroupStandardLookAndFeelPainter : public TdxPSReportGroupLookAndFeelPainter {
  SX_CLASS(TdxPSReportGroupStandardLookAndFeelPainter, TdxPSReportGroupLookAndFeelPainter)
public:
  virtual void DrawCaptionRestSpace(HDC DC);
  void Paint(HDC DC) override;
};

class TdxPSReportGroupWebLookAndFeelPainter : public TdxPSReportGroupLookAndFeelPainter {
  SX_CLASS(TdxPSReportGroupWebLookAndFeelPainter, TdxPSReportGroupLookAndFeelPainter)
public:
  void DrawBorders(HDC DC) override;
  virtual void DrawCaptionSeparator(HDC DC);
  void Paint(HDC DC) override;
};

void dxRegisterReportGroupLookAndFeels();
