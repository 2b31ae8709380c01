/*
 * Implements a drop-down editor for blob values: closed, it shows an icon, a caption or memo text,
 * and open, it edits the value in a memo or picture control placed in the popup window. The
 * properties object holds the settings and tries to turn the automatic kind into a concrete one,
 * which painting, display text and the popup go by. DoInitPopup builds the content and its
 * buttons, key and change handlers act on them while the popup is open, and PopupWindowClosed
 * writes modified content back to the edit value. The editor owns content and buttons and frees
 * them itself. The icon list is shared by the editors and lives between the counted initialization
 * and finalization calls.
 */
#include "fields/blob/cxBlobEdit.h"

#include <algorithm>
#include <iterator>
#include "fields/base/cxEditConsts.h"
#include "platform/gdi/Bitmap.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/Text.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Resources.h"
#include "platform/win/SysBitmaps.h"
#include "platform/win/SysMetrics.h"

// ---------------------------------------------------------------------------
// The shared icons and small rules

namespace {
// State shared by the whole unit. The icons exist only while InitCount is above zero.
struct TBlobUnit {
  int InitCount = 0;
  std::unique_ptr<TImageList> Icons;
};
// A function-local static is built on first use, so a call made during static initialization
// elsewhere still finds it constructed.
TBlobUnit& Unit() {
  static TBlobUnit U;
  return U;
}

// An empty string counts as no value here, just as null does. Other non-null values, strings with
// text included, count as a value.
bool HasValue(const Variant& V) {
  if (VarIsNull(V) || VarIsEmpty(V)) return false;
  return !(VarIsStr(V) && VarToWideStr(V).empty());
}

// A memo's text, ANSI or (holding characters the code page lacks) wide.
bool IsStringValue(const Variant& V) { return VarIsStr(V); }

// A memo's first line: the text up to its first carriage return or line
// feed.
AnsiString FirstLine(const AnsiString& S) {
  // Either character ends the line, so "ab\r\ncd" gives "ab" and a text starting with a line feed
  // gives an empty string.
  const auto End = S.find_first_of("\r\n");
  return End == AnsiString::npos ? S : S.substr(0, End);
}
}  // namespace

// Null before the first initialization and after the last finalization. Callers test for that and
// fall back to an 18 by 16 icon size.
TImageList* BlobEditIcons() { return Unit().Icons.get(); }

// Icons come in pairs, the empty one first: a memo holding text gives 2 + 1 = 3, a null picture
// gives 4. The bases must follow the order of the resource names in cxBlobEditInitialization. An
// unresolved automatic kind shares the pair of the raw blob.
int BlobIconIndex(TcxBlobEditKind AKind, const Variant& AValue) {
  int Base = 0;
  switch (AKind) {
    case bekMemo: Base = 2; break;
    case bekPict: Base = 4; break;
    case bekOle: Base = 6; break;
    default: Base = 0; break;
  }
  return Base + (HasValue(AValue) ? 1 : 0);
}

// Maps a key to the result the popup closes with, or mrNone to leave it open. F4 and Alt+Up or
// Alt+Down close it and save only if AAlwaysSaveData is set. Alt+F4 matches no case and yields
// mrNone. Escape cancels whatever the settings are, and Ctrl+Enter confirms even where plain Enter
// belongs to the memo.
TModalResult BlobPopupKeyResult(Word AKey, TShiftState AShift, bool AAlwaysSaveData, bool AEnterCloses) {
  const bool Alt = AShift.Contains(ssAlt);
  if ((AKey == VK_F4 && !Alt) || ((AKey == VK_UP || AKey == VK_DOWN) && Alt))
    return AAlwaysSaveData ? mrOk : mrCancel;
  if (AKey == VK_ESCAPE) return mrCancel;
  if (AKey == VK_RETURN && (AEnterCloses || AShift.Contains(ssCtrl))) return mrOk;
  return mrNone;
}

// ---------------------------------------------------------------------------
// Properties

TcxCustomBlobEditProperties::TcxCustomBlobEditProperties(TPersistent* AOwner) : TcxCustomPopupEditProperties(AOwner) {
  FPictureGraphicClass = GetDefaultGraphicClass();
  SetImmediatePopup(true);
  SetPopupMinWidth(160);
  SetPopupMinHeight(140);
}

// The base part is copied for whatever source the base accepts, the blob settings only from
// another blob properties object. EndUpdate runs on the failing path as well, so the update lock
// stays balanced before the exception goes on.
void TcxCustomBlobEditProperties::Assign(TPersistent* Source) {
  BeginUpdate();
  try {
    TcxCustomPopupEditProperties::Assign(Source);
    if (auto* S = dynamic_cast<TcxCustomBlobEditProperties*>(Source)) {
      FAlwaysSaveData = S->FAlwaysSaveData;
      // The kind goes through its setter, unlike its neighbours, because the button's look depends
      // on it and has to change along with the field.
      SetBlobEditKind(S->FBlobEditKind);
      FBlobPaintStyle = S->FBlobPaintStyle;
      FMemoAutoReplace = S->FMemoAutoReplace;
      FMemoWantReturns = S->FMemoWantReturns;
      FMemoWantTabs = S->FMemoWantTabs;
      FMemoOEMConvert = S->FMemoOEMConvert;
      FMemoWordWrap = S->FMemoWordWrap;
      FMemoMaxLength = S->FMemoMaxLength;
      FMemoCharCase = S->FMemoCharCase;
      FMemoScrollBars = S->FMemoScrollBars;
      FPictureAutoSize = S->FPictureAutoSize;
      FPictureFilter = S->FPictureFilter;
      FShowExPopupItems = S->FShowExPopupItems;
      FShowPicturePopup = S->FShowPicturePopup;
      FPictureTransparency = S->FPictureTransparency;
      FPictureGraphicClass = S->FPictureGraphicClass;
      OnAssignPicture = S->OnAssignPicture;
      OnGetGraphicClass = S->OnGetGraphicClass;
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TcxCustomBlobEditProperties::SetBlobEditKind(TcxBlobEditKind Value) {
  if (FBlobEditKind == Value) return;
  FBlobEditKind = Value;
  // The kinds the popup edits drop down; the others only report a click.
  if (GetButtons()->Count() > 0)
    GetButtons()->Button(0)->SetKind(Value == bekMemo || Value == bekPict ? TcxEditButtonKind::bkDown
                                                                          : TcxEditButtonKind::bkEllipsis);
  Changed();
}

// The first entry of the image class list, or null when the list is empty. Callers must cope with
// a null class.
TGraphicClass TcxCustomBlobEditProperties::GetDefaultGraphicClass() const {
  const std::vector<TGraphicClass>& L = GetImageGraphicClasses();
  return L.empty() ? nullptr : L.front();
}

void TcxCustomBlobEditProperties::SetPictureGraphicClass(TGraphicClass Value) {
  if (FPictureGraphicClass == Value) return;
  FPictureGraphicClass = Value;
  Changed();
}

AnsiString TcxCustomBlobEditProperties::GetPictureGraphicClassName() const {
  return FPictureGraphicClass ? FPictureGraphicClass->ClassName() : AnsiString();
}

// An empty name clears the class. A name that is not found leaves the current class untouched, so
// loading an unknown name does not lose the setting.
void TcxCustomBlobEditProperties::SetPictureGraphicClassName(const AnsiString& Value) {
  if (Value.empty()) {
    SetPictureGraphicClass(nullptr);
    return;
  }
  if (TGraphicClass C = FindImageGraphicClass(Value)) SetPictureGraphicClass(C);
}

// An empty class name is never written; this entry records it instead.
void TcxCustomBlobEditProperties::DefineProperties(TFiler* Filer) {
  TcxCustomPopupEditProperties::DefineProperties(Filer);
  Filer->DefineProperty(
      "IsPictureGraphicClassNameEmpty",
      [this](TReader* R) {
        // The value is read only to move the reader past it. The presence of the entry is what
        // says the class is null.
        R->ReadBoolean();
        SetPictureGraphicClass(nullptr);
      },
      [](TWriter* W) { W->WriteBoolean(true); }, GetPictureGraphicClassName().empty());
}

void TcxCustomBlobEditProperties::SetBlobPaintStyle(TcxBlobPaintStyle Value) {
  if (FBlobPaintStyle == Value) return;
  FBlobPaintStyle = Value;
  Changed();
}

// Works out the kind without storing it. An explicit kind wins; with no provider the answer is the
// raw blob, and a provider whose data is no blob leaves it automatic, so callers must still expect
// bekAuto.
TcxBlobEditKind TcxCustomBlobEditProperties::GetResolvedKind() const {
  if (FBlobEditKind != bekAuto) return FBlobEditKind;
  IcxEditDefaultValuesProvider* P = GetDefaultValuesProvider();
  if (!P) return bekBlob;
  if (!P->IsBlob()) return bekAuto;
  // Indexed by the provider's own number: 3 gives bekMemo, while 7 or -1 lies outside the table
  // and gives bekBlob. The order of the entries is therefore part of the contract with the
  // provider.
  static const TcxBlobEditKind ByProvider[] = {bekBlob, bekBlob, bekPict, bekMemo, bekOle};
  const int I = P->DefaultBlobKind();
  return I >= 0 && I < int(std::size(ByProvider)) ? ByProvider[I] : bekBlob;
}

// Stores the resolved kind in the field. Once it is concrete, GetResolvedKind returns it directly
// and the provider is no longer asked.
void TcxCustomBlobEditProperties::ResolveAutoKind() {
  const TcxBlobEditKind K = GetResolvedKind();
  if (K == FBlobEditKind) return;
  // This runs in the middle of painting and text queries, so the setter's change notification is
  // held back. The earlier lock state is put back rather than simply cleared, because a caller may
  // already hold the lock.
  const bool Locked = IsChangeLocked();
  SetChangedLocked(true);
  SetBlobEditKind(K);
  SetChangedLocked(Locked);
}

// A focused memo shows its whole text whatever the paint style. Otherwise the default style gives
// a caption, the text style gives a memo's first line, and the rest gives an empty string. For
// "ab\r\ncd" in the text style that is "ab" unfocused and both lines focused.
AnsiString TcxCustomBlobEditProperties::GetBlobDisplayText(const Variant& AValue, bool AFocused) {
  ResolveAutoKind();
  if (AFocused && FBlobEditKind == bekMemo && IsStringValue(AValue)) return VarToStr(AValue);
  if (FBlobPaintStyle == bpsDefault) {
    // Only null and unassigned values pick the lower caption. An empty string takes the ordinary
    // one, a different test from the one HasValue makes for the icons.
    const bool Null = VarIsNull(AValue) || VarIsEmpty(AValue);
    if (FBlobEditKind == bekMemo) return cxGetResourceString(Null ? cxSEditMemoCaptionLower : cxSEditMemoCaption);
    if (FBlobEditKind == bekPict) return cxGetResourceString(Null ? cxSEditPictureCaptionLower : cxSEditPictureCaption);
    return "";
  }
  if (FBlobPaintStyle == bpsText && FBlobEditKind == bekMemo && IsStringValue(AValue))
    return FirstLine(VarToStr(AValue));
  return "";
}

// Finds the wide counterpart of what GetBlobDisplayText returns by converting each candidate back
// to ANSI and comparing. An empty result, as for a value without wide characters or a caption that
// matches neither candidate, tells the painter to use the ANSI text.
WideString TcxCustomBlobEditProperties::GetBlobDisplayWideText(const Variant& AValue, bool AFocused) {
  if (!VarHoldsWideChars(AValue)) return WideString();
  const AnsiString Shown = GetBlobDisplayText(AValue, AFocused);
  const WideString Whole = AValue.AsWideString();
  // The whole value or its first line, whichever the ANSI text shows.
  for (const WideString& W : {Whole, Whole.substr(0, Whole.find_first_of(u"\r\n"))})
    if (WideToAnsi(W) == Shown) return W;
  return WideString();
}

// Unlike the painted text, pictures, OLE data and raw blobs get a fixed name here whatever the
// paint style. A memo still follows the style, in its unfocused form, so it gives an empty string
// in the icon style.
AnsiString TcxCustomBlobEditProperties::GetDisplayTextW(const Variant& AEditValue, bool) {
  if (VarIsNull(AEditValue) || VarIsEmpty(AEditValue)) return "";
  ResolveAutoKind();
  switch (FBlobEditKind) {
    case bekMemo: return GetBlobDisplayText(AEditValue, false);
    case bekPict: return cxGetResourceString(cxSEditPictureCaption);
    case bekOle: return "OLE";
    case bekBlob: return "BLOB";
    default: return "";
  }
}

// True only for two memo strings shown in the text style. For other kinds and styles the answer is
// false even when both values are identical. The comparison is done on wide text, so characters
// that the code page would merge still differ.
bool TcxCustomBlobEditProperties::CompareDisplayValues(const Variant& A, const Variant& B) {
  ResolveAutoKind();
  return FBlobPaintStyle == bpsText && FBlobEditKind == bekMemo && IsStringValue(A) && IsStringValue(B) &&
         VarToWideStr(A) == VarToWideStr(B);
}

// Asks GetResolvedKind instead of ResolveAutoKind because a const query must not write the kind
// back.
bool TcxCustomBlobEditProperties::UsesProviderFormat(bool) const {
  if (GetResolvedKind() != bekMemo) return false;
  IcxEditDefaultValuesProvider* P = GetDefaultValuesProvider();
  return !(P && P->IsEditFormatHandled());
}

Byte TcxCustomBlobEditProperties::GetKindFeatureFlags() const {
  return Byte(TcxCustomPopupEditProperties::GetKindFeatureFlags() | Byte(bekPict));
}

TcxCustomEditPopupWindow* TcxCustomBlobEditProperties::CreatePopupWindow(TControl* AOwner) const {
  return new TcxBlobEditPopupWindow(AOwner);
}

std::unique_ptr<TcxCustomEditViewData> TcxCustomBlobEditProperties::CreateViewData(TcxCustomEditStyle* AStyle,
                                                                                   bool AIsInplace,
                                                                                   bool AEmptyDisplay) {
  // The base view data is a temporary that dies at the end of this statement, so the new object
  // must not keep a reference to it.
  return CreateTextViewDataLike<TcxBlobEditViewData>(
      *TcxCustomPopupEditProperties::CreateViewData(AStyle, AIsInplace, AEmptyDisplay), this, AStyle, AIsInplace);
}

std::unique_ptr<TcxCustomEditViewInfo> TcxCustomBlobEditProperties::CreateViewInfo() const {
  return std::make_unique<TcxBlobEditViewInfo>();
}

void TcxBlobEditProperties::Published(TPublished<TcxBlobEditProperties>& P) {
  using C = TcxBlobEditProperties;
  KeepBaseEditSettings(P, {"AssignedValues", "ClearKey", "ImmediatePost", "ReadOnly", "OnButtonClick", "OnChange",
                           "OnEditValueChanged", "OnValidate"});
  // A default given here only tells streaming which value can be left out; it does not set the
  // field. It has to agree with the field's initial value, or an unsaved property comes back
  // different.
  P.Property("AlwaysSaveData", &C::GetAlwaysSaveData, &C::SetAlwaysSaveData).Default(true);
  P.Property("BlobEditKind", &C::GetBlobEditKind, &C::SetBlobEditKind).Default(bekAuto);
  P.Property("BlobPaintStyle", &C::GetBlobPaintStyle, &C::SetBlobPaintStyle).Default(bpsIcon);
  P.Property("ImeMode", &C::GetImeMode, &C::SetImeMode).Default(imDontCare);
  P.Property("ImeName", &C::GetImeName, &C::SetImeName);
  P.Property("ImmediatePopup", &C::GetImmediatePopup, &C::SetImmediatePopup).Default(true);
  P.Property("MemoAutoReplace", &C::GetMemoAutoReplace, &C::SetMemoAutoReplace).Default(false);
  P.Property("MemoCharCase", &C::GetMemoCharCase, &C::SetMemoCharCase).Default(ecNormal);
  P.Property("MemoMaxLength", &C::GetMemoMaxLength, &C::SetMemoMaxLength).Default(0);
  P.Property("MemoOEMConvert", &C::GetMemoOEMConvert, &C::SetMemoOEMConvert).Default(false);
  P.Property("MemoScrollBars", &C::GetMemoScrollBars, &C::SetMemoScrollBars).Default(ssNone);
  P.Property("MemoWantReturns", &C::GetMemoWantReturns, &C::SetMemoWantReturns).Default(true);
  P.Property("MemoWantTabs", &C::GetMemoWantTabs, &C::SetMemoWantTabs).Default(true);
  P.Property("MemoWordWrap", &C::GetMemoWordWrap, &C::SetMemoWordWrap).Default(true);
  P.Property("PictureAutoSize", &C::GetPictureAutoSize, &C::SetPictureAutoSize).Default(true);
  P.Property("PictureFilter", &C::GetPictureFilter, &C::SetPictureFilter);
  P.Property("PictureGraphicClassName", &C::GetPictureGraphicClassName, &C::SetPictureGraphicClassName)
      .Stored(&C::IsPictureGraphicClassNameStored);
  P.Property("PictureTransparency", &C::GetPictureTransparency, &C::SetPictureTransparency).Default(gtDefault);
  P.Property("PopupHeight", &C::GetPopupHeight, &C::SetPopupHeight).Default(200);
  P.Property("PopupWidth", &C::GetPopupWidth, &C::SetPopupWidth).Default(250);
  P.Property("ShowExPopupItems", &C::GetShowExPopupItems, &C::SetShowExPopupItems).Default(true);
  P.Property("ShowPicturePopup", &C::GetShowPicturePopup, &C::SetShowPicturePopup).Default(true);
  P.Property("OnCloseQuery", &C::OnCloseQuery, &C::OnCloseQuery);
  P.Property("OnCloseUp", &C::OnCloseUp, &C::OnCloseUp);
  P.Property("OnInitPopup", &C::OnInitPopup, &C::OnInitPopup);
  P.Property("OnPopup", &C::OnPopup, &C::OnPopup);
  P.Property("OnAssignPicture", &C::OnAssignPicture, &C::OnAssignPicture);
  P.Property("OnGetGraphicClass", &C::OnGetGraphicClass, &C::OnGetGraphicClass);
}

// ---------------------------------------------------------------------------
// View info

void TcxBlobEditViewInfo::MoveBy(int DX, int DY) {
  // IconRect belongs to this class, so the base move does not touch it. Without the shift the icon
  // would be drawn at the old place.
  TcxCustomTextEditViewInfo::MoveBy(DX, DY);
  IconRect = {IconRect.Left + DX, IconRect.Top + DY, IconRect.Right + DX, IconRect.Bottom + DY};
}

// Fills either the texts or the icon, never both. An IconIndex of -1 is the mark by which
// DrawContents knows to draw text.
void TcxBlobEditViewInfo::ShowValue(TcxCustomBlobEditProperties* AProperties, const Variant& AValue, bool AFocused) {
  AProperties->ResolveAutoKind();
  if (AProperties->GetBlobPaintStyle() != bpsIcon) {
    IconIndex = -1;
    BlobText = AProperties->GetBlobDisplayText(AValue, AFocused);
    BlobWideText = AProperties->GetBlobDisplayWideText(AValue, AFocused);
    return;
  }
  IconIndex = BlobIconIndex(AProperties->GetBlobEditKind(), AValue);
  // Texts left from an earlier style are dropped, so the view info never carries both forms.
  BlobText.clear();
  BlobWideText.clear();
  PlaceIcon();
}

// Centres the icon in the client rectangle. In a client 100 wide an 18 wide icon runs from 41 to
// 59. In a client only 10 high a 16 high icon starts at -3, so it overlaps both edges evenly and
// relies on the clipping in DrawContents.
void TcxBlobEditViewInfo::PlaceIcon() {
  const TRect C = ClientRect;
  const int W = BlobEditIcons() ? BlobEditIcons()->GetWidth() : 18;
  const int H = BlobEditIcons() ? BlobEditIcons()->GetHeight() : 16;
  const int L = C.Left + (C.Right - C.Left - W) / 2, T = C.Top + (C.Bottom - C.Top - H) / 2;
  IconRect = {L, T, L + W, T + H};
}

// Draws what ShowValue or DisplayValueToViewInfo left in the view info: text when IconIndex is
// negative, otherwise the icon. Background and buttons come first in both cases, since they would
// cover the content.
void TcxBlobEditViewInfo::DrawContents(TcxCanvas* ACanvas) {
  TCanvas* C = ACanvas->Canvas();
  if (IconIndex < 0) {
    DrawEditBackgroundAndButtons(ACanvas, !Transparent);
    if (!BlobText.empty() && TextRect.Right > TextRect.Left && TextRect.Bottom > TextRect.Top) {
      if (Font) ACanvas->AssignFont(Font);
      ACanvas->GetFont()->SetColor(TextColor);
      ACanvas->GetBrush()->SetStyle(bsClear);
      TRect R = TextRect;
      // Without DT_NOPREFIX an ampersand is not drawn but underlines the character after it, so
      // the flag decides whether memo text shows its ampersands.
      const UINT F = DT_WORDBREAK | DT_EXTERNALLEADING | (NoPrefix ? DT_NOPREFIX : 0);
      // The wide text is set only when the value holds characters the ANSI text cannot show, so it
      // takes precedence.
      if (!BlobWideText.empty()) {
        WideString S = BlobWideText;
        DrawTextW(ACanvas->GetDC(), S.data(), int(S.size()), &R, F);
      } else {
        AnsiString S = BlobText;
        DrawTextA(ACanvas->GetDC(), S.data(), int(S.size()), &R, F);
      }
    }
  } else {
    DrawEditBackgroundAndButtons(ACanvas, !Transparent);
    if (TImageList* L = BlobEditIcons(); L && IconIndex < L->Count()) {
      // Clipped to the client rectangle: a short editor shows part of it.
      HDC DC = ACanvas->GetDC();
      // RestoreDC takes the clip region back to this state, so the buttons or frame drawn later on
      // the same canvas are not cut to the client rectangle.
      const int Saved = SaveDC(DC);
      ACanvas->IntersectClipRect(ClientRect);
      L->Draw(C, IconRect.Left, IconRect.Top, IconIndex, Enabled);
      RestoreDC(DC, Saved);
    }
  }
  // In place the focus rectangle is left out. The size test guarantees that something remains
  // after insetting by one pixel on each side: a width of 3 leaves 1.
  if (Focused && !IsInplace && ClientRect.Right - ClientRect.Left > 2 && ClientRect.Bottom - ClientRect.Top > 2) {
    const TRect R{ClientRect.Left + 1, ClientRect.Top + 1, ClientRect.Right - 1, ClientRect.Bottom - 1};
    C->Font()->SetColor(clBtnText);
    C->Brush()->SetStyle(bsSolid);
    C->Brush()->SetColor(BackgroundColor);
    C->DrawFocusRect(R);
  }
}

void TcxBlobEditViewData::ComputeViewInfo(TcxCanvas* ACanvas, TRect ABounds, TPoint P, int AButton,
                                          TShiftState AShift, TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  // The base goes first because PlaceIcon reads the client rectangle that the layout produces.
  TcxCustomDropDownEditViewData::ComputeViewInfo(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* V = dynamic_cast<TcxBlobEditViewInfo*>(AViewInfo);
  auto* BP = dynamic_cast<TcxCustomBlobEditProperties*>(Properties);
  if (!V || !BP) return;
  // A data binding painting the editor has handed over its stored value.
  if (Edit && !Edit->IsPaintedByDataBinding()) DisplayValueToViewInfo(ACanvas, Edit->GetEditValue(), V);
  // A value handed over before the layout gets its icon placed now.
  V->PlaceIcon();
  // A clear 0x08 bit turns ampersand handling off. When the editor paints itself, Paint sets this
  // flag again from whether it is in place.
  V->NoPrefix = !(PaintOptions & 0x08);
}

// Puts a value into the view info without needing it to be stored in an editor. In the icon style
// the plain text is emptied so only the icon remains; otherwise the base produces the text.
void TcxBlobEditViewData::DisplayValueToViewInfo(TcxCanvas* ACanvas, const Variant& AEditValue,
                                                 TcxCustomEditViewInfo* AViewInfo) {
  auto* V = dynamic_cast<TcxBlobEditViewInfo*>(AViewInfo);
  auto* BP = dynamic_cast<TcxCustomBlobEditProperties*>(Properties);
  if (!V || !BP) return;
  BP->ResolveAutoKind();
  if (BP->GetBlobPaintStyle() == bpsIcon) {
    V->Text.clear();
    V->ShowValue(BP, AEditValue, false);
    return;
  }
  TcxCustomDropDownEditViewData::DisplayValueToViewInfo(ACanvas, AEditValue, V);
  V->IconIndex = -1;
  // DrawContents reads BlobText and not Text, so the text the base has prepared is copied over.
  V->BlobText = V->Text;
}

// This path has no focus to go by, so a memo in the text style gives its first line here.
void TcxBlobEditViewData::EditValueToDisplayText(const Variant& AEditValue, AnsiString& AText) const {
  auto* BP = dynamic_cast<TcxCustomBlobEditProperties*>(Properties);
  AText = BP ? BP->GetBlobDisplayText(AEditValue, false) : AnsiString();
}

void TcxBlobEditViewData::GetContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                         const TcxEditSizeProperties& ASizeProperties, TSize& ASize) {
  // The icon style adds the icon's width to whatever size the base works out for the text and
  // border; the height is left as the base gives it.
  TcxCustomDropDownEditViewData::GetContentSize(ACanvas, AEditValue, ASizeProperties, ASize);
  auto* BP = dynamic_cast<TcxCustomBlobEditProperties*>(Properties);
  if (BP && BP->GetBlobPaintStyle() == bpsIcon) ASize.cx += BlobEditIcons() ? BlobEditIcons()->GetWidth() : 18;
}

// ---------------------------------------------------------------------------
// The popup content and window

void BlobPopupContentKeyDown(TcxCustomBlobEdit* AEdit, TcxCustomEdit* AContent, Word& Key, TShiftState Shift) {
  if (!AEdit || Key == 0) return;
  auto* Memo = dynamic_cast<TcxPopupMemo*>(AContent);
  // Enter closes a picture popup, and a memo popup only when the memo does not take returns as
  // line breaks.
  const bool EnterCloses = !Memo || !Memo->GetProperties()->GetWantReturns();
  const TModalResult R =
      BlobPopupKeyResult(Key, Shift, AEdit->ActiveBlobProperties()->GetAlwaysSaveData(), EnterCloses);
  if (R == mrNone) return;
  if (TcxCustomEditPopupWindow* W = AEdit->PopupWindow()) W->SetModalResult(R);
  Key = 0;
}

// With auto replace on, the character typed takes the place of the memo's whole text instead of
// being inserted. A read-only memo, a picture or the setting being off leaves the character to the
// base.
void TcxBlobEditPopupWindow::SendCharToFocusedControl(char ACh) {
  auto* E = dynamic_cast<TcxCustomBlobEdit*>(Edit());
  TcxPopupMemo* M = E ? E->PopupMemo() : nullptr;
  if (M && !M->ActiveProperties()->GetReadOnly() && E->ActiveBlobProperties()->GetMemoAutoReplace()) {
    M->SetText(AnsiString(1, ACh));
    // The caret goes behind the new character, so further typing continues after it instead of in
    // front.
    M->SetSelStart(1);
    M->SetSelLength(0);
    // The text was set by code, so it is marked as the user's edit here. PopupWindowClosed saves
    // only content that counts as modified.
    M->SetModifiedAfterEnter(true);
    E->PopupContentModified();
    return;
  }
  TcxPopupEditPopupWindow::SendCharToFocusedControl(ACh);
}

void TcxBlobEditPopupWindow::SendWideCharToFocusedControl(const WideString& AChar) {
  auto* E = dynamic_cast<TcxCustomBlobEdit*>(Edit());
  TcxPopupMemo* M = E ? E->PopupMemo() : nullptr;
  if (M && !M->ActiveProperties()->GetReadOnly() && E->ActiveBlobProperties()->GetMemoAutoReplace()) {
    M->SetWideText(AChar);
    // The position is measured in the ANSI form of the text. A character that converts to two
    // bytes on a double-byte code page therefore puts the caret at 2, not 1.
    M->SetSelStart(int(WideToAnsi(AChar).size()));
    M->SetSelLength(0);
    M->SetModifiedAfterEnter(true);
    E->PopupContentModified();
    return;
  }
  TcxPopupEditPopupWindow::SendWideCharToFocusedControl(AChar);
}

// ---------------------------------------------------------------------------
// The editor

TcxCustomBlobEdit::TcxCustomBlobEdit(TComponent* AOwner, bool AIsInplace) : TcxCustomPopupEdit(AOwner, AIsInplace) {
  // While the base constructor runs, virtual calls do not reach this class. These steps are
  // therefore made here, where its own CreateViewInfo and InitializeEdit take effect.
  RecreateViewInfo();
  InitializeEdit();
  NewModeForProperties();
}

void TcxCustomBlobEdit::BeforeDestruction() {
  // The content goes while the editor is still whole, because DestroyPopupContent also has to
  // detach it from the active properties.
  DestroyPopupContent();
  TcxCustomPopupEdit::BeforeDestruction();
}

void TcxCustomBlobEdit::InitializeEdit() {
  // The popup window may be made again below: the content and buttons,
  // its children, go first so they are never freed behind this editor.
  if (!IsPopupOpen()) DestroyPopupContent();
  TcxCustomPopupEdit::InitializeEdit();
  TControlStyle CS = ControlStyle();
  // With csSetCaption a control's text follows its name. Excluding it keeps naming the editor from
  // writing the name into the value.
  CS.Exclude(csSetCaption);
  SetControlStyle(CS);
  SetTabStop(true);
}

// The content is built or refreshed each time the popup is set up, so it starts from the current
// settings, the current edit value and the current right to modify.
void TcxCustomBlobEdit::DoInitPopup() {
  TcxCustomPopupEdit::DoInitPopup();
  CreatePopupContent();
}

TWinControl* TcxCustomBlobEdit::GetPopupFocusedControl() {
  return FContent ? FContent : TcxCustomPopupEdit::GetPopupFocusedControl();
}

// An automatically sized picture asks for its graphic plus 4 pixels each way: 100 by 50 gives 104
// by 54, and no graphic gives 4 by 4. Otherwise the content's present size is kept, or zero when
// there is no content.
void TcxCustomBlobEdit::GetPopupClientSize(TSize& ASize) {
  TcxPopupImage* I = PopupImage();
  if (I && ActiveBlobProperties()->GetPictureAutoSize()) {
    TGraphic* G = I->GetPicture()->GetGraphic();
    ASize = G ? TSize{G->GetWidth() + 4, G->GetHeight() + 4} : TSize{4, 4};
    return;
  }
  ASize = FContent ? TSize{FContent->GetWidth(), FContent->GetHeight()} : TSize{0, 0};
}

// The class set in the properties comes first. If none is set, a paste starts from a bitmap while
// other uses start from null. The handler is called last and can replace either.
TGraphicClass TcxCustomBlobEdit::GetGraphicClass(bool APastingFromClipboard) {
  TcxCustomBlobEditProperties* P = ActiveBlobProperties();
  TGraphicClass C = P->GetPictureGraphicClass();
  if (!C && APastingFromClipboard) C = TBitmap::StaticClass();
  // In place the host's properties decide (no host item here); alone the
  // editor's own handler does.
  if (IsInplace()) {
    if (P->OnGetGraphicClass.Assigned()) P->OnGetGraphicClass(nullptr, -1, APastingFromClipboard, C);
  } else if (OnGetGraphicClass.Assigned()) {
    OnGetGraphicClass(this, APastingFromClipboard, C);
  }
  return C;
}

Variant TcxCustomBlobEdit::PictureContentValue() const {
  TcxPopupImage* I = PopupImage();
  // The picture as the user left it: the image applies it to its own
  // value only when posting.
  return !I || I->IsPictureEmpty() ? Null() : Variant(PictureToString(I->GetPicture()));
}

// Acts only on a popup that is already closed; while it is open, PopupWindowClosed does the
// saving. The picture is taken over for reason 4 alone, but the close is reported for other
// reasons too.
void TcxCustomBlobEdit::ImageClosePopup(TObject*, Byte AReason) {
  if (IsPopupOpen()) return;
  // Storing the value can run handlers that free this editor, so the guard is asked before the
  // object is used again.
  TcxObjectLinkGuard Alive(this);
  if (AReason == 4) SetEditValue(PictureContentValue());
  if (Alive.Alive()) DoClosePopup(AReason);
}

void TcxCustomBlobEdit::ImageGraphicClass(TObject*, bool APastingFromClipboard, TGraphicClass& AGraphicClass) {
  AGraphicClass = GetGraphicClass(APastingFromClipboard);
}

// While the popup is open the comparison uses what the content holds now, because the edit value
// is updated only when the popup closes.
void TcxCustomBlobEdit::GetValueForComparison(Variant& AValue) {
  if (IsPopupOpen() && PopupMemo()) {
    AValue = PopupMemo()->GetTextValue();
  } else if (IsPopupOpen() && PopupImage()) {
    AValue = PictureContentValue();
  } else {
    TcxCustomPopupEdit::GetValueForComparison(AValue);
  }
}

void TcxCustomBlobEdit::SetTextIfEditable(const AnsiString& AText) {
  if (ActiveBlobProperties()->GetBlobEditKind() != bekMemo) return;
  if (!IsPopupOpen()) {
    TcxCustomPopupEdit::SetTextIfEditable(AText);
    return;
  }
  // The open memo takes the text as the user's edit, so closing the popup
  // with OK or a saving key keeps it.
  TcxPopupMemo* M = PopupMemo();
  if (!M || M->ActiveProperties()->GetReadOnly()) return;
  M->SetText(AText);
  M->SetModifiedAfterEnter(true);
  ContentChanged(this);
}

// Gives text for the memo kind only. An open popup answers from the memo being edited, a closed
// one from the stored value if that is a string; in the remaining cases the text stays empty.
void TcxCustomBlobEdit::GetTextForWindowMessages(AnsiString& AText) const {
  AText.clear();
  if (ActiveBlobProperties()->GetBlobEditKind() != bekMemo) return;
  if (IsPopupOpen()) {
    if (auto* M = dynamic_cast<TcxPopupMemo*>(FContent)) AText = M->GetText();
    return;
  }
  if (IsStringValue(GetEditValue())) AText = VarToStr(GetEditValue());
}

// Besides answering, this takes the text over: into the open memo unless it is read-only, or as
// the edit value when the popup is closed. The answer itself depends on the kind alone.
bool TcxCustomBlobEdit::IsTextAcceptable(const AnsiString& AText) {
  if (ActiveBlobProperties()->GetBlobEditKind() != bekMemo) return false;
  if (IsPopupOpen()) {
    if (TcxPopupMemo* M = PopupMemo(); M && !M->ActiveProperties()->GetReadOnly()) M->SetText(AText);
  } else {
    SetEditValue(Variant(AText));
  }
  return true;
}

void TcxCustomBlobEdit::RefreshDisplayFromEditValue() {
  // Without a window handle there is nothing on screen to bring up to date, and the next paint
  // reads the value anew anyway.
  if (!HandleAllocated()) return;
  RefreshStateAtCursor(false);
  Invalidate();
}

std::unique_ptr<TcxContainerViewInfo> TcxCustomBlobEdit::CreateViewInfo() const {
  return std::make_unique<TcxBlobEditViewInfo>();
}

void TcxCustomBlobEdit::Paint() {
  if (auto* V = dynamic_cast<TcxBlobEditViewInfo*>(EditViewInfo())) {
    V->NoPrefix = !IsInplace();
    // The value is read again at each paint. An open popup counts as not focused, so a memo shows
    // its short form in the editor while the full text is in the popup.
    V->ShowValue(ActiveBlobProperties(), GetEditValue(), Focused() && !IsPopupOpen());
  }
  TcxCustomPopupEdit::Paint();
}

void TcxCustomBlobEdit::PopupContentEditing(TObject*, bool& CanEdit) { CanEdit = CanModifyNow(); }

// Passes a new font on to an open popup. A closed one needs nothing, since the content and buttons
// take the current font when they are next set up.
void TcxCustomBlobEdit::FontModified() {
  TcxCustomPopupEdit::FontModified();
  if (IsBeingDestroyed() || !IsPopupOpen() || !ActiveStyle()) return;
  if (TcxPopupMemo* M = PopupMemo()) M->GetStyle()->SetFont(ActiveStyle()->GetFont());
  for (TcxButton* B : {FOkButton, FCancelButton})
    if (B) B->SetFont(ActiveStyle()->GetFont());
}

void TcxCustomBlobEdit::ColorModified() {
  TcxCustomPopupEdit::ColorModified();
  if (IsBeingDestroyed() || !IsPopupOpen() || !ActiveStyle()) return;
  if (TcxPopupMemo* M = PopupMemo()) M->GetStyle()->SetColor(ActiveStyle()->GetColor());
}

// The first change enables OK and makes it the default button, so Enter can confirm. When the
// content cannot be modified there is no OK button and nothing happens.
void TcxCustomBlobEdit::ContentChanged(TObject*) {
  if (!FOkButton) return;
  static_cast<TControl*>(FOkButton)->SetEnabled(true);
  FOkButton->SetDefault(true);
}

void TcxCustomBlobEdit::DestroyPopupContent() {
  // The properties hold a plain pointer to the content. It is cleared before the deletion, or they
  // would point to a freed control.
  if (FContent && ActivePopupProperties()->GetPopupControl() == FContent) ActivePopupProperties()->SetPopupControl(nullptr);
  delete FOkButton;
  // Each pointer is set to null after its deletion, which lets this method run repeatedly and
  // makes the next setup create new controls.
  FOkButton = nullptr;
  delete FCancelButton;
  FCancelButton = nullptr;
  delete FContent;
  FContent = nullptr;
}

// Content of the right kind is kept between openings and only refreshed; content of another kind
// is destroyed first. The order matters at the end: the value is loaded, then the modified flag is
// cleared, then the buttons are set up.
void TcxCustomBlobEdit::CreatePopupContent() {
  TcxCustomBlobEditProperties* P = ActiveBlobProperties();
  P->ResolveAutoKind();
  if (P->GetBlobEditKind() == bekPict) {
    CreatePictureContent();
    return;
  }
  if (P->GetBlobEditKind() != bekMemo) {
    // The OLE and raw kinds edit nothing.
    DestroyPopupContent();
    return;
  }
  if (FContent && !dynamic_cast<TcxPopupMemo*>(FContent)) DestroyPopupContent();
  // After the check above the content is either null or a memo, which is what makes the static
  // cast valid.
  auto* M = static_cast<TcxPopupMemo*>(FContent);
  if (!M) {
    // Created without an owner, so the editor has to delete it. The popup window becomes only its
    // parent.
    M = new TcxPopupMemo(nullptr);
    M->BlobEdit = this;
    M->OnEditing = TEvent<void(TObject*, bool&)>(this, &TcxCustomBlobEdit::PopupContentEditing);
    M->GetStyle()->SetBorderStyle(TcxContainerBorderStyle::cbsNone);
    M->GetProperties()->OnChange = TNotifyEvent(this, &TcxCustomBlobEdit::ContentChanged);
    FContent = M;
  }
  // Decided anew at each opening, because the same memo is reused after the right to modify may
  // have changed.
  M->GetProperties()->SetReadOnly(!CanModifyNow());
  P->SetPopupControl(M);
  P->SetPopupSysPanelStyle(true);
  M->SetParent(PopupWindow());

  TcxMemoProperties* MP = M->GetProperties();
  MP->SetCharCase(P->GetMemoCharCase());
  MP->SetMaxLength(P->GetMemoMaxLength());
  MP->SetOEMConvert(P->GetMemoOEMConvert());
  MP->SetScrollBars(P->GetMemoScrollBars());
  MP->SetWantReturns(P->GetMemoWantReturns());
  MP->SetWantTabs(P->GetMemoWantTabs());
  MP->SetWordWrap(P->GetMemoWordWrap());
  MP->SetImeName(P->GetImeName());
  // A memo has no natural size, so the popup keeps its set size instead of following the content.
  P->SetPopupAutoSize(false);
  M->SetEditValue(GetEditValue());
  // Loading the value must not count as an edit, or closing the popup would write the unchanged
  // text back.
  M->SetEditModified(false);
  M->GetStyle()->GetLookAndFeel()->SetMaster(PopupControlsLookAndFeel());
  M->GetStyle()->SetFont(ActiveStyle()->GetFont());
  M->GetStyle()->SetColor(ActiveStyle()->GetColor());
  // Loading the value can raise the change event, which would enable an OK button kept from an
  // earlier opening. Setting the buttons up last returns OK to disabled.
  CreateButtons();
}

// The picture counterpart of the memo setup, with the same reuse and the same order at the end. It
// also routes the image's class choice and its close reason back to this editor.
void TcxCustomBlobEdit::CreatePictureContent() {
  TcxCustomBlobEditProperties* P = ActiveBlobProperties();
  if (FContent && !dynamic_cast<TcxPopupImage*>(FContent)) DestroyPopupContent();
  auto* I = static_cast<TcxPopupImage*>(FContent);
  if (!I) {
    I = new TcxPopupImage(nullptr);
    I->BlobEdit = this;
    I->OnEditing = TEvent<void(TObject*, bool&)>(this, &TcxCustomBlobEdit::PopupContentEditing);
    I->GetStyle()->SetBorderStyle(TcxContainerBorderStyle::cbsNone);
    I->GetImageProperties()->OnChange = TNotifyEvent(this, &TcxCustomBlobEdit::ContentChanged);
    I->OnGetGraphicClass = TcxImageEditGraphicClassEvent(this, &TcxCustomBlobEdit::ImageGraphicClass);
    I->GetImageProperties()->OnCloseReason = TEvent<void(TObject*, Byte)>(this, &TcxCustomBlobEdit::ImageClosePopup);
    FContent = I;
  }
  TcxImageProperties* IP = I->GetImageProperties();
  IP->SetReadOnly(!CanModifyNow());
  P->SetPopupControl(I);
  P->SetPopupSysPanelStyle(true);
  I->SetParent(PopupWindow());
  IP->SetShowFocusRect(false);
  IP->SetStretch(true);
  IP->SetCustomFilter(P->GetPictureFilter());
  IP->SetGraphicTransparency(P->GetPictureTransparency());
  // The menu stays empty when the picture popup is switched off. Without the extra items, load and
  // save are left out and the four editing commands remain.
  TcxPopupMenuItems Items;
  if (P->GetShowPicturePopup()) {
    Items = {pmiCut, pmiCopy, pmiPaste, pmiDelete, pmiLoad, pmiSave};
    if (!P->GetShowExPopupItems()) Items = {pmiCut, pmiCopy, pmiPaste, pmiDelete};
  }
  IP->GetPopupMenuLayout()->SetMenuItems(Items);
  IP->SetGraphicClass(P->GetPictureGraphicClass());
  I->SetEditValue(GetEditValue());
  I->SetEditModified(false);
  I->GetStyle()->GetLookAndFeel()->SetMaster(PopupControlsLookAndFeel());
  P->SetPopupAutoSize(P->GetPictureAutoSize());
  CreateButtons();
}

// Creates or updates the buttons and records their common size and the width the popup needs,
// which SetupPopupWindow and InitializePopupWindow use afterwards. Their positions are set only
// there, since the window's size is not settled yet.
void TcxCustomBlobEdit::CreateButtons() {
  TcxCustomBlobEditProperties* P = ActiveBlobProperties();
  TCanvas* C = GetCxCanvas()->Canvas();
  C->Font()->Assign(ActiveStyle()->GetFont());
  // The height grows with the font in the ratio 20 to 13: text 13 pixels high gives 20, and 16
  // gives 25 after rounding.
  const int H = MulDiv(C->TextHeight("Wg"), 20, 13);
  const bool CloseOnly = P->GetReadOnly() || !CanModifyNow();
  const AnsiString OkCaption = cxGetResourceString(cxSEditButtonOK);
  const AnsiString CancelCaption = cxGetResourceString(CloseOnly ? cxSEditButtonClose : cxSEditButtonCancel);
  // Both buttons share the width of the wider caption. The two zeros add padding that scales with
  // the font.
  const int W = std::max(C->TextWidth(OkCaption + "00"), C->TextWidth(CancelCaption + "00"));
  FButtonWidth = W;
  FButtonHeight = H;
  auto SetUp = [&](TcxButton* B, const AnsiString& ACaption, TModalResult AResult) {
    B->SetUseSystemPaint(false);
    B->SetCaption(ACaption);
    B->SetModalResult(AResult);
    B->SetFont(ActiveStyle()->GetFont());
    B->LookAndFeel()->SetMaster(PopupControlsLookAndFeel());
    B->SetBounds(0, 0, W, H);
    B->SetParent(PopupWindow());
  };
  if (!FCancelButton) FCancelButton = new TcxButton(nullptr);
  SetUp(FCancelButton, CancelCaption, mrCancel);
  FCancelButton->SetCancel(true);
  if (CloseOnly) {
    // An OK button can remain from an opening where editing was possible, so it is removed and the
    // single button reads as Close.
    delete FOkButton;
    FOkButton = nullptr;
  } else {
    if (!FOkButton) FOkButton = new TcxButton(nullptr);
    SetUp(FOkButton, OkCaption, mrOk);
    static_cast<TControl*>(FOkButton)->SetEnabled(false);
    FOkButton->SetDefault(false);
  }
  const int Buttons = FOkButton ? 2 : 1;
  // Room for the buttons, their gaps and a scroll bar's width. With a scroll bar of 17, H 20 and W
  // 60, two buttons need 17 + 2 * (6 + 60) + 10 = 159, and one needs 93.
  FPopupMinWidth = GetSystemMetrics(SM_CXVSCROLL) + Buttons * (H / 3 + W) + H / 2;
}

void TcxCustomBlobEdit::SetupPopupWindow() {
  TcxCustomPopupEdit::SetupPopupWindow();
  // No Cancel button means that no content was built, as for the OLE and raw kinds, so the button
  // sizes have no meaning for this popup.
  if (!FCancelButton || !PopupWindow()) return;
  TcxCustomEditPopupWindow* W = PopupWindow();
  // The panel is a third of a button higher than the button: 20 + 6 = 26. The minimum width is
  // only ever raised, so a larger one set before stays.
  W->SetMinSysPanelHeight(FButtonHeight + FButtonHeight / 3);
  W->SetMinWidth(std::max(W->GetMinWidth(), FPopupMinWidth));
}

// Places the buttons once the window has its size and the position of its grip is known. Cancel
// sits at the right end of the panel and OK to its left.
void TcxCustomBlobEdit::InitializePopupWindow() {
  TcxCustomPopupEdit::InitializePopupWindow();
  if (!FCancelButton || !PopupWindow()) return;
  TcxCustomEditPopupWindow* W = PopupWindow();
  TcxCustomEditPopupWindowViewInfo* V = W->PopupViewInfo();
  const int H = FButtonHeight, Wd = FButtonWidth;
  const int Width = W->ClientWidth(), Height = W->ClientHeight();
  int Right = 0;
  if (!V->GripAtLeft())
    Right = V->SizeGripSizingRect.Left - H / 6;
  else
    Right = Width - std::max(2 * (H / 6), int(V->SizeGripSizingRect.Left));
  const int Panel = V->MinSysPanelHeight;
  const bool Top = V->GripAtTop();
  // The buttons are centred in the panel and moved 2 pixels away from the content. With a height
  // of 200, a panel of 26 and H 20, Y is 200 - 26 + 3 + 2 = 179 at the bottom, and 3 - 2 = 1 at
  // the top.
  const int Y = Top ? (Panel - H) / 2 - 2 : Height - Panel + (Panel - H) / 2 + 2;
  // The anchors tie the buttons to the panel's edge and the right side, so they follow when the
  // user resizes the popup.
  const TAnchors Anchors = Top ? TAnchors{akTop, akRight} : TAnchors{akRight, akBottom};
  FCancelButton->SetBounds(Right - Wd, Y, Wd, H);
  FCancelButton->SetAnchors(Anchors);
  if (FOkButton) {
    // A third of the button height separates the two. With Right at 200, width 60 and H 20, Cancel
    // starts at 140 and OK runs from 74 to 134.
    FOkButton->SetBounds(Right - Wd - H / 3 - Wd, Y, Wd, H);
    FOkButton->SetAnchors(Anchors);
  }
}

// Ends an edit: saves the content if the result and settings call for it, then lets the base
// finish the close. Handlers called on the way can free the editor, so the guard is asked after
// each such step, and the change lock is released only while the object still exists.
void TcxCustomBlobEdit::PopupWindowClosed(TObject* Sender) {
  TcxObjectLinkGuard Alive(this);
  LockChangeEvents(true);
  try {
    const TModalResult R = PopupWindow() ? PopupWindow()->GetModalResult() : mrNone;
    TcxPopupMemo* M = PopupMemo();
    TcxPopupImage* I = PopupImage();
    // OK saves and Cancel does not, whatever the settings are. A close with another result, such
    // as none at all, saves only if AlwaysSaveData is set.
    const bool Save = R == mrOk || (R != mrCancel && ActiveBlobProperties()->GetAlwaysSaveData());
    // DoEditing stands last so that permission is asked only when there is a modified content to
    // save.
    if (FContent && FContent->GetModified() && Save && DoEditing()) {
      SetEditValue(M ? M->GetTextValue() : PictureContentValue());
      if (!Alive.Alive()) return;
      SetModifiedAfterEnter(true);
      if (I) {
        // The handlers see the picture as it was saved; what they do to it
        // changes neither the value nor the modified flags.
        const bool Modified = GetModified(), After = GetModifiedAfterEnter();
        TcxCustomBlobEditProperties* Own = static_cast<TcxCustomBlobEditProperties*>(GetProperties());
        if (Own->OnAssignPicture.Assigned()) Own->OnAssignPicture(this, I->GetPicture());
        if (!Alive.Alive()) return;
        if (TcxEditRepositoryItem* Item = GetRepositoryItem())
          if (auto* RP = dynamic_cast<TcxCustomBlobEditProperties*>(Item->GetProperties());
              RP && RP->OnAssignPicture.Assigned())
            RP->OnAssignPicture(this, I->GetPicture());
        if (!Alive.Alive()) return;
        SetEditModified(Modified);
        if (After) SetModifiedAfterEnter(true);
      }
      // Posts at once only when the setting asks for it, the editor is in edit mode and the new
      // value passes validation.
      if (ActiveProperties()->ImmediatePost && IsInEditMode() && ValidateEdit(true)) PostEditValue(false);
    }
    // The base runs after the value has been stored, so whatever it notifies about the close finds
    // the new value.
    if (Alive.Alive()) TcxCustomPopupEdit::PopupWindowClosed(Sender);
    if (Alive.Alive()) RefreshStateAtCursor(false);
  } catch (...) {
    if (Alive.Alive()) LockChangeEvents(false);
    throw;
  }
  if (Alive.Alive()) LockChangeEvents(false);
}

TcxBlobEdit::TcxBlobEdit(TComponent* AOwner, bool AIsInplace) : TcxCustomBlobEdit(AOwner, AIsInplace) {
  InitializeEdit();
  NewModeForProperties();
}

void TcxBlobEdit::Published(TPublished<TcxBlobEdit>& P) {
  using C = TcxBlobEdit;
  PublishTextEditProperties(P);
  P.Property("TabStop", &C::GetTabStop, &C::SetTabStop).Default(true);
  P.Property("OnEditing", &C::OnEditing, &C::OnEditing);
}

// ---------------------------------------------------------------------------
// The unit

void cxBlobEditInitialization() {
  TBlobUnit& U = Unit();
  if (U.InitCount++ != 0) return;
  // The order is the one BlobIconIndex computes, the empty icon before the filled one for each
  // kind: index 3 is the memo with a value.
  static const char* const Names[] = {"CXBMBLOB_BLOB_NULL", "CXBMBLOB_BLOB", "CXBMBLOB_MEMO_NULL", "CXBMBLOB_MEMO",
                                      "CXBMBLOB_PICT_NULL", "CXBMBLOB_PICT", "CXBMBLOB_OLE_NULL", "CXBMBLOB_OLE"};
  TBitmap First;
  First.SetHandle(LoadBitmapA(ProgramInstance(), Names[0]));
  // The first picture sets the size for the whole list, and 18 by 16 stands in when it cannot be
  // loaded. A later picture of another size is replaced below.
  const int W = First.Empty() ? 18 : First.GetWidth(), H = First.Empty() ? 16 : First.GetHeight();
  U.Icons = std::make_unique<TImageList>(nullptr);
  U.Icons->SetSize(W, H);
  for (const char* Name : Names) {
    TBitmap B;
    B.SetHandle(LoadBitmapA(ProgramInstance(), Name));
    // A missing picture keeps its place with an empty icon, so the
    // indexes of the others hold.
    if (B.Empty() || B.GetWidth() != W || B.GetHeight() != H) {
      B.SetWidth(W);
      B.SetHeight(H);
      // The fill uses the mask colour given to AddMasked, so the whole replacement comes out
      // transparent.
      B.Canvas()->Brush()->SetColor(clOlive);
      B.Canvas()->FillRect({0, 0, W, H});
    }
    U.Icons->AddMasked(&B, clOlive);
  }
  EditPropertiesRegistry().AddClass(TcxBlobEditProperties::StaticClass(),
                                    cxGetResourceString(scxSEditRepositoryBlobItem));
}

// Only the call that brings the count back to zero unregisters the class and frees the icons. A
// call with the count already at zero does nothing and cannot drive it negative.
void cxBlobEditFinalization() {
  TBlobUnit& U = Unit();
  if (U.InitCount == 0 || --U.InitCount != 0) return;
  EditPropertiesRegistry().RemoveClass(TcxBlobEditProperties::StaticClass());
  U.Icons.reset();
}
