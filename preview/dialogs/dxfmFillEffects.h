// dxfmFillEffects.h — the "Fill Effects" dialog: a background's fill as a
// texture tile (24 named 64 x 64 textures or one the user loads), a
// two-colour pattern (48 named 8 x 8 patterns in a foreground and a
// background colour) or a picture with its paint mode. The dialog edits a
// working copy; OK (or Apply, for a background whose change event is set)
// writes the choice into the background.
//
// The picture files it loads are outside data: dxFEFLoadPictureFile refuses
// broken ones and ones whose pixels would not fit a bounded budget, before
// their pixels are made, and the dialog then stays as it was.
#pragma once
#include <memory>
#include "platform/forms/ComCtrls.h"
#include "platform/forms/Grids.h"
#include "platform/forms/ListCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/PaintBox.h"
#include "platform/forms/Panels.h"
#include "platform/forms/StdCtrls.h"
#include "platform/gdi/ImageList.h"
#include "preview/controls/dxExtCtrls.h"
#include "printing/core/dxBkGnd.h"
#include "printing/core/dxPSForm.h"

// The sheets' grids: patterns 8 x 6 cells of 8 x 8, textures 4 x 6 cells
// of 64 x 64.
inline constexpr Integer dxFEFPatternColCount = 8, dxFEFPatternRowCount = 6, dxFEFPatternCellWidth = 8,
                         dxFEFPatternCellHeight = 8;
inline constexpr Integer dxFEFTextureColCount = 4, dxFEFTextureRowCount = 6, dxFEFTextureCellWidth = 64,
                         dxFEFTextureCellHeight = 64;
// What a loaded picture may hold: at most this many pixels, and no side
// longer than dxFEFMaxPictureSide; files longer than dxFEFMaxPictureFileSize
// are not read.
inline constexpr Int64 dxFEFMaxPicturePixels = Int64(4096) * 4096;
inline constexpr Integer dxFEFMaxPictureSide = 16384;
inline constexpr Int64 dxFEFMaxPictureFileSize = Int64(64) << 20;

// The help context every Fill Effects dialog starts with (0: no Help button).
extern Integer FillEffectsDialogHelpContext;

// A new bitmap of ASource's size: each pixel equal to ASourceColors[i]
// (the first that matches) becomes ADestColors[i]; the others are copied.
std::unique_ptr<TBitmap> ReplaceBitmapColors(TBitmap* ASource, const std::vector<TColor>& ASourceColors,
                                             const std::vector<TColor>& ADestColors);
// A cell of a sheet: the sheet drawn on a bitmap of one cell's size at
// (-ACol x AWidth, -ARow x AHeight), as a 24-bit device-independent bitmap.
std::unique_ptr<TBitmap> CutSheetCell(TBitmap* ASheet, Integer ACol, Integer ARow, Integer AWidth, Integer AHeight);

// A picture file as the dialog takes it: for a texture the 64 x 64 tile
// (a metafile drawn at its own size from the top-left, any other picture
// cut to its top-left part), for a picture a bitmap of the picture's size.
// Nil, never an exception, for a file that cannot be read, is not a
// picture, or declares more pixels than the budget above.
std::unique_ptr<TBitmap> dxFEFLoadPictureFile(const AnsiString& AFileName, bool AForTexture);

class TdxFEFDialog : public TCustomdxPSForm {
  SX_CLASS(TdxFEFDialog, TCustomdxPSForm)
public:
  explicit TdxFEFDialog(TComponent* AOwner);
  ~TdxFEFDialog() override;

  // Takes the background as the target (its change event included) and
  // fills the controls from it.
  void Initialize(TdxBackground* ABackground);
  // Shows the dialog modally and writes the choice into the target.
  bool Execute();

  // What the dialog holds (for the tests and the grids' painting).
  Integer Kind() const { return FKind; }
  bool Modified() const { return FModified; }
  bool Applied() const { return FApplied; }
  bool TextureChosen() const { return FTextureChosen; }
  bool PatternChosen() const { return FPatternChosen; }
  bool PictureChosen() const { return FPictureChosen; }
  TBitmap* Selection() const { return FSelection.get(); }
  TBitmap* PatternSheet() const { return FPatternSheet.get(); }
  TBitmap* TextureSheet() const { return FTextureSheet.get(); }
  TBitmap* RecolouredPatternSheet() const { return FRecoloured.get(); }
  TBitmap* CustomTexture() const { return FCustomTexture.get(); }
  TBitmap* PagePicture() const { return FPagePicture.get(); }
  TColor ForeColor() const;
  TColor BackColor() const;
  const AnsiString& InitialDir() const { return FInitialDir; }
  AnsiString TextureName(Integer ACol, Integer ARow) const;
  AnsiString PatternName(Integer ACol, Integer ARow) const;

  // The file steps of the buttons, after the open dialog has answered.
  void LoadTexture(const AnsiString& AFileName);
  void LoadPicture(const AnsiString& AFileName);

  TPageControl* PageControl1 = nullptr;
  TTabSheet* tshTexture = nullptr;
  TTabSheet* tshPattern = nullptr;
  TTabSheet* tshPicture = nullptr;
  TDrawGrid* dgTexture = nullptr;
  TDrawGrid* dgPattern = nullptr;
  TPanel* pnlTextureName = nullptr;
  TPanel* pnlPatternName = nullptr;
  TPanel* pnlPictureName = nullptr;
  TButton* btnOtherTexture = nullptr;
  TButton* btnInvert = nullptr;
  TButton* btnSelectPicture = nullptr;
  TButton* btnPreview = nullptr;
  TComboBox* cbxPaintMode = nullptr;
  TLabel* lblPaintMode = nullptr;
  TLabel* lblForeground = nullptr;
  TLabel* lblBackground = nullptr;
  TBevel* bvlForeColorHolder = nullptr;
  TBevel* bvlBackColorHolder = nullptr;
  TdxPSColorCombo* cbxForeColor = nullptr;
  TdxPSColorCombo* cbxBackColor = nullptr;
  TScrollBox* sbxPicture = nullptr;
  TPanel* pnlPicture = nullptr;
  TPaintBox* pbxPicture = nullptr;
  TPanel* pnlNoPicture = nullptr;
  TPanel* pnlPreview = nullptr;
  TPaintBox* pbxPreview = nullptr;
  TLabel* lblSample = nullptr;
  TButton* btnOK = nullptr;
  TButton* btnCancel = nullptr;
  TButton* btnApply = nullptr;
  TButton* btnHelp = nullptr;
  TPopupMenu* pmPicture = nullptr;
  TMenuItem* miPreview = nullptr;
  TMenuItem* miLoad = nullptr;
  TMenuItem* miDelete = nullptr;
  TMenuItem* miCut = nullptr;
  TMenuItem* miCopy = nullptr;
  TMenuItem* miPaste = nullptr;
  TImageList* ilMenu = nullptr;

  void dgTextureDrawCell(TObject* Sender, Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState);
  void dgPatternDrawCell(TObject* Sender, Integer ACol, Integer ARow, const TRect& ARect, TGridDrawState AState);
  void dgTextureClick(TObject* Sender);
  void dgPatternClick(TObject* Sender);
  void dgTextureDblClick(TObject* Sender);
  void dgPatternDblClick(TObject* Sender);
  void dgTextureMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y);
  void dgPatternMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y);
  void btnOtherTextureClick(TObject* Sender);
  void btnInvertClick(TObject* Sender);
  void cbxColorChange(TObject* Sender);
  void SelectPictureClick(TObject* Sender);
  void PicturePreviewClick(TObject* Sender);
  void pbxPicturePaint(TObject* Sender);
  void pbxPreviewPaint(TObject* Sender);
  void cbxPaintModeChange(TObject* Sender);
  void lblPaintModeClick(TObject* Sender);
  void lblForegroundClick(TObject* Sender);
  void PageControl1Change(TObject* Sender);
  void btnApplyClick(TObject* Sender);
  void pmPicturePopup(TObject* Sender);
  void miCopyClick(TObject* Sender);
  void miPasteClick(TObject* Sender);
  void miDeleteClick(TObject* Sender);
  void miCutClick(TObject* Sender);

protected:
  void CreateParams(TCreateParams& Params) override;
  void Loaded() override;
  void LoadFromRegistry(const AnsiString& AKey) override;
  void SaveToRegistry(const AnsiString& AKey) override;
  void WndProc(TMessage& Message) override;
  void DoShow() override;

private:
  void LoadStrings();
  void PlaceControls();
  void FillControls(TdxBackground* ABackground);
  void RecolourPatternSheet();
  // The kind of the active page: 1 texture, 2 pattern, 3 picture, 0 none.
  Integer ActivePageKind() const;
  // Writes colours, picture and mode as OK and Apply do.
  void WriteChoice(TdxBackground* ABackground);
  bool IsCustomRow(Integer ARow) const { return FCustomTexture && ARow == dxFEFTextureRowCount; }
  void SelectTextureCell();
  void SetSelection(std::unique_ptr<TBitmap> ABitmap) { FSelection = std::move(ABitmap); }
  void TakePicture(TGraphic* AGraphic);
  void SizePicturePanel();
  void Changed();
  void UpdateControlsState();
  bool DialogChar(char ACharCode);
  // Asks for a picture file; empty when cancelled.
  AnsiString AskForPictureFile();

  TdxBackground* FBackground = nullptr;
  TdxBackgroundChangeEvent FOnBackgroundChange;
  std::unique_ptr<TdxBackground> FWorking;
  std::unique_ptr<TBitmap> FSelection;
  std::unique_ptr<TBitmap> FPatternSheet, FTextureSheet, FRecoloured;
  std::unique_ptr<TBitmap> FCustomTexture;
  std::unique_ptr<TBitmap> FPagePicture;
  AnsiString FCustomTextureName, FPictureName;
  TStringList FTextureNames, FPatternNames;
  AnsiString FInitialDir;
  Integer FActivePageIndex = 0;
  Integer FKind = 0;
  bool FTextureChosen = false, FPatternChosen = false, FPictureChosen = false;
  bool FModified = false, FApplied = false, FUpdating = false, FRenameCancel = true;
};

// Runs the dialog on the background: true when a choice was confirmed with
// OK or applied at least once. False at once for nil.
bool ShowFillEffectsDialog(TdxBackground* ABackground);
