/*
 * Keeps the state that the bars of one form share: items, bars, groups, popup menus, dock sites,
 * categories, images, fonts and style options. The constructor admits one manager per form and
 * puts it in the list behind BarManagers(); the destructor takes the parts down in a fixed order
 * and leaves that list near the end. Option setters store a value and then refresh what depends on
 * it: cached metrics first, then the open bar windows or dock sites. Fonts, bitmaps, image lists,
 * the look and feel and the system theme report their own changes through handlers that lead into
 * the same refresh methods. While the form is streamed in, window work is held back, and Loaded
 * then applies pending values, followed by saved layouts.
 */
#include "bars/model/dxBarManager.h"
#include "bars/model/dxBarCustomizingHooks.h"

#include <algorithm>
#include <vector>
#include "bars/items/dxBarItems.h"
#include "bars/model/dxBar.h"
#include "bars/model/dxBarCategories.h"
#include "bars/model/dxBarItemLinks.h"
#include "bars/model/dxBarStrs.h"
#include "bars/model/dxBarUnitServices.h"
#include "bars/drawing/dxBarDrawing.h"
#include "bars/drawing/dxBarPainters.h"
#include "bars/windows/dxBarWindows.h"
#include "controls/lookandfeel/cxLookAndFeels.h"
#include "controls/lookandfeel/dxThemeManager.h"
#include "platform/forms/Application.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/DrawingTools.h"
#include "platform/rtl/ClassRegistry.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Strings.h"
#include "platform/gdi/Font.h"
#include "platform/gdi/ImageList.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Messages.h"
#include "platform/win/Paint.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/Window.h"

namespace {
// The length test comes first because std::equal takes no end for B and would read past it if B
// were shorter. Folding goes byte by byte through tolower, so multi-byte characters are compared
// as they stand.
bool SameTextCI(const AnsiString& A, const AnsiString& B) {
  return A.size() == B.size() &&
         std::equal(A.begin(), A.end(), B.begin(), [](char X, char Y) {
           // The cast matters: tolower is undefined for negative values other than EOF, which a
           // signed char above 127 would give.
           return std::tolower(static_cast<unsigned char>(X)) == std::tolower(static_cast<unsigned char>(Y));
         });
}
}  // namespace

// ---------------------------------------------------------------------------
// Manager list

TdxBarManagerList& BarManagers() {
  // A function-local static is built on first use, so a manager created during another unit's
  // static initialization still finds a working list.
  static TdxBarManagerList List;
  return List;
}

TdxBarManager* TdxBarManagerList::Get(Integer Index) const {
  // An index out of range gives null, so callers can probe without checking Count() first.
  return Index >= 0 && Index < Count() ? FList[std::size_t(Index)] : nullptr;
}

// With several managers customizing at once, the one that stands first in the list wins; null
// means that none is.
TdxBarManager* TdxBarManagerList::FirstCustomizingManager() const {
  for (TdxBarManager* M : FList)
    if (M->IsCustomizing()) return M;
  return nullptr;
}

void TdxBarManagerList::Remove(TdxBarManager* AManager) { std::erase(FList, AManager); }
bool TdxBarManagerList::Contains(const TdxBarManager* AManager) const {
  return std::find(FList.begin(), FList.end(), AManager) != FList.end();
}

TdxBarManager* GetBarManagerOfForm(TCustomForm* AForm) {
  // A null form is turned away here, so it cannot match a manager whose owner form is null.
  if (!AForm) return nullptr;
  for (Integer I = 0; I < BarManagers().Count(); ++I)
    if (BarManagers().Get(I)->OwnerForm() == AForm) return BarManagers().Get(I);
  return nullptr;
}

void RegisterBarClasses() {
  // Registering the classes lets the form reader create these components from the class names in a
  // stream.
  RegisterClasses({TdxBarManager::StaticClass(), TdxBarGroup::StaticClass(), TdxBarButton::StaticClass(),
                   TdxBarSubItem::StaticClass(), TdxBarListItem::StaticClass(),
                   TdxBarContainerItem::StaticClass(), TdxBarEdit::StaticClass(), TdxBarCombo::StaticClass()});
}

// ---------------------------------------------------------------------------
// Backgrounds

TdxBarBackgrounds::TdxBarBackgrounds(TdxBarManager* AManager)
    : FManager(AManager), FBar(std::make_unique<TBitmap>()), FSubMenu(std::make_unique<TBitmap>()) {
  // The handler sits on the bar bitmap alone: drawing into it restyles the manager, while a change
  // of the submenu bitmap raises nothing here.
  FBar->OnChange = TNotifyEvent(this, &TdxBarBackgrounds::BarChanged);
}

// The handler is unhooked before the bitmap is freed, so the bitmap cannot call back into an
// object that is going away.
TdxBarBackgrounds::~TdxBarBackgrounds() { FBar->OnChange = nullptr; }

void TdxBarBackgrounds::Published(TPublished<TdxBarBackgrounds>& P) {
  P.Property("Bar", &TdxBarBackgrounds::GetBar, &TdxBarBackgrounds::SetBar);
  P.Property("SubMenu", &TdxBarBackgrounds::GetSubMenu, &TdxBarBackgrounds::SetSubMenu);
}

TPersistent* TdxBarBackgrounds::GetOwner() { return FManager; }

// Copies the pictures through the setters, so the target's manager is restyled as if they had been
// set by hand. Another kind of source is left to the base class.
void TdxBarBackgrounds::Assign(TPersistent* Source) {
  if (auto* B = dynamic_cast<TdxBarBackgrounds*>(Source)) {
    SetBar(B->GetBar());
    SetSubMenu(B->GetSubMenu());
    return;
  }
  TPersistent::Assign(Source);
}

void TdxBarBackgrounds::SetBar(TBitmap* Value) {
  // Emptiness has to be read before Assign overwrites the bitmap; afterwards the old state is
  // gone.
  const bool WasEmpty = FBar->Empty();
  if (Value) FBar->Assign(Value);
  else FBar->Assign(nullptr);
  // Going from empty to empty, for instance null over an empty bitmap, asks for no restyle here.
  // Setting, replacing or clearing a real picture does.
  if (!WasEmpty || (Value && !Value->Empty())) BarChanged(nullptr);
}

void TdxBarBackgrounds::SetSubMenu(TBitmap* Value) {
  if (Value) FSubMenu->Assign(Value);
  else FSubMenu->Assign(nullptr);
}

void TdxBarBackgrounds::BarChanged(TObject*) {
  if (FManager) FManager->StyleChanged();
}

// ---------------------------------------------------------------------------
// Construction

void TdxBarManager::Published(TPublished<TdxBarManager>& P) {
  // Default names the value at which a property can be left out of the stream; it does not set the
  // field. Each default must agree with the field's initial value, or a form saved at the default
  // loads back with something else.
  P.Property("AllowCallFromAnotherForm", &TdxBarManager::GetAllowCallFromAnotherForm,
             &TdxBarManager::SetAllowCallFromAnotherForm)
      .Default(false);
  // Properties bound straight to a field, like this one, skip the setter path: assigning them
  // neither marks the manager modified nor refreshes a window.
  P.Property("AllowReset", &TdxBarManager::FAllowReset, &TdxBarManager::FAllowReset).Default(true);
  P.Property("AlwaysMerge", &TdxBarManager::GetAlwaysMerge, &TdxBarManager::SetAlwaysMerge).Default(false);
  P.Property("AlwaysSaveText", &TdxBarManager::GetAlwaysSaveText, &TdxBarManager::SetAlwaysSaveText).Default(false);
  P.Property("CanCustomize", &TdxBarManager::FCanCustomize, &TdxBarManager::FCanCustomize).Default(true);
  P.Property("AutoDockColor", &TdxBarManager::GetAutoDockColor, &TdxBarManager::SetAutoDockColor).Default(true);
  P.Property("AutoHideEmptyBars", &TdxBarManager::GetAutoHideEmptyBars, &TdxBarManager::SetAutoHideEmptyBars)
      .Default(false);
  P.Property("Scaled", &TdxBarManager::GetScaled, &TdxBarManager::SetScaled).Default(true);
  P.Property("Font", &TdxBarManager::Font, &TdxBarManager::SetFont);
  P.Property("ButtonArrowWidth", &TdxBarManager::GetButtonArrowWidth, &TdxBarManager::SetButtonArrowWidth)
      .Default(11);
  P.Property("Bars", &TdxBarManager::GetBars, &TdxBarManager::SetBars);
  P.Property("Categories", &TdxBarManager::GetCategories, &TdxBarManager::SetCategories);
  // SetDockColor switches FAutoDockColor off, so a colour written without condition would end the
  // automatic colour on the next load. The Stored test decides whether it is written.
  P.Property("DockColor", &TdxBarManager::GetDockColor, &TdxBarManager::SetDockColor)
      .Stored(&TdxBarManager::IsDockColorStored);
  P.Property("FlatCloseButton", &TdxBarManager::GetFlatCloseButton, &TdxBarManager::SetFlatCloseButton).Default(false);
  P.Property("HelpButtonGlyph", &TdxBarManager::GetHelpButtonGlyph, &TdxBarManager::SetHelpButtonGlyph);
  P.Property("HelpContext", &TdxBarManager::GetHelpContext, &TdxBarManager::SetHelpContext).Default(0);
  P.Property("HideFloatingBarsWhenInactive", &TdxBarManager::GetHideFloatingBarsWhenInactive,
             &TdxBarManager::SetHideFloatingBarsWhenInactive)
      .Default(true);
  P.Property("HotImages", &TdxBarManager::GetHotImages, &TdxBarManager::SetHotImages);
  P.Property("ImageListBkColor", &TdxBarManager::GetImageListBkColor, &TdxBarManager::SetImageListBkColor)
      .Default(TColor(0xFF00FF));
  P.Property("Images", &TdxBarManager::GetImages, &TdxBarManager::SetImages);
  P.Property("DisabledImages", &TdxBarManager::GetDisabledImages, &TdxBarManager::SetDisabledImages);
  P.Property("DisabledLargeImages", &TdxBarManager::GetDisabledLargeImages, &TdxBarManager::SetDisabledLargeImages);
  P.Property("PopupMenuLinks", &TdxBarManager::GetPopupMenuLinks, &TdxBarManager::SetPopupMenuLinks);
  P.Property("IniFileName", &TdxBarManager::FIniFileName, &TdxBarManager::FIniFileName);
  P.Property("LookAndFeel", &TdxBarManager::GetLookAndFeel, &TdxBarManager::SetLookAndFeel);
  P.Property("Backgrounds", &TdxBarManager::GetBackgrounds, &TdxBarManager::SetBackgrounds);
  P.Property("LargeImages", &TdxBarManager::GetLargeImages, &TdxBarManager::SetLargeImages);
  P.Property("LargeButtonArrowWidth", &TdxBarManager::GetLargeButtonArrowWidth,
             &TdxBarManager::SetLargeButtonArrowWidth)
      .Default(13);
  P.Property("LargeIcons", &TdxBarManager::GetLargeIcons, &TdxBarManager::SetLargeIcons).Default(false);
  P.Property("MakeDisabledImagesFaded", &TdxBarManager::GetMakeDisabledImagesFaded,
             &TdxBarManager::SetMakeDisabledImagesFaded)
      .Default(false);
  P.Property("MenuAnimations", &TdxBarManager::GetMenuAnimations, &TdxBarManager::SetMenuAnimations)
      .Default(maNone);
  P.Property("MenusShowRecentItemsFirst", &TdxBarManager::GetMenusShowRecentItemsFirst,
             &TdxBarManager::SetMenusShowRecentItemsFirst)
      .Default(true);
  // At 95 percent UpdateInitialUseCount arrives at an initial use count of 20.
  P.Property("MostRecentItemsPercents", &TdxBarManager::GetMostRecentItemsPercents,
             &TdxBarManager::SetMostRecentItemsPercents)
      .Default(95);
  P.Property("NotDocking", &TdxBarManager::GetNotDocking, &TdxBarManager::SetNotDocking).Default(TdxBarDockingStyles{});
  P.Property("RegistryPath", &TdxBarManager::FRegistryPath, &TdxBarManager::FRegistryPath);
  P.Property("ShowCloseButton", &TdxBarManager::GetShowCloseButton, &TdxBarManager::SetShowCloseButton).Default(false);
  P.Property("ShowFullMenusAfterDelay", &TdxBarManager::GetShowFullMenusAfterDelay,
             &TdxBarManager::SetShowFullMenusAfterDelay)
      .Default(true);
  P.Property("ShowHelpButton", &TdxBarManager::GetShowHelpButton, &TdxBarManager::SetShowHelpButton).Default(false);
  P.Property("ShowHint", &TdxBarManager::GetShowHint, &TdxBarManager::SetShowHint).Default(true);
  P.Property("ShowHintForDisabledItems", &TdxBarManager::GetShowHintForDisabledItems,
             &TdxBarManager::SetShowHintForDisabledItems)
      .Default(true);
  P.Property("ShowShortCutInHint", &TdxBarManager::GetShowShortCutInHint, &TdxBarManager::SetShowShortCutInHint)
      .Default(false);
  P.Property("StoreInIniFile", &TdxBarManager::FStoreInIniFile, &TdxBarManager::FStoreInIniFile).Default(false);
  P.Property("StoreInRegistry", &TdxBarManager::FStoreInRegistry, &TdxBarManager::FStoreInRegistry).Default(false);
  P.Property("StretchGlyphs", &TdxBarManager::GetStretchGlyphs, &TdxBarManager::SetStretchGlyphs).Default(true);
  P.Property("Style", &TdxBarManager::GetStyle, &TdxBarManager::SetStyle).Default(bmsEnhanced);
  P.Property("SunkenBorder", &TdxBarManager::GetSunkenBorder, &TdxBarManager::SetSunkenBorder).Default(false);
  P.Property("UseF10ForMenu", &TdxBarManager::GetUseF10ForMenu, &TdxBarManager::SetUseF10ForMenu).Default(true);
  P.Property("UseFullReset", &TdxBarManager::FUseFullReset, &TdxBarManager::FUseFullReset).Default(false);
  P.Property("UseLargeImagesForLargeIcons", &TdxBarManager::GetUseLargeImagesForLargeIcons,
             &TdxBarManager::SetUseLargeImagesForLargeIcons)
      .Default(false);
  // Listed after Font for a reason that matters when properties are read in this order: reading a
  // font runs FontChange, which clears FUseSystemFont, and this property then sets the flag to its
  // saved value.
  P.Property("UseSystemFont", &TdxBarManager::GetUseSystemFont, &TdxBarManager::SetUseSystemFont);
  P.Property("WaitForDockingTime", &TdxBarManager::GetWaitForDockingTime, &TdxBarManager::SetWaitForDockingTime)
      .Default(21);
  P.Property("OnBarAdd", &TdxBarManager::OnBarAdd, &TdxBarManager::OnBarAdd);
  P.Property("OnBarAfterReset", &TdxBarManager::OnBarAfterReset, &TdxBarManager::OnBarAfterReset);
  P.Property("OnBarBeforeReset", &TdxBarManager::OnBarBeforeReset, &TdxBarManager::OnBarBeforeReset);
  P.Property("OnBarClose", &TdxBarManager::OnBarClose, &TdxBarManager::OnBarClose);
  P.Property("OnBarDelete", &TdxBarManager::OnBarDelete, &TdxBarManager::OnBarDelete);
  P.Property("OnBarDockingStyleChange", &TdxBarManager::OnBarDockingStyleChange,
             &TdxBarManager::OnBarDockingStyleChange);
  P.Property("OnBarVisibleChange", &TdxBarManager::OnBarVisibleChange, &TdxBarManager::OnBarVisibleChange);
  P.Property("OnClickItem", &TdxBarManager::OnClickItem, &TdxBarManager::OnClickItem);
  P.Property("OnCloseButtonClick", &TdxBarManager::OnCloseButtonClick, &TdxBarManager::OnCloseButtonClick);
  P.Property("OnDocking", &TdxBarManager::OnDocking, &TdxBarManager::OnDocking);
  P.Property("OnHelpButtonClick", &TdxBarManager::OnHelpButtonClick, &TdxBarManager::OnHelpButtonClick);
  P.Property("OnHideCustomizingForm", &TdxBarManager::OnHideCustomizingForm, &TdxBarManager::OnHideCustomizingForm);
  P.Property("OnMenuMerge", &TdxBarManager::OnMenuMerge, &TdxBarManager::OnMenuMerge);
  P.Property("OnShowCustomizingForm", &TdxBarManager::OnShowCustomizingForm, &TdxBarManager::OnShowCustomizingForm);
  P.Property("OnShowCustomizingPopup", &TdxBarManager::OnShowCustomizingPopup,
             &TdxBarManager::OnShowCustomizingPopup);
  P.Property("OnShowToolbarsPopup", &TdxBarManager::OnShowToolbarsPopup, &TdxBarManager::OnShowToolbarsPopup);
  P.Property("OnItemLinkAdd", &TdxBarManager::OnItemLinkAdd, &TdxBarManager::OnItemLinkAdd);
  P.Property("OnItemLinkChange", &TdxBarManager::OnItemLinkChange, &TdxBarManager::OnItemLinkChange);
  P.Property("OnItemLinkDelete", &TdxBarManager::OnItemLinkDelete, &TdxBarManager::OnItemLinkDelete);
}

TdxBarManager::TdxBarManager(TComponent* AOwner) : TComponent(AOwner) {
  TComponent* Owner = AOwner;
  // Without an owner the application's main form is taken. Application may itself be null, in
  // which case Owner stays null and the check on the form below throws.
  if (!Owner && Application) Owner = Application->MainForm();
  auto* Form = dynamic_cast<TCustomForm*>(Owner);
  if (!Form) throw Exception(dxBarStr(dxSBAR_BARMANAGERBADOWNER));
  // This test must run before the manager is added to the list, since afterwards it would find
  // itself. FOwnerForm is also set only after both checks have passed.
  if (GetBarManagerOfForm(Form)) throw Exception(dxBarStr(dxSBAR_BARMANAGERMORETHENONE));
  FOwnerForm = Form;
  FCreationFailed = false;
  BarManagers().Add(this);
  FDesigning = ComponentState().Contains(csDesigning);
  FCategories = std::make_unique<TdxBarManagerCategories>(this);
  FBars = std::make_unique<TdxBars>(this);
  FPopupMenuLinks = std::make_unique<TdxBarPopupMenuLinks>(this);
  FFont = std::make_unique<TFont>();
  // The handler is in place before the first font handle is made, so later edits to the font
  // object, such as a new height, reach FontChange without going through SetFont.
  FFont->OnChange = TNotifyEvent(this, &TdxBarManager::FontChange);
  CreateBarFont(FFont.get(), FBarFont, FScaled);
  FHelpButtonGlyph = std::make_unique<TBitmap>();
  FHelpButtonGlyph->OnChange = TNotifyEvent(this, &TdxBarManager::HelpButtonGlyphChange);
  FBackgrounds = std::make_unique<TdxBarBackgrounds>(this);
  FLookAndFeel = std::make_unique<TcxLookAndFeel>(this);
  FLookAndFeel->OnChanged = TcxLookAndFeelChangedEvent(this, &TdxBarManager::LookAndFeelChanged);
  FThemeNotificator = std::make_unique<TdxThemeChangedNotificator>();
  FThemeNotificator->OnThemeChanged = TEvent<void()>(this, &TdxBarManager::StyleChanged);
  FStyleBrushes = std::make_unique<TdxBarStyleBrushes>();
  // The order counts: UpdatePainter stores FThemesAvailable, which UpdateImageMetrics uses to
  // choose a painter. Both need the look and feel created above, because GetEffectiveStyle may ask
  // it for the style.
  UpdatePainter();
  UpdateImageMetrics();
  UpdateInitialUseCount();
  // Until this flag is set DesignerModified does nothing, so the set-up steps above do not mark
  // the manager as modified.
  FCreated = true;
  dxBarManagerAdded(this);
}

TdxBarManager::~TdxBarManager() {
  if (FCreationFailed) return;
  // Sets the destroying state first, so refresh methods that test IsDestroying do no window work
  // while the parts disappear.
  Destroying();
  dxBarNotifyManagerDestroying(this);
  // The theme notifier and the look and feel both call back into StyleChanged. They go before the
  // bars, so no style change can arrive at a half-dismantled manager.
  FThemeNotificator.reset();
  FLookAndFeel.reset();
  // The popup menus die with their manager even though the form owns them.
  while (!FPopupMenus.empty()) delete FPopupMenus.back();
  while (!FGroups.empty()) delete FGroups.front();
  // reset() stores null before it deletes the old object, so FBars already reads as null while the
  // bars are being destroyed. RemoveDockControl relies on that when the built-in sites go with
  // them.
  FBars.reset();
  // What is left are the sites placed on the form: they outlive their
  // manager when the form frees it first, so they must forget it now.
  while (!FDockControls.empty()) FDockControls.back()->SetBarManager(nullptr);
  while (!FItems.empty()) delete FItems.back();
  // The categories outlive the items on purpose: items refer to a category by index, and they are
  // deleted before the list they point into.
  FCategories.reset();
  FPopupMenuLinks.reset();
  FBackgrounds.reset();
  // FBarFont is a bare GDI handle made by CreateBarFont, with no wrapper to free it, so it is
  // deleted by hand.
  if (FBarFont) DeleteObject(FBarFont);
  FBarFont = nullptr;
  BarManagers().Remove(this);
  dxBarManagerRemoved(this);
}

void TdxBarManager::AddPopupMenu(TdxBarPopupMenu* AMenu) {
  if (std::find(FPopupMenus.begin(), FPopupMenus.end(), AMenu) == FPopupMenus.end()) FPopupMenus.push_back(AMenu);
}

// Must be called by a menu on its way out: the destructor deletes the last menu until the list is
// empty, and an entry that stayed would be deleted again. The same holds for RemoveGroup and
// RemoveItem with their lists.
void TdxBarManager::RemovePopupMenu(TdxBarPopupMenu* AMenu) { std::erase(FPopupMenus, AMenu); }

// ---------------------------------------------------------------------------
// Items, bars, groups, dock sites

void TdxBarManager::AddItem(TdxBarItem* AItem) {
  if (std::find(FItems.begin(), FItems.end(), AItem) == FItems.end()) FItems.push_back(AItem);
}
void TdxBarManager::RemoveItem(TdxBarItem* AItem) { std::erase(FItems, AItem); }

TdxBarItem* TdxBarManager::GetItem(Integer Index) const {
  return Index >= 0 && Index < GetItemCount() ? FItems[std::size_t(Index)] : nullptr;
}

// NewIndex is the position the item has after the move, because the insert happens once the item
// has been taken out. With A, B, C, D, moving 0 to 2 leaves B, C, D and then gives B, C, A, D. An
// index out of range leaves the order alone.
void TdxBarManager::MoveItem(Integer CurIndex, Integer NewIndex) {
  if (!GetItem(CurIndex) || !GetItem(NewIndex) || CurIndex == NewIndex) return;
  TdxBarItem* Item = FItems[std::size_t(CurIndex)];
  FItems.erase(FItems.begin() + CurIndex);
  FItems.insert(FItems.begin() + NewIndex, Item);
  DesignerModified();
}

void TdxBarManager::ExchangeItems(Integer Index1, Integer Index2) {
  if (!GetItem(Index1) || !GetItem(Index2) || Index1 == Index2) return;
  std::swap(FItems[std::size_t(Index1)], FItems[std::size_t(Index2)]);
  DesignerModified();
}

// Ignores letter case, as component names do. When several items match, the first in the list is
// returned.
TdxBarItem* TdxBarManager::FindItemByName(const AnsiString& AName) const {
  for (TdxBarItem* I : FItems)
    if (SameTextCI(I->GetName(), AName)) return I;
  return nullptr;
}

// Captions are compared exactly, case included. They need not be unique, and the first bar that
// matches is returned.
TdxBar* TdxBarManager::FindBarByCaption(const AnsiString& ACaption) const {
  for (Integer I = 0; I < FBars->Count(); ++I)
    if (FBars->GetItem(I)->GetCaption() == ACaption) return FBars->GetItem(I);
  return nullptr;
}

TdxBar* TdxBarManager::FindBarByWideCaption(const WideString& ACaption) const {
  for (Integer I = 0; I < FBars->Count(); ++I)
    if (FBars->GetItem(I)->GetWideCaption() == ACaption) return FBars->GetItem(I);
  return nullptr;
}

TdxBar* TdxBarManager::FindBarByName(const AnsiString& AName) const {
  for (Integer I = 0; I < FBars->Count(); ++I)
    if (FBars->GetItem(I)->GetName() == AName) return FBars->GetItem(I);
  return nullptr;
}

Integer TdxBarManager::GetItemsByCategory(Integer ACategory, std::vector<TdxBarItem*>& AList) const {
  // The list is emptied before the category is checked, so an invalid category yields 0 and an
  // empty list rather than the caller's old contents.
  AList.clear();
  if (ACategory < 0 || ACategory >= FCategories->GetCount()) return 0;
  for (TdxBarItem* I : FItems)
    if (I->GetCategory() == ACategory) AList.push_back(I);
  return Integer(AList.size());
}

Integer TdxBarManager::GetVisibleItemsByCategory(Integer ACategory, std::vector<TdxBarItem*>& AList) const {
  GetItemsByCategory(ACategory, AList);
  // When designing, the full list is kept, so that hidden items can still be reached. At run time
  // items that are not actually visible and those hidden in the command list are dropped.
  if (!FDesigning)
    std::erase_if(AList, [](TdxBarItem* I) { return !I->IsActuallyVisible() || I->IsHiddenInCommandList(); });
  return Integer(AList.size());
}

TdxBarGroup* TdxBarManager::GetGroup(Integer Index) const {
  return Index >= 0 && Index < GetGroupCount() ? FGroups[std::size_t(Index)] : nullptr;
}

// A group already in the list is left untouched, its manager pointer included. For a new one the
// list entry and the back pointer are set together.
void TdxBarManager::AddGroup(TdxBarGroup* AGroup) {
  if (std::find(FGroups.begin(), FGroups.end(), AGroup) != FGroups.end()) return;
  FGroups.push_back(AGroup);
  AGroup->FBarManager = this;
}

void TdxBarManager::RemoveGroup(TdxBarGroup* AGroup) { std::erase(FGroups, AGroup); }

void TdxBarManager::MoveGroup(TdxBarGroup* AGroup, Integer NewIndex) {
  auto It = std::find(FGroups.begin(), FGroups.end(), AGroup);
  if (It == FGroups.end()) return;
  // The index is clamped rather than refused: with three groups, 9 becomes 2 and -1 becomes 0. The
  // list cannot be empty here, as AGroup was found in it, so the upper bound is at least 0.
  NewIndex = std::clamp<Integer>(NewIndex, 0, GetGroupCount() - 1);
  const Integer Old = Integer(It - FGroups.begin());
  if (Old == NewIndex) return;
  FGroups.erase(It);
  FGroups.insert(FGroups.begin() + NewIndex, AGroup);
  DesignerModified();
}

// Each group is asked to drop the component, since one component may be an entry in several
// groups.
void TdxBarManager::RemoveFromGroups(TComponent* AComponent) {
  for (TdxBarGroup* G : FGroups) G->ForgetEntry(AComponent);
}

TdxBarGroup* TdxBarManager::CreateGroup() {
  // The owner form owns the new group, yet the manager deletes the groups left in its list when it
  // is destroyed.
  auto* G = new TdxBarGroup(FOwnerForm);
  AddGroup(G);
  return G;
}

TdxDockControl* TdxBarManager::GetDockControl(Integer Index) const {
  return Index >= 0 && Index < GetDockControlCount() ? FDockControls[std::size_t(Index)] : nullptr;
}

void TdxBarManager::AddDockControl(TdxDockControl* ADockControl) {
  if (std::find(FDockControls.begin(), FDockControls.end(), ADockControl) == FDockControls.end())
    FDockControls.push_back(ADockControl);
}

// Cuts the ties between a departing site and the rest: the list, the bars docked in it, the bars
// that remember it as their docked place, and the built-in slot for its side.
void TdxBarManager::RemoveDockControl(TdxDockControl* ADockControl) {
  std::erase(FDockControls, ADockControl);
  // The built-in sites go while the bars themselves are going.
  if (!FBars) return;
  for (Integer I = 0; I < FBars->Count(); ++I) {
    TdxBar* B = FBars->GetItem(I);
    if (static_cast<void*>(B->FDockControl) == static_cast<void*>(ADockControl)) {
      // The pointer is cleared before the bar is hidden, so that SetVisible cannot reach the
      // departing site through it.
      B->FDockControl = nullptr;
      B->SetVisible(false);
    }
    if (static_cast<void*>(B->FDockedDockControl) == static_cast<void*>(ADockControl))
      B->FDockedDockControl = nullptr;
  }
  std::erase(FDockControls, ADockControl);
  // A built-in site also sits in a slot of FBars. Emptying the slot keeps ReadDockControlHeights
  // and WriteDockControlHeights from using a dead pointer.
  for (TdxBarDockingStyle S : {dsLeft, dsTop, dsRight, dsBottom})
    if (FBars->GetDockControl(S) == ADockControl) FBars->SetDockControl(S, nullptr);
}

// ---------------------------------------------------------------------------
// Categories

TdxBarItemVisible TdxBarManager::GetCategoryItemsVisible(Integer AIndex) const {
  TdxBarCategoryData* D = FCategories->Data(AIndex);
  // A category has no data record until something is set on it. Without one it counts as ivAlways
  // here and as visible in GetCategoryVisible.
  return D ? D->ItemsVisible : ivAlways;
}

bool TdxBarManager::GetCategoryVisible(Integer AIndex) const {
  TdxBarCategoryData* D = FCategories->Data(AIndex);
  return D ? D->Visible : true;
}

void TdxBarManager::SetCategoryVisible(Integer AIndex, bool Value) {
  // The comparison goes through the getter, so setting true on a category without a record returns
  // here and creates none.
  if (AIndex < 0 || AIndex >= FCategories->GetCount() || GetCategoryVisible(AIndex) == Value) return;
  FCategories->EnsureData(AIndex)->Visible = Value;
  DesignerModified();
}

// Passes a visibility on to the items of a category and, with FAutoHideEmptyBars at run time,
// hides bars that this empties and brings them back later.
void TdxBarManager::SetCategoryItemsVisible(Integer AIndex, TdxBarItemVisible Value) {
  if (AIndex < 0 || AIndex >= FCategories->GetCount()) return;
  TdxBarCategoryData* D = FCategories->EnsureData(AIndex);
  // Items and bars may not be complete during loading, so the value is parked in the category's
  // record. Loaded calls this method again with it.
  if (IsLoading()) {
    D->PendingItemsVisible = Value;
    D->HasPendingItemsVisible = true;
    return;
  }
  TdxBarItemVisible Old = D->ItemsVisible;
  D->ItemsVisible = Value;
  bool AutoHide = !FDesigning && FAutoHideEmptyBars;
  // Taken before an item changes, so that bars emptied by this call can be told from bars that
  // were empty already. The entries match the bars by index, so the bar list must keep its order
  // until the loop below is done.
  std::vector<bool> HadVisible;
  if (AutoHide)
    for (Integer I = 0; I < FBars->Count(); ++I) HadVisible.push_back(FBars->GetItem(I)->HasVisibleLinks());
  {
    // The lock covers the item and bar changes of this block, so the dock sites lay out once at
    // its end instead of after each item.
    TdxBarLockUpdateGuard Lock(this);
    std::vector<TdxBarItem*> Items;
    GetItemsByCategory(AIndex, Items);
    // Showing walks backwards so that the recent order keeps the items' order.
    if (Value == ivAlways) std::reverse(Items.begin(), Items.end());
    for (TdxBarItem* I : Items)
      if (I->GetVisible() == Old) I->SetVisible(Value);
    if (AutoHide)
      for (Integer I = 0; I < FBars->Count(); ++I) {
        TdxBar* B = FBars->GetItem(I);
        bool Has = B->HasVisibleLinks();
        // Example: a bar whose one visible item is in this category had visible links and now has
        // none, so it is hidden and marked. A later ivAlways finds links and the mark, shows the
        // bar and clears the mark. A bar the user closed carries no mark and stays closed.
        if (Value == ivNever && !Has && HadVisible[std::size_t(I)]) {
          B->SetVisible(false);
          B->SetAutoHidden(true);
        } else if (Value == ivAlways && Has && B->AutoHidden()) {
          B->SetVisible(true);
          B->SetAutoHidden(false);
        }
      }
  }
  if (Old != Value) DesignerModified();
}

// ---------------------------------------------------------------------------
// Options

void TdxBarManager::SetPopupMenuLinks(TdxBarPopupMenuLinks* Value) {
  if (Value && Value != FPopupMenuLinks.get()) FPopupMenuLinks->Assign(Value);
}

TdxBars* TdxBarManager::GetBars() const { return FBars.get(); }
void TdxBarManager::SetBars(TdxBars* Value) { FBars->Assign(Value); }
TStrings* TdxBarManager::GetCategories() const { return FCategories.get(); }
void TdxBarManager::SetCategories(TStrings* Value) { FCategories->Assign(Value); }

void TdxBarManager::LockUpdate(bool Locked) {
  // The lock is a flag, not a counter: a second lock changes nothing, and the first unlock ends it
  // however many locks were asked for.
  if (FLockUpdate == Locked) return;
  FLockUpdate = Locked;
  // The dock sites stop drawing while locked; unlocked, they lay out and
  // draw again, frames included.
  auto ShownSites = [this] {
    // Returns a snapshot, so the loops do not walk FDockControls itself while UpdateDock runs.
    // Hidden sites must be left out, because WM_SETREDRAW with 1 makes a window visible again.
    std::vector<TdxDockControl*> L;
    for (TdxDockControl* D : FDockControls)
      if (D && D->GetVisible() && D->HandleAllocated() && !D->ComponentState().Contains(csDestroying)) L.push_back(D);
    return L;
  };
  if (Locked)
    for (TdxDockControl* D : ShownSites()) SendMessageA(D->Handle(), WM_SETREDRAW, 0, 0);
  // The link locks change while the sites are not drawing: after redraw is switched off when
  // locking, and before it is switched on when unlocking.
  for (Integer I = 0; I < FBars->Count(); ++I) FBars->GetItem(I)->SetItemLinksLocked(Locked);
  if (!Locked)
    for (TdxDockControl* D : ShownSites()) {
      // Switching redraw on does not paint what was missed, so the site is first laid out and then
      // invalidated with its frame and children. The handle is tested again in between, as the
      // layout may have changed it.
      SendMessageA(D->Handle(), WM_SETREDRAW, 1, 0);
      D->UpdateDock();
      if (D->HandleAllocated())
        RedrawWindow(D->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
    }
}

void TdxBarManager::SetStyle(TdxBarManagerStyle Value) {
  // Rejects values outside the enumeration, which a cast or a stream could bring in, before they
  // reach the choice of painter.
  if (Value < bmsStandard || Value > bmsUseLookAndFeel || FStyle == Value) return;
  FStyle = Value;
  StyleChanged();
  DesignerModified();
}

// Stores the answer in FThemesAvailable, from which the effective style and the painter are
// chosen. It has to run before anything that reads the style.
void TdxBarManager::UpdatePainter() {
  FThemesAvailable =
      AreThemesAvailable(ThemeClassBit(totComboBox) | ThemeClassBit(totEdit) | ThemeClassBit(totProgress) |
                         ThemeClassBit(totRebar) | ThemeClassBit(totScrollBar) | ThemeClassBit(totSpin) |
                         ThemeClassBit(totStatus) | ThemeClassBit(totToolBar) | ThemeClassBit(totWindow));
}

void TdxBarManager::StyleChanged() {
  // These two steps run even during loading, so the cached sizes stay current. Window work below
  // waits for a manager that is fully loaded and not being destroyed.
  UpdatePainter();
  UpdateImageMetrics();
  // A style brings its own sizes and look: open bar windows lay out and
  // paint again, dock sites repaint their background.
  if (IsLoading() || IsDestroying() || !FBars) return;
  for (Integer I = 0; I < FBars->Count(); ++I)
    if (TCustomdxBarControl* W = FBars->GetItem(I)->ItemLinks()->BarControl()) W->StyleChanged();
  for (TdxDockControl* D : FDockControls)
    if (D && D->HandleAllocated()) D->Invalidate();
}

// Works out the sizes that button layout starts from. Small icons give 16; large icons give 32, or
// the width of the large images if these are assigned and enabled, so a 24-pixel list gives 24.
// The painter then adds its own extra to width and height.
void TdxBarManager::UpdateImageMetrics() {
  FImageSize = 16;
  if (FLargeIcons) FImageSize = FUseLargeImagesForLargeIcons && FLargeImages ? FLargeImages->GetWidth() : 32;
  const TdxBarItemControlPainterClass P = dxBarPainterOfStyle(GetEffectiveStyle(), FThemesAvailable);
  FButtonWidth = FImageSize + P->GetButtonWidthExtra();
  FButtonHeight = FImageSize + P->GetButtonHeightExtra();
  // Only the two settings assigned here are filled in from the manager; the others keep the
  // defaults of the structure.
  TdxBarPaintSettings S;
  S.ButtonArrowWidth = int(FButtonArrowWidth);
  S.LargeIcons = FLargeIcons;
  FSubItemArrowWidth = P->GetButtonArrowWidth(S);
}

void TdxBarManager::LargeIconsChanged() {
  if (IsDestroying()) return;
  // The metrics must be renewed before the windows lay out, or they would be measured with the old
  // icon size.
  UpdateImageMetrics();
  DesignerModified();
  dxBarNotifyOptionsChanged();
  RelayoutBarWindows();
}

void TdxBarManager::RebuildStyleBrushes() {
  FStyleBrushes->Rebuild();
  dxBarRebuildDefaultStyleBrushes();
}

void TdxBarManager::LookAndFeelChanged(TcxLookAndFeel*, unsigned) {
  if (!IsDestroying()) StyleChanged();
}

void TdxBarManager::SetBackgrounds(TdxBarBackgrounds* Value) {
  if (Value && Value != FBackgrounds.get()) FBackgrounds->Assign(Value);
}

void TdxBarManager::SetLookAndFeel(TcxLookAndFeel* Value) {
  if (Value && Value != FLookAndFeel.get()) FLookAndFeel->Assign(Value);
}

// Resolves bmsUseLookAndFeel into a concrete style, so that value is never returned. An explicit
// style wins outright. A native look gives bmsXP if themes are available; without them the look's
// kind decides, and kinds not listed become bmsFlat.
TdxBarManagerStyle TdxBarManager::GetEffectiveStyle() const {
  if (FStyle != bmsUseLookAndFeel) return FStyle;
  if (FLookAndFeel->GetNativeStyle() && FThemesAvailable) return bmsXP;
  switch (FLookAndFeel->GetKind()) {
    case lfFlat: return bmsEnhanced;
    case lfStandard: return bmsStandard;
    case lfOffice11: return bmsOffice11;
    default: return bmsFlat;
  }
}

bool TdxBarManager::IsLoading() const { return ComponentState().Contains(csLoading); }
bool TdxBarManager::IsDestroying() const { return ComponentState().Contains(csDestroying); }

void TdxBarManager::UpdateInitialUseCount() {
  // At 100 percent the loop below would multiply by zero and never end, so this case is settled
  // first with a count of 0.
  if (FMostRecentItemsPercents >= 100) {
    FInitialUseCount = 0;
    return;
  }
  // Finds the smallest N for which N * (100 - percent) / 100 reaches 1 in integer division. At 95
  // percent, 19 * 5 / 100 is 0 and 20 * 5 / 100 is 1, so the count is 20; at 0 percent it is 1.
  Integer N = 1;
  while (N * (100 - FMostRecentItemsPercents) / 100 <= 0) ++N;
  FInitialUseCount = N;
}

void TdxBarManager::SetMostRecentItemsPercents(Byte Value) {
  // Clamping comes before the comparison, so 150 on a manager already at 100 counts as no change.
  if (Value > 100) Value = 100;
  if (FMostRecentItemsPercents == Value) return;
  FMostRecentItemsPercents = Value;
  UpdateInitialUseCount();
  DesignerModified();
}

// Builds setters for options that do not alter the layout: a real change marks the manager
// modified and sends the options notice, but no bar window is laid out again.
#define SX_BAR_FLAG_SETTER(Name, Field)     \
  void TdxBarManager::Set##Name(bool Value) { \
    if (Field == Value) return;             \
    Field = Value;                          \
    DesignerModified();                     \
    dxBarNotifyOptionsChanged();            \
  }
SX_BAR_FLAG_SETTER(MenusShowRecentItemsFirst, FMenusShowRecentItemsFirst)
SX_BAR_FLAG_SETTER(ShowFullMenusAfterDelay, FShowFullMenusAfterDelay)
SX_BAR_FLAG_SETTER(ShowHint, FShowHint)
SX_BAR_FLAG_SETTER(ShowShortCutInHint, FShowShortCutInHint)
#undef SX_BAR_FLAG_SETTER

void TdxBarManager::SetLargeIcons(bool Value) {
  if (FLargeIcons == Value) return;
  FLargeIcons = Value;
  LargeIconsChanged();
}

void TdxBarManager::SetAutoHideEmptyBars(bool Value) {
  if (FAutoHideEmptyBars == Value) return;
  // Switching the option off also clears the marks on the bars. If old marks stayed and the option
  // came back on, SetCategoryItemsVisible could show bars hidden long before.
  FAutoHideEmptyBars = Value;
  if (!Value)
    for (Integer I = 0; I < FBars->Count(); ++I) FBars->GetItem(I)->SetAutoHidden(false);
  DesignerModified();
}

void TdxBarManager::SetMenuAnimations(TdxBarMenuAnimations Value) {
  if (Value < maNone || Value > maFade || FMenuAnimations == Value) return;
  FMenuAnimations = Value;
  DesignerModified();
  dxBarNotifyOptionsChanged();
}

void TdxBarManager::SetButtonArrowWidth(Integer Value) {
  if (Value < 2 || Value == FButtonArrowWidth) return;
  FButtonArrowWidth = Value;
  // The arrow width feeds FSubItemArrowWidth, so the metrics are renewed before the windows lay
  // out again.
  UpdateImageMetrics();
  RelayoutBarWindows();
  DesignerModified();
}

void TdxBarManager::SetHideFloatingBarsWhenInactive(bool Value) {
  if (Value == FHideFloatingBarsWhenInactive) return;
  FHideFloatingBarsWhenInactive = Value;
  // An active form shows its floating bars under either setting, so nothing has to happen now.
  if (IsLoading() || IsDestroying() || FFormActive) return;
  // The floating bars of an inactive form follow the setting at once: they
  // go when it is turned on and come back, without taking the activation,
  // when it is turned off; a hidden form keeps its bars hidden.
  TCustomForm* F = OwnerForm();
  if (!F || !F->HandleAllocated() || !IsWindowVisible(F->Handle())) return;
  dxBarShowFloatingBars(this, /*Show=*/!Value);
}

void TdxBarManager::RelayoutBarWindows() {
  // FBars is null during part of the destruction, hence the extra test. RecalculateLater puts the
  // layout off, so several option changes in a row need not each lay out at once.
  if (IsLoading() || IsDestroying() || !FBars) return;
  for (Integer I = 0; I < FBars->Count(); ++I)
    if (TCustomdxBarControl* W = FBars->GetItem(I)->ItemLinks()->BarControl()) W->RecalculateLater();
}

// --- fonts, images, dock colours and buttons -----------------------------------

void TdxBarManager::SetFont(TFont* Value) {
  if (Value && Value != FFont.get()) FFont->Assign(Value);
}

// Runs on a change to the font object, whether through SetFont or a direct edit. FSyncingFont
// tells the manager's own updates from the program's; without it, SyncFontWithSystem would switch
// off the very FUseSystemFont it is serving.
void TdxBarManager::FontChange(TObject*) {
  // A font chosen by the program is the program's, not the system's; a
  // scaled one keeps the system menu font's height.
  if (!FSyncingFont) {
    FUseSystemFont = false;
    if (FScaled) {
      // The handler is taken off while the height is adjusted, so the adjustment does not come
      // back in here and FontChanged runs once for the whole change. It is put back on the error
      // path too, or later font edits would go unnoticed.
      const TNotifyEvent Handler = FFont->OnChange;
      FFont->OnChange = {};
      try {
        SyncFontWithSystem();
      } catch (...) {
        FFont->OnChange = Handler;
        throw;
      }
      FFont->OnChange = Handler;
    }
  }
  FontChanged();
}

void TdxBarManager::FontChanged() {
  // The shared handle is remade first, because the bars and menus told below may pick it up.
  CreateBarFont(FFont.get(), FBarFont, FScaled);
  // Bars and popup menus without a font of their own follow; those with one
  // rebuild their handles.
  if (FBars && !IsDestroying())
    for (Integer I = 0; I < FBars->Count(); ++I) FBars->GetItem(I)->ManagerFontChanged();
  for (TdxBarPopupMenu* P : FPopupMenus) P->ManagerFontChanged();
  RelayoutBarWindows();
  DesignerModified();
}

void TdxBarManager::SetUseSystemFont(bool Value) {
  // Switching the option off just clears the flag: the font keeps its current look and is no
  // longer taken from the system.
  FUseSystemFont = Value;
  if (Value) SyncFontWithSystem();
}

// Copies the system's menu font into FFont: the whole font if FUseSystemFont is set, just its
// height if only FScaled is. With neither set the font is left alone.
void TdxBarManager::SyncFontWithSystem() {
  NONCLIENTMETRICSA M{};
  // Windows reads the structure's version from cbSize, so it must be set before the call. If the
  // call fails, the current font stays.
  M.cbSize = sizeof M;
  if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, M.cbSize, &M, 0)) return;
  FSyncingFont = true;
  try {
    if (FUseSystemFont) {
      if (HFONT H = CreateFontIndirectA(&M.lfMenuFont)) FFont->SetHandle(H);
    } else if (FScaled) {
      FFont->SetHeight(M.lfMenuFont.lfHeight);
    }
  } catch (...) {
    FSyncingFont = false;
    throw;
  }
  FSyncingFont = false;
}

void TdxBarManager::SetScaled(bool Value) {
  if (FScaled == Value) return;
  FScaled = Value;
  // The handle depends on FScaled as well as on the font, so it is rebuilt even if the font itself
  // does not change.
  CreateBarFont(FFont.get(), FBarFont, FScaled);
  if (FBars)
    for (Integer I = 0; I < FBars->Count(); ++I)
      if (FBars->GetItem(I)->GetUseOwnFont()) FBars->GetItem(I)->ManagerFontChanged();
  for (TdxBarPopupMenu* P : FPopupMenus)
    if (P->GetUseOwnFont()) P->ManagerFontChanged();
  // Scaled bars follow the size of the system's menu font.
  if (Value && !FUseSystemFont) {
    // FSyncingFont is not set here, so the new height passes through FontChange like an edit by
    // the program. That loses nothing, since FUseSystemFont is already false on this path.
    NONCLIENTMETRICSA M{};
    M.cbSize = sizeof M;
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, M.cbSize, &M, 0)) FFont->SetHeight(M.lfMenuFont.lfHeight);
  }
}

TChangeLink* TdxBarManager::ImageLinkOf(const TCustomImageList* const& Field) {
  const TCustomImageList* const* Fields[] = {&FImages, &FHotImages, &FDisabledImages, &FLargeImages,
                                             &FDisabledLargeImages};
  for (int I = 0; I < 5; ++I)
    if (Fields[I] == &Field) {
      if (!FImageLinks[I]) {
        // The link is made on first use and then kept, so a later list for the same property
        // reuses it.
        FImageLinks[I] = std::make_unique<TChangeLink>();
        FImageLinks[I]->OnChange = TNotifyEvent(this, &TdxBarManager::ImageListChange);
      }
      return FImageLinks[I].get();
    }
  return nullptr;
}

// The common path for the image properties. The old list is detached before the field is
// overwritten, as the field is the one way to reach it; then the new list is attached. Assigning
// the same list returns early and so does not register twice.
void TdxBarManager::SetImageList(TCustomImageList*& Field, TCustomImageList* Value) {
  if (Field == Value) return;
  TChangeLink* Link = ImageLinkOf(Field);
  if (Field) {
    Field->RemoveFreeNotification(this);
    // A list being freed has let its links go already.
    if (Link && Link->Sender == Field) Field->UnRegisterChanges(Link);
  }
  Field = Value;
  if (Field) {
    // Asks to be told when the list is destroyed; Notification then sets the field back to null
    // through this same method.
    Field->FreeNotification(this);
    if (Link) Field->RegisterChanges(Link);
  }
  // The large images set the image size while LargeIcons uses them.
  if (&Field == &FLargeImages && FLargeIcons && FUseLargeImagesForLargeIcons) LargeIconsChanged();
  RelayoutBarWindows();
}

void TdxBarManager::ImageListChange(TObject*) {
  if (IsLoading() || IsDestroying() || !FBars) return;
  // The large images may have changed their size.
  if (FLargeIcons && FUseLargeImagesForLargeIcons && FLargeImages) UpdateImageMetrics();
  // New pictures: every bar window (and open menu) of this manager draws again.
  RelayoutBarWindows();
  // New pictures of the same size need not alter the layout, so the windows are invalidated as
  // well.
  for (Integer I = 0; I < FBars->Count(); ++I)
    if (TCustomdxBarControl* W = FBars->GetItem(I)->ItemLinks()->BarControl(); W && W->HandleAllocated())
      W->Invalidate();
  for (TdxBarPopupMenu* P : FPopupMenus)
    if (TCustomdxBarControl* W = P->GetBarControl(); W && W->HandleAllocated()) W->Invalidate();
}

void TdxBarManager::SetShowHelpButton(bool Value) {
  if (FShowHelpButton == Value) return;
  FShowHelpButton = Value;
  dxBarNotifyHelpButtonChanged(this);
}

void TdxBarManager::HelpButtonGlyphChange(TObject*) { dxBarNotifyHelpButtonChanged(this); }

void TdxBarManager::SetNotDocking(TdxBarDockingStyles Value) {
  if (FNotDocking == Value) return;
  // A different set of allowed sides is treated like a change of style: open bar windows are
  // restyled and the dock sites are repainted.
  FNotDocking = Value;
  StyleChanged();
}

void TdxBarManager::SetImageListBkColor(TColor Value) {
  if (FImageListBkColor == Value) return;
  FImageListBkColor = Value;
  RelayoutBarWindows();
}

TColor TdxBarManager::GetDockColor() const {
  // In automatic mode the form's colour is read on each call, so it need not be copied when it
  // changes.
  return FAutoDockColor && FOwnerForm ? FOwnerForm->GetColor() : FDockColor;
}

void TdxBarManager::SetAutoDockColor(bool Value) {
  if (FAutoDockColor == Value) return;
  FAutoDockColor = Value;
  DockSitesChanged();
}

void TdxBarManager::SetDockColor(TColor Value) {
  // There is no early return for an equal colour: choosing one, even the same one, still has to
  // end the automatic mode.
  FDockColor = Value;
  FAutoDockColor = false;
  DockSitesChanged();
}

void TdxBarManager::SetSunkenBorder(bool Value) {
  if (FSunkenBorder == Value) return;
  FSunkenBorder = Value;
  DockSitesChanged();
}

void TdxBarManager::DockSitesChanged() {
  // Dock sites are left alone during loading, when their bars may not be complete.
  if (IsLoading() || IsDestroying()) return;
  for (TdxDockControl* D : FDockControls)
    if (D) D->ManagerDockChanged();
}

void TdxBarManager::SetFlatCloseButton(bool Value) {
  if (FFlatCloseButton == Value) return;
  FFlatCloseButton = Value;
  RelayoutBarWindows();
}

void TdxBarManager::SetShowCloseButton(bool Value) {
  if (FShowCloseButton == Value) return;
  FShowCloseButton = Value;
  RelayoutBarWindows();
}

void TdxBarManager::SetHelpButtonGlyph(TBitmap* Value) {
  // Null is passed on to Assign and so clears the glyph, whereas SetFont and SetLookAndFeel ignore
  // null.
  if (Value != FHelpButtonGlyph.get()) FHelpButtonGlyph->Assign(Value);
}

void TdxBarManager::SetMakeDisabledImagesFaded(bool Value) {
  if (FMakeDisabledImagesFaded == Value) return;
  FMakeDisabledImagesFaded = Value;
  RelayoutBarWindows();
}

void TdxBarManager::SetLargeButtonArrowWidth(Integer Value) {
  if (Value < 2 || Value == FLargeButtonArrowWidth) return;
  // UpdateImageMetrics does not use this width, so laying the windows out again is enough.
  FLargeButtonArrowWidth = Value;
  RelayoutBarWindows();
}

void TdxBarManager::SetUseLargeImagesForLargeIcons(bool Value) {
  if (FUseLargeImagesForLargeIcons == Value) return;
  FUseLargeImagesForLargeIcons = Value;
  LargeIconsChanged();
}

void TdxBarManager::SetWaitForDockingTime(Integer Value) {
  if (Value < 0) return;
  FWaitForDockingTime = Value;
}

bool TdxBarManager::CanDock(TdxBar* ABar, TdxBarDockingStyle AStyle, TdxDockControl* ADockControl) {
  // A side is allowed if neither the bar nor the manager forbids it. OnDocking runs in both cases,
  // so a handler sees refusals too.
  bool Result = !ABar->GetNotDocking().Contains(AStyle) && !FNotDocking.Contains(AStyle);
  if (OnDocking) OnDocking(ABar, AStyle, ADockControl, Result);
  return Result;
}

void TdxBarManager::DesignerModified() {
  // Changes made while constructing, loading or tearing down are not edits, so they leave
  // FModified as it was.
  if (!FCreated || IsLoading() || IsDestroying()) return;
  FModified = true;
}

void TdxBarManager::DoClickItem(TdxBarItem* AItem) {
  if (OnClickItem) OnClickItem(this, AItem);
}

void TdxBarManager::DoBarDockingStyleChange(TdxBar* ABar) {
  // Loaded keeps this flag set while it applies pending and saved positions, so those moves raise
  // no event and do not mark the manager modified.
  if (FBars->IsLoading()) return;
  if (OnBarDockingStyleChange) OnBarDockingStyleChange(this, ABar);
  DesignerModified();
}

// ---------------------------------------------------------------------------
// Streaming

void TdxBarManager::ReadState(TReader* Reader) {
  inherited::ReadState(Reader);
  // Counts the streams read into this manager; an inherited form is read once for each level that
  // has a stream, so the count can exceed 1.
  ++FReadCount;
}

void TdxBarManager::Loaded() {
  // The base class goes first because it ends the loading state, and the methods called below turn
  // back or park their values while IsLoading is true.
  inherited::Loaded();
  if (FLockUpdate) return;
  // Held until the pending and saved positions are applied, which keeps DoBarDockingStyleChange
  // quiet in the meantime.
  FBars->SetLoading(true);
  for (TdxBarItem* I : FItems) I->ApplyPendingVisible();
  for (Integer I = 0; I < FBars->Count(); ++I) {
    TdxBar* B = FBars->GetItem(I);
    B->FLoadedFromForm = true;
    B->ItemLinks()->ApplyLoadedUsage(true);
    B->ApplyPending();
  }
  // Saved layouts are read after the form's own values, so they replace them; with both stores
  // enabled the ini file is read last. When designing they are skipped, or one user's layout would
  // end up in the form.
  if (!FDesigning && !dxBarDesignedCopyLoading()) {
    if (FStoreInRegistry) LoadFromRegistry(FRegistryPath);
    if (FStoreInIniFile) LoadFromIniFile(FIniFileName);
  }
  FBars->SetLoading(false);
  for (Integer I = 0; I < FCategories->GetCount(); ++I)
    if (TdxBarCategoryData* D = FCategories->Data(I); D && D->HasPendingItemsVisible) {
      // The mark is cleared before the call, so the parked value is applied once. Coming after the
      // saved layouts, it also acts on the bars as the user left them.
      D->HasPendingItemsVisible = false;
      SetCategoryItemsVisible(I, D->PendingItemsVisible);
    }
}

void TdxBarManager::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  // Notifications can arrive before the links are created or after they are destroyed, hence the
  // null test.
  if (Operation == opRemove && FPopupMenuLinks) FPopupMenuLinks->ComponentRemoved(AComponent);
  if (Operation == opRemove)
    for (TCustomImageList** L : {&FDisabledLargeImages, &FDisabledImages, &FHotImages, &FImages, &FLargeImages})
      if (*L == AComponent) SetImageList(*L, nullptr);
}

void TdxBarManager::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // These sizes have no published property, so they travel as a custom entry. The final true has
  // the entry written even if nothing was changed.
  Filer->DefineProperty(
      "DockControlHeights", [this](TReader* R) { ReadDockControlHeights(R); },
      [this](TWriter* W) { WriteDockControlHeights(W); }, true);
}

void TdxBarManager::ReadDockControlHeights(TReader* Reader) {
  Reader->ReadListBegin();
  // A list with fewer than four numbers leaves the remaining entries as they were.
  for (int I = 0; I < 4 && !Reader->EndOfList(); ++I) FDockControlHeights[I] = Reader->ReadInteger();
  while (!Reader->EndOfList()) Reader->ReadInteger();  // a longer list from elsewhere: ignored
  // Clamping follows the whole list, so a stored -5 becomes 0 and 20000 becomes 10000 before a
  // site is sized.
  Reader->ReadListEnd();
  // A size below 0 or beyond any screen is no size.
  for (Integer& H : FDockControlHeights) H = std::clamp<Integer>(H, 0, 10000);
  for (TdxBarDockingStyle S : {dsLeft, dsRight, dsTop, dsBottom})
    if (TdxDockControl* D = FBars ? FBars->GetDockControl(S) : nullptr) ApplyDockControlHeight(D);
}

// Gives the place of a side in the streamed list: left, right, top, bottom. Changing the numbers
// would assign the sizes in existing forms to other sides. Other docking styles give -1, which
// callers must test before indexing.
Integer TdxBarManager::DockControlHeightIndex(TdxBarDockingStyle AStyle) {
  switch (AStyle) {
    case dsLeft: return 0;
    case dsRight: return 1;
    case dsTop: return 2;
    case dsBottom: return 3;
    default: return -1;
  }
}

void TdxBarManager::ApplyDockControlHeight(TdxDockControl* ADock) {
  const Integer I = DockControlHeightIndex(ADock->DockingStyle());
  // A site that already has rows takes its size from its bars, so the stored size is applied only
  // to empty ones.
  if (I < 0 || ADock->RowCount() > 0) return;
  // One number is stored per side and means the thickness: a width for vertical sites and a height
  // for the others. An entry of 26 at index 2 makes the top site 26 high.
  if (ADock->IsVertical()) ADock->SetWidth(FDockControlHeights[I]);
  else ADock->SetHeight(FDockControlHeights[I]);
}

void TdxBarManager::WriteDockControlHeights(TWriter* Writer) {
  // The built-in sites' sizes as they are now, else as they were read.
  for (TdxBarDockingStyle S : {dsLeft, dsRight, dsTop, dsBottom})
    if (TdxDockControl* D = FBars ? FBars->GetDockControl(S) : nullptr)
      FDockControlHeights[DockControlHeightIndex(S)] = D->IsVertical() ? D->GetWidth() : D->GetHeight();
  Writer->WriteListBegin();
  // The order must be the one DockControlHeightIndex defines, since the reader tells the sides
  // apart by position alone.
  for (Integer H : FDockControlHeights) Writer->WriteInteger(H);
  Writer->WriteListEnd();
}

// Names the components to be streamed under Root, in list order, so MoveItem and MoveGroup also
// change the order in the form. Items owned elsewhere or with a negative category are left out.
void TdxBarManager::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (TdxBarItem* I : FItems)
    if (I->Owner() == Root && I->GetCategory() >= 0) Proc(I);
  for (TdxBarGroup* G : FGroups)
    if (G->Owner() == Root) Proc(G);
}
