// dxBarExtRegistry.cpp — the extra kinds' start-up and shut-down: their
// registration with their controls, and the objects they share (the font
// marks, one colour dialog, one font dialog, the first day of the week).
#include "bars/customize/dxBarCustomizing.h"
#include <memory>
#include "bars/extitems/dxBarExtItemControls.h"
#include "bars/extitems/dxBarExtItems.h"
#include "bars/model/dxBarRegistry.h"
#include "platform/forms/ColorDialog.h"
#include "platform/forms/FontDialog.h"
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/Locale.h"
#include "platform/win/Resources.h"

namespace {

// Registers a fixed table of item kinds with their control classes and factories, and keeps the
// few objects those kinds share. Start-up and shut-down are counted: the first initialization
// fills the shared objects and then walks the table, and the finalization that brings the count
// back to zero unregisters the items and frees the objects. The accessors at the end lend out raw
// pointers that this struct goes on owning, so the dialogs are null before the first start-up and
// after the last shut-down.
struct TSharedObjects {
  std::unique_ptr<TBitmap> TrueTypeFontBitmap, NonTrueTypeFontBitmap;
  std::unique_ptr<TColorDialog> ColorDialog;
  std::unique_ptr<TFontDialog> FontDialog;
  Word FirstDayOfWeek = 0;
};

// Initializations not yet matched by a finalization; only the steps from 0 to 1 and from 1 to 0 do
// any work.
int GInitCount = 0;
// Built on first use, so a caller running during static initialization still finds a constructed
// object.
TSharedObjects& Shared() {
  static TSharedObjects S;
  return S;
}

template <class TControl>
TdxBarItemControl* Make(TdxBarItemLink* ALink) {
  return new TControl(ALink);
}

// Factory may be null: the kind is then registered as an item, but no control factory is
// registered for it.
struct TKind {
  TClass ItemClass;
  TClass ControlClass;
  TdxBarItemControlFactory Factory;
};

// In registration order: the add-item dialog lists them so.
const std::vector<TKind>& Kinds() {
  static const std::vector<TKind> List = {
      {TdxBarStatic::StaticClass(), TdxBarStaticControl::StaticClass(), &Make<TdxBarStaticControl>},
      {TdxBarLargeButton::StaticClass(), TdxBarLargeButtonControl::StaticClass(), &Make<TdxBarLargeButtonControl>},
      {TdxBarColorCombo::StaticClass(), TdxBarColorComboControl::StaticClass(), &Make<TdxBarColorComboControl>},
      {TdxBarFontNameCombo::StaticClass(), TdxBarFontNameComboControl::StaticClass(), &Make<TdxBarFontNameComboControl>},
      {TdxBarDateCombo::StaticClass(), TdxBarDateComboControl::StaticClass(), &Make<TdxBarDateComboControl>},
      {TdxBarTreeViewCombo::StaticClass(), TdxBarTreeViewComboControl::StaticClass(),
       &Make<TdxBarTreeViewComboControl>},
      {TdxBarImageCombo::StaticClass(), TdxBarImageComboControl::StaticClass(), &Make<TdxBarImageComboControl>},
      {TdxBarToolbarsListItem::StaticClass(), TdxBarToolbarsListItemControl::StaticClass(),
       &Make<TdxBarToolbarsListItemControl>},
      {TdxBarSpinEdit::StaticClass(), TdxBarSpinEditControl::StaticClass(), &Make<TdxBarSpinEditControl>},
      {TdxBarControlContainerItem::StaticClass(), TdxBarControlContainerControl::StaticClass(),
       &Make<TdxBarControlContainerControl>},
      {TdxBarProgressItem::StaticClass(), TdxBarProgressControl::StaticClass(), &Make<TdxBarProgressControl>},
      {TdxBarMRUListItem::StaticClass(), TdxBarContainerItemControl::StaticClass(), nullptr},
      {TdxBarInPlaceSubItem::StaticClass(), TdxBarInPlaceSubItemControl::StaticClass(),
       &Make<TdxBarInPlaceSubItemControl>},
  };
  return List;
}

// Never returns null: when the resource can't be loaded the bitmap is left without a handle, which
// dxBarTrueTypeFontBitmap detects through Empty() and retries.
std::unique_ptr<TBitmap> ProgramBitmap(const char* Name) {
  auto B = std::make_unique<TBitmap>();
  if (HBITMAP H = LoadProgramBitmap(Name)) B->SetHandle(H);
  return B;
}

}  // namespace

Word dxBarFirstDayOfWeekFromLocale(const AnsiString& ADigit) {
  // The locale counts from Monday as 0, the result from Sunday as 0: "0" gives 1, "5" gives 6, and
  // "6" wraps round to 0. Empty, longer or out-of-range text also gives 0.
  if (ADigit.size() != 1 || ADigit[0] < '0' || ADigit[0] > '6') return 0;
  return Word((ADigit[0] - '0' + 1) % 7);
}

void dxBarExtItemsInitialization() {
  if (GInitCount++ != 0) return;
  dxBarCustomizingInitialization();
  TSharedObjects& S = Shared();
  S.TrueTypeFontBitmap = ProgramBitmap("DXBARTRUETYPEFONT");
  S.NonTrueTypeFontBitmap = ProgramBitmap("DXBARNONTRUETYPEFONT");
  S.ColorDialog = std::make_unique<TColorDialog>(nullptr);
  S.FontDialog = std::make_unique<TFontDialog>(nullptr);
  // Room for one digit and its terminator; a failed query returns 0 and leaves the week starting
  // at 0.
  char Buf[2] = {};
  S.FirstDayOfWeek = GetLocaleInfoA(GetThreadLocale(), LOCALE_IFIRSTDAYOFWEEK, Buf, sizeof Buf) > 0
                         ? dxBarFirstDayOfWeekFromLocale(AnsiString(Buf))
                         : 0;
  for (const TKind& K : Kinds()) {
    if (K.Factory) dxBarRegisterControlFactory(K.ControlClass, K.Factory);
    dxBarRegisterItem(K.ItemClass, K.ControlClass, /*ShowInCustomizing=*/true);
  }
}

void dxBarExtItemsFinalization() {
  // A call without a matching initialization returns before the decrement, so the count can't go
  // negative.
  if (GInitCount == 0 || --GInitCount != 0) return;
  for (auto K = Kinds().rbegin(); K != Kinds().rend(); ++K) dxBarUnregisterItem(K->ItemClass);
  TSharedObjects& S = Shared();
  S.FontDialog.reset();
  S.ColorDialog.reset();
  S.NonTrueTypeFontBitmap.reset();
  S.TrueTypeFontBitmap.reset();
}

TColorDialog* GetBarColorDialog() { return Shared().ColorDialog.get(); }
TFontDialog* GetBarFontDialog() { return Shared().FontDialog.get(); }
Word dxBarFirstDayOfWeek() { return Shared().FirstDayOfWeek; }
const TBitmap* dxBarTrueTypeFontBitmap(bool ATrueType) {
  TSharedObjects& S = Shared();
  // A reference, so that a reload replaces the shared bitmap itself. That destroys the old object,
  // so callers should ask again rather than keep the pointer. After the last shut-down nothing is
  // reloaded and the result is null.
  std::unique_ptr<TBitmap>& B = ATrueType ? S.TrueTypeFontBitmap : S.NonTrueTypeFontBitmap;
  // A window system started anew (as between tests) takes its pictures
  // along: the mark is read again.
  if (GInitCount > 0 && (!B || B->Empty())) B = ProgramBitmap(ATrueType ? "DXBARTRUETYPEFONT" : "DXBARNONTRUETYPEFONT");
  return B.get();
}
