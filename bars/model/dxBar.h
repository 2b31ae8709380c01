// dxBar.h — TdxBar, one toolbar or the main menu bar, and TdxBars, the
// manager's collection of them.
//
// A bar describes itself independently of its window: caption and name, its
// item links (owned), where it docks or floats, its row and flags. The
// window (TdxBarControl, bars/windows) exists only while the bar is visible
// and belongs to the bar's item links.
#pragma once
#include <memory>
#include <vector>
#include "bars/model/dxBarTypes.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/rtl/Collection.h"
#include "platform/rtl/Colors.h"

class TBitmap;
class TFont;
class TdxBarOwnFont;

class TdxBar : public TCollectionItem {
  SX_CLASS(TdxBar, TCollectionItem)
public:
  explicit TdxBar(TCollection* ACollection);
  ~TdxBar() override;
  static void Published(TPublished<TdxBar>& P);
  void Assign(TPersistent* Source) override;

  TdxBarManager* GetBarManager() const;
  TdxBarItemLinks* ItemLinks() const { return FItemLinks.get(); }
  TCustomdxBarControl* GetBarControl() const;
  // Published accessors of ItemLinks (assigning copies the links).
  TdxBarItemLinks* GetItemLinksProp() const;
  void SetItemLinksProp(TdxBarItemLinks* Value);

  // The caption, unique among the manager's bars by its characters. One
  // set in any script keeps its characters beside the ANSI caption, where
  // that has '?' for those the code page lacks; ANSI that is only the form
  // of the characters shown changes nothing.
  const AnsiString& GetCaption() const { return FCaption; }
  void SetCaption(const AnsiString& Value);
  WideString GetWideCaption() const;
  void SetWideCaption(const WideString& Value);
  const AnsiString& GetName() const { return FName; }
  void SetName(const AnsiString& Value);
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);
  bool GetHidden() const { return FHidden; }
  void SetHidden(bool Value);
  bool GetIsMainMenu() const { return FIsMainMenu; }
  void SetIsMainMenu(bool Value);
  bool GetMultiLine() const { return FMultiLine; }
  void SetMultiLine(bool Value);
  bool GetWholeRow() const { return FWholeRow; }
  void SetWholeRow(bool Value);
  bool GetOneOnRow() const { return FOneOnRow; }
  TdxBarBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TdxBarBorderStyle Value);
  bool GetShowMark() const { return FShowMark; }
  void SetShowMark(bool Value);
  bool GetSizeGrip() const { return FSizeGrip; }
  void SetSizeGrip(bool Value);
  bool GetUseRestSpace() const { return FUseRestSpace; }
  void SetUseRestSpace(bool Value);
  // A status-bar-like bar: borderless, docked at the bottom, the whole row.
  bool CanHaveSizeGrip() const;
  // On a left or right site the items turn, their captions running down.
  bool GetRotateWhenVertical() const { return FRotateWhenVertical; }
  void SetRotateWhenVertical(bool Value);
  void SetOneOnRow(bool Value);
  Integer GetRow() const { return FRow; }
  void SetRow(Integer Value);
  Integer GetDockedLeft() const { return FDockedLeft; }
  void SetDockedLeft(Integer Value);
  Integer GetDockedTop() const { return FDockedTop; }
  void SetDockedTop(Integer Value);
  Integer GetFloatLeft() const { return FFloatLeft; }
  void SetFloatLeft(Integer Value);
  Integer GetFloatTop() const { return FFloatTop; }
  void SetFloatTop(Integer Value);
  Integer GetFloatClientWidth() const { return FFloatClientWidth; }
  void SetFloatClientWidth(Integer Value);
  Integer GetFloatClientHeight() const { return FFloatClientHeight; }
  void SetFloatClientHeight(Integer Value);
  // The style of DockControl when one is set, else the stored one.
  TdxBarDockingStyle GetDockingStyle() const;
  void SetDockingStyle(TdxBarDockingStyle Value);
  TdxBarDockingStyle GetDockedDockingStyle() const;
  void SetDockedDockingStyle(TdxBarDockingStyle Value);
  TdxBarDockControl* GetDockControl() const { return FDockControl; }
  // Set while the bar's window writes where it is into the bar: the
  // docking setters then leave the window where it is. Outside that, a
  // new docking style or site moves a shown bar's window there.
  void SetFollowingWindow(bool Value) { FFollowingWindow = Value; }
  bool FollowingWindow() const { return FFollowingWindow; }
  void SetDockControl(TdxBarDockControl* Value);
  // Both sites accept only a site of this bar's own manager.
  TdxBarDockControl* GetDockedDockControl() const { return FDockedDockControl; }
  void SetDockedDockControl(TdxBarDockControl* Value);
  // The styles are written only where no site gives them.
  bool IsDockingStyleStored() const { return !FDockControl; }
  bool IsDockedDockingStyleStored() const { return !FDockedDockControl; }
  TdxBarDockingStyles GetNotDocking() const { return FNotDocking; }
  void SetNotDocking(TdxBarDockingStyles Value);
  bool GetAllowClose() const { return FAllowClose; }
  bool GetAllowReset() const { return FAllowReset; }
  bool GetAllowCustomizing() const { return FAllowCustomizing; }
  bool GetAllowQuickCustomizing() const { return FAllowQuickCustomizing; }
  void SetAllowQuickCustomizing(bool Value) { FAllowQuickCustomizing = Value; }
  void SetAllowClose(bool Value);
  void SetAllowCustomizing(bool Value) { FAllowCustomizing = Value; }
  // The toolbar's own background: a colour (clDefault lets the look
  // choose) and a picture tiled behind the items.
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  TBitmap* GetBackgroundBitmap() const { return FBackgroundBitmap.get(); }
  void SetBackgroundBitmap(TBitmap* Value);
  // The bar's own font, used with UseOwnFont; any change of it sets
  // UseOwnFont. Without it the font follows the manager's.
  TFont* GetFont() const;
  void SetFont(TFont* Value);
  bool GetUseOwnFont() const;
  void SetUseOwnFont(bool Value);
  // The handle the bar's window measures with while UseOwnFont is set (see
  // CreateBarFont); nil otherwise.
  HFONT FontHandle() const;
  // The manager's font or Scaled changed.
  void ManagerFontChanged();
  // Opacity of the floating window (255 opaque).
  Integer GetAlphaBlendValue() const { return FAlphaBlendValue; }
  void SetAlphaBlendValue(Integer Value);
  bool GetUseRecentItems() const { return FUseRecentItems; }
  void SetUseRecentItems(bool Value);

  // AllowClose, not the main menu, and a window (when there is one) with a
  // caption to put the close button on.
  bool CanClose() const;
  bool CanReset() const { return FLoadedFromForm && FAllowReset; }
  // Back to the bar as the form's description has it (the bar at the same
  // index of the manager's designed copy): its links, or with the manager's
  // UseFullReset the whole bar. Nothing without a description or model.
  void Reset();
  // Asks first (OK/Cancel); OK resets.
  void ResetWithConfirmation();
  // Read from the form description (not made at run time).
  bool GetLoadedFromForm() const { return FLoadedFromForm; }
  bool IsMovable() const;
  // While set, the bar's window does not rebuild; clearing it rebuilds.
  bool GetItemLinksLocked() const { return FItemLinksLocked; }
  void SetItemLinksLocked(bool Value);
  bool AutoHidden() const { return FAutoHidden; }
  void SetAutoHidden(bool Value) { FAutoHidden = Value; }
  bool HasVisibleLinks() const;

private:
  friend class TdxBarManager;
  friend class TdxBars;
  // Applies the values read while the manager was loading.
  void ApplyPending();
  bool ManagerLoading() const;
  bool IsOwnSite(TdxBarDockControl* Value) const;

  void StoreCaption(const AnsiString& Value, const WideString& Chars);
  std::unique_ptr<TdxBarItemLinks> FItemLinks;
  AnsiString FCaption;
  WideString FWideCaption;  // empty where the ANSI caption says it all
  AnsiString FName;
  bool FAllowClose = true;
  bool FAllowCustomizing = true;
  bool FAllowQuickCustomizing = true;
  bool FAllowReset = true;
  Integer FAlphaBlendValue = 255;
  TColor FColor = clDefault;
  std::unique_ptr<TBitmap> FBackgroundBitmap;
  std::unique_ptr<TdxBarOwnFont> FOwnFont;
  // The window takes the font again and lays out.
  void WindowFontChanged();
  void BackgroundChanged();
  // The window (when there is one) lays out and paints again.
  void Relayout();
  TdxBarBorderStyle FBorderStyle = bbsSingle;
  TdxBarDockControl* FDockControl = nullptr;
  TdxBarDockControl* FDockedDockControl = nullptr;
  TdxBarDockingStyle FStoredDockedDockingStyle = dsTop;
  TdxBarDockingStyle FStoredDockingStyle = dsNone;
  Integer FDockedLeft = 0, FDockedTop = 0;
  Integer FFloatLeft = 0, FFloatTop = 0, FFloatClientWidth = 0, FFloatClientHeight = 0;
  bool FHidden = false;
  bool FIsMainMenu = false;
  bool FMultiLine = false;
  TdxBarDockingStyles FNotDocking;
  bool FOneOnRow = false;
  bool FRotateWhenVertical = true;
  Integer FRow = 0;
  bool FShowMark = true;
  bool FSizeGrip = true;
  bool FUseRecentItems = true;
  bool FUseRestSpace = false;
  bool FVisible = false;
  bool FWholeRow = false;
  // Pending values read while the manager loads.
  TdxBarDockControl* FPendingDockControl = nullptr;
  TdxBarDockingStyle FPendingDockingStyle = dsNone;
  bool FPendingVisible = false;
  bool FHasPendingDockControl = false;
  bool FHasPendingDockingStyle = false;
  bool FHasPendingVisible = false;
  std::vector<TCustomdxBarSubItem*> FDetachingSubItems;
  bool FDockingChange = false;
  bool FFollowingWindow = false;
  bool FItemLinksLocked = false;
  bool FAutoHidden = false;
  bool FLoadedFromForm = false;
};

class TdxBars : public TCollection {
  SX_CLASS(TdxBars, TCollection)
public:
  explicit TdxBars(TdxBarManager* ABarManager);
  ~TdxBars() override;

  TdxBarManager* BarManager() const { return FBarManager; }
  TdxBar* GetItem(Integer Index) const;
  TdxBar* Add();
  // The four built-in dock sites, by style dsLeft..dsBottom; nil until the
  // windows unit creates them.
  TdxDockControl* GetDockControl(TdxBarDockingStyle AStyle) const;
  void SetDockControl(TdxBarDockingStyle AStyle, TdxDockControl* ADockControl);
  // Set while the manager applies loaded values: docking-change events and
  // dock layout wait.
  bool IsLoading() const { return FLoading; }
  void SetLoading(bool Value) { FLoading = Value; }

protected:
  TPersistent* GetOwner() override;
  void Update(TCollectionItem*) override {}

private:
  TdxBarManager* FBarManager;
  TdxDockControl* FDockControls[5] = {};  // indexed by TdxBarDockingStyle
  bool FLoading = false;
};
