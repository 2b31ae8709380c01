// dxfmClrPalette.h — the colour palette that drops down under a button to
// choose a background's fill: 40 named colours, no fill, a colour from the
// colour dialog, or a texture, pattern or picture through Fill Effects.
// ShowColorPalette writes the choice into the background before it
// returns; the palette always opens inside the work area.
#pragma once
#include "platform/forms/Buttons.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Panels.h"
#include "printing/core/dxBkGnd.h"

struct TdxBackgroundDlgData {
  TFormBorderStyle FormBorder = bsNone;
  AnsiString FormTitle;
  AnsiString NoFillCaption;
  TColor NoFillSwatchColor = TColor(0);
  bool FillEffectsVisible = true;
  bool MoreColorsVisible = true;
};

// The page background's record: no border, " Page Background", "&No Fill",
// both lower buttons.
void InitPageBackgroundDlgData(TdxBackgroundDlgData& AData);

// The 8 x 5 palette, column by column (entry column x 5 + row).
inline constexpr Integer dxPaletteColCount = 8, dxPaletteRowCount = 5;
TColor dxPaletteColor(Integer ACol, Integer ARow);

class TdxNoFillButton : public TSpeedButton {
  SX_CLASS(TdxNoFillButton, TSpeedButton)
public:
  explicit TdxNoFillButton(TComponent* AOwner);
  bool GetShowSwatch() const { return FShowSwatch; }
  void SetShowSwatch(bool Value);
  TColor GetSwatchColor() const { return FSwatchColor; }
  void SetSwatchColor(TColor Value);

protected:
  void Paint() override;

private:
  void UpdateSwatch();
  bool FShowSwatch = false;
  TColor FSwatchColor = TColor(0);
};

class TdxfmColorPalette : public TForm {
  SX_CLASS(TdxfmColorPalette, TForm)
public:
  explicit TdxfmColorPalette(TComponent* AOwner);

  virtual void Initialize(TdxBackground* ABackground, const TPoint& APoint, const TdxBackgroundDlgData& AData);
  // Shows the palette (not modally) and waits for a choice: true when one
  // was written into the background.
  bool Execute();

  // 0 pending, 1 a choice made, 2 dismissed.
  Integer Outcome() const { return FOutcome; }
  TColor CurrentColor() const { return FCurrentColor; }
  bool GetFillEffectsVisible() const { return FFillEffectsVisible; }
  void SetFillEffectsVisible(bool Value);
  bool GetMoreColorsVisible() const { return FMoreColorsVisible; }
  void SetMoreColorsVisible(bool Value);
  // The palette button of a Tag (column + row x 8), or the no-fill button for -1.
  TSpeedButton* ButtonOfTag(Integer ATag) const;

  TPanel* pnlTop = nullptr;
  TPanel* pnlMiddle = nullptr;
  TBevel* Bevel1 = nullptr;
  TPanel* pnlBottom = nullptr;
  TBevel* bvlNoFillHolder = nullptr;
  TdxNoFillButton* btnNoFill = nullptr;
  TSpeedButton* SpeedButtons[40] = {};
  TSpeedButton* sBtnMoreColors = nullptr;
  TSpeedButton* sBtnFillEffects = nullptr;

  void ButtonClick(TObject* Sender);
  void sBtnMoreColorsClick(TObject* Sender);
  void sBtnFillEffectsClick(TObject* Sender);

protected:
  void CreateParams(TCreateParams& Params) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void WndProc(TMessage& Message) override;

private:
  void UpdateHeight();
  TdxBackground* FBackground = nullptr;
  TColor FCurrentColor = TColor(0);
  bool FFillEffectsVisible = true, FMoreColorsVisible = true;
  Integer FOutcome = 0;
};

// Drops the palette at APoint (screen coordinates): true when a colour, no
// fill, a dialog colour or a fill effect was written into the background.
bool ShowColorPalette(TdxBackground* ABackground, const TPoint& APoint, const TdxBackgroundDlgData& AData);
