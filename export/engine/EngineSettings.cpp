/*
 * Implements copying and changing of the settings objects. Assign copies fields when the source is
 * of a matching class and otherwise hands over to TPersistent. Setters on an object with a
 * settings owner also visit the owner's engines: an engine whose value equals the shared object's
 * old value follows the change, while one that differs keeps its own. That comparison needs the
 * old value, so the engines are visited before the shared field is overwritten. Page lengths are
 * stored in pixels, and the unit factor is applied when they are set or read.
 */
#include "export/engine/EngineSettings.h"
#include "export/engine/DocumentEngine.h"
#include "platform/forms/Dialogs.h"

namespace {
struct TPaperEntry { double W, H; };
// Inches, portrait, in TgtPaperSize order. Tabloid-sized 11x17 paper is 11
// inches wide, as its name says.
const TPaperEntry PaperTable[] = {
    {8.5, 11},         {8.5, 11},         {11, 17},          {17, 11},          {8.5, 14},
    {5.5, 8.5},        {7.25, 10.5},      {11.6929, 16.5354}, {8.2677, 11.6929}, {8.2677, 11.6929},
    {5.8267, 8.2677},  {9.8425, 13.8976}, {6.9291, 9.8425},  {8.5, 13},         {8.4645, 10.8267},
    {10, 14},          {11, 17},          {8.5, 11},         {4.125, 9.5},      {4.5, 10.375},
    {4.75, 11},        {5, 11.5},         {17, 22},          {22, 34},          {34, 44},
    {4.3307, 8.6614},  {6.3779, 9.0157},  {12.7559, 18.0314}, {9.1057, 12.7559}, {4.4881, 6.3779},
    {4.4881, 9.0157},  {9.8425, 13.8976}, {6.9291, 9.8425},  {6.9291, 4.9212},  {4.3307, 9.0551},
    {3.875, 7.5},      {3.625, 6.5},      {14.875, 11},      {8.5, 12},         {9.8425, 13.8976},
};
// Custom is the last enumerator, so its value is the number of table sizes; adding a size without
// a row stops the build. The order of the rows is not checked here.
static_assert(sizeof PaperTable / sizeof PaperTable[0] == Custom);
}  // namespace

bool PaperSizeInches(TgtPaperSize Size, double& Width, double& Height) {
  // Custom has no row, so it must be turned away before indexing; Width and Height are then left
  // unset.
  if (Size >= Custom) return false;
  Width = PaperTable[Size].W;
  Height = PaperTable[Size].H;
  return true;
}

// ---- TgtPageSettings ---------------------------------------------------------

TgtPageSettings::TgtPageSettings(TgtDocSettings* SettingsOwner) : FSettingsOwner(SettingsOwner) {
  // Fills in the width and height, which start at zero. At 96 pixels per inch A4 portrait becomes
  // about 794 by 1123 pixels.
  SetPaperSize(A4);
}

void TgtPageSettings::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TgtPageSettings*>(Source)) {
    // Neither the unit factor nor the settings owner is copied: 96 stored pixels read as 1 in a
    // page set to inches and as 72 in one set to points. The fields are written directly, so
    // linked engines do not follow an Assign.
    FPaperSize = S->FPaperSize;
    FWidth = S->FWidth;
    FHeight = S->FHeight;
    FLeftMargin = S->FLeftMargin;
    FRightMargin = S->FRightMargin;
    FTopMargin = S->FTopMargin;
    FBottomMargin = S->FBottomMargin;
    FHeaderHeight = S->FHeaderHeight;
    FFooterHeight = S->FFooterHeight;
    FBinNumber = S->FBinNumber;
    FOrientation = S->FOrientation;
    return;
  }
  TPersistent::Assign(Source);
}

void TgtPageSettings::SetPaperSize(TgtPaperSize Value) {
  if (FSettingsOwner)
    for (auto* E : FSettingsOwner->Engines())
      if (E->GetPage()->GetPaperSize() == FPaperSize) E->GetPage()->SetPaperSize(Value);
  FPaperSize = Value;
  double W, H;
  // Choosing Custom keeps the present width and height as the starting point and lets SetWidth and
  // SetHeight take effect.
  if (!PaperSizeInches(Value, W, H)) return;
  const double S = gtScreenPPP();
  // The table is portrait, so landscape swaps before storing: Letter at 96 pixels per inch becomes
  // 1056 wide and 816 high. Size and orientation can therefore be set in either order.
  if (FOrientation == poLandscape) std::swap(W, H);
  FWidth = W * 72 * S;
  FHeight = H * 72 * S;
}

void TgtPageSettings::SetOrientation(TPrinterOrientation Value) {
  // The swap below works on the stored lengths, so repeating the current orientation must stop
  // here or it would turn the page back. Custom sizes are turned too; margins stay as they are.
  if (Value == FOrientation) return;
  if (FSettingsOwner)
    for (auto* E : FSettingsOwner->Engines())
      if (E->GetPage()->GetOrientation() == FOrientation) E->GetPage()->SetOrientation(Value);
  std::swap(FWidth, FHeight);
  FOrientation = Value;
}

void TgtPageSettings::SetWidth(double Value) {
  // A table size fixes the dimensions, so the value is silently ignored unless the paper is
  // Custom.
  if (FPaperSize != Custom) return;
  if (FSettingsOwner)
    for (auto* E : FSettingsOwner->Engines()) {
      TgtPageSettings* P = E->GetPage();
      // Value is in this object's unit, so its own factor makes the pixels and the engine's field
      // is written directly; the engine's setter would apply the engine's factor. With inches
      // here, 5 is stored as 480 pixels at 96 per inch, and an engine in points reads 360.
      if (P->FPaperSize == Custom && P->FWidth == FWidth) P->FWidth = Value * FFactor;
    }
  FWidth = Value * FFactor;
}

void TgtPageSettings::SetHeight(double Value) {
  if (FPaperSize != Custom) return;
  if (FSettingsOwner)
    for (auto* E : FSettingsOwner->Engines()) {
      TgtPageSettings* P = E->GetPage();
      // Height is matched separately from width, so an engine may follow one and keep its own
      // other.
      if (P->FPaperSize == Custom && P->FHeight == FHeight) P->FHeight = Value * FFactor;
    }
  FHeight = Value * FFactor;
}

void TgtPageSettings::SetLength(TLength Field, double Value) {
  if (FSettingsOwner)
    for (auto* E : FSettingsOwner->Engines()) {
      TgtPageSettings* P = E->GetPage();
      // Field selects the margin, header or footer to handle. If the shared margin goes from 96 to
      // 48 pixels, an engine at 96 follows and one at 120 stays. The match is exact, and an engine
      // that holds the same value by chance follows as well.
      if (P->*Field == this->*Field) P->*Field = Value * FFactor;
    }
  this->*Field = Value * FFactor;
}

// ---- TgtPreferences, TgtDocInfo ------------------------------------------------

void TgtPreferences::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TgtPreferences*>(Source)) {
    FProcessAfterEachPage = S->FProcessAfterEachPage;
    FOutputToUserStream = S->FOutputToUserStream;
    FOpenAfterCreate = S->FOpenAfterCreate;
    FEmailAfterCreate = S->FEmailAfterCreate;
    FShowSetupDialog = S->FShowSetupDialog;
    // Copied here like the rest, although its setter does not pass it on to linked engines.
    FCalculateVariables = S->FCalculateVariables;
    return;
  }
  TPersistent::Assign(Source);
}

void TgtPreferences::SetFlag(TFlag Field, bool Value) {
  if (FSettingsOwner)
    for (auto* E : FSettingsOwner->Engines()) {
      TgtPreferences* P = E->GetPreferences();
      // With only two values, a real change leaves all linked engines equal to Value, since one
      // that differed held it already. Setting the present value again changes no engine.
      if (P->*Field == this->*Field) P->*Field = Value;
    }
  this->*Field = Value;
}

void TgtDocInfo::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TgtDocInfo*>(Source)) {
    FAuthor = S->FAuthor;
    FSubject = S->FSubject;
    FCreator = S->FCreator;
    FTitle = S->FTitle;
    FKeywords = S->FKeywords;
    return;
  }
  TPersistent::Assign(Source);
}

void TgtDocInfo::SetText(TText Field, const WideString& Value) {
  if (FSettingsOwner)
    for (auto* E : FSettingsOwner->Engines()) {
      TgtDocInfo* D = E->GetDocInfo();
      // Empty texts match too, so the first value set on the shared object reaches the engines
      // whose field is still empty.
      if (D->*Field == this->*Field) D->*Field = Value;
    }
  this->*Field = Value;
}

// ---- small settings ----------------------------------------------------------------

void TgtBorder::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TgtBorder*>(Source)) {
    DrawLeft = S->DrawLeft;
    DrawRight = S->DrawRight;
    DrawTop = S->DrawTop;
    DrawBottom = S->DrawBottom;
    Color = S->Color;
    Style = S->Style;
    Width = S->Width;
    return;
  }
  TPersistent::Assign(Source);
}

void TgtParaBorder::Assign(TPersistent* Source) {
  // The base copies the common fields and deals with foreign classes. A plain TgtBorder is
  // therefore accepted as a source, and Spacing then keeps its value.
  TgtBorder::Assign(Source);
  if (auto* S = dynamic_cast<TgtParaBorder*>(Source)) Spacing = S->Spacing;
}

void TgtTextEffects::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TgtTextEffects*>(Source)) {
    TextRenderMode = S->TextRenderMode;
    TextRise = S->TextRise;
    return;
  }
  TPersistent::Assign(Source);
}

void TgtFrame::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TgtFrame*>(Source)) {
    Left = S->Left;
    Right = S->Right;
    Top = S->Top;
    Bottom = S->Bottom;
    // Margins are in the unit of the frame's engine, pixels without one (an
    // item's frame): between the two they go through pixels.
    if (S->FEngine == FEngine) {
      Margins = S->Margins;
    } else {
      // GetMargins gives pixels by the source's engine, and the division below turns them into
      // this engine's unit: 0.5 inch becomes 48 pixels at 96 per inch, then 36 in an engine set to
      // points.
      Margins = S->GetMargins();
      const double Factor = FEngine ? FEngine->GetUnitFactor() : 1;
      // The test for a positive factor guards the division; a factor of 1 needs no scaling.
      if (Factor > 0 && Factor != 1) Margins = ScaleDoubleRect(Margins, 1 / Factor);
    }
    return;
  }
  TPersistent::Assign(Source);
}

TgtDoubleRect TgtFrame::GetMargins() const {
  return FEngine ? ScaleDoubleRect(Margins, FEngine->GetUnitFactor()) : Margins;
}

TgtImageSettings::TgtImageSettings(TgtCustomDocumentEngine* Engine)
    : SourceDPI(gtScreenPPI()), FEngine(Engine) {}

void TgtImageSettings::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TgtImageSettings*>(Source)) {
    SourceDPI = S->SourceDPI;
    // Goes through the setter, so this object's engine can refuse the source's format. The error
    // box then appears, the old format stays, and the remaining fields are still copied.
    SetOutputImageFormat(S->FOutputImageFormat);
    ImagePixelFormat = S->ImagePixelFormat;
    JPEGQuality = S->JPEGQuality;
    Center = S->Center;
    ActualSize = S->ActualSize;
    Stretch = S->Stretch;
    Transparent = S->Transparent;
    KeepAspectRatio = S->KeepAspectRatio;
    DrawFrame = S->DrawFrame;
    RotationAngle = S->RotationAngle;
    return;
  }
  TPersistent::Assign(Source);
}

void TgtImageSettings::SetOutputImageFormat(TgtOutputImageFormat Value) {
  if (FEngine) {
    AnsiString Message;
    // An object without an engine takes every format unasked. A refusal is not returned to the
    // caller, who can only see it by reading the format back.
    if (!FEngine->ValidateOutputImageFormat(Value, Message)) {
      MessageDlg(Message, mtError, TMsgDlgButtons{mbOK}, 0);
      return;
    }
  }
  FOutputImageFormat = Value;
}

void TgtTextFormatting::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TgtTextFormatting*>(Source)) {
    SpaceBefore = S->SpaceBefore;
    LineSpacing = S->LineSpacing;
    Alignment = S->Alignment;
    Border.Assign(&S->Border);
    FLeftIndent = S->FLeftIndent;
    FRightIndent = S->FRightIndent;
    FFirstIndent = S->FFirstIndent;
    // Unlike a page, the factor comes along with the pixel indents, so the copy reads the same
    // numbers as the source until SetUnitFactor is called on it.
    FFactor = S->FFactor;
    return;
  }
  TPersistent::Assign(Source);
}

void TgtTableSettings::Assign(TPersistent* Source) {
  if (auto* S = dynamic_cast<TgtTableSettings*>(Source)) {
    ColumnWidth = S->ColumnWidth;
    AutoSizeColumns = S->AutoSizeColumns;
    TitleRow = S->TitleRow;
    CellMargins = S->CellMargins;
    FRowHeight = S->FRowHeight;
    FTitleRowHeight = S->FTitleRowHeight;
    // The factor affects only the two row heights; ColumnWidth and CellMargins are plain pixels
    // and are copied as such.
    FFactor = S->FFactor;
    return;
  }
  TPersistent::Assign(Source);
}
