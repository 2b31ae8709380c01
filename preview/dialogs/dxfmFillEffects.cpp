/*
 * Runs a modal dialog that edits a background's fill on three pages: texture, pattern and picture.
 * ShowFillEffectsDialog creates the form, and Initialize copies the background into FWorking and
 * sets the controls from it. The page handlers keep the chosen bitmap in FSelection, the kind
 * shown in the sample in FKind, and call Changed for a user's choice. WriteChoice carries the
 * result out, to the caller's background on OK and through FWorking on Apply. Pattern cells are
 * cut from a recoloured sheet, so that sheet must be rebuilt after each colour change and before
 * any cell is cut.
 */
#include "preview/dialogs/dxfmFillEffects.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "platform/forms/Application.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/ControlMessages.h"
#include "platform/forms/FileDialogs.h"
#include "platform/forms/Screen.h"
#include "platform/gdi/Blit.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Drawing.h"
#include "platform/gdi/IconGraphic.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/Picture.h"
#include "platform/gdi/PictureHeader.h"
#include "platform/gdi/Rects.h"
#include "platform/rtl/Colors.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/ShortCuts.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Clipboard.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Window.h"
#include "preview/controls/dxfmPicPrv.h"
#include "preview/dialogs/dxPSDlgUtl.h"
#include "preview/windows/dxPSPrVwRes.h"
#include "printing/core/dxPSPopupMan.h"
#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"

// LoadStrings gives this to the form during construction, so a new value affects only dialogs made
// later. With zero, DoShow hides the Help button.
Integer FillEffectsDialogHelpContext = 0;

namespace {
using prvw::sdxLoadEllipsis;

// The texts, by their place in the program's string table.
constexpr unsigned sdxFillEffects = 64616, sdxTexture = 64686, sdxPattern = 64687, sdxPictureTab = 64559,
                   sdxOtherTexture = 64765, sdxForeground = 64688, sdxBackground = 64585,
                   sdxInvertColors = 64766, sdxNoPicture = 64194, sdxPreviewEllipsis = 64754,
                   sdxSelectPicture = 64767, sdxPaintMode = 64689, sdxSample = 64690,
                   sdxCut = 64691, sdxCopy = 64282, sdxPaste = 64692, sdxDelete = 64693, sdxIcons = 64694,
                   sdxCenter = 64154, sdxStretch = 64167, sdxTile = 64168, sdxProportional = 64169;

// Column-major: the name of cell (C, R) is entry C x 6 + R.
constexpr unsigned TextureNameIds[24] = {64617, 64618, 64619, 64620, 64621, 64622, 64623, 64624,
                                         64625, 64626, 64627, 64628, 64629, 64630, 64631, 64632,
                                         64633, 64634, 64635, 64636, 64637, 64638, 64639, 64640};
// Laid out by column like the texture names, because PatternName computes its index in the same
// way.
constexpr unsigned PatternNameIds[48] = {
    64641, 64340, 64644, 64339, 64647, 64649, 64338, 64652, 64654, 64337, 64657, 64659,
    64661, 64663, 64665, 64667, 64669, 64671, 64673, 64675, 64677, 64679, 64681, 64683,
    64642, 64643, 64645, 64646, 64648, 64650, 64651, 64653, 64655, 64656, 64658, 64660,
    64662, 64664, 64666, 64668, 64670, 64672, 64674, 64676, 64678, 64680, 64682, 64684};

// The last cell the mouse was seen over, per grid, for the whole program.
TPoint GLastTextureHintCell{-2, -2};
// The start value (-2, -2) matches no cell, so the first move over a cell counts as a new one.
TPoint GLastPatternHintCell{-2, -2};

// Makes a 24-bit DIB, whose pixels hold exact colours whatever the screen's depth.
// ReplaceBitmapColors depends on that when it compares pixels. Nothing is painted here: the caller
// must fill or draw over the whole area.
std::unique_ptr<TBitmap> NewDib(Integer W, Integer H) {
  auto B = std::make_unique<TBitmap>();
  B->SetPixelFormat(pf24bit);
  B->SetHandleType(bmDIB);
  B->SetSize(W, H);
  return B;
}

// A copy of any graphic as a bitmap of its own size.
std::unique_ptr<TBitmap> BitmapOf(TGraphic* AGraphic) {
  // A bitmap is copied by assignment. Any other graphic has to be drawn below.
  if (auto* B = dynamic_cast<TBitmap*>(AGraphic)) {
    auto R = std::make_unique<TBitmap>();
    R->Assign(B);
    return R;
  }
  auto R = NewDib(AGraphic->GetWidth(), AGraphic->GetHeight());
  if (auto* M = dynamic_cast<TMetafile*>(AGraphic)) R->SetPalette(M->GetPalette());
  // Icons and metafiles may leave pixels unpainted, so the ground is made white before drawing.
  R->Canvas()->Brush()->SetColor(clWhite);
  R->Canvas()->FillRect(TRect{0, 0, R->GetWidth(), R->GetHeight()});
  R->Canvas()->Draw(0, 0, AGraphic);
  return R;
}

// --- what a picture file declares, read before its pixels are made ---

std::uint32_t Le16(const Byte* P) { return std::uint32_t(P[0]) | std::uint32_t(P[1]) << 8; }
// Put together byte by byte, so P needs no alignment: the bytes 36 00 01 00 give 0x00010036, which
// is 65590. The caller must know that four bytes are there.
std::uint32_t Le32(const Byte* P) { return Le16(P) | Le16(P + 2) << 16; }

// Limits each side and the area. A negative height, which marks a top-down bitmap, counts by its
// magnitude. The 64-bit type matters: -2147483648 can be negated in it, and the product is formed
// only after both sides have passed.
bool WithinBudget(Int64 W, Int64 H) {
  if (W < 0) W = -W;
  if (H < 0) H = -H;
  return W <= dxFEFMaxPictureSide && H <= dxFEFMaxPictureSide && W * H <= dxFEFMaxPicturePixels;
}

// A bitmap information header (or core header) at P: within the budget?
bool DibHeaderFits(const Byte* P, std::size_t N, bool AIconImage) {
  if (N < 12) return true;  // the decoder refuses it
  const std::uint32_t Size = Le32(P);
  Int64 W, H;
  // A header of 12 bytes is the core kind, with 16-bit sizes at offsets 4 and 6. Longer headers
  // hold signed 32-bit sizes at 4 and 8, so those need 16 bytes to be present.
  if (Size == 12) {
    W = Le16(P + 4);
    H = Le16(P + 6);
  } else {
    if (N < 16) return true;
    W = std::int32_t(Le32(P + 4));
    H = std::int32_t(Le32(P + 8));
  }
  // An icon's bitmap holds the colour and the mask rows.
  if (AIconImage) H = (H < 0 ? -H : H) / 2;
  return WithinBudget(W, H);
}

// A PNG or JPEG header's size: within the budget? A header that states
// none is the decoder's to refuse.
bool PictureHeaderFits(TPictureHeader (*Read)(const Byte*, std::size_t), const Byte* P, std::size_t N) {
  try {
    const TPictureHeader H = Read(P, N);
    return WithinBudget(H.Width, H.Height);
  } catch (const EInvalidGraphic&) {
    return true;
  }
}

bool PngHeaderFits(const Byte* P, std::size_t N) { return PictureHeaderFits(ReadPngHeader, P, N); }

// Walks the icon directory, a 6-byte header followed by 16-byte entries, and checks the image each
// entry points to. The loop stops at the declared count or at the last entry that lies wholly
// inside the data: 38 bytes hold two entries, even if the count says 100.
bool IconHeaderFits(const Byte* P, std::size_t N) {
  if (N < 6) return true;
  const std::size_t Count = Le16(P + 4);
  for (std::size_t E = 0; E < Count && 6 + 16 * (E + 1) <= N; ++E) {
    const Byte* Entry = P + 6 + 16 * E;
    const std::uint32_t Bytes = Le32(Entry + 8), At = Le32(Entry + 12);
    // An offset beyond the data leaves nothing to read, so the entry is passed over.
    if (At >= N) continue;
    // The declared length is cut to what is left after the offset. Otherwise the header checks
    // could read past the end.
    const std::size_t Avail = std::min<std::size_t>(Bytes, N - At);
    // One image over the budget refuses the whole file.
    if (!DibHeaderFits(P + At, Avail, true) || !PngHeaderFits(P + At, Avail)) return false;
  }
  return true;
}

// False when the bytes declare a raster larger than the budget.
bool DeclaredSizeFits(const std::vector<Byte>& D) {
  const Byte* P = D.data();
  const std::size_t N = D.size();
  // The first bytes choose the reader, not the file's extension. A bitmap's information header
  // follows its 14-byte file header, hence the offset.
  if (N >= 2 && P[0] == 'B' && P[1] == 'M') return N < 14 || DibHeaderFits(P + 14, N - 14, false);
  if (N >= 3 && P[0] == 0xFF && P[1] == 0xD8) return PictureHeaderFits(ReadJpegHeader, P, N);
  // Icon and cursor files start with a zero word and then the type, 1 or 2.
  if (N >= 4 && Le16(P) == 0 && (Le16(P + 2) == 1 || Le16(P + 2) == 2)) return IconHeaderFits(P, N);
  // Everything else is tried as PNG. Data in which that reader finds no valid header passes here,
  // and its real size is checked after loading.
  return PngHeaderFits(P, N);
}

// Opens at the end so that the position gives the size, which is checked before any memory is
// taken for it. An empty file succeeds with an empty vector; a failed or short read returns false.
bool ReadWholeFile(const AnsiString& AFileName, std::vector<Byte>& AData) {
  std::ifstream In(AFileName, std::ios::binary | std::ios::ate);
  if (!In) return false;
  const std::streamoff Size = In.tellg();
  if (Size < 0 || Size > dxFEFMaxPictureFileSize) return false;
  AData.resize(std::size_t(Size));
  In.seekg(0);
  return Size == 0 || bool(In.read(reinterpret_cast<char*>(AData.data()), Size));
}

}  // namespace

// Returns a new bitmap and leaves the source alone. Each pixel is compared with the source colours
// and takes the colour paired with the first match. A pixel changes at most once, so white to
// black and black to white can be done in one pass without the second undoing the first.
std::unique_ptr<TBitmap> ReplaceBitmapColors(TBitmap* ASource, const std::vector<TColor>& ASourceColors,
                                             const std::vector<TColor>& ADestColors) {
  auto R = NewDib(ASource->GetWidth(), ASource->GetHeight());
  R->Canvas()->Draw(0, 0, ASource);
  // Colours without a partner in the other list are ignored.
  const std::size_t N = std::min(ASourceColors.size(), ADestColors.size());
  std::vector<COLORREF> From(N), To(N);
  for (std::size_t I = 0; I < N; ++I) {
    // System colours are resolved to real RGB values first, because GetPixel is compared with them
    // directly.
    From[I] = ColorToRGB(ASourceColors[I]);
    To[I] = ColorToRGB(ADestColors[I]);
  }
  TCanvas* C = R->Canvas();
  for (Integer Y = 0; Y < R->GetHeight(); ++Y)
    for (Integer X = 0; X < R->GetWidth(); ++X) {
      const COLORREF P = COLORREF(C->GetPixel(X, Y));
      for (std::size_t I = 0; I < N; ++I)
        if (P == From[I]) {
          if (To[I] != P) C->SetPixel(X, Y, TColor(To[I]));
          break;
        }
    }
  return R;
}

// Draws the whole sheet shifted up and left, so that the wanted cell lands at the origin and the
// rest is clipped: column 2, row 1 of 8 by 8 cells is drawn at (-16, -8). The result is never
// null, but with no sheet, or an empty one, nothing is drawn on it.
std::unique_ptr<TBitmap> CutSheetCell(TBitmap* ASheet, Integer ACol, Integer ARow, Integer AWidth, Integer AHeight) {
  auto R = NewDib(AWidth, AHeight);
  if (ASheet && !ASheet->Empty()) R->Canvas()->Draw(-ACol * AWidth, -ARow * AHeight, ASheet);
  return R;
}

// Finds the graphic class by extension, reads the file, checks its declared size, decodes it and
// returns a bitmap the caller owns. An unknown extension, a failed read, an oversized picture or a
// standard exception gives null. With AForTexture the result has the size of one texture cell.
std::unique_ptr<TBitmap> dxFEFLoadPictureFile(const AnsiString& AFileName, bool AForTexture) {
  try {
    TGraphicClass Class = TPicture::FindGraphicClassByExtension(ExtractFileExt(AFileName));
    if (!Class) return nullptr;
    std::vector<Byte> Data;
    // The declared size has to be checked before decoding: a small file can declare a huge raster,
    // and the decoder would then allocate it.
    if (!ReadWholeFile(AFileName, Data) || !DeclaredSizeFits(Data)) return nullptr;
    std::unique_ptr<TGraphic> G = CreateGraphic(Class);
    TMemoryStream S;
    if (!Data.empty()) S.Write(Data.data(), Integer(Data.size()));
    // Writing left the position at the end, where the decoder would find nothing to read.
    S.SetPosition(0);
    G->LoadFromStream(&S);
    if (G->Empty() || G->GetWidth() <= 0 || G->GetHeight() <= 0) return nullptr;
    const bool Metafile = dynamic_cast<TMetafile*>(G.get()) != nullptr;
    if (AForTexture && Metafile) {
      // Drawn at its own size from the top-left corner: only the tile's
      // part is made, whatever the metafile's extent.
      auto R = NewDib(dxFEFTextureCellWidth, dxFEFTextureCellHeight);
      R->SetPalette(G->GetPalette());
      R->Canvas()->Brush()->SetColor(clWhite);
      R->Canvas()->FillRect(TRect{0, 0, dxFEFTextureCellWidth, dxFEFTextureCellHeight});
      R->Canvas()->Draw(0, 0, G.get());
      return R;
    }
    // Checks the size actually loaded, since the header check lets through data it cannot read. It
    // also limits metafiles, which BitmapOf draws at their full extent. A metafile for a texture
    // has already returned, with a bitmap of one cell.
    if (!WithinBudget(G->GetWidth(), G->GetHeight())) return nullptr;
    std::unique_ptr<TBitmap> R = BitmapOf(G.get());
    if (AForTexture) {
      // Textures from files get the size of a sheet cell, whatever the picture's own size.
      R->SetWidth(dxFEFTextureCellWidth);
      R->SetHeight(dxFEFTextureCellHeight);
    }
    return R;
  } catch (const std::exception&) {
    // A file that cannot be read changes nothing; the dialog says nothing.
    return nullptr;
  }
}

// --- TdxFEFDialog ---

TdxFEFDialog::TdxFEFDialog(TComponent* AOwner) : TCustomdxPSForm(AOwner) {
  SetName("dxFEFDialog");
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  SetClientWidth(420);
  SetClientHeight(318);

  PageControl1 = dxdlg::Make<TPageControl>(this, this, "PageControl1", 8, 8, 312, 302);
  auto Sheet = [&](const char* Name) {
    auto* S = new TTabSheet(this);
    S->SetName(Name);
    S->SetPageControl(PageControl1);
    return S;
  };
  // The order of these three pages matters: PageControl1Change takes the page index plus one as
  // FKind, so texture must stay 1, pattern 2 and picture 3.
  tshTexture = Sheet("tshTexture");
  tshPattern = Sheet("tshPattern");
  tshPicture = Sheet("tshPicture");
  PageControl1->SetActivePage(tshTexture);
  PageControl1->OnChange = TNotifyEvent(this, &TdxFEFDialog::PageControl1Change);

  // The texture page.
  dgTexture = dxdlg::Make<TDrawGrid>(this, tshTexture, "dgTexture", 8, 8, 286, 202);
  dgTexture->SetScrollBars(ssVertical);
  dgTexture->SetColCount(dxFEFTextureColCount);
  dgTexture->SetRowCount(dxFEFTextureRowCount);
  dgTexture->SetDefaultColWidth(65);
  dgTexture->SetDefaultRowHeight(65);
  dgTexture->SetShowHint(true);
  dgTexture->OnDrawCell = TDrawCellEvent(this, &TdxFEFDialog::dgTextureDrawCell);
  dgTexture->OnClick = TNotifyEvent(this, &TdxFEFDialog::dgTextureClick);
  dgTexture->OnDblClick = TNotifyEvent(this, &TdxFEFDialog::dgTextureDblClick);
  dgTexture->OnMouseMove = TMouseMoveEvent(this, &TdxFEFDialog::dgTextureMouseMove);
  pnlTextureName = dxdlg::Make<TPanel>(this, tshTexture, "pnlTextureName", 8, 213, 286, 21);
  pnlTextureName->SetBevelOuter(bvLowered);
  btnOtherTexture = dxdlg::Make<TButton>(this, tshTexture, "btnOtherTexture", 8, 244, 120, 23);
  btnOtherTexture->OnClick = TNotifyEvent(this, &TdxFEFDialog::btnOtherTextureClick);

  // The pattern page.
  dgPattern = dxdlg::Make<TDrawGrid>(this, tshPattern, "dgPattern", 8, 8, 284, 160);
  dgPattern->SetColCount(dxFEFPatternColCount);
  dgPattern->SetRowCount(dxFEFPatternRowCount);
  dgPattern->SetDefaultColWidth(34);
  dgPattern->SetDefaultRowHeight(25);
  dgPattern->SetShowHint(true);
  dgPattern->OnDrawCell = TDrawCellEvent(this, &TdxFEFDialog::dgPatternDrawCell);
  dgPattern->OnClick = TNotifyEvent(this, &TdxFEFDialog::dgPatternClick);
  dgPattern->OnDblClick = TNotifyEvent(this, &TdxFEFDialog::dgPatternDblClick);
  dgPattern->OnMouseMove = TMouseMoveEvent(this, &TdxFEFDialog::dgPatternMouseMove);
  pnlPatternName = dxdlg::Make<TPanel>(this, tshPattern, "pnlPatternName", 8, 171, 284, 21);
  pnlPatternName->SetBevelOuter(bvLowered);
  lblForeground = dxdlg::Make<TLabel>(this, tshPattern, "lblForeground", 8, 200, 120, 13);
  lblForeground->OnClick = TNotifyEvent(this, &TdxFEFDialog::lblForegroundClick);
  lblBackground = dxdlg::Make<TLabel>(this, tshPattern, "lblBackground", 152, 200, 120, 13);
  // Both labels share one handler, which tells them apart by Sender.
  lblBackground->OnClick = TNotifyEvent(this, &TdxFEFDialog::lblForegroundClick);
  bvlForeColorHolder = dxdlg::Make<TBevel>(this, tshPattern, "bvlForeColorHolder", 8, 216, 132, 22);
  // The two bevels are never seen. They only hold the places from which Combo takes the bounds of
  // the colour boxes, so they must exist before it is called.
  bvlForeColorHolder->SetVisible(false);
  bvlBackColorHolder = dxdlg::Make<TBevel>(this, tshPattern, "bvlBackColorHolder", 152, 216, 132, 22);
  bvlBackColorHolder->SetVisible(false);
  auto Combo = [&](const char* Name, TBevel* Holder, TLabel* Label, Integer TabOrder) {
    auto* C = new TdxPSColorCombo(this);
    C->SetName(Name);
    C->SetParent(tshPattern);
    C->SetBoundsRect(Holder->BoundsRect());
    C->SetColorTypes(TdxColorTypes{ctPure});
    C->SetShowColorName(true);
    C->SetShowCustomColor(false);
    C->SetTabOrder(TabOrder);
    C->OnChange = TNotifyEvent(this, &TdxFEFDialog::cbxColorChange);
    Label->SetFocusControl(C);
    return C;
  };
  cbxForeColor = Combo("cbxForeColor", bvlForeColorHolder, lblForeground, 1);
  cbxBackColor = Combo("cbxBackColor", bvlBackColorHolder, lblBackground, 2);
  btnInvert = dxdlg::Make<TButton>(this, tshPattern, "btnInvert", 8, 246, 284, 23);
  btnInvert->OnClick = TNotifyEvent(this, &TdxFEFDialog::btnInvertClick);

  // The picture page.
  sbxPicture = dxdlg::Make<TScrollBox>(this, tshPicture, "sbxPicture", 8, 8, 286, 178);
  // SizePicturePanel gives this panel the picture's size, so a large picture can be scrolled
  // inside the box. The paint box fills the panel and follows it.
  pnlPicture = dxdlg::Make<TPanel>(this, sbxPicture, "pnlPicture", 0, 0, 10, 10);
  pnlPicture->SetBevelOuter(bvNone);
  pnlPicture->SetVisible(false);
  pbxPicture = dxdlg::Make<TPaintBox>(this, pnlPicture, "pbxPicture", 0, 0, 10, 10);
  pbxPicture->SetAlign(alClient);
  pbxPicture->OnPaint = TNotifyEvent(this, &TdxFEFDialog::pbxPicturePaint);
  // Stands in the same scroll box as pnlPicture. UpdateControlsState shows one of the two and
  // hides the other.
  pnlNoPicture = dxdlg::Make<TPanel>(this, sbxPicture, "pnlNoPicture", 0, 0, 10, 10);
  pnlNoPicture->SetAlign(alClient);
  pnlNoPicture->SetBevelOuter(bvNone);
  pnlPictureName = dxdlg::Make<TPanel>(this, tshPicture, "pnlPictureName", 8, 189, 286, 21);
  pnlPictureName->SetBevelOuter(bvLowered);
  btnSelectPicture = dxdlg::Make<TButton>(this, tshPicture, "btnSelectPicture", 8, 216, 140, 23);
  btnSelectPicture->OnClick = TNotifyEvent(this, &TdxFEFDialog::SelectPictureClick);
  btnPreview = dxdlg::Make<TButton>(this, tshPicture, "btnPreview", 154, 216, 140, 23);
  btnPreview->OnClick = TNotifyEvent(this, &TdxFEFDialog::PicturePreviewClick);
  lblPaintMode = dxdlg::Make<TLabel>(this, tshPicture, "lblPaintMode", 8, 250, 80, 13);
  lblPaintMode->OnClick = TNotifyEvent(this, &TdxFEFDialog::lblPaintModeClick);
  cbxPaintMode = dxdlg::Make<TComboBox>(this, tshPicture, "cbxPaintMode", 154, 246, 140, 21);
  cbxPaintMode->SetStyle(csDropDownList);
  cbxPaintMode->OnChange = TNotifyEvent(this, &TdxFEFDialog::cbxPaintModeChange);
  lblPaintMode->SetFocusControl(cbxPaintMode);

  // The buttons and the sample.
  btnOK = dxdlg::Make<TButton>(this, this, "btnOK", 330, 30, 82, 23);
  btnOK->SetDefault(true);
  btnOK->SetModalResult(mrOk);
  btnCancel = dxdlg::Make<TButton>(this, this, "btnCancel", 330, 59, 82, 23);
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(mrCancel);
  btnApply = dxdlg::Make<TButton>(this, this, "btnApply", 330, 88, 82, 23);
  // Apply has no modal result, so the dialog stays open after it.
  btnApply->OnClick = TNotifyEvent(this, &TdxFEFDialog::btnApplyClick);
  btnHelp = dxdlg::Make<TButton>(this, this, "btnHelp", 330, 117, 82, 23);
  lblSample = dxdlg::Make<TLabel>(this, this, "lblSample", 330, 190, 80, 13);
  pnlPreview = dxdlg::Make<TPanel>(this, this, "pnlPreview", 330, 206, 82, 104);
  pnlPreview->SetBevelOuter(bvLowered);
  // Leaves 4 pixels free on each side of the panel: 4 + 74 + 4 is 82 across, and 4 + 96 + 4 is 104
  // down.
  pbxPreview = dxdlg::Make<TPaintBox>(this, pnlPreview, "pbxPreview", 4, 4, 74, 96);
  pbxPreview->OnPaint = TNotifyEvent(this, &TdxFEFDialog::pbxPreviewPaint);

  // The picture menu.
  ilMenu = new TImageList(this, 16, 16);
  ilMenu->SetName("ilMenu");
  // The order here gives the image numbers used by the menu items below: load is 0, preview 1, cut
  // 2, copy 3, paste 4 and delete 5.
  for (const char* Name : {"IDB_DXPSFEF_LOAD", "IDB_DXPSFEF_PREVIEW", "IDB_DXPSFEF_CUT", "IDB_DXPSFEF_COPY",
                           "IDB_DXPSFEF_PASTE", "IDB_DXPSFEF_DELETE"}) {
    TBitmap B;
    // If a bitmap cannot be loaded, a plain fuchsia one takes its place. The mask makes it fully
    // transparent, and the images after it keep their numbers.
    if (!LoadPSBitmap(&B, Name)) {
      B.SetSize(16, 16);
      B.Canvas()->Brush()->SetColor(clFuchsia);
      B.Canvas()->FillRect(TRect{0, 0, 16, 16});
    }
    ilMenu->AddMasked(&B, clFuchsia);
  }
  pmPicture = new TPopupMenu(this);
  pmPicture->SetName("pmPicture");
  pmPicture->SetImages(ilMenu);
  pmPicture->OnPopup = TNotifyEvent(this, &TdxFEFDialog::pmPicturePopup);
  // Adds items in the order of the calls, so the calls below fix the menu's layout. A key of 0
  // means no shortcut.
  auto Item = [&](const char* Name, TShortCut Key, Integer Image, void (TdxFEFDialog::*Click)(TObject*)) {
    auto* M = new TMenuItem(this);
    M->SetName(Name);
    M->SetShortCut(Key);
    M->SetImageIndex(Image);
    M->OnClick = TNotifyEvent(this, Click);
    pmPicture->Items()->Add(M);
    return M;
  };
  auto Separator = [&] {
    auto* M = new TMenuItem(this);
    M->SetCaption("-");
    pmPicture->Items()->Add(M);
  };
  miPreview = Item("miPreview", 0, 1, &TdxFEFDialog::PicturePreviewClick);
  Separator();
  miLoad = Item("miLoad", ShortCut(VK_INSERT, TShiftState{}), 0, &TdxFEFDialog::SelectPictureClick);
  miDelete = Item("miDelete", ShortCut(VK_DELETE, TShiftState{}), 5, &TdxFEFDialog::miDeleteClick);
  Separator();
  miCut = Item("miCut", ShortCut('X', TShiftState{ssCtrl}), 2, &TdxFEFDialog::miCutClick);
  miCopy = Item("miCopy", ShortCut('C', TShiftState{ssCtrl}), 3, &TdxFEFDialog::miCopyClick);
  miPaste = Item("miPaste", ShortCut('V', TShiftState{ssCtrl}), 4, &TdxFEFDialog::miPasteClick);
  // The menu is attached to the scroll box and to everything that can cover it, so a right click
  // finds it with or without a picture.
  sbxPicture->SetPopupMenu(pmPicture);
  pnlPicture->SetPopupMenu(pmPicture);
  pbxPicture->SetPopupMenu(pmPicture);
  pnlNoPicture->SetPopupMenu(pmPicture);
  // The destructor has to undo this registration.
  PSPopupMenuController()->RegisterControl(sbxPicture);

  // The colour lists fill as their windows are made: the dialog reads and
  // sets colours from the start.
  cbxForeColor->HandleNeeded();
  cbxBackColor->HandleNeeded();
  cbxForeColor->SetColorValue(clBlack);
  cbxBackColor->SetColorValue(clWhite);

  FWorking = std::make_unique<TdxBackground>();
  // This also builds the two sheets and the name lists, which Initialize needs when it looks for
  // the current fill.
  LoadStrings();
  PlaceControls();
  UpdateControlsState();
}

TdxFEFDialog::~TdxFEFDialog() {
  // Takes the scroll box out of the controller before the form's controls are gone. There may be
  // no controller to ask, hence the test.
  if (auto* C = TdxPSPopupMenuController::AccessInstance(dxPSAccessRead)) C->UnregisterControl(sbxPicture);
}

// Besides the captions this builds both sheets and fills the name lists. The names are added
// without clearing the lists first, so it runs once, from the constructor.
void TdxFEFDialog::LoadStrings() {
  FPatternSheet = NewDib(dxFEFPatternColCount * dxFEFPatternCellWidth, dxFEFPatternRowCount * dxFEFPatternCellHeight);
  FPatternSheet->Canvas()->Brush()->SetColor(clWhite);
  // The sheet is whitened first, so a pattern resource that cannot be loaded leaves white cells
  // and not undefined pixels. The texture sheet is treated alike.
  FPatternSheet->Canvas()->FillRect(TRect{0, 0, FPatternSheet->GetWidth(), FPatternSheet->GetHeight()});
  if (TBitmap B; LoadPSBitmap(&B, "IDB_DXPSBKPATTERNS")) FPatternSheet->Canvas()->Draw(0, 0, &B);
  FTextureSheet = NewDib(dxFEFTextureColCount * dxFEFTextureCellWidth, dxFEFTextureRowCount * dxFEFTextureCellHeight);
  FTextureSheet->Canvas()->Brush()->SetColor(clWhite);
  FTextureSheet->Canvas()->FillRect(TRect{0, 0, FTextureSheet->GetWidth(), FTextureSheet->GetHeight()});
  if (TBitmap B; LoadPSBitmap(&B, "IDB_DXPSBKTEXTURES")) FTextureSheet->Canvas()->Draw(0, 0, &B);
  for (unsigned Id : TextureNameIds) FTextureNames.Add(dxPSLoadStr(Id));
  for (unsigned Id : PatternNameIds) FPatternNames.Add(dxPSLoadStr(Id));

  SetCaption(dxPSLoadStr(sdxFillEffects));
  tshTexture->SetCaption(dxPSLoadStr(sdxTexture));
  tshPattern->SetCaption(dxPSLoadStr(sdxPattern));
  tshPicture->SetCaption(dxPSLoadStr(sdxPictureTab));
  btnOtherTexture->SetCaption(dxPSLoadStr(sdxOtherTexture));
  lblForeground->SetCaption(dxPSLoadStr(sdxForeground));
  lblBackground->SetCaption(dxPSLoadStr(sdxBackground));
  btnInvert->SetCaption(dxPSLoadStr(sdxInvertColors));
  pnlNoPicture->SetCaption(dxPSLoadStr(sdxNoPicture));
  btnPreview->SetCaption(dxPSLoadStr(sdxPreviewEllipsis));
  btnSelectPicture->SetCaption(dxPSLoadStr(sdxSelectPicture));
  lblPaintMode->SetCaption(dxPSLoadStr(sdxPaintMode));
  lblSample->SetCaption(dxPSLoadStr(sdxSample));
  btnOK->SetCaption(dxPSLoadStr(sdxBtnOK));
  btnCancel->SetCaption(dxPSLoadStr(sdxBtnCancel));
  btnApply->SetCaption(dxPSLoadStr(sdxBtnApply));
  btnHelp->SetCaption(dxPSLoadStr(sdxBtnHelp));
  miLoad->SetCaption(dxPSLoadStr(sdxLoadEllipsis));
  miPreview->SetCaption(dxPSLoadStr(sdxPreviewEllipsis));
  miCut->SetCaption(dxPSLoadStr(sdxCut));
  miCopy->SetCaption(dxPSLoadStr(sdxCopy));
  miPaste->SetCaption(dxPSLoadStr(sdxPaste));
  miDelete->SetCaption(dxPSLoadStr(sdxDelete));
  // Clearing the items loses the selected index, so it is kept here and set again after the list
  // is rebuilt.
  const Integer Index = cbxPaintMode->GetItemIndex();
  TStrings* Modes = cbxPaintMode->GetItems();
  Modes->Clear();
  // FillControls and WriteChoice cast between this list's index and TdxPicturePaintMode, so the
  // order must follow that type's values.
  for (unsigned Id : {sdxCenter, sdxStretch, sdxTile, sdxProportional}) Modes->Add(dxPSLoadStr(Id));
  cbxPaintMode->SetItemIndex(Index);
  SetHelpContext(FillEffectsDialogHelpContext);
}

void TdxFEFDialog::PlaceControls() {
  // Finer screens: cells sized to the grids' room.
  if (Screen->PixelsPerInch() > 96) {
    // Shares out the width left by the scroll bar and keeps one pixel per column for the grid
    // line. With a width of 286, a scroll bar of 17 and four columns, (286 - 17 - 1) / 4 - 1 gives
    // cells of 66. The same number is the row height, so the cells stay square.
    const Integer W = (dgTexture->GetWidth() - GetSystemMetrics(SM_CXHSCROLL) - 1) / dxFEFTextureColCount - 1;
    dgTexture->SetDefaultColWidth(W);
    dgTexture->SetWidth(dgTexture->GetWidth() - 1);
    dgTexture->SetDefaultRowHeight(W);
    dgTexture->SetHeight(dgTexture->GetHeight() - 2);
    // Rounds the grid down to a whole number of cells and adds a fixed margin. With eight columns
    // a width of 284 becomes 280 + 7 = 287, and the cells are 286 / 8 = 35 wide. With six rows a
    // height of 160 becomes 156 + 11 = 167, and the rows are 27 high.
    const Integer PW = dgPattern->GetWidth() - dgPattern->GetWidth() % dxFEFPatternColCount + 7;
    const Integer PH = dgPattern->GetHeight() - dgPattern->GetHeight() % dxFEFPatternRowCount + 11;
    dgPattern->SetBounds(dgPattern->GetLeft(), dgPattern->GetTop(), PW, PH);
    dgPattern->SetDefaultColWidth((PW - 1) / dxFEFPatternColCount);
    dgPattern->SetDefaultRowHeight(PH / dxFEFPatternRowCount);
  }
  // Puts a name panel 3 pixels under its grid and gives it the grid's width. It must run after the
  // grids have their final size.
  auto Below = [](TControl* Panel, TControl* Grid) {
    Panel->SetBounds(Grid->GetLeft(), Grid->GetTop() + Grid->GetHeight() + 3, Grid->GetWidth(), Panel->GetHeight());
  };
  Below(pnlTextureName, dgTexture);
  Below(pnlPatternName, dgPattern);
  btnInvert->SetBounds(dgPattern->GetLeft(), btnInvert->GetTop(), dgPattern->GetWidth(), btnInvert->GetHeight());
}

void TdxFEFDialog::Loaded() {
  TCustomdxPSForm::Loaded();
  PlaceControls();
}

void TdxFEFDialog::CreateParams(TCreateParams& Params) {
  TCustomdxPSForm::CreateParams(Params);
  // With this class style Windows may save the screen area the dialog covers and restore it on
  // closing, without repainting the windows beneath. The flag is added after the base class has
  // filled in Params.
  Params.WindowClass.style |= CS_SAVEBITS;
}

// Only stores the values in fields. A value that is absent leaves its field as it was, and the
// page index is not checked until DoShow uses it.
void TdxFEFDialog::LoadFromRegistry(const AnsiString& AKey) {
  TCustomdxPSForm::LoadFromRegistry(AKey);
  TRegistry Reg;
  try {
    if (!Reg.OpenKeyReadOnly(AKey)) return;
    if (Reg.ValueExists("InitialDir")) FInitialDir = Reg.ReadString("InitialDir");
    if (Reg.ValueExists("ActivePage")) FActivePageIndex = Reg.ReadInteger("ActivePage");
  } catch (const ERegistryException&) {
    // The dialog opens as it would for a first run.
  }
}

void TdxFEFDialog::SaveToRegistry(const AnsiString& AKey) {
  TCustomdxPSForm::SaveToRegistry(AKey);
  TRegistry Reg;
  try {
    if (!Reg.OpenKey(AKey, true)) return;
    Reg.WriteString("InitialDir", FInitialDir);
    // The page is read from the control, since FActivePageIndex holds only what was loaded and
    // does not follow the user.
    Reg.WriteInteger("ActivePage", PageControl1->GetActivePageIndex());
  } catch (const ERegistryException&) {
    // Only this save is lost.
  }
}

TColor TdxFEFDialog::ForeColor() const { return cbxForeColor->GetColorValue(); }
TColor TdxFEFDialog::BackColor() const { return cbxBackColor->GetColorValue(); }

// Gives an empty string for a cell outside the sheet. The test on the row is needed because the
// index runs down the columns: with six rows, cell (0, 6) would otherwise give entry 6, the name
// of cell (1, 0).
AnsiString TdxFEFDialog::TextureName(Integer ACol, Integer ARow) const {
  const Integer I = ACol * dxFEFTextureRowCount + ARow;
  return ACol >= 0 && ARow >= 0 && ARow < dxFEFTextureRowCount && I < FTextureNames.GetCount()
             ? FTextureNames.GetStrings(I)
             : AnsiString();
}

// Works as TextureName does, and needs the row test for the same reason.
AnsiString TdxFEFDialog::PatternName(Integer ACol, Integer ARow) const {
  const Integer I = ACol * dxFEFPatternRowCount + ARow;
  return ACol >= 0 && ARow >= 0 && ARow < dxFEFPatternRowCount && I < FPatternNames.GetCount()
             ? FPatternNames.GetStrings(I)
             : AnsiString();
}

// White becomes the background colour and black the foreground colour. It starts each time from
// the untouched FPatternSheet: once both colours had been equal, a pattern could not be recovered
// from the recoloured copy.
void TdxFEFDialog::RecolourPatternSheet() {
  FRecoloured = ReplaceBitmapColors(FPatternSheet.get(), {clWhite, clBlack}, {BackColor(), ForeColor()});
}

// Keeps a pointer to the caller's background, which must outlive the dialog, and edits a copy.
// FillControls may run the click handlers and so mark the form modified. DoShow clears that mark,
// so Initialize has to come before the dialog is shown.
void TdxFEFDialog::Initialize(TdxBackground* ABackground) {
  FBackground = ABackground;
  FWorking->Assign(ABackground);
  FillControls(FWorking.get());
  FOnBackgroundChange = ABackground->OnChange;
}

void TdxFEFDialog::FillControls(TdxBackground* ABackground) {
  // Keeps cbxColorChange and cbxPaintModeChange from treating the values set here as the user's.
  FUpdating = true;
  try {
    cbxPaintMode->SetItemIndex(Integer(ABackground->GetPictureMode()));
    cbxForeColor->SetColorValue(ABackground->GetBrush()->GetColor());
    cbxBackColor->SetColorValue(ABackground->GetBkColor());
    // Both white would show nothing: the pattern then starts in black.
    if (ForeColor() == BackColor() && ColorToRGB(ForeColor()) == 0xFFFFFF) cbxForeColor->SetColorValue(TColor(0));
    // The search below compares the stored picture with recoloured cells, so the sheet must first
    // have the background's colours.
    RecolourPatternSheet();
    TBitmap* Picture = ABackground->GetPicture();
    // The same mode stands for patterns and for textures, so the stored bitmap is compared with
    // the cells of both sheets to find which it is. The chosen flags end the loops at the first
    // match. If no cell matches, neither page gets a choice.
    if (ABackground->GetMode() == bmBrushBitmap) {
      for (Integer C = 0; C < dxFEFPatternColCount && !FPatternChosen; ++C)
        for (Integer R = 0; R < dxFEFPatternRowCount && !FPatternChosen; ++R) {
          auto Cell = CutSheetCell(FRecoloured.get(), C, R, dxFEFPatternCellWidth, dxFEFPatternCellHeight);
          if (!AreGraphicsEqual(Cell.get(), Picture)) continue;
          FPatternChosen = true;
          // The cell is focused before the click handler is called, because dgPatternClick reads
          // its column and row from the grid.
          dgPattern->FocusCell(C, R);
          auto Copy = std::make_unique<TBitmap>();
          Copy->Assign(Picture);
          SetSelection(std::move(Copy));
          FKind = 2;
          dgPatternClick(dgPattern);
        }
      for (Integer C = 0; C < dxFEFTextureColCount && !FTextureChosen; ++C)
        for (Integer R = 0; R < dxFEFTextureRowCount && !FTextureChosen; ++R) {
          auto Cell = CutSheetCell(FTextureSheet.get(), C, R, dxFEFTextureCellWidth, dxFEFTextureCellHeight);
          if (!AreBitmapsEqual(Cell.get(), Picture)) continue;
          FTextureChosen = true;
          dgTexture->FocusCell(C, R);
          // Scrolls so that the cell has two rows above it: row 4 is shown with row 2 at the top.
          // Rows 0 to 2 need no scrolling.
          if (R > 2) dgTexture->SetTopRow(R - 2);
          auto Copy = std::make_unique<TBitmap>();
          Copy->Assign(Picture);
          SetSelection(std::move(Copy));
          FKind = 1;
          dgTextureClick(dgTexture);
        }
    } else if (ABackground->GetMode() == bmPicture) {
      auto Copy = std::make_unique<TBitmap>();
      Copy->Assign(Picture);
      SetSelection(std::move(Copy));
      // The page keeps its own copy, because FSelection is replaced when the user turns to another
      // page with a choice. PageControl1Change copies it back from here.
      FPagePicture = std::make_unique<TBitmap>();
      FPagePicture->Assign(Picture);
      FPictureChosen = true;
      FKind = 3;
      PageControl1->SetActivePage(tshPicture);
      SizePicturePanel();
    }
  } catch (...) {
    // The flag has to be cleared on this path too, or the colour and paint mode handlers would
    // stay silent.
    FUpdating = false;
    throw;
  }
  FUpdating = false;
  pbxPreview->Invalidate();
  UpdateControlsState();
}

// Tells which kind of fill would be written: 1 texture, 2 pattern, 3 picture, or 0 when the active
// page has no choice yet. The page in front decides, not the one last clicked. FKind is separate
// and only steers the sample.
Integer TdxFEFDialog::ActivePageKind() const {
  TTabSheet* P = PageControl1->GetActivePage();
  if (P == tshTexture && FTextureChosen) return 1;
  if (P == tshPattern && FPatternChosen) return 2;
  if (P == tshPicture && FPictureChosen) return 3;
  return 0;
}

// Writes colours and selection first and then the mode for the active page. If that page has no
// choice, the mode stays as it was. Both callers wrap this in BeginUpdate and EndUpdate, since it
// sets several properties in turn.
void TdxFEFDialog::WriteChoice(TdxBackground* ABackground) {
  ABackground->SetBkColor(BackColor());
  ABackground->GetBrush()->SetColor(ForeColor());
  ABackground->SetPicture(FSelection.get());
  switch (ActivePageKind()) {
    case 1:
      ABackground->SetMode(bmBrushBitmap);
      break;
    case 2: {
      // Cut again from the sheet as it is coloured now: colours changed after
      // the click count.
      auto Cell = CutSheetCell(FRecoloured.get(), dgPattern->GetCol(), dgPattern->GetRow(), dxFEFPatternCellWidth,
                               dxFEFPatternCellHeight);
      ABackground->SetPicture(Cell.get());
      ABackground->SetMode(bmBrushBitmap);
      break;
    }
    case 3:
      ABackground->SetMode(bmPicture);
      // With nothing selected the index is -1, which is raised to 0, the first mode.
      ABackground->SetPictureMode(TdxPicturePaintMode(std::max(cbxPaintMode->GetItemIndex(), 0)));
      break;
    default:
      break;
  }
}

void TdxFEFDialog::DoShow() {
  // Filling the controls may have run the click handlers, which set this flag. Only what the user
  // does from here on should count.
  FModified = false;
  // The index may come from the registry, so one outside the pages falls back to the first: 7 with
  // three pages gives 0.
  const Integer Page = FActivePageIndex >= 0 && FActivePageIndex < PageControl1->PageCount() ? FActivePageIndex : 0;
  PageControl1->SetActivePageIndex(Page);
  btnHelp->SetVisible(GetHelpContext() != 0);
  UpdateControlsState();
  TCustomdxPSForm::DoShow();
}

// Returns true when OK closes a changed dialog, or when Apply has been used, since btnApplyClick
// clears FRenameCancel and the background has then changed already. Closing by Cancel after Apply
// therefore also returns true, but only OK writes here.
bool TdxFEFDialog::Execute() {
  const TModalResult R = ShowModal();
  const bool Success = R == mrOk && FModified;
  const bool Result = Success || !FRenameCancel;
  if (R == mrOk && Result && FBackground) {
    FBackground->BeginUpdate();
    try {
      WriteChoice(FBackground);
    } catch (...) {
      // EndUpdate must balance BeginUpdate on this path too, or the background would be left in
      // its updating state.
      FBackground->EndUpdate();
      throw;
    }
    FBackground->EndUpdate();
  }
  return Result;
}

// --- choices ---

void TdxFEFDialog::Changed() {
  FModified = true;
  // A new change has not been applied yet, so Apply becomes available again.
  FApplied = false;
  UpdateControlsState();
}

// Works out the state of the buttons and panels from the fields, so it can be called at any time.
// Code that changes the page's picture, the selection, the colours or the applied flag must call
// it afterwards.
void TdxFEFDialog::UpdateControlsState() {
  const bool HasPicture = FPagePicture && !FPagePicture->Empty();
  btnApply->SetVisible(bool(FOnBackgroundChange));
  // Apply needs a change, a bitmap to write, and something not yet applied.
  btnApply->SetEnabled(FModified && FSelection && !FSelection->Empty() && !FApplied);
  const TRect Room = sbxPicture->GetClientRect();
  // Preview is offered only if the picture is wider or higher than the scroll box; a smaller one
  // is already seen whole.
  btnPreview->SetEnabled(HasPicture &&
                         (FPagePicture->GetWidth() > Room.Width() || FPagePicture->GetHeight() > Room.Height()));
  pnlNoPicture->SetVisible(!HasPicture);
  pnlPicture->SetVisible(HasPicture);
  cbxPaintMode->SetEnabled(HasPicture);
  lblPaintMode->SetEnabled(HasPicture);
  // Swapping two equal colours would change nothing.
  btnInvert->SetEnabled(ForeColor() != BackColor());
}

// Rebuilds FSelection from the focused cell, for a click and for a return to the texture page. In
// the user's row only column 0 holds a texture, so the other columns clear the selection. The
// selection is a copy, so FCustomTexture can be replaced without touching it.
void TdxFEFDialog::SelectTextureCell() {
  const Integer C = dgTexture->GetCol(), R = dgTexture->GetRow();
  if (IsCustomRow(R)) {
    if (C != 0) {
      SetSelection(nullptr);
      return;
    }
    auto Copy = std::make_unique<TBitmap>();
    Copy->Assign(FCustomTexture.get());
    SetSelection(std::move(Copy));
    return;
  }
  SetSelection(CutSheetCell(FTextureSheet.get(), C, R, dxFEFTextureCellWidth, dxFEFTextureCellHeight));
}

void TdxFEFDialog::dgTextureClick(TObject*) {
  // Dropped before the test below, so an empty cell leaves no selection and a double click on it
  // does not close the dialog.
  SetSelection(nullptr);
  const Integer C = dgTexture->GetCol(), R = dgTexture->GetRow();
  // The empty cells beside the user's texture choose nothing.
  if (IsCustomRow(R) && C != 0) return;
  SelectTextureCell();
  // Until the first choice no cell is drawn as selected, so the grid must be repainted once when
  // this flag turns on.
  if (!FTextureChosen) {
    FTextureChosen = true;
    dgTexture->Invalidate();
  }
  FKind = 1;
  pbxPreview->Invalidate();
  pnlTextureName->SetCaption(IsCustomRow(R) ? FCustomTextureName : TextureName(C, R));
  Changed();
}

// The cell is cut from the recoloured sheet, so the selection carries the current colours.
// FillControls calls this too, to show the pattern found in the background.
void TdxFEFDialog::dgPatternClick(TObject*) {
  if (!FPatternChosen) {
    FPatternChosen = true;
    dgPattern->Invalidate();
  }
  SetSelection(CutSheetCell(FRecoloured.get(), dgPattern->GetCol(), dgPattern->GetRow(), dxFEFPatternCellWidth,
                            dxFEFPatternCellHeight));
  FKind = 2;
  pbxPreview->Invalidate();
  pnlPatternName->SetCaption(PatternName(dgPattern->GetCol(), dgPattern->GetRow()));
  Changed();
}

// Goes through the OK button, so a double click closes the dialog just as OK does, and only if
// something is selected.
void TdxFEFDialog::dgTextureDblClick(TObject*) {
  if (FSelection && !FSelection->Empty()) btnOK->Click();
}

void TdxFEFDialog::dgPatternDblClick(TObject*) {
  if (FSelection && !FSelection->Empty()) btnOK->Click();
}

// Acts only when the mouse enters another cell. Without that test every small move would cancel
// the hint. The old hint is cancelled before the text for the new cell is set.
void TdxFEFDialog::dgTextureMouseMove(TObject*, TShiftState, Integer X, Integer Y) {
  Integer C, R;
  if (!dgTexture->MouseToCell(X, Y, C, R) || TPoint{C, R} == GLastTextureHintCell) return;
  GLastTextureHintCell = TPoint{C, R};
  Application->CancelHint();
  dgTexture->SetHint(IsCustomRow(R) ? (C == 0 ? FCustomTextureName : AnsiString()) : TextureName(C, R));
}

void TdxFEFDialog::dgPatternMouseMove(TObject*, TShiftState, Integer X, Integer Y) {
  Integer C, R;
  if (!dgPattern->MouseToCell(X, Y, C, R) || TPoint{C, R} == GLastPatternHintCell) return;
  GLastPatternHintCell = TPoint{C, R};
  Application->CancelHint();
  dgPattern->SetHint(PatternName(C, R));
}

// Turns the sample to the pattern and redraws it in the new colours. FSelection is not cut again
// here: WriteChoice takes a fresh cell from the sheet. If no pattern has been chosen, a colour
// alone does not count as a change.
void TdxFEFDialog::cbxColorChange(TObject*) {
  if (FUpdating) return;
  FKind = 2;
  RecolourPatternSheet();
  pbxPreview->Invalidate();
  dgPattern->Invalidate();
  if (FPatternChosen) Changed();
  else UpdateControlsState();
}

void TdxFEFDialog::btnInvertClick(TObject*) {
  // Both colours are read before either is set; otherwise the second would be read after it was
  // overwritten.
  const TColor Fore = ForeColor(), Back = BackColor();
  // Redrawing is held back during the swap to avoid flicker. The message is sent only if the
  // window already exists, since asking for Handle would create it.
  if (dgPattern->HandleAllocated()) SendMessageA(dgPattern->Handle(), WM_SETREDRAW, FALSE, 0);
  if (btnInvert->HandleAllocated()) SendMessageA(btnInvert->Handle(), WM_SETREDRAW, FALSE, 0);
  // Without this flag each of the two settings would recolour the sheet, the first with both
  // colours equal.
  FUpdating = true;
  cbxForeColor->SetColorValue(Back);
  cbxBackColor->SetColorValue(Fore);
  FUpdating = false;
  if (dgPattern->HandleAllocated()) SendMessageA(dgPattern->Handle(), WM_SETREDRAW, TRUE, 0);
  if (btnInvert->HandleAllocated()) SendMessageA(btnInvert->Handle(), WM_SETREDRAW, TRUE, 0);
  RecolourPatternSheet();
  if (FPatternChosen)
    SetSelection(CutSheetCell(FRecoloured.get(), dgPattern->GetCol(), dgPattern->GetRow(), dxFEFPatternCellWidth,
                              dxFEFPatternCellHeight));
  // Painting was off during the swap, so the controls must be told to repaint now.
  dgPattern->Invalidate();
  btnInvert->Invalidate();
  pbxPreview->Invalidate();
  if (FPatternChosen) Changed();
  else UpdateControlsState();
}

// Makes the selection and the sample follow the page now in front. A page without a choice leaves
// FSelection alone, and ActivePageKind then returns 0.
void TdxFEFDialog::PageControl1Change(TObject*) {
  // The active page decides what is written, so after a page change Apply may have something new
  // to do.
  FApplied = false;
  TTabSheet* P = PageControl1->GetActivePage();
  FKind = P ? P->GetPageIndex() + 1 : 0;
  if (P == tshTexture && FTextureChosen) {
    SelectTextureCell();
  } else if (P == tshPattern && FPatternChosen) {
    SetSelection(CutSheetCell(FRecoloured.get(), dgPattern->GetCol(), dgPattern->GetRow(), dxFEFPatternCellWidth,
                              dxFEFPatternCellHeight));
  } else if (P == tshPicture && FPagePicture && !FPagePicture->Empty()) {
    auto Copy = std::make_unique<TBitmap>();
    Copy->Assign(FPagePicture.get());
    SetSelection(std::move(Copy));
  }
  pbxPreview->Invalidate();
  UpdateControlsState();
}

void TdxFEFDialog::cbxPaintModeChange(TObject*) {
  if (FUpdating) return;
  Changed();
}

void TdxFEFDialog::lblPaintModeClick(TObject*) {
  // Skips a box that cannot take the focus, for example while UpdateControlsState has it disabled.
  if (!cbxPaintMode->CanFocus()) return;
  cbxPaintMode->SetFocus();
  cbxPaintMode->SetDroppedDown(true);
}

void TdxFEFDialog::lblForegroundClick(TObject* Sender) {
  // Any sender but the background label opens the foreground list.
  TdxPSColorCombo* C = Sender == lblBackground ? cbxBackColor : cbxForeColor;
  if (!C->CanFocus()) return;
  C->SetFocus();
  C->SetDroppedDown(true);
}

// Writes the choice to the working copy, assigns that to the caller's background and then calls
// the handler kept by Initialize. The dialog stays open, and OK can write again later.
void TdxFEFDialog::btnApplyClick(TObject*) {
  if (!FOnBackgroundChange || !FBackground) return;
  FWorking->BeginUpdate();
  try {
    WriteChoice(FWorking.get());
  } catch (...) {
    FWorking->EndUpdate();
    throw;
  }
  FWorking->EndUpdate();
  FBackground->Assign(FWorking.get());
  FOnBackgroundChange(FWorking.get(), bpAll);
  FApplied = true;
  // After the first Apply, Cancel can no longer take everything back, so its caption becomes
  // Close. Clearing the flag also makes Execute return true however the dialog is closed.
  if (FRenameCancel) {
    FRenameCancel = false;
    btnCancel->SetCaption(dxPSLoadStr(sdxBtnClose));
  }
  UpdateControlsState();
}

// --- files, the picture and the clipboard ---

AnsiString TdxFEFDialog::AskForPictureFile() {
  // Icons stay out of the dialog's list while it runs.
  const bool HadIcons = TPicture::FindGraphicClassByExtension("ico") != nullptr &&
                        GraphicFilter(TGraphic::StaticClass()).find("ico") != AnsiString::npos;
  // This changes the registration for the whole program, so both ways out below must register
  // icons again. It is done only if they were registered before.
  if (HadIcons) TPicture::UnregisterGraphicClass(TIcon::StaticClass());
  AnsiString Result;
  try {
    TOpenPictureDialog D(nullptr);
    // The filter is built after icons are unregistered; built earlier, it would still list them.
    D.SetFilter(GraphicFilter(TGraphic::StaticClass()));
    D.SetInitialDir(FInitialDir);
    if (D.Execute()) Result = D.GetFileName();
  } catch (...) {
    if (HadIcons) TPicture::RegisterFileFormat("ico", dxPSLoadStr(sdxIcons), TIcon::StaticClass());
    throw;
  }
  if (HadIcons) TPicture::RegisterFileFormat("ico", dxPSLoadStr(sdxIcons), TIcon::StaticClass());
  return Result;
}

void TdxFEFDialog::btnOtherTextureClick(TObject*) {
  const AnsiString FileName = AskForPictureFile();
  if (!FileName.empty()) LoadTexture(FileName);
}

// If the file cannot be used, the current texture, its name and the remembered folder all stay.
void TdxFEFDialog::LoadTexture(const AnsiString& AFileName) {
  std::unique_ptr<TBitmap> Tile = dxFEFLoadPictureFile(AFileName, true);
  if (!Tile) return;
  FInitialDir = ExtractFileDir(AFileName);
  // The row for the user's texture is added once. A later file replaces the texture in that same
  // row.
  if (!FCustomTexture) dgTexture->SetRowCount(dxFEFTextureRowCount + 1);
  FCustomTexture = std::move(Tile);
  FCustomTextureName = ChangeFileExt(ExtractFileName(AFileName), "");
  // The row must exist before this call, which focuses the first cell of the last row.
  dgTexture->FocusCell(0, dgTexture->GetRowCount() - 1);
  FTextureChosen = true;
  auto Copy = std::make_unique<TBitmap>();
  Copy->Assign(FCustomTexture.get());
  SetSelection(std::move(Copy));
  dgTexture->Invalidate();
  FKind = 1;
  pbxPreview->Invalidate();
  pnlTextureName->SetCaption(FCustomTextureName);
  Changed();
}

void TdxFEFDialog::SelectPictureClick(TObject*) {
  const AnsiString FileName = AskForPictureFile();
  if (!FileName.empty()) LoadPicture(FileName);
}

// A file that cannot be used leaves the present picture, its name and the folder as they were. For
// wood.bmp the name shown is wood.
void TdxFEFDialog::LoadPicture(const AnsiString& AFileName) {
  std::unique_ptr<TBitmap> B = dxFEFLoadPictureFile(AFileName, false);
  if (!B) return;
  FInitialDir = ExtractFileDir(AFileName);
  FPictureName = ChangeFileExt(ExtractFileName(AFileName), "");
  pnlPictureName->SetCaption(FPictureName);
  TakePicture(B.get());
}

// The common end of loading and pasting. AGraphic is only copied and stays the caller's. The
// selection is made first because the page's own picture is then copied from it.
void TdxFEFDialog::TakePicture(TGraphic* AGraphic) {
  SetSelection(BitmapOf(AGraphic));
  FPagePicture = std::make_unique<TBitmap>();
  FPagePicture->Assign(FSelection.get());
  SizePicturePanel();
  FKind = 3;
  FPictureChosen = true;
  pbxPreview->Invalidate();
  Changed();
}

void TdxFEFDialog::SizePicturePanel() {
  // One picture pixel takes one screen pixel; the scroll box deals with what does not fit.
  if (FPagePicture) pnlPicture->SetBounds(0, 0, FPagePicture->GetWidth(), FPagePicture->GetHeight());
  pbxPicture->Invalidate();
  UpdateControlsState();
}

void TdxFEFDialog::PicturePreviewClick(TObject*) {
  if (FSelection && !FSelection->Empty()) ShowPicturePreview(FSelection.get());
}

// Brought up to date each time the menu opens, since another program may have changed the
// clipboard meanwhile.
void TdxFEFDialog::pmPicturePopup(TObject*) {
  const bool HasPicture = FPagePicture && !FPagePicture->Empty();
  miPreview->SetEnabled(btnPreview->GetEnabled());
  miCut->SetEnabled(HasPicture);
  miCopy->SetEnabled(HasPicture);
  miDelete->SetEnabled(HasPicture);
  miPaste->SetEnabled(Clipboard()->HasFormat(CF_BITMAP));
}

void TdxFEFDialog::miCopyClick(TObject*) {
  if (FPagePicture && !FPagePicture->Empty()) Clipboard()->Assign(FPagePicture.get());
}

void TdxFEFDialog::miCutClick(TObject* Sender) {
  // Copying must come first, because deleting drops the bitmap that is copied.
  miCopyClick(Sender);
  miDeleteClick(Sender);
}

void TdxFEFDialog::miDeleteClick(TObject*) {
  // With the page's picture gone, UpdateControlsState shows the panel without a picture and
  // disables the paint mode.
  FPagePicture.reset();
  pbxPicture->Invalidate();
  pbxPreview->Invalidate();
  UpdateControlsState();
}

void TdxFEFDialog::miPasteClick(TObject*) {
  if (!Clipboard()->HasFormat(CF_BITMAP)) return;
  TBitmap B;
  try {
    // The clipboard can change or fail between the test and this call. A standard exception counts
    // as nothing to paste.
    B.Assign(Clipboard());
  } catch (const std::exception&) {
    return;
  }
  // A pasted bitmap has to keep to the same size limits as one from a file.
  if (B.Empty() || !WithinBudget(B.GetWidth(), B.GetHeight())) return;
  FPictureName.clear();
  pnlPictureName->SetCaption("");
  TakePicture(&B);
}

// --- painting ---

void TdxFEFDialog::pbxPicturePaint(TObject*) {
  if (FPagePicture && !FPagePicture->Empty()) pbxPicture->Canvas()->Draw(0, 0, FPagePicture.get());
}

// Draws the sample by FKind: a texture is tiled, a pattern fills the box through a brush, and a
// picture is stretched over it. With no matching choice nothing is drawn.
void TdxFEFDialog::pbxPreviewPaint(TObject*) {
  TCanvas* C = pbxPreview->Canvas();
  const TRect Box = pbxPreview->GetClientRect();
  TRect Grown = Box;
  InflateRect(&Grown, 2, 2);
  if (FKind == 1 && FTextureChosen && FSelection && !FSelection->Empty()) {
    const Integer W = FSelection->GetWidth(), H = FSelection->GetHeight();
    // The limits are included so that the part tiles at the right and bottom are drawn: a box 74
    // wide with tiles of 32 gives columns 0 to 2, at 0, 32 and 64, and the last is clipped.
    for (Integer Col = 0; Col <= Box.Width() / W; ++Col)
      for (Integer Row = 0; Row <= Box.Height() / H; ++Row) C->Draw(Col * W, Row * H, FSelection.get());
  } else if (FKind == 2 && FPatternChosen) {
    auto Cell = CutSheetCell(FRecoloured.get(), dgPattern->GetCol(), dgPattern->GetRow(), dxFEFPatternCellWidth,
                             dxFEFPatternCellHeight);
    HBRUSH B = CreatePatternBrush(Cell->GetHandle());
    FillRect(C->GetHandle(), &Grown, B);
    // The brush belongs to this method and must be deleted at each paint, or GDI objects would
    // pile up.
    DeleteObject(B);
  } else if (FKind == 3 && FPagePicture && !FPagePicture->Empty()) {
    // The sample stretches the picture whatever paint mode is selected.
    C->StretchDraw(Grown, FPagePicture.get());
  }
}

void TdxFEFDialog::dgTextureDrawCell(TObject*, Integer ACol, Integer ARow, const TRect& ARect,
                                     TGridDrawState AState) {
  TCanvas* C = dgTexture->Canvas();
  HDC DC = C->GetHandle();
  TRect R = ARect;
  // The user's row has no place in the sheet and returns early: its first cell shows the texture,
  // and the others are blank in the button face colour.
  if (IsCustomRow(ARow)) {
    if (ACol == 0) {
      C->StretchDraw(R, FCustomTexture.get());
    } else {
      C->Brush()->SetColor(clBtnFace);
      C->FillRect(R);
    }
    return;
  }
  // The grid has a current cell even before the user picks one, so the selected look also needs
  // FTextureChosen.
  if (AState.Contains(gdSelected) && FTextureChosen) {
    if (dgTexture->Focused()) {
      C->Pen()->SetColor(clWindowText);
      DrawFocusRect(DC, &R);
    }
    InflateRect(&R, -1, -1);
    // BF_ADJUST shrinks R to the inside of the edge, so the next frame and the bitmap are drawn
    // within it.
    DrawEdge(DC, &R, BDR_SUNKENOUTER, BF_RECT | BF_MONO | BF_ADJUST);
    InflateRect(&R, -1, -1);
    HBRUSH Hi = GetSysColorBrush(COLOR_BTNHIGHLIGHT);
    FrameRect(DC, &R, Hi);
    InflateRect(&R, -1, -1);
  } else {
    DrawEdge(DC, &R, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  }
  const int Bits = GetDeviceCaps(DC, BITSPIXEL) * GetDeviceCaps(DC, PLANES);
  // Halftone stretching is used at 8 bits per pixel or fewer, where plain stretching would show
  // few colours.
  const bool Halftone = Bits <= 8 && Bits < 24;
  TPoint Org{};
  if (Halftone) GetBrushOrgEx(DC, &Org);
  const int Old = SetStretchBltMode(DC, Halftone ? HALFTONE : COLORONCOLOR);
  // Windows asks for the brush origin to be set again after the HALFTONE mode is chosen, so the
  // origin read before is put back here.
  if (Halftone) SetBrushOrgEx(DC, Org.X, Org.Y, nullptr);
  // Stretches the cell straight out of the sheet, without a bitmap made for each cell.
  StretchBlt(DC, R.Left, R.Top, R.Width(), R.Height(), FTextureSheet->Canvas()->GetHandle(),
             ACol * dxFEFTextureCellWidth, ARow * dxFEFTextureCellHeight, dxFEFTextureCellWidth,
             dxFEFTextureCellHeight, SRCCOPY);
  // The grid's canvas goes on being used for other cells, so its old stretch mode is restored.
  SetStretchBltMode(DC, Old);
}

void TdxFEFDialog::dgPatternDrawCell(TObject*, Integer ACol, Integer ARow, const TRect& ARect,
                                     TGridDrawState AState) {
  TCanvas* C = dgPattern->Canvas();
  HDC DC = C->GetHandle();
  TRect R = ARect;
  if (AState.Contains(gdSelected) && FPatternChosen) {
    if (dgPattern->Focused()) {
      C->Pen()->SetColor(clWindowText);
      DrawFocusRect(DC, &R);
    }
    InflateRect(&R, -1, -1);
    DrawEdge(DC, &R, BDR_SUNKENOUTER, BF_RECT | BF_MONO | BF_ADJUST);
    InflateRect(&R, -1, -1);
    FrameRect(DC, &R, GetSysColorBrush(COLOR_BTNHIGHLIGHT));
    InflateRect(&R, -1, -1);
  } else {
    DrawEdge(DC, &R, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  }
  auto Cell = CutSheetCell(FRecoloured.get(), ACol, ARow, dxFEFPatternCellWidth, dxFEFPatternCellHeight);
  HBRUSH B = CreatePatternBrush(Cell->GetHandle());
  TPoint Old{};
  // The origin is set at the cell's own corner, so the pattern starts alike in every cell wherever
  // the grid puts it. The old origin is kept and restored after the fill.
  SetBrushOrgEx(DC, ARect.Left, ARect.Top, &Old);
  FillRect(DC, &R, B);
  SetBrushOrgEx(DC, Old.X, Old.Y, nullptr);
  DeleteObject(B);
}

// --- keys and modes ---

bool TdxFEFDialog::DialogChar(char ACharCode) {
  for (Integer I = 0; I < PageControl1->PageCount(); ++I) {
    TTabSheet* P = PageControl1->Pages(I);
    // The cast to unsigned char matters for letters above 127: where char is signed, 0xE9 would
    // otherwise become the word 0xFFE9 and match no caption.
    if (!P->GetTabVisible() || !IsAccel(Word(static_cast<unsigned char>(ACharCode)), P->GetCaption())) continue;
    if (PageControl1->GetActivePage() != P) {
      PageControl1->SetActivePage(P);
      // The handler is called by hand so that the selection and the sample follow the page
      // switched to from code.
      PageControl1Change(PageControl1);
    }
    // The key counts as used even when its page was already in front.
    return true;
  }
  return false;
}

// A letter that belongs to a page caption is answered with 1 and goes no further. Everything else,
// including WM_CANCELMODE after the grids are marked for repainting, is passed to the base class.
void TdxFEFDialog::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGCHAR:
      if (DialogChar(char(Message.WParam))) {
        Message.Result = 1;
        return;
      }
      break;
    case WM_CANCELMODE:
      dgTexture->Invalidate();
      dgPattern->Invalidate();
      break;
    default:
      break;
  }
  TCustomdxPSForm::WndProc(Message);
}

// Returns false for a null background. The form has no owner, so it is freed on both ways out.
// True means OK closed a changed dialog or Apply was used.
bool ShowFillEffectsDialog(TdxBackground* ABackground) {
  if (!ABackground) return false;
  auto* Form = dxPSCreateForm<TdxFEFDialog>(nullptr);
  bool Result = false;
  try {
    Form->Initialize(ABackground);
    Result = Form->Execute();
  } catch (...) {
    dxPSFreeForm(Form);
    throw;
  }
  dxPSFreeForm(Form);
  return Result;
}
