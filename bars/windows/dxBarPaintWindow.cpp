// dxBarPaintWindow.cpp — a bar window as its manager's painter sees it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include "bars/model/dxBar.h"
#include "bars/model/dxBarManager.h"
#include "bars/windows/dxBarWindows.h"
#include "bars/windows/dxBarWindowsInternal.h"
#include "bars/drawing/dxBarDrawing.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DrawingTools.h"
#include "platform/gdi/Gdi.h"
#include "platform/win/Window.h"

// Answers a style painter's questions about one bar window by reading them live from that window,
// its bar and its manager, so the painter never touches the window classes. Toolbar facts come
// from a cast to the toolbar window and menu facts from a cast to the menu window; when the cast
// fails, the answer is a neutral value or the base class's default. The few values kept between
// calls are the rotated font, the own-colour brush, the settings record and the menu-background
// flag. Background painting runs both ways: the window calls the painter, which may ask the window
// to paint again.
TdxBarItemControlPainterClass dxBarPainterOf(TdxBarManager* AManager) {
  // Without visual styles the XP style falls back to Enhanced.
  if (!AManager) return dxBarPainterOfStyle(bmsEnhanced, false);
  return dxBarPainterOfStyle(AManager->GetEffectiveStyle(), AManager->ThemesAvailable());
}

TdxBarItemControlPainterClass TdxBarWindowPaint::Painter() const { return dxBarPainterOf(FWindow->BarManager()); }

TdxBarPaintType TdxBarWindowPaint::PaintType() const {
  // The window's numeric paint type becomes the painter's enumeration; 0 and any value other than
  // 1 or 2 count as a horizontal toolbar.
  switch (FWindow->PaintType()) {
    case 1: return ptMenu;
    case 2: return ptVert;
    default: return ptHorz;
  }
}

bool TdxBarWindowPaint::IsMainMenu() const {
  auto* T = dynamic_cast<TdxBarControl*>(FWindow);
  return T && T->Bar()->GetIsMainMenu();
}

TdxBarDockingStyle TdxBarWindowPaint::DockingStyle() const {
  auto* T = dynamic_cast<TdxBarControl*>(FWindow);
  // A window that is not a toolbar, such as a menu, answers dsTop rather than dsNone, so it is not
  // taken for a floating bar.
  return T ? T->DockingStyle() : dsTop;
}

TRect TdxBarWindowPaint::ClientRect() const { return FWindow->GetClientRect(); }
int TdxBarWindowPaint::ItemHeight() const { return FWindow->TextSize(); }

bool TdxBarWindowPaint::IsQuickCustomization() const { return FWindow->IsQuickCustomization(); }

// Gives the one-pixel line, in the window's own coordinates, where its border meets the owner's.
// With the window at (100,50)-(300,250) and the owner at (100,30)-(120,50), Own is (0,-20)-(20,0);
// its bottom is 0, so the joint is the top line (1,0)-(19,1).
TRect TdxBarWindowPaint::OwnerJointRect() const {
  // The quick-customization window always counts as adjoining its mark.
  if (!FWindow->IsQuickCustomization() || !FWindow->HandleAllocated()) return {};
  const TRect O = FWindow->OwnerRect();
  if (O.IsEmpty()) return {};
  TRect W;
  GetWindowRect(FWindow->Handle(), &W);
  const TRect Own{O.Left - W.Left, O.Top - W.Top, O.Right - W.Left, O.Bottom - W.Top};
  // The top line when the window hangs from the owner, else the bottom line.
  const int Y = Own.Bottom == 0 ? 0 : W.Height() - 1;
  // The line stops one pixel short of the owner's ends and of the window's own corners. An owner
  // that does not overlap the window horizontally leaves L >= R, which yields an empty rectangle.
  const int L = std::max(Own.Left + 1, 1), R = std::min(Own.Right - 1, W.Width() - 1);
  if (L >= R) return {};
  return {L, Y, R, Y + 1};
}

// The caller must not delete the brush it gets: an own-colour brush stays with this object and is
// destroyed when the bar's colour changes, so it should not be held between calls either.
HBRUSH TdxBarWindowPaint::CurrentBrush() const {
  TdxBarItemControlPainterClass P = Painter();
  if (FWindow->IsQuickCustomization()) return P->GetQuickControlBrush();
  if (PaintType() != ptMenu) {
    // A bar with a colour of its own paints its items' ground with it.
    auto* T = dynamic_cast<TdxBarControl*>(FWindow);
    const TColor Own = T && T->Bar() ? T->Bar()->GetColor() : clDefault;
    if (Own == clDefault || Own == clNone) return P->GetToolbarBrushOf(*this);
    // The brush is rebuilt only when the colour differs from the one it was made for. If creation
    // fails the field stays null, and the next call tries again.
    if (!FOwnBrush || FOwnBrushColor != Own) {
      if (FOwnBrush) DeleteObject(FOwnBrush);
      FOwnBrush = CreateSolidBrush(ColorToRGB(Own));
      FOwnBrushColor = Own;
    }
    return FOwnBrush;
  }
  // Entries drawn on the recent-items ground take the menu's own brush before the style is asked
  // at all.
  if (auto* Menu = dynamic_cast<TdxBarSubMenuControl*>(FWindow); Menu && Menu->OnRecentBrush()) return Menu->RecentBrush();
  // A style may name its menu colour by a system colour index plus one;
  // the style then decides each entry's brush.
  HBRUSH B = P->GetSubMenuBrush();
  P->GetSubMenuItemBrush(*this, B);
  const auto Index = reinterpret_cast<std::intptr_t>(B);
  // Values 1 to 31 are not handles but colour indices 0 to 30, so 5 means GetSysColorBrush(4).
  // This has to follow the per-entry choice above, and a null brush passes through unchanged.
  return Index > 0 && Index <= 31 ? GetSysColorBrush(int(Index - 1)) : B;
}

HBRUSH TdxBarWindowPaint::HotBrush() const { return Painter()->GetHotBrush(); }
HBRUSH TdxBarWindowPaint::PressedBrush() const { return Painter()->GetPressedBrush(); }

TdxBarWindowPaint::~TdxBarWindowPaint() {
  // Only the derived font is deleted; FRotatedFrom is the bar font's handle and is not owned here.
  if (FRotatedFont) DeleteObject(FRotatedFont);
  if (FOwnBrush) DeleteObject(FOwnBrush);
}

bool TdxBarWindowPaint::Rotated() const {
  auto* T = dynamic_cast<TdxBarControl*>(FWindow);
  return T && T->IsRotated();
}

HFONT TdxBarWindowPaint::Font() const {
  TFont* F = FWindow->BarFont();
  HFONT H = F ? F->GetHandle() : nullptr;
  if (!H || !Rotated()) return H;
  // The rotated copy is reused as long as the bar font still has the handle it was derived from.
  if (FRotatedFont && FRotatedFrom == H) return FRotatedFont;
  LOGFONTA Lf{};
  if (!GetObjectA(H, sizeof Lf, &Lf)) return H;
  // GDI counts in tenths of a degree counterclockwise, so -900 turns the text a quarter clockwise
  // and it reads from top to bottom.
  Lf.lfEscapement = -900;
  Lf.lfOrientation = -900;
  // Raster fonts cannot be turned to an angle, so the font mapper is held to TrueType faces.
  Lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  if (FRotatedFont) DeleteObject(FRotatedFont);
  FRotatedFont = CreateFontIndirectA(&Lf);
  FRotatedFrom = H;
  // If the turned font cannot be made, the text is drawn with the upright one rather than with
  // none.
  return FRotatedFont ? FRotatedFont : H;
}

int TdxBarWindowPaint::FontHeight() const {
  TFont* F = FWindow->BarFont();
  return F ? int(F->GetHeight()) : TdxBarPaintWindow::FontHeight();
}

int TdxBarWindowPaint::FontSize() const {
  TFont* F = FWindow->BarFont();
  return F ? int(F->GetSize()) : TdxBarPaintWindow::FontSize();
}

// The reference is to a member that each call refills, so a caller that needs the values after
// another call must copy them.
const TdxBarPaintSettings& TdxBarWindowPaint::Settings() const {
  // Starting from the defaults keeps values of an earlier call from surviving when there is no
  // manager, or when a menu skips the image size.
  FSettings = {};
  if (TdxBarManager* M = FWindow->BarManager()) {
    FSettings.ButtonArrowWidth = int(M->GetButtonArrowWidth());
    FSettings.LargeButtonArrowWidth = int(M->GetLargeButtonArrowWidth());
    FSettings.LargeIcons = M->GetLargeIcons();
    FSettings.FlatCloseButton = M->GetFlatCloseButton();
    // A pointer into the manager, not a copy: it is valid only while the manager lives.
    FSettings.StyleBrushes = &M->StyleBrushes();
    // Menus show the small images whatever LargeIcons says: their glyphs
    // scale from the small image size.
    if (FWindow->PaintType() != 1) FSettings.ImageSize = int(M->ImageSize());
  }
  FSettings.ButtonWidth = int(FWindow->ButtonWidth());
  FSettings.ButtonHeight = int(FWindow->ButtonHeight());
  return FSettings;
}

TdxBarManager* TdxBarWindowPaint::Manager() const { return FWindow->BarManager(); }

bool TdxBarWindowPaint::ShowGrip() const {
  auto* T = dynamic_cast<TdxBarControl*>(FWindow);
  return T && T->DockingStyle() != dsNone && T->Bar()->IsMovable();
}

bool TdxBarWindowPaint::CanClose() const {
  auto* T = dynamic_cast<TdxBarControl*>(FWindow);
  return T && T->Bar()->CanClose();
}

int TdxBarWindowPaint::CloseButtonState() const {
  auto* T = dynamic_cast<TdxBarControl*>(FWindow);
  return T ? int(T->CloseButtonState()) : 0;
}

AnsiString TdxBarWindowPaint::Caption() const {
  auto* T = dynamic_cast<TdxBarControl*>(FWindow);
  return T ? T->Bar()->GetCaption() : AnsiString();
}

WideString TdxBarWindowPaint::WideCaption() const {
  auto* T = dynamic_cast<TdxBarControl*>(FWindow);
  return T ? T->Bar()->GetWideCaption() : WideString();
}

void TdxBarWindowPaint::PaintDockBackground(HDC DC, const TRect& R, HBRUSH Fallback) const {
  auto* T = dynamic_cast<TdxBarControl*>(FWindow);
  TdxDockControl* Dock = T ? T->DockControl() : nullptr;
  // Mapping between the two windows needs both handles. T is not tested for null because a null T
  // already makes Dock null.
  if (!Dock || !Dock->HandleAllocated() || !T->HandleAllocated()) {
    TdxBarPaintWindow::PaintDockBackground(DC, R, Fallback);
    return;
  }
  // The bar's position on the site, so that a gradient runs on unbroken.
  TPoint Origin{0, 0};
  MapWindowPoints(T->Handle(), Dock->Handle(), &Origin, 1);
  if (TBitmap* B = BackgroundBitmap()) {
    // The site's tiles continue under the bar.
    TRect Phase = R;
    // R says where to draw, Phase which part of the tiling falls there: for a bar at (40,26) on
    // its site, R (0,0)-(10,10) has the phase (40,26)-(50,36).
    OffsetRect(&Phase, Origin.X, Origin.Y);
    TileBitmap(DC, R, Phase, B);
    return;
  }
  // The site is wrapped with the same origin, so the painter sees its rectangle in the bar's
  // coordinates and can draw straight into the bar's DC.
  const TdxDockPaintWindow Site(Dock, Origin);
  Painter()->DrawDockControlBackground(Site, DC, Dock->GetColor(), Fallback, R, Origin);
}

TdxBarDockingStyle TdxDockPaintWindow::DockingStyle() const { return FDock->DockingStyle(); }

TRect TdxDockPaintWindow::ClientRect() const {
  TRect R = FDock->GetClientRect();
  // The site's area as seen from the bar: an 800 by 26 site with the bar at (40,0) becomes
  // (-40,0)-(760,26).
  OffsetRect(&R, -FOrigin.X, -FOrigin.Y);
  return R;
}

TdxBarManager* TdxDockPaintWindow::Manager() const { return FDock->BarManager(); }

TdxBar* TdxBarWindowPaint::Bar() const {
  auto* T = dynamic_cast<TdxBarControl*>(FWindow);
  return T ? T->Bar() : nullptr;
}

bool TdxBarWindowPaint::BorderNone() const {
  TdxBar* B = Bar();
  return B && B->GetBorderStyle() == bbsNone;
}

bool TdxBarWindowPaint::CanHaveSizeGrip() const {
  TdxBar* B = Bar();
  return B && B->CanHaveSizeGrip();
}

bool TdxBarWindowPaint::ThemesAvailable() const {
  TdxBarManager* M = FWindow->BarManager();
  return M && M->ThemesAvailable();
}

bool TdxBarWindowPaint::FormActive() const {
  TdxBarManager* M = FWindow->BarManager();
  // Without a manager the form counts as active.
  return !M || M->GetFormActive();
}

bool TdxBarWindowPaint::HasHiddenItems() const {
  auto* T = dynamic_cast<TdxBarControl*>(FWindow);
  return T && T->Truncated();
}

// The frame is drawn inside the window's client area: the window and its
// client rectangle coincide.
TRect TdxBarWindowPaint::WindowRect() const { return {0, 0, FWindow->GetWidth(), FWindow->GetHeight()}; }

TRect TdxBarWindowPaint::DockSiteRect() const {
  auto* T = dynamic_cast<TdxBarControl*>(FWindow);
  TdxDockControl* Dock = T ? T->DockControl() : nullptr;
  return Dock ? Dock->GetClientRect() : TRect{};
}

TRect TdxBarWindowPaint::DockedRect() const {
  auto* T = dynamic_cast<TdxBarControl*>(FWindow);
  TdxDockControl* Dock = T ? T->DockControl() : nullptr;
  if (!Dock) return {};
  // The stored position serves until both windows have handles; after that the real offset between
  // them is measured.
  TPoint Origin{T->GetLeft(), T->GetTop()};
  if (Dock->HandleAllocated() && T->HandleAllocated()) {
    Origin = {0, 0};
    MapWindowPoints(T->Handle(), Dock->Handle(), &Origin, 1);
  }
  return {Origin.X, Origin.Y, Origin.X + T->GetWidth(), Origin.Y + T->GetHeight()};
}

int TdxBarWindowPaint::ComboButtonWidth() const { return int(FWindow->ComboButtonWidth()); }

int TdxBarWindowPaint::MenuArrowPartWidth() const {
  auto* Menu = dynamic_cast<const TdxBarSubMenuControl*>(FWindow);
  return Menu ? int(Menu->ArrowPartWidth()) : TdxBarPaintWindow::MenuArrowPartWidth();
}

bool TdxDockPaintWindow::ThemesAvailable() const {
  TdxBarManager* M = FDock->BarManager();
  return M && M->ThemesAvailable();
}

std::vector<TdxBarPaintWindow::TDockRow> TdxDockPaintWindow::DockRows() const {
  std::vector<TDockRow> Rows;
  const TRect C = FDock->GetClientRect();
  for (Integer I = 0; I < FDock->RowCount(); ++I) {
    TdxDockRow* Row = FDock->Row(I);
    TDockRow D;
    const Integer A = Row->Offset;
    // Offset and Thickness run across the rows. On a horizontal site, offset 26 and thickness 24
    // give a band from Top 26 to Bottom 50 over the full client width; on a vertical site the same
    // numbers become Left and Right.
    D.R = FDock->IsVertical() ? TRect{A, C.Top, A + Row->Thickness, C.Bottom}
                              : TRect{C.Left, A, C.Right, A + Row->Thickness};
    // A row counts as borderless only if it has columns and every one of them holds a bar with
    // bbsNone; a column without a window or bar clears the flag too.
    D.BorderNone = Row->ColCount() > 0;
    for (Integer J = 0; J < Row->ColCount(); ++J) {
      TdxBarControl* W = Row->Col(J)->BarControl();
      if (!W || !W->Bar() || W->Bar()->GetBorderStyle() != bbsNone) D.BorderNone = false;
    }
    Rows.push_back(D);
  }
  return Rows;
}

// A menu's background is the painter's (a style may give it a glyph column
// down its left side), so that every row, glyph square and gap that shows
// the background continues it.
void TdxBarWindowPaint::PaintBackground(HDC DC, const TRect& R, HBRUSH Fallback) const {
  // The bar's own picture is tiled from the window's corner.
  if (TBitmap* B = OwnBackgroundBitmap()) {
    // Sources are tried from the most specific to the most general, and the first that applies
    // paints alone: own picture, own colour, manager's picture, then the style's background.
    TileBitmap(DC, R, R, B);
    return;
  }
  // A bar's own colour.
  if (PaintType() != ptMenu)
    if (auto* T = dynamic_cast<TdxBarControl*>(FWindow); T && T->Bar() && T->Bar()->GetColor() != clDefault) {
      // The colour clNone comes here as well, and CurrentBrush then answers with the style's
      // toolbar brush.
      FillRect(DC, &R, CurrentBrush());
      return;
    }
  // The manager's picture: a docked bar continues its site's tiles, other
  // windows tile it from their corner.
  if (TBitmap* B = BackgroundBitmap()) {
    auto* T = dynamic_cast<TdxBarControl*>(FWindow);
    // Menus, and toolbars off any dock site, have no site tiling to continue.
    if (T && T->DockControl() && PaintType() != ptMenu) PaintDockBackground(DC, R, Fallback);
    else TileBitmap(DC, R, R, B);
    return;
  }
  // The painter's menu background may call PaintBackground again for its plain ground. That inner
  // call ends here with the base fill and the outer call's fallback brush; without the flag the
  // two would call each other endlessly.
  if (FInMenuBackground) {
    TdxBarPaintWindow::PaintBackground(DC, R, FMenuFallback);
    return;
  }
  if (PaintType() != ptMenu) {
    // A toolbar off every dock site has the look's own bar background.
    if (auto* T = dynamic_cast<TdxBarControl*>(FWindow); T && T->DockingStyle() == dsNone)
      Painter()->DrawBarBitmapBackground(*this, DC, R);
    else
      TdxBarPaintWindow::PaintBackground(DC, R, Fallback);
    return;
  }
  FInMenuBackground = true;
  FMenuFallback = Fallback;
  try {
    Painter()->DrawSubMenuBitmapBackground(*this, DC, R);
  } catch (...) {
    // The flag must be cleared on an exception as well, or later paints of this menu would get
    // only the plain fill.
    FInMenuBackground = false;
    throw;
  }
  FInMenuBackground = false;
}

// A toolbar's picture comes from its bar, a menu's from its popup menu if it has one. An empty
// bitmap counts as none, so the search goes on to the manager's picture.
TBitmap* TdxBarWindowPaint::OwnBackgroundBitmap() const {
  if (auto* T = dynamic_cast<TdxBarControl*>(FWindow); T && T->Bar())
    if (TBitmap* B = T->Bar()->GetBackgroundBitmap(); B && !B->Empty()) return B;
  if (auto* Menu = dynamic_cast<TdxBarSubMenuControl*>(FWindow))
    if (TdxBarPopupMenu* P = Menu->PopupMenu())
      if (TBitmap* B = P->GetBackgroundBitmap(); B && !B->Empty()) return B;
  return nullptr;
}

TBitmap* TdxBarWindowPaint::BackgroundBitmap() const {
  TdxBarManager* M = FWindow->BarManager();
  if (!M || !M->GetBackgrounds()) return nullptr;
  // Menus and toolbars have separate shared pictures; one being set does not affect the other.
  TBitmap* B = PaintType() == ptMenu ? M->GetBackgrounds()->GetSubMenu() : M->GetBackgrounds()->GetBar();
  return B && !B->Empty() ? B : nullptr;
}

bool TdxBarWindowPaint::HasBackgroundBitmap() const { return OwnBackgroundBitmap() || BackgroundBitmap(); }

bool TdxBarWindowPaint::ShowMark() const {
  auto* T = dynamic_cast<TdxBarControl*>(FWindow);
  return T && T->IsMarkVisible();
}

// A floating toolbar's mark sits at the start of its caption band.
TRect TdxBarWindowPaint::CaptionMarkRect() const {
  auto* T = dynamic_cast<TdxBarControl*>(FWindow);
  if (!T || T->DockingStyle() != dsNone) return {};
  const TRect C = T->CaptionRect();
  // The mark takes the first 13 pixels of the band at its full height: a caption at (3,3)-(103,18)
  // gives (3,3)-(16,18).
  return {C.Left, C.Top, C.Left + 13, C.Bottom};
}

int TdxBarWindowPaint::MarkState() const {
  auto* T = dynamic_cast<TdxBarControl*>(FWindow);
  return T ? int(T->MarkState()) : 0;
}

bool TdxBarWindowPaint::ExpandButtonVisible() const {
  auto* M = dynamic_cast<TdxBarSubMenuControl*>(FWindow);
  // A menu's expand button is the same mark that a toolbar reports through ShowMark, so each query
  // answers false for the other kind of window.
  return M && M->IsMarkVisible();
}

int TdxBarWindowPaint::ExpandButtonHeight() const {
  auto* M = dynamic_cast<TdxBarSubMenuControl*>(FWindow);
  return M ? int(M->MarkSize()) : TdxBarPaintWindow::ExpandButtonHeight();
}

int TdxBarWindowPaint::ExpandButtonState() const {
  auto* M = dynamic_cast<TdxBarSubMenuControl*>(FWindow);
  return M ? int(M->MarkState()) : 0;
}


bool TdxBarWindowPaint::DetachBar() const {
  auto* M = dynamic_cast<TdxBarSubMenuControl*>(FWindow);
  return M && M->IsDetachable();
}

int TdxBarWindowPaint::DetachBarBaseHeight() const {
  auto* M = dynamic_cast<TdxBarSubMenuControl*>(FWindow);
  return M ? int(M->DetachBarSize()) : TdxBarPaintWindow::DetachBarBaseHeight();
}

bool TdxBarWindowPaint::DetachBarHot() const {
  auto* M = dynamic_cast<TdxBarSubMenuControl*>(FWindow);
  return M && M->DetachBarHot();
}
