/*
 * Keeps a picture as an edit value, a byte string with the graphic's stream data, and shows, edits
 * and publishes it. On the way in, LoadPicture turns the string into a TPicture, view data copies
 * the settings into the view info, and the view info paints. On the way back, each change of the
 * editor's picture arrives in PictureChanged, where flags tell a reload from a user's command and
 * from an assignment in code, and PictureToString makes the new value. The registered graphic
 * classes and the menu images are shared by all editors; counted initialization and finalization
 * calls build and release them.
 */
#include "fields/image/cxImage.h"

#include <algorithm>
#include <cstring>
#include "controls/base/cxClasses.h"
#include "controls/base/cxGraphics.h"
#include "fields/base/cxEditConsts.h"
#include "fields/container/cxControlPublishing.h"
#include "platform/forms/Application.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/FileDialogs.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Menus.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/IconGraphic.h"
#include "platform/gdi/JpegImage.h"
#include "platform/gdi/Metafile.h"
#include "platform/gdi/Rects.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/VirtualKeys.h"
#include "platform/win/Resources.h"

namespace {
// Number of initialization calls not yet matched by a finalization. The step from 0 to 1 builds
// the shared objects and the step back to 0 releases them.
int GImageStart = 0;
// Null until GraphicClasses() is first called and again after the last finalization, so reach the
// list through that function and not through this pointer.
std::unique_ptr<std::vector<TGraphicClass>> GGraphicClasses;
std::unique_ptr<TImageList> GMenuImages;

// The order is fixed: the position here becomes the index in the image list, and UpdatePopupMenu
// uses the item's tag, 0 for cut to 5 for save, as that index.
const char* const MenuImageNames[] = {"CXMENUIMAGE_CUT",    "CXMENUIMAGE_COPY", "CXMENUIMAGE_PASTE",
                                      "CXMENUIMAGE_DELETE", "CXMENUIMAGE_LOAD", "CXMENUIMAGE_SAVE"};

// Builds the list on first use, so a class can be registered before cxImageInitialization has run.
// TBitmap has to stay first, because DefaultGraphicClass takes the front entry.
std::vector<TGraphicClass>& GraphicClasses() {
  if (!GGraphicClasses) {
    GGraphicClasses = std::make_unique<std::vector<TGraphicClass>>();
    for (TGraphicClass C : {TBitmap::StaticClass(), TIcon::StaticClass(), TMetafile::StaticClass(),
                            TJPEGImage::StaticClass()})
      GGraphicClasses->push_back(C);
  }
  return *GGraphicClasses;
}

// A picture counts as empty at three levels: no picture object, a picture without a graphic, or a
// graphic that holds nothing. The tests run in that order so that no null pointer is followed.
bool IsEmptyPicture(TPicture* P) { return !P || !P->GetGraphic() || P->GetGraphic()->Empty(); }

// A null class yields false, so callers can pass the "no class" setting without testing it first.
bool IsClass(TGraphicClass C, TClass Of) { return C && C->InheritsFrom(Of); }

// The header a stored picture may start with: 1, $100, then the length of
// what follows.
constexpr size_t HeaderSize = 8;
// Reads little-endian words and compares the stored length with the real one, so image data that
// merely begins with the same four bytes is rarely mistaken for a header. A 108-byte string
// starting 01 00 00 01 64 00 00 00 passes: the words are 1 and $100, and the length 100 equals 108
// - 8.
bool HasPictureHeader(const AnsiString& S) {
  if (S.size() < HeaderSize) return false;
  auto U16 = [&](size_t I) { return unsigned(Byte(S[I])) | unsigned(Byte(S[I + 1])) << 8; };
  const std::uint32_t Len = std::uint32_t(U16(4)) | std::uint32_t(U16(6)) << 16;
  return U16(0) == 1 && U16(2) == 0x100 && Len == S.size() - HeaderSize;
}
}  // namespace

// ---------------------------------------------------------------------------
// Picture values

AnsiString PictureToString(TPicture* APicture) {
  // An empty picture becomes an empty string. Otherwise the bare stream of the graphic is
  // returned, without the 8-byte header; LoadPicture accepts both forms.
  if (IsEmptyPicture(APicture)) return AnsiString();
  TMemoryStream M;
  APicture->GetGraphic()->SaveToStream(&M);
  return AnsiString(static_cast<const char*>(M.Memory()), size_t(M.GetSize()));
}

// Returns true only when the picture ends up with something to show. Apart from a null APicture,
// the failing paths try to clear the picture, so callers may ignore the result and still not
// display the previous value.
bool LoadPicture(TPicture* APicture, TGraphicClass AGraphicClass, const Variant& AValue) {
  if (!APicture) return false;
  try {
    if (VarType(AValue) != varString) {
      APicture->SetGraphic(nullptr);
      return false;
    }
    const AnsiString S = AValue.AsString();
    // Up to 7 bytes are treated as no picture at all. A string of exactly 8 bytes can still be a
    // bare header with length 0; it gets past this test, leaves the stream empty and is turned
    // away by the size check further down.
    if (S.size() <= 7) {
      APicture->SetGraphic(nullptr);
      return false;
    }
    const size_t Start = HasPictureHeader(S) ? HeaderSize : 0;
    TMemoryStream M;
    if (S.size() > Start) M.WriteBuffer(S.data() + Start, Integer(S.size() - Start));
    // Writing left the position at the end of the stream; without the rewind the graphic would
    // find nothing to read.
    M.SetPosition(0);
    if (M.GetSize() == 0) {
      APicture->SetGraphic(nullptr);
      return false;
    }
    // The stream does not say which class wrote it. The caller's class must match the data, and
    // without a class the data is read as a bitmap; a mismatch that throws ends in the handler
    // below.
    if (AGraphicClass) {
      std::unique_ptr<TGraphic> G = CreateGraphic(AGraphicClass);
      G->LoadFromStream(&M);
      APicture->SetGraphic(G.get());
    } else {
      APicture->Bitmap()->LoadFromStream(&M);
    }
    return !IsEmptyPicture(APicture);
  } catch (const std::exception&) {
    // An unreadable value shows nothing; it is no error of the user's.
    try {
      APicture->SetGraphic(nullptr);
    } catch (const std::exception&) {
    }
    return false;
  }
}

// Largest rectangle with the picture's proportions that fits into R, anchored at R's top left;
// small pictures are enlarged too. For a 100x50 area and a 200x200 picture, 100*200 >= 50*200, so
// the height limits and the width becomes 50*200/200 = 50. For a 100x100 area and a 200x50 picture
// the width limits and the height becomes 100*50/200 = 25.
TRect cxImageFitRect(const TRect& R, int AWidth, int AHeight) {
  const int W = R.Right - R.Left, H = R.Bottom - R.Top;
  // An area without extent is handed back unchanged, so the result is as empty as the input.
  if (W <= 0 || H <= 0) return R;
  // A picture without width or height has no proportions to keep.
  if (AWidth <= 0 || AHeight <= 0) return TRect{R.Left, R.Top, R.Left, R.Top};
  TRect P = R;
  // Compared as products, so neither side's division rounds.
  if (std::int64_t(W) * AHeight >= std::int64_t(H) * AWidth)
    P.Right = P.Left + int(std::int64_t(H) * AWidth / AHeight);
  else
    P.Bottom = P.Top + int(std::int64_t(W) * AHeight / AWidth);
  return P;
}

const std::vector<TGraphicClass>& GetImageGraphicClasses() { return GraphicClasses(); }

// Null and classes already in the list are ignored, so registering twice is harmless and one
// unregistration is enough to remove a class.
void RegisterImageGraphicClass(TGraphicClass AClass) {
  if (!AClass) return;
  auto& L = GraphicClasses();
  if (std::find(L.begin(), L.end(), AClass) == L.end()) L.push_back(AClass);
}

// Keeps the order of the remaining classes. If the front entry goes, the next one becomes the
// default class of properties created later.
void UnregisterImageGraphicClass(TGraphicClass AClass) {
  auto& L = GraphicClasses();
  L.erase(std::remove(L.begin(), L.end(), AClass), L.end());
}

// Compares names without regard to case and returns null for a name that is not registered.
TGraphicClass FindImageGraphicClass(const AnsiString& AName) {
  for (TGraphicClass C : GraphicClasses())
    if (SameText(C->ClassName(), AName)) return C;
  return nullptr;
}

// The list stays owned by this unit. The result is null before the first cxImageInitialization and
// after the last cxImageFinalization.
TCustomImageList* GetImageMenuImages() { return GMenuImages.get(); }

// ---------------------------------------------------------------------------
// Menu layout

void TcxPopupMenuLayout::Published(TPublished<TcxPopupMenuLayout>& P) {
  using C = TcxPopupMenuLayout;
  P.Property("MenuItems", &C::GetMenuItems, &C::SetMenuItems).Stored(&C::IsMenuItemsStored);
  P.Property("CustomMenuItemCaption", &C::GetCustomMenuItemCaption, &C::SetCustomMenuItemCaption);
  P.Property("CustomMenuItemGlyph", &C::GetCustomMenuItemGlyph, &C::SetCustomMenuItemGlyph)
      .Stored(&C::HasCustomMenuItemGlyph);
}

TPersistent* TcxPopupMenuLayout::GetOwner() { return FOwner; }

// The layout has no listeners of its own; a change is passed to the owning properties, which tell
// their editors. A layout without an owner changes silently.
void TcxPopupMenuLayout::Changed() {
  if (FOwner) FOwner->Changed();
}

// Copies the contents and leaves FOwner alone, so the layout goes on reporting to its own
// properties. The glyph setter calls Changed by itself, so the owner is notified more than once;
// TcxCustomImageProperties::Assign therefore runs this between BeginUpdate and EndUpdate.
void TcxPopupMenuLayout::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxPopupMenuLayout*>(Source);
  if (!S) {
    TPersistent::Assign(Source);
    return;
  }
  FMenuItems = S->FMenuItems;
  FCustomMenuItemCaption = S->FCustomMenuItemCaption;
  SetCustomMenuItemGlyph(S->FCustomMenuItemGlyph.get());
  Changed();
}

void TcxPopupMenuLayout::SetMenuItems(TcxPopupMenuItems Value) {
  if (Value == FMenuItems) return;
  FMenuItems = Value;
  Changed();
}

void TcxPopupMenuLayout::SetCustomMenuItemCaption(const AnsiString& Value) {
  if (Value == FCustomMenuItemCaption) return;
  FCustomMenuItemCaption = Value;
  Changed();
}

// Creates the bitmap on demand, so merely reading the property brings a glyph object into being.
// UpdatePopupMenu asks HasCustomMenuItemGlyph first and does not create one.
TBitmap* TcxPopupMenuLayout::GetCustomMenuItemGlyph() {
  if (!FCustomMenuItemGlyph) FCustomMenuItemGlyph = std::make_unique<TBitmap>();
  return FCustomMenuItemGlyph.get();
}

// Null removes the glyph; any other bitmap is copied into the layout's own one and stays the
// caller's. Passing the layout's own glyph skips the copy but still reports a change, which suits
// a caller that has altered it in place.
void TcxPopupMenuLayout::SetCustomMenuItemGlyph(TBitmap* Value) {
  if (!Value) {
    FCustomMenuItemGlyph.reset();
  } else if (Value != FCustomMenuItemGlyph.get()) {
    GetCustomMenuItemGlyph()->Assign(Value);
  }
  Changed();
}

// ---------------------------------------------------------------------------
// Properties

TcxCustomImageProperties::TcxCustomImageProperties(TPersistent* AOwner)
    : TcxCustomEditProperties(AOwner),
      FGraphicClass(DefaultGraphicClass()),
      FPopupMenuLayout(std::make_unique<TcxPopupMenuLayout>(this)) {}

TcxCustomImageProperties::~TcxCustomImageProperties() = default;

// Needs a list with at least one entry, since front() of an empty vector is undefined.
TGraphicClass TcxCustomImageProperties::DefaultGraphicClass() { return GraphicClasses().front(); }

// A source that is not an image properties object is left to the base class. For the others the
// update bracket holds notifications back until every field is in place. The menu layout is copied
// by content, so the two objects never share one.
void TcxCustomImageProperties::Assign(TPersistent* Source) {
  auto* S = dynamic_cast<TcxCustomImageProperties*>(Source);
  if (!S) {
    TcxCustomEditProperties::Assign(Source);
    return;
  }
  BeginUpdate();
  TcxCustomEditProperties::Assign(Source);
  FCaption = S->FCaption;
  FCenter = S->FCenter;
  FCustomFilter = S->FCustomFilter;
  FGraphicClass = S->FGraphicClass;
  FGraphicTransparency = S->FGraphicTransparency;
  FPopupMenuLayout->Assign(S->FPopupMenuLayout.get());
  FShowFocusRect = S->FShowFocusRect;
  FStretch = S->FStretch;
  OnAssignPicture = S->OnAssignPicture;
  OnCustomClick = S->OnCustomClick;
  OnGetGraphicClass = S->OnGetGraphicClass;
  Changed();
  EndUpdate();
}

AnsiString TcxCustomImageProperties::GetGraphicClassName() const {
  return FGraphicClass ? FGraphicClass->ClassName() : AnsiString();
}

// An empty name means "no class". A name that is not registered leaves the current class as it
// was, so a class has to be registered before a form that names it is loaded.
void TcxCustomImageProperties::SetGraphicClassName(const AnsiString& V) {
  if (V.empty()) {
    SetGraphicClass(nullptr);
    return;
  }
  if (TGraphicClass C = FindImageGraphicClass(V)) SetGraphicClass(C);
}

void TcxCustomImageProperties::DefineProperties(TFiler* Filer) {
  TcxCustomEditProperties::DefineProperties(Filer);
  // "No class" differs from the default but has no name to store.
  Filer->DefineProperty(
      "IsGraphicClassNameEmpty",
      [this](TReader* R) {
        // The value has to be read to move the reader past it, but its content does not matter:
        // the entry is written only when there is no class, so its presence is the message.
        R->ReadBoolean();
        SetGraphicClass(nullptr);
      },
      [](TWriter* W) { W->WriteBoolean(true); }, FGraphicClass == nullptr);
}

// Picks the class in three steps: the configured one, then TBitmap if there is none and a paste is
// under way, and last the event handler, which may replace either choice, also with null. Calls
// without a known item or record pass nullptr and -1.
TGraphicClass TcxCustomImageProperties::GetGraphicClassFor(TObject* AItem, int ARecordIndex,
                                                           bool APastingFromClipboard) {
  TGraphicClass C = FGraphicClass;
  if (!C && APastingFromClipboard) C = TBitmap::StaticClass();
  if (OnGetGraphicClass.Assigned()) OnGetGraphicClass(AItem, ARecordIndex, APastingFromClipboard, C);
  return C;
}

// The caption stands in for the picture as text. It depends only on whether the value is null, not
// on whether a picture can be read from it.
AnsiString TcxCustomImageProperties::GetDisplayText(const Variant& AEditValue) const {
  return VarIsNull(AEditValue) ? AnsiString() : FCaption;
}

// The display value and error arguments are left untouched. Validation here means giving the
// OnAssignPicture handlers their chance to supply the picture, and it does nothing for editors of
// another kind.
void TcxCustomImageProperties::ValidateDisplayValue(Variant&, AnsiString&, bool&, TcxCustomEdit* AEdit) {
  auto* E = dynamic_cast<TcxCustomImage*>(AEdit);
  if (!E) return;
  E->ValidatePicture();
}

std::unique_ptr<TcxCustomEditViewData> TcxCustomImageProperties::CreateViewData(TcxCustomEditStyle* AStyle,
                                                                                bool AIsInplace,
                                                                                bool AEmptyDisplay) {
  auto D = std::make_unique<TcxImageViewData>(this, AStyle, AIsInplace);
  D->EmptyDisplay = AEmptyDisplay;
  return D;
}

std::unique_ptr<TcxCustomEditViewInfo> TcxCustomImageProperties::CreateViewInfo() const {
  return std::make_unique<TcxImageViewInfo>();
}

void TcxImageProperties::Published(TPublished<TcxImageProperties>& P) {
  using C = TcxImageProperties;
  KeepBaseEditSettings(P, {"AssignedValues", "ClearKey", "ImmediatePost", "ReadOnly", "OnChange", "OnEditValueChanged"});
  P.Property("Caption", &C::GetCaption, &C::SetCaption);
  P.Property("Center", &C::GetCenter, &C::SetCenter).Default(true);
  P.Property("ClearKey", &C::ClearKey, &C::ClearKey).Default(TShortCut(0));
  P.Property("CustomFilter", &C::GetCustomFilter, &C::SetCustomFilter);
  P.Property("GraphicClassName", &C::GetGraphicClassName, &C::SetGraphicClassName)
      .Stored(&C::IsGraphicClassNameStored);
  P.Property("GraphicTransparency", &C::GetGraphicTransparency, &C::SetGraphicTransparency).Default(gtDefault);
  P.Property("ImmediatePost", &C::ImmediatePost, &C::ImmediatePost).Default(false);
  P.Property("PopupMenuLayout", &C::GetPopupMenuLayout, &C::SetPopupMenuLayout);
  P.Property("ReadOnly", &C::GetReadOnly, &C::SetReadOnly).Stored(&C::IsReadOnlyAssigned);
  P.Property("ShowFocusRect", &C::GetShowFocusRect, &C::SetShowFocusRect).Default(true);
  P.Property("Stretch", &C::GetStretch, &C::SetStretch).Default(false);
  P.Property("OnAssignPicture", &C::OnAssignPicture, &C::OnAssignPicture);
  P.Property("OnChange", &C::OnChange, &C::OnChange);
  P.Property("OnCustomClick", &C::OnCustomClick, &C::OnCustomClick);
  P.Property("OnEditValueChanged", &C::OnEditValueChanged, &C::OnEditValueChanged);
  P.Property("OnGetGraphicClass", &C::OnGetGraphicClass, &C::OnGetGraphicClass);
}

// ---------------------------------------------------------------------------
// View info

TcxImageViewInfo::~TcxImageViewInfo() = default;

// Made on first demand. A standalone editor points Picture at its own TPicture instead, so this
// one often never comes into being.
TPicture* TcxImageViewInfo::OwnPicture() {
  if (!FOwnPicture) FOwnPicture = std::make_unique<TPicture>();
  return FOwnPicture.get();
}

// Hot, focused or disabled state alters the look of the caption text, which is drawn only when
// there is no picture.
bool TcxImageViewInfo::IsRepaintOnStateChange() const { return IsEmptyPicture(Picture) && !Caption.empty(); }

// Where the whole picture goes, which may reach beyond the client rectangle; DrawContents clips
// it. Centred in a 100x100 area, a 60x40 picture moves by 20 and 30, and one 140 wide moves by
// -20, overhanging equally on both sides. The scroll offsets count only when the picture is
// neither centred nor stretched.
TRect TcxImageViewInfo::PictureRect() const {
  const TRect R = ClientRect;
  if (IsEmptyPicture(Picture)) return TRect{R.Left, R.Top, R.Left, R.Top};
  const int PW = Picture->Width(), PH = Picture->Height();
  TRect P;
  if (Stretch) {
    P = cxImageFitRect(R, PW, PH);
  } else {
    P = TRect{R.Left, R.Top, R.Left + PW, R.Top + PH};
  }
  if (Center) {
    OffsetRect(&P, ((R.Right - R.Left) - (P.Right - P.Left)) / 2, ((R.Bottom - R.Top) - (P.Bottom - P.Top)) / 2);
  } else if (!Stretch) {
    OffsetRect(&P, -LeftOffset, -TopOffset);
  }
  return P;
}

// Paints from the outside in: border and buttons, focus frame, the background beside the picture,
// then the picture. Each step is kept out of the area of the next by clipping, so the order and
// the pairs of SaveDC and RestoreDC belong together.
void TcxImageViewInfo::DrawContents(TcxCanvas* ACanvas) {
  const TRect R = ClientRect;
  if (IsEmptyPicture(Picture)) {
    TcxCustomEditViewInfo::DrawContents(ACanvas);
    if (!Caption.empty()) {
      if (Font) ACanvas->AssignFont(Font);
      ACanvas->Canvas()->Font()->SetColor(TextColor);
      // A clear brush keeps the text from painting a box behind itself. It is set back to solid
      // afterwards because the canvas is used for further painting.
      ACanvas->Canvas()->Brush()->SetStyle(bsClear);
      ACanvas->DrawTextWithFlags(Caption, R, cxAlignHCenter | cxAlignVCenter | cxSingleLine, Enabled);
      ACanvas->Canvas()->Brush()->SetStyle(bsSolid);
    }
    if (ShowFocusRect) ACanvas->FrameSides(R, ACanvas->GetPen()->GetColor());
    return;
  }
  const TRect P = PictureRect();
  HDC DC = ACanvas->GetDC();
  // The border and buttons around the client rectangle.
  int Saved = SaveDC(DC);
  // With the client rectangle cut out of the clip region, the background drawing cannot wipe over
  // the picture's area. RestoreDC brings the old region back.
  ACanvas->ExcludeClipRect(R);
  DrawEditBackgroundAndButtons(ACanvas, true);
  RestoreDC(DC, Saved);
  TRect Clip = R;
  if (ShowFocusRect) {
    ACanvas->FrameSides(R, ACanvas->GetPen()->GetColor());
    // The focus frame takes the outermost pixel on each side, so the picture is confined to the
    // area within it.
    InflateRect(&Clip, -1, -1);
  }
  Saved = SaveDC(DC);
  ACanvas->IntersectClipRect(Clip);
  TGraphic* G = Picture->GetGraphic();
  // If the picture reaches over the whole clip area there is nothing beside it to fill. The
  // comparison uses Clip and not R, so a visible focus frame is allowed for.
  const bool Covers = P.Left <= Clip.Left && P.Top <= Clip.Top && P.Right >= Clip.Right && P.Bottom >= Clip.Bottom;
  if (!Covers && !Transparent) {
    // Around the picture only, so that nothing flickers under it.
    int Inner = SaveDC(DC);
    ACanvas->ExcludeClipRect(P);
    ACanvas->FillRect(Clip, BackgroundColor);
    RestoreDC(DC, Inner);
  }
  // Fitting can round a side down to nothing: a 1x1000 picture in a 100x10 area gets the width
  // 10*1/1000 = 0.
  if (P.Right > P.Left && P.Bottom > P.Top) {
    if (Transparent || !G->GetTransparent()) {
      ACanvas->Canvas()->StretchDraw(P, G);
    } else {
      try {
        // A transparent graphic needs the background under it. Both are put together in a bitmap
        // of the target size and copied to the screen in one go, so the bare background never
        // shows through for a moment.
        TBitmap Work;
        Work.SetSize(P.Right - P.Left, P.Bottom - P.Top);
        Work.Canvas()->Brush()->SetColor(BackgroundColor);
        Work.Canvas()->FillRect(TRect{0, 0, Work.GetWidth(), Work.GetHeight()});
        Work.Canvas()->StretchDraw(TRect{0, 0, Work.GetWidth(), Work.GetHeight()}, G);
        ACanvas->Draw(P.Left, P.Top, &Work);
      } catch (const std::exception&) {
        // No memory for the work bitmap: drawn straight onto the background.
        ACanvas->FillRect(Clip, BackgroundColor);
        ACanvas->Canvas()->StretchDraw(P, G);
      }
    }
  }
  RestoreDC(DC, Saved);
}

// ---------------------------------------------------------------------------
// View data

void TcxImageViewData::ComputeViewInfo(TcxCanvas* ACanvas, TRect ABounds, TPoint P, int AButton, TShiftState AShift,
                                       TcxCustomEditViewInfo* AViewInfo, bool AIsMouseEvent) {
  // The base class goes first and fills the general fields, such as the bounds. For empty bounds
  // the image fields then keep their earlier values, as nothing will be drawn.
  TcxCustomEditViewData::ComputeViewInfo(ACanvas, ABounds, P, AButton, AShift, AViewInfo, AIsMouseEvent);
  auto* V = static_cast<TcxImageViewInfo*>(AViewInfo);
  if (IsRectEmpty(&ABounds)) return;
  TcxCustomImageProperties* Props = Image();
  V->Caption = Props->GetCaption();
  V->Center = Props->GetCenter();
  V->Stretch = Props->GetStretch();
  // The frame is for a standalone editor that has the focus; an in-place editor leaves marking the
  // focus to its host.
  V->ShowFocusRect = Props->GetShowFocusRect() && Focused && !IsInplace;
  // A centred or stretched picture does not scroll, so offsets left from an earlier setting are
  // dropped.
  if (V->Center || V->Stretch) {
    V->LeftOffset = 0;
    V->TopOffset = 0;
  }
  // A picture already set has to stay: in an editor it is the editor's own TPicture, and replacing
  // it would cut the display off from the edited picture.
  if (!V->Picture) V->Picture = V->OwnPicture();
}

void TcxImageViewData::DisplayValueToViewInfo(TcxCanvas*, const Variant& AValue, TcxCustomEditViewInfo* AViewInfo) {
  auto* V = static_cast<TcxImageViewInfo*>(AViewInfo);
  // A value is shown in a picture of the view info's own, never in the
  // editor's (a host paints its cells with the editor's view info class).
  V->Picture = V->OwnPicture();
  if (VarType(AValue) == varString && !AValue.AsString().empty()) {
    // The result can be ignored, because a failed load has already cleared the picture. The
    // emptiness test that follows keeps SetTransparent from being called without a graphic.
    LoadPicture(V->Picture, Image()->GetGraphicClassFor(nullptr, -1, false), AValue);
    if (Image()->GetGraphicTransparency() != gtDefault && !IsEmptyPicture(V->Picture))
      V->Picture->GetGraphic()->SetTransparent(Image()->GetGraphicTransparency() == gtTransparent);
  } else {
    V->Picture->SetGraphic(nullptr);
  }
}

// A standalone editor reports the size of its current picture, or 0x0 without one. In place, the
// value is decoded into a temporary picture and measured; a string that cannot be read keeps the
// default of one text line, and a value that is no string is measured by the caption.
void TcxImageViewData::GetContentSize(TcxCanvas* ACanvas, const Variant& AEditValue,
                                      const TcxEditSizeProperties& ASizeProperties, TSize& ASize) {
  ASize = TSize{0, 0};
  if (!IsInplace) {
    if (auto* E = dynamic_cast<TcxCustomImage*>(Edit); E && !E->IsPictureEmpty())
      ASize = TSize{E->GetPicture()->Width(), E->GetPicture()->Height()};
    return;
  }
  ASize = TSize{0, Image()->DefaultTextHeight};
  if (VarType(AEditValue) == varString) {
    TPicture P;
    if (LoadPicture(&P, Image()->GetGraphicClassFor(nullptr, -1, false), AEditValue)) {
      int W = P.Width(), H = P.Height();
      if (Image()->GetStretch() && W > 0 && H > 0) {
        // A given width takes precedence over a given height, and the other side follows the
        // proportions. A 200x100 picture in a column 50 wide gets the height 100*50/200 = 25. The
        // side derived must be computed before W or H is overwritten.
        if (ASizeProperties.Width > 0) {
          H = int(std::int64_t(H) * ASizeProperties.Width / W);
          W = ASizeProperties.Width;
        } else if (ASizeProperties.Height > 0) {
          W = int(std::int64_t(W) * ASizeProperties.Height / H);
          H = ASizeProperties.Height;
        }
      }
      ASize = TSize{W, H};
    }
  } else if (!Image()->GetCaption().empty()) {
    ACanvas->AssignFont(Style->GetVisibleFont());
    ASize = ACanvas->TextExtent(Image()->GetCaption());
  }
}

// ---------------------------------------------------------------------------
// The control

TcxCustomImage::TcxCustomImage(TComponent* AOwner, bool AIsInplace) : TcxCustomEdit(AOwner, AIsInplace) {
  // A virtual call from the base constructor cannot reach this class's CreateViewInfo, so the view
  // info is made anew here. FPicture is still null at that point; InitializeEdit then creates the
  // picture and hands it to the view info.
  RecreateViewInfo();
  InitializeEdit();
}

// The handler is detached first, so that freeing the picture cannot call into a half-destroyed
// control. The view info only borrows the picture and must let go of it before the members are
// destroyed.
TcxCustomImage::~TcxCustomImage() {
  if (FPicture) FPicture->OnChange = TNotifyEvent();
  if (ViewInfo()) ImageViewInfo()->Picture = nullptr;
}

std::unique_ptr<TcxContainerViewInfo> TcxCustomImage::CreateViewInfo() const {
  auto V = std::make_unique<TcxImageViewInfo>();
  V->Picture = FPicture.get();
  return V;
}

// May run again on a living control: the clipboard format and the picture are set up only if
// missing, while the default size of 140x100 is applied each time.
void TcxCustomImage::InitializeEdit() {
  TcxCustomEdit::InitializeEdit();
  SetAutoSize(false);
  SetBounds(GetLeft(), GetTop(), 140, 100);
  if (!FClipboardFormat) FClipboardFormat = CF_PICTURE();
  if (!FPicture) {
    FPicture = std::make_unique<TPicture>();
    FPicture->OnChange = TNotifyEvent(this, &TcxCustomImage::PictureChanged);
  }
  if (ViewInfo()) ImageViewInfo()->Picture = FPicture.get();
}

bool TcxCustomImage::IsPictureEmpty() const { return IsEmptyPicture(FPicture.get()); }

// The file dialog takes the real focus away. Counting the editor as focused meanwhile keeps it
// from behaving as if the user had left it.
bool TcxCustomImage::Focused() const { return FIsDialogShowing || TcxCustomEdit::Focused(); }

// In place, the decision lies with the properties and their event. A standalone control starts
// from the configured class, falls back to TBitmap for a paste, and then asks its own
// OnGetGraphicClass; the event of the properties is not raised in that case.
TGraphicClass TcxCustomImage::GetGraphicClass(bool APastingFromClipboard) {
  TGraphicClass C = nullptr;
  TcxCustomImageProperties* P = ImageProperties();
  if (IsInplace()) return P->GetGraphicClassFor(nullptr, -1, APastingFromClipboard);
  C = P->GetGraphicClass();
  if (!C && APastingFromClipboard) C = TBitmap::StaticClass();
  if (OnGetGraphicClass.Assigned()) OnGetGraphicClass(this, APastingFromClipboard, C);
  return C;
}

// Loads the picture from the edit value. FIsInternalChange tells PictureChanged that this is no
// edit, and the earlier flag value is put back even on an exception, so nested calls work. While
// FApplying is set the value has just come from the picture, and loading it again would be
// pointless.
void TcxCustomImage::RefreshDisplayFromEditValue() {
  if (FApplying) return;
  const bool Was = FIsInternalChange;
  FIsInternalChange = true;
  struct TRestore {
    bool& F;
    bool V;
    ~TRestore() { F = V; }
  } Restore{FIsInternalChange, Was};
  if (VarType(GetEditValue()) == varString)
    LoadPicture(FPicture.get(), GetGraphicClass(false), GetEditValue());
  else
    FPicture->SetGraphic(nullptr);
  FPictureChangedByUser = false;
  SetEditModified(false);
}

// Turns the picture into the edit value, but only after a user's change; otherwise the present
// value is set again as it is. An emptied picture gives Null and not an empty string. FApplying
// stops RefreshDisplayFromEditValue from decoding the same picture again.
void TcxCustomImage::InternalApplyDisplayValue(const Variant&) {
  // The picture is the display. A stored value no graphic could read stays
  // as it is until the user puts another picture in its place.
  Variant V = GetEditValue();
  if (FPictureChangedByUser) V = IsPictureEmpty() ? Null() : Variant(PictureToString(FPicture.get()));
  FApplying = true;
  struct TRestore {
    bool& F;
    ~TRestore() { F = false; }
  } Restore{FApplying};
  InternalSetEditValue(V, false);
}

void TcxCustomImage::GetCurrentDisplayText(AnsiString& AText) const {
  AText = IsPictureEmpty() ? AnsiString() : ImageProperties()->GetCaption();
}

// Runs a command with FUserAction set, which makes PictureChanged mark the editor as modified
// instead of storing the value at once. The previous flag value is kept for nested calls. An event
// handler may destroy the control during the work, so the flag is restored only if it is still
// alive.
template <class F>
void TcxCustomImage::AsUser(F AWork) {
  const bool Was = FUserAction;
  FUserAction = true;
  TcxObjectLinkGuard Alive(this);
  try {
    AWork();
  } catch (...) {
    if (Alive.Alive()) FUserAction = Was;
    throw;
  }
  if (Alive.Alive()) FUserAction = Was;
}

// Receives every change of the picture and sorts it by its source. With FIsInternalChange the
// value was just loaded and nothing is reported. With FUserAction the editor becomes modified and
// the value follows later through InternalApplyDisplayValue. With neither flag, code has set the
// picture and the edit value is updated at once. Handlers run along the way may destroy the
// control, hence the repeated checks of the guard before members are used.
void TcxCustomImage::PictureChanged(TObject*) {
  TcxObjectLinkGuard Alive(this);
  LockChangeEvents(true);
  try {
    TcxCustomImageProperties* P = ImageProperties();
    if (P->GetGraphicTransparency() != gtDefault && !IsPictureEmpty()) {
      const TNotifyEvent Saved = FPicture->OnChange;
      // Setting the transparency changes the graphic and would raise OnChange again, so the
      // handler is taken off for that one call.
      FPicture->OnChange = TNotifyEvent();
      FPicture->GetGraphic()->SetTransparent(P->GetGraphicTransparency() == gtTransparent);
      FPicture->OnChange = Saved;
    }
    if (!ComponentState().Contains(csLoading)) {
      // A new picture starts at its top left corner, whatever part of the old one was scrolled
      // into view.
      ImageViewInfo()->LeftOffset = 0;
      ImageViewInfo()->TopOffset = 0;
    }
    if (!FIsInternalChange) {
      FPictureChangedByUser = true;
      if (FUserAction) {
        SetModifiedAfterEnter(true);
      } else if (!FApplying) {
        // A picture set by code is the new edit value at once.
        FApplying = true;
        struct TRestore {
          bool& F;
          ~TRestore() { F = false; }
        } Restore{FApplying};
        InternalSetEditValue(IsPictureEmpty() ? Null() : Variant(PictureToString(FPicture.get())), false);
        if (!Alive.Alive()) return;
        // The value now matches the picture, so a later InternalApplyDisplayValue need not encode
        // it again.
        FPictureChangedByUser = false;
      }
      DoChange();
      if (Alive.Alive()) RefreshStateAtCursor(false);
    }
  } catch (...) {
    if (Alive.Alive()) LockChangeEvents(false);
    throw;
  }
  if (!Alive.Alive()) return;
  // Change events held back until now can be delivered here, so the control has to be checked once
  // more afterwards.
  LockChangeEvents(false);
  if (!Alive.Alive()) return;
  // Posting at once applies to edits, not to values being loaded, and only if the control is in
  // edit mode and the value passes validation.
  if (!FIsInternalChange && ImageProperties()->ImmediatePost && IsInEditMode() && ValidateEdit(true)) {
    if (!Alive.Alive()) return;
    PostEditValue(false);
  }
  if (!Alive.Alive()) return;
  // The size passed is the current one; CanResize replaces it with the size of the picture plus
  // the border.
  if (IsAutoSizeActive() && !IsPictureEmpty()) SetBounds(GetLeft(), GetTop(), GetWidth(), GetHeight());
  RefreshScrollBars();
  Invalidate();
}

// ---------------------------------------------------------------------------
// Clipboard and commands

void TcxCustomImage::CopyToClipboard() {
  if (FPicture->GetGraphic()) Clipboard()->Assign(FPicture.get());
}

// Copying happens even when editing is refused: ClearPicture then leaves the picture as it is, and
// the cut amounts to a copy.
void TcxCustomImage::CutToClipboard() {
  CopyToClipboard();
  ClearPicture();
}

// DoEditing asks whether an edit may start; on a refusal the picture remains. Clearing raises
// PictureChanged, which does the rest.
void TcxCustomImage::ClearPicture() {
  AsUser([this] {
    if (DoEditing()) FPicture->SetGraphic(nullptr);
  });
}

// Judges by the configured class alone, without raising OnGetGraphicClass. No class accepts any
// picture format, bitmaps and JPEG need a bitmap on the clipboard, metafiles need a metafile, and
// icons cannot be pasted. Other classes are looked up by FClipboardFormat.
bool TcxCustomImage::CanPasteFromClipboard() {
  TClipboard* C = Clipboard();
  const TGraphicClass G = ImageProperties()->GetGraphicClass();
  if (!G) return C->HasFormat(CF_PICTURE());
  if (IsClass(G, TBitmap::StaticClass()) || IsClass(G, TJPEGImage::StaticClass())) return C->HasFormat(CF_BITMAP);
  if (IsClass(G, TMetafile::StaticClass())) return C->HasFormat(CF_METAFILEPICT);
  if (IsClass(G, TIcon::StaticClass())) return false;
  return C->HasFormat(FClipboardFormat);
}

void TcxCustomImage::PasteFromClipboard() {
  if (!CanPasteFromClipboard()) return;
  AsUser([this] {
    if (!DoEditing()) return;
    TClipboard* C = Clipboard();
    // Without a bitmap on the clipboard the picture chooses the graphic itself. With one, the
    // class decides whether it is kept as a bitmap or converted.
    if (!C->HasFormat(CF_BITMAP)) {
      FPicture->Assign(C);
    } else if (IsClass(GetGraphicClass(true), TJPEGImage::StaticClass())) {
      // The clipboard supplies a plain bitmap, so it goes through a temporary one into the JPEG
      // object. Compress encodes it, so that the stored value is JPEG data like the values loaded
      // with that class.
      TBitmap B;
      B.Assign(C);
      TJPEGImage J;
      J.Assign(&B);
      J.Compress();
      FPicture->SetGraphic(&J);
    } else {
      FPicture->Bitmap()->Assign(C);
    }
  });
}

// Lets the user choose a file and loads it as a user's edit. The filter comes from CustomFilter,
// else from the graphic class, else it covers all graphics. The dialog runs its own message loop,
// in which the control may be destroyed, so the guard is asked before any member is used again.
void TcxCustomImage::LoadFromFile() {
  if (!CanModifyNow()) return;
  TcxObjectLinkGuard Alive(this);
  bool Loaded = false;
  {
    TOpenPictureDialog D(nullptr);
    const AnsiString Custom = ImageProperties()->GetCustomFilter();
    if (!Custom.empty())
      D.SetFilter(Custom);
    else if (TGraphicClass G = GetGraphicClass(false))
      D.SetFilter(GraphicFilter(G));
    else
      D.SetFilter(GraphicFilter(TGraphic::StaticClass()));
    FIsDialogShowing = true;
    bool Ok = false;
    try {
      Ok = D.Execute();
    } catch (...) {
      if (Alive.Alive()) FIsDialogShowing = false;
      throw;
    }
    if (!Alive.Alive()) return;
    FIsDialogShowing = false;
    if (Ok) {
      AsUser([&] {
        if (DoEditing()) {
          FPicture->LoadFromFile(D.GetFileName());
          // Reached only if LoadFromFile did not throw, so Loaded stands for a picture that was
          // really read.
          Loaded = true;
        }
      });
    }
  }
  if (Alive.Alive()) DoClosePopup(Loaded ? 4 : 3);
}

// Filter and default extension follow the class of the graphic actually held, which can differ
// from the configured one. Saving leaves the edit value alone and needs no edit permission.
void TcxCustomImage::SaveToFile() {
  TGraphic* G = FPicture->GetGraphic();
  if (!G) return;
  TSavePictureDialog D(Application);
  const AnsiString Custom = ImageProperties()->GetCustomFilter();
  D.SetFilter(!Custom.empty() ? Custom : GraphicFilter(G->ClassType()));
  D.SetDefaultExt(GraphicExtension(G->ClassType()));
  if (D.Execute()) FPicture->SaveToFile(D.GetFileName());
}

// Raises the handler of the control's own properties and then that of the repository item, if
// there is one; both run. The first may destroy the control, so it is checked before the
// repository item is asked for.
void TcxCustomImage::DoCustomClick() {
  TcxObjectLinkGuard Alive(this);
  if (auto* P = static_cast<TcxCustomImageProperties*>(GetProperties()); P->OnCustomClick.Assigned())
    P->OnCustomClick(this);
  if (!Alive.Alive()) return;
  if (TcxEditRepositoryItem* R = GetRepositoryItem())
    if (auto* P = static_cast<TcxCustomImageProperties*>(R->GetProperties()); P->OnCustomClick.Assigned())
      P->OnCustomClick(this);
}

// The repository item's handler comes second and so sees, and may replace, the picture that the
// first handler assigned.
void TcxCustomImage::DoAssignPicture() {
  TcxObjectLinkGuard Alive(this);
  if (auto* P = static_cast<TcxCustomImageProperties*>(GetProperties()); P->OnAssignPicture.Assigned())
    P->OnAssignPicture(this, FPicture.get());
  if (!Alive.Alive()) return;
  if (TcxEditRepositoryItem* R = GetRepositoryItem())
    if (auto* P = static_cast<TcxCustomImageProperties*>(R->GetProperties()); P->OnAssignPicture.Assigned())
      P->OnAssignPicture(this, FPicture.get());
}

// While the handlers assign the picture, setting the edit value is locked. DoEditing then runs
// with the modified flag cleared, and the saved state is put back afterwards. Both the lock and
// the saved state are undone on an exception as well, provided the control still exists.
void TcxCustomImage::ValidatePicture() {
  TcxObjectLinkGuard Alive(this);
  LockEditValueSetting(true);
  try {
    DoAssignPicture();
  } catch (...) {
    if (Alive.Alive()) LockEditValueSetting(false);
    throw;
  }
  if (!Alive.Alive()) return;
  LockEditValueSetting(false);
  SaveModified();
  try {
    SetEditModified(false);
    DoEditing();
  } catch (...) {
    if (Alive.Alive()) RestoreModified();
    throw;
  }
  if (Alive.Alive()) RestoreModified();
}

// The numbers are the tags given out in UpdatePopupMenu; 0 to 5 also match the order of
// MenuImageNames. Changing one means changing all of them. Unknown tags do nothing.
void TcxCustomImage::ExecuteMenuItem(int ATag) {
  switch (ATag) {
    case 0: CutToClipboard(); break;
    case 1: CopyToClipboard(); break;
    case 2: PasteFromClipboard(); break;
    case 3: ClearPicture(); break;
    case 4: LoadFromFile(); break;
    case 5: SaveToFile(); break;
    case 6: DoCustomClick(); break;
    default: break;
  }
}

void TcxCustomImage::MenuItemClick(TObject* Sender) {
  if (auto* I = dynamic_cast<TMenuItem*>(Sender)) ExecuteMenuItem(I->GetTag());
}

// Creates the menu once and on every call refreshes visibility, captions and enabled state from
// the current properties and picture. The loop pairs item K with Tags[K], so the built-in menu
// must keep exactly these items in this order.
TPopupMenu* TcxCustomImage::UpdatePopupMenu() {
  // Items in order: cut, copy, paste, delete, line, load, save, line, custom.
  static const int Tags[] = {0, 1, 2, 3, -1, 4, 5, -1, 6};
  if (!FPopupMenu) {
    FPopupMenu = new TPopupMenu(this);
    FPopupMenu->SetImages(GetImageMenuImages());
    for (int Tag : Tags) {
      auto* I = new TMenuItem(FPopupMenu);
      if (Tag < 0) {
        I->SetCaption("-");
      } else {
        I->SetTag(Tag);
        if (Tag < 6) I->SetImageIndex(Tag);
        I->OnClick = TNotifyEvent(this, &TcxCustomImage::MenuItemClick);
      }
      FPopupMenu->Items()->Add(I);
    }
  }
  TcxCustomImageProperties* P = ImageProperties();
  TcxPopupMenuLayout* L = P->GetPopupMenuLayout();
  const TcxPopupMenuItems Shown = L->GetMenuItems();
  TMenuItem* Root = FPopupMenu->Items();
  static const unsigned Captions[] = {cxSMenuItemCaptionCut,    cxSMenuItemCaptionCopy, cxSMenuItemCaptionPaste,
                                      cxSMenuItemCaptionDelete, cxSMenuItemCaptionLoad, cxSMenuItemCaptionSave};
  const bool CanEdit = CanModifyNow();
  const bool Empty = IsPictureEmpty();
  const bool IsIcon = IsClass(P->GetGraphicClass(), TIcon::StaticClass());
  for (int K = 0; K < Root->Count(); ++K) {
    TMenuItem* I = Root->Items(K);
    const int Tag = Tags[K];
    if (Tag < 0) {
      // Index 4 is the line before load and save, shown if either of the two is; the other line
      // belongs to the custom item.
      I->SetVisible(K == 4 ? (Shown.Contains(pmiLoad) || Shown.Contains(pmiSave)) : Shown.Contains(pmiCustom));
      continue;
    }
    // The cast needs the values of TcxPopupMenuItem to run in the same order as the tags.
    I->SetVisible(Shown.Contains(TcxPopupMenuItem(Tag)));
    if (Tag < 6) I->SetCaption(cxGetResourceString(Captions[Tag]));
    bool Enabled = true;
    switch (Tag) {
      // Commands that change the picture need edit permission, while copy and save only need a
      // picture. Cut and copy are also off when the configured class is an icon class.
      case 0: Enabled = CanEdit && !Empty && !IsIcon; break;
      case 1: Enabled = !Empty && !IsIcon; break;
      case 2: Enabled = CanEdit && CanPasteFromClipboard(); break;
      case 3: Enabled = CanEdit && !Empty; break;
      case 4: Enabled = CanEdit; break;
      case 5: Enabled = !Empty; break;
      default: {
        I->SetCaption(L->GetCustomMenuItemCaption());
        if (L->HasCustomMenuItemGlyph()) {
          L->GetCustomMenuItemGlyph()->SetTransparent(true);
          I->SetBitmap(L->GetCustomMenuItemGlyph());
        } else {
          I->SetBitmap(nullptr);
        }
      }
    }
    I->SetEnabled(Enabled);
  }
  return FPopupMenu;
}

void TcxCustomImage::DoContextPopup(TPoint MousePos, bool& Handled) {
  // A menu assigned by the application takes precedence, and a layout without items means no
  // built-in menu; both cases go to the base class.
  if (GetPopupMenu() || ImageProperties()->GetPopupMenuLayout()->GetMenuItems().Empty()) {
    TcxCustomEdit::DoContextPopup(MousePos, Handled);
    return;
  }
  Handled = true;
  // A menu opened from the keyboard arrives with -1, -1 in place of a mouse position, so it is
  // placed near the control's top left corner.
  if (MousePos.X == -1 && MousePos.Y == -1) MousePos = TPoint{10, 10};
  TPopupMenu* M = UpdatePopupMenu();
  const TPoint S = ClientToScreen(MousePos);
  M->PopupComponent = this;
  M->Popup(S.X, S.Y);
}

// The base class sees the key first; it may change Key or its handlers may destroy the control.
// The shift state must match exactly, so Ctrl+Shift+Insert triggers nothing here.
void TcxCustomImage::KeyDown(Word& Key, TShiftState Shift) {
  TcxObjectLinkGuard Alive(this);
  TcxCustomEdit::KeyDown(Key, Shift);
  if (!Alive.Alive()) return;
  const bool ShiftOnly = Shift == TShiftState{ssShift}, CtrlOnly = Shift == TShiftState{ssCtrl};
  if (Key == VK_DELETE && ShiftOnly)
    CutToClipboard();
  else if (Key == VK_INSERT && ShiftOnly)
    PasteFromClipboard();
  else if (Key == VK_INSERT && CtrlOnly)
    CopyToClipboard();
}

void TcxCustomImage::KeyPress(char& Key) {
  TcxObjectLinkGuard Alive(this);
  TcxCustomEdit::KeyPress(Key);
  if (!Alive.Alive()) return;
  // Control characters as typed: 3 is Ctrl+C, 22 is Ctrl+V and 24 is Ctrl+X.
  switch (Key) {
    case 3: CopyToClipboard(); break;
    case 22: PasteFromClipboard(); break;
    case 24: CutToClipboard(); break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Scrolling

namespace {
// In pixels, as the scroll positions serve directly as offsets of the picture.
constexpr int ImageLineStep = 8;
}

// Sets range and page size in pixels. When nothing can scroll, both bars get the empty range 0 to
// -1. Otherwise a picture 300 wide in a visible width of 140 gives the range 0 to 299 with page
// 140, so the last position is 160.
void TcxCustomImage::ComputeScrollBarParams() {
  const TRect R = ImageViewInfo()->ClientRect;
  TcxCustomImageProperties* P = ImageProperties();
  if (IsInplace() || IsAutoSizeActive() || IsRectEmpty(&R) || IsPictureEmpty() || P->GetCenter() || P->GetStretch()) {
    SetScrollBarParams(sbHorizontal, 0, -1, ImageLineStep, 0, 0, true, true);
    SetScrollBarParams(sbVertical, 0, -1, ImageLineStep, 0, 0, true, true);
    return;
  }
  int W = R.Right - R.Left, H = R.Bottom - R.Top;
  // A visible bar covers part of the client rectangle and shortens the page in the other
  // direction. The page is kept at 1 or more in the calls below, even if the bars leave no room.
  if (VScrollBarShown()) W -= VScrollBar()->GetWidth();
  if (HScrollBarShown()) H -= HScrollBar()->GetHeight();
  SetScrollBarParams(sbHorizontal, 0, FPicture->Width() - 1, ImageLineStep, std::max(W, 1),
                     ImageViewInfo()->LeftOffset, true, true);
  SetScrollBarParams(sbVertical, 0, FPicture->Height() - 1, ImageLineStep, std::max(H, 1),
                     ImageViewInfo()->TopOffset, true, true);
}

// The line codes compute their target from the bar's present position; for other codes the
// incoming APosition is taken as the target. It is then limited so that the picture's edge stops
// at the edge of the view: with extent 300 and page 140 at most 160, and 0 if the picture is
// smaller than the page.
void TcxCustomImage::ScrollContent(TScrollBarKind AKind, TScrollCode ACode, Integer& APosition) {
  TcxControlScrollBar* Bar = AKind == sbHorizontal ? HScrollBar() : VScrollBar();
  if (!Bar) return;
  if (ACode == scLineUp)
    APosition = Bar->GetPosition() - ImageLineStep;
  else if (ACode == scLineDown)
    APosition = Bar->GetPosition() + ImageLineStep;
  const int Extent = AKind == sbHorizontal ? FPicture->Width() : FPicture->Height();
  APosition = std::max(0, std::min(APosition, Extent - Bar->Data.PageSize));
  Bar->Data.Position = APosition;
  Bar->SetPosition(APosition);
  // Read back so that the caller and the offsets work with the position the bar really took.
  APosition = Bar->GetPosition();
  TakeOverOffsets();
}

void TcxCustomImage::RefreshScrollBars() {
  TcxCustomEdit::RefreshScrollBars();
  TakeOverOffsets();
}

// Copies the bar positions into the view info, which PictureRect draws by; a hidden bar counts as
// 0. Leaving early when nothing changed avoids a needless repaint each time the bars are
// refreshed.
void TcxCustomImage::TakeOverOffsets() {
  if (!HandleAllocated()) return;
  TcxImageViewInfo* V = ImageViewInfo();
  const int L = HScrollBarShown() ? HScrollBar()->GetPosition() : 0;
  const int T = VScrollBarShown() ? VScrollBar()->GetPosition() : 0;
  if (L == V->LeftOffset && T == V->TopOffset) return;
  V->LeftOffset = L;
  V->TopOffset = T;
  RefreshStateAtCursor(false);
  Invalidate();
}

// Calls TcxContainer directly and so passes over the edit class's own measuring. With auto size
// active the requested size is replaced by the picture plus its border: 200x100 with a border of 2
// on each side becomes 204x104. During loading the streamed size is kept.
bool TcxCustomImage::CanResize(Integer& NewWidth, Integer& NewHeight) {
  const bool Result = TcxContainer::CanResize(NewWidth, NewHeight);
  if (!Result || !IsAutoSizeActive() || ComponentState().Contains(csLoading)) return Result;
  if (IsPictureEmpty()) {
    // The family's measuring of an empty value would shrink it to its border.
    NewWidth = GetWidth();
    NewHeight = GetHeight();
    return Result;
  }
  TRect Border;
  GetBorderExtent(Border);
  NewWidth = FPicture->Width() + Border.Left + Border.Right;
  NewHeight = FPicture->Height() + Border.Top + Border.Bottom;
  return Result;
}

// The base class may resize the control when auto size is switched on. Applying the earlier bounds
// again sends them through CanResize, which then settles the size.
void TcxCustomImage::SetAutoSize(bool Value) {
  const TRect Before = BoundsRect();
  TcxCustomEdit::SetAutoSize(Value);
  if (Value && GetAutoSize() && !IsBeingDestroyed()) SetBoundsRect(Before);
}

void TcxCustomImage::PropertiesChanged(TObject* Sender) {
  TcxCustomEdit::PropertiesChanged(Sender);
  // Centre and Stretch decide whether the picture scrolls at all.
  if (!IsBeingDestroyed() && FPicture) {
    RefreshScrollBars();
    Invalidate();
  }
}

// A new client size changes the page size of the bars and may move the last valid position, so the
// offsets must be taken over again.
void TcxCustomImage::Resize() {
  TcxCustomEdit::Resize();
  RefreshScrollBars();
}

// ---------------------------------------------------------------------------

void TcxImage::Published(TPublished<TcxImage>& P) {
  using C = TcxImage;
  P.Property("AutoSize", &C::GetAutoSize, &C::SetAutoSize).Default(false);
  P.Property("Enabled", &C::GetEnabled, &C::SetEnabled).Default(true);
  P.Property("ParentColor", &C::GetParentColor, &C::SetParentColor).Default(false);
  P.Property("Picture", &C::GetPicture, &C::SetPicture);
  P.Property("PopupMenu", &C::GetPopupMenu, &C::SetPopupMenu);
  P.Property("Properties", &C::GetImageProperties, &C::SetImageProperties);
  P.Property("Style", &C::GetStyle, &C::SetStyle);
  P.Property("StyleDisabled", &C::GetStyleDisabled, &C::SetStyleDisabled);
  P.Property("StyleFocused", &C::GetStyleFocused, &C::SetStyleFocused);
  P.Property("StyleHot", &C::GetStyleHot, &C::SetStyleHot);
  P.Property("TabOrder", &C::GetTabOrder, &C::SetTabOrder);
  P.Property("TabStop", &C::GetTabStop, &C::SetTabStop);
  PublishLayoutProperties(P);
  PublishDragProperties(P);
  PublishControlEventRuns(P, {cerClick, cerDblClick, cerDragDock, cerEnterExit, cerKeys, cerMouse});
  P.Property("OnGetGraphicClass", &C::OnGetGraphicClass, &C::OnGetGraphicClass);
}

// May be called several times; only the first call builds anything, and each call needs its own
// cxImageFinalization.
void cxImageInitialization() {
  if (GImageStart++ != 0) return;
  GraphicClasses();
  GMenuImages = std::make_unique<TImageList>(nullptr, 16, 16);
  for (const char* Name : MenuImageNames) {
    TBitmap B;
    if (HBITMAP H = LoadProgramBitmap(Name)) B.SetHandle(H);
    if (B.Empty()) B.SetSize(16, 16);  // a missing picture keeps the indices in place
    GMenuImages->AddMasked(&B, clDefault);
  }
  EditPropertiesRegistry().AddClass(TcxImageProperties::StaticClass(),
                                    cxGetResourceString(scxSEditRepositoryImageItem));
}

// A call without a matching initialization is ignored, so the count cannot go below zero. Dropping
// the class list also drops registered classes: a later use starts again with the four built-in
// ones.
void cxImageFinalization() {
  if (GImageStart == 0 || --GImageStart != 0) return;
  EditPropertiesRegistry().RemoveClass(TcxImageProperties::StaticClass());
  GMenuImages.reset();
  GGraphicClasses.reset();
}
