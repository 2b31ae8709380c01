// dxBarExtDrawn.cpp — the extra kinds that draw something other than a
// button: static, progress, large button and control container.
#include <algorithm>
#include "bars/extitems/dxBarExtItemControls.h"
#include "bars/extitems/dxBarExtItems.h"
#include "bars/model/dxBarItemLinks.h"
#include "bars/model/dxBarManager.h"
#include "bars/model/dxBarStrs.h"
#include "bars/windows/dxBarWindows.h"
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/Filer.h"
#include "platform/win/Messages.h"

// ---------------------------------------------------------------------------
// Static

void TdxBarStatic::Published(TPublished<TdxBarStatic>& P) {
  P.Property("Alignment", &TdxBarStatic::GetAlignment, &TdxBarStatic::SetAlignment).Default(taCenter);
  P.Property("AllowClick", &TdxBarStatic::GetAllowClick, &TdxBarStatic::SetAllowClick).Default(false);
  P.Property("BorderStyle", &TdxBarStatic::GetBorderStyle, &TdxBarStatic::SetBorderStyle).Default(sbsNone);
  P.Property("Glyph", &TdxBarStatic::GetGlyph, &TdxBarStatic::SetGlyph);
  P.Property("Height", &TdxBarStatic::GetHeight, &TdxBarStatic::SetHeight).Default(0);
  P.Property("ImageIndex", &TdxBarStatic::GetImageIndex, &TdxBarStatic::SetImageIndex).Default(-1)
      .Stored(&TdxBarItem::IsImageIndexStored);
  P.Property("LeftIndent", &TdxBarStatic::GetLeftIndent, &TdxBarStatic::SetLeftIndent).Default(0);
  P.Property("RightIndent", &TdxBarStatic::GetRightIndent, &TdxBarStatic::SetRightIndent).Default(0);
  P.Property("ShowCaption", &TdxBarStatic::GetShowCaption, &TdxBarStatic::SetShowCaption).Default(true);
  P.Property("Width", &TdxBarStatic::GetWidth, &TdxBarStatic::SetWidth).Default(0);
  P.Property("OnClick", &TdxBarStatic::OnClick, &TdxBarStatic::OnClick)
      .Stored(&TdxBarItem::IsOnClickStored);
}

// Lowered and raised share a thickness of 1, etched and bump share 2, and any other style, sbsNone
// included, counts as 0.
Integer TdxBarStatic::BorderWidth() const {
  switch (FBorderStyle) {
    case sbsLowered:
    case sbsRaised: return 1;
    case sbsEtched:
    case sbsBump: return 2;
    default: return 0;
  }
}

void TdxBarStatic::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  RepaintControls();
}

void TdxBarStatic::SetBorderStyle(TdxBarStaticBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // With both Width and Height set the border cannot change the item's size, so a repaint is
  // enough. If either is 0 the bars are laid out again, because the border's thickness may count
  // in the size.
  if (GetWidth() && GetHeight()) RepaintControls();
  else RelayoutBars();
}

void TdxBarStatic::SetShowCaption(bool Value) {
  if (FShowCaption == Value) return;
  FShowCaption = Value;
  RelayoutBars();
}

// Shared setter for the values held in FIndents; Index must be a valid slot of that array. A
// negative value becomes 0 before the comparison, so writing -5 over a stored 0 changes nothing
// and causes no new layout.
void TdxBarStatic::SetByIndex(int Index, Integer Value) {
  if (Value < 0) Value = 0;
  if (FIndents[Index] == Value) return;
  FIndents[Index] = Value;
  RelayoutBars();
}

// ---------------------------------------------------------------------------
// Progress

void TdxBarProgressItem::Published(TPublished<TdxBarProgressItem>& P) {
  P.Property("BorderStyle", &TdxBarProgressItem::GetBorderStyle, &TdxBarProgressItem::SetBorderStyle)
      .Default(sbsLowered);
  P.Property("Color", &TdxBarProgressItem::GetColor, &TdxBarProgressItem::SetColor).Default(clDefault);
  P.Property("Max", &TdxBarProgressItem::GetMax, &TdxBarProgressItem::SetMax).Default(100);
  P.Property("Min", &TdxBarProgressItem::GetMin, &TdxBarProgressItem::SetMin).Default(0);
  P.Property("Position", &TdxBarProgressItem::GetPosition, &TdxBarProgressItem::SetPosition).Default(0);
  P.Property("Smooth", &TdxBarProgressItem::GetSmooth, &TdxBarProgressItem::SetSmooth).Default(false);
  P.Property("Step", &TdxBarProgressItem::GetStep, &TdxBarProgressItem::SetStep).Default(10);
}

// The field is set directly to the same value that Published gives as the default, so an untouched
// border is not written to the stream.
TdxBarProgressItem::TdxBarProgressItem(TComponent* AOwner) : TdxBarStatic(AOwner) { FBorderStyle = sbsLowered; }

// Min gives way when Max drops below it: with a range of 0..100, setting Max to -5 gives -5..-5.
void TdxBarProgressItem::SetMax(Integer Value) {
  if (FMax != Value) SetRange(std::min(Value, FMin), Value);
}

// The mirror of SetMax: Max is pushed up when Min passes it, so 0..100 with Min set to 150 becomes
// 150..150.
void TdxBarProgressItem::SetMin(Integer Value) {
  if (FMin != Value) SetRange(Value, std::max(FMax, Value));
}

// Both ends change together so that the controls are refreshed once for the pair. SetMax and
// SetMin come through here with ends already in order.
void TdxBarProgressItem::SetRange(Integer AMin, Integer AMax) {
  if (FMin == AMin && FMax == AMax) return;
  FMin = AMin;
  FMax = AMax;
  // While loading, the pair is kept as read and nothing is repainted; Loaded puts range and
  // position right afterwards.
  if (ItemLoading()) return;
  // A direct caller may pass the ends in the wrong order; the range then collapses onto the
  // maximum, so SetRange(10, 5) gives 5..5.
  if (FMax < FMin) FMin = FMax;
  // SetPosition clamps the old position and repaints by itself. With 0..100 and position 80,
  // lowering Max to 50 sends 80 through it and leaves 50.
  if (FPosition < FMin || FPosition > FMax) SetPosition(FPosition);
  else RepaintControls();
}

// Outside loading the value is forced into the range instead of being refused. The lower bound
// passed to std::clamp is the smaller of the two ends, because clamp requires its low bound not to
// exceed its high one.
void TdxBarProgressItem::SetPosition(Integer Value) {
  // While loading the range may not be read yet: Loaded holds it.
  if (!ItemLoading()) Value = std::clamp(Value, std::min(FMin, FMax), FMax);
  if (FPosition == Value) return;
  FPosition = Value;
  RepaintControls();
}

void TdxBarProgressItem::Loaded() {
  TdxBarStatic::Loaded();
  // The range must be put in order before the next line, since std::clamp is undefined when its
  // low bound is above its high one. The fields are written directly, without a repaint.
  if (FMax < FMin) FMin = FMax;
  FPosition = std::clamp(FPosition, FMin, FMax);
}

void TdxBarProgressItem::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  RepaintControls();
}

void TdxBarProgressItem::SetSmooth(bool Value) {
  if (FSmooth == Value) return;
  FSmooth = Value;
  RepaintControls();
}

// ---------------------------------------------------------------------------
// Large button

void TdxBarLargeButton::Published(TPublished<TdxBarLargeButton>& P) {
  P.Property("AutoGrayScale", &TdxBarLargeButton::GetAutoGrayScale, &TdxBarLargeButton::SetAutoGrayScale)
      .Default(true);
  P.Property("GlyphLayout", &TdxBarLargeButton::GetGlyphLayout, &TdxBarLargeButton::SetGlyphLayout).Default(glTop);
  P.Property("Height", &TdxBarLargeButton::GetHeight, &TdxBarLargeButton::SetHeight).Default(0);
  P.Property("HotGlyph", &TdxBarLargeButton::GetHotGlyph, &TdxBarLargeButton::SetHotGlyph);
  P.Property("HotImageIndex", &TdxBarLargeButton::GetHotImageIndex, &TdxBarLargeButton::SetHotImageIndex).Default(-1);
  // Never stored through the property itself: DefineProperties writes this value under the same
  // name, on a condition of its own.
  P.Property("ImageIndex", &TdxBarLargeButton::GetImageIndex, &TdxBarLargeButton::SetImageIndex).Stored(false);
  P.Property("LargeGlyph", &TdxBarLargeButton::GetLargeGlyph, &TdxBarLargeButton::SetLargeGlyph);
  P.Property("LargeImageIndex", &TdxBarLargeButton::GetLargeImageIndex, &TdxBarLargeButton::SetLargeImageIndex)
      .Default(-1);
  P.Property("ShowCaption", &TdxBarLargeButton::GetShowCaption, &TdxBarLargeButton::SetShowCaption).Default(true);
  P.Property("SyncImageIndex", &TdxBarLargeButton::GetSyncImageIndex, &TdxBarLargeButton::SetSyncImageIndex)
      .Default(true);
  P.Property("Width", &TdxBarLargeButton::GetWidth, &TdxBarLargeButton::SetWidth).Default(0);
}

TdxBarLargeButton::TdxBarLargeButton(TComponent* AOwner)
    : TdxBarButton(AOwner), FLargeGlyph(std::make_unique<TBitmap>()), FHotGlyph(std::make_unique<TBitmap>()) {
  // Both bitmaps report to the same handler, so drawing into either one, not just assigning it,
  // lays the bars out again.
  FLargeGlyph->OnChange = TNotifyEvent(this, &TdxBarLargeButton::PictureChanged);
  FHotGlyph->OnChange = TNotifyEvent(this, &TdxBarLargeButton::PictureChanged);
}

TdxBarLargeButton::~TdxBarLargeButton() {
  // The handlers are taken off first, so that nothing the bitmaps do while they are torn down
  // calls back into a half-destroyed item.
  FLargeGlyph->OnChange = nullptr;
  FHotGlyph->OnChange = nullptr;
}

void TdxBarLargeButton::PictureChanged(TObject*) { RelayoutBars(); }

void TdxBarLargeButton::SetAutoGrayScale(bool Value) {
  if (FAutoGrayScale == Value) return;
  FAutoGrayScale = Value;
  RepaintControls();
}

void TdxBarLargeButton::SetGlyphLayout(TdxBarGlyphLayout Value) {
  if (FGlyphLayout == Value) return;
  FGlyphLayout = Value;
  RelayoutBars();
}

void TdxBarLargeButton::SetHeight(Integer Value) {
  // A negative size is ignored and the old one kept, unlike the indents of TdxBarStatic, which
  // turn it into 0.
  if (Value < 0 || FHeight == Value) return;
  FHeight = Value;
  RelayoutBars();
}

void TdxBarLargeButton::SetWidth(Integer Value) {
  if (Value < 0 || FWidth == Value) return;
  FWidth = Value;
  RelayoutBars();
}

void TdxBarLargeButton::SetHotImageIndex(Integer Value) {
  if (FHotImageIndex == Value) return;
  FHotImageIndex = Value;
  RepaintControls();
}

void TdxBarLargeButton::SetLargeImageIndex(Integer Value) {
  // Noted before the equality test, so that a streamed value equal to the current one still counts
  // as read when Loaded decides which index follows the other.
  if (ItemLoading()) FLargeImageIndexRead = true;
  if (FLargeImageIndex == Value) return;
  FLargeImageIndex = Value;
  // At run time the small index follows the large one. FSyncing marks the write as coming from
  // here, so that SetImageIndex, if it is reached meanwhile, does not take it for a choice by the
  // user and end the link.
  if (FSyncImageIndex && !FSyncing && !ItemLoading()) {
    FSyncing = true;
    TdxBarButton::SetImageIndex(Value);
    FSyncing = false;
  }
  RelayoutBars();
}

// Setting the small index at run time breaks the link for good: after LargeImageIndex = 3 and
// ImageIndex = 5, a later LargeImageIndex = 4 leaves the 5 alone. While loading, the value is only
// noted as read and Loaded settles the link.
void TdxBarLargeButton::SetImageIndex(Integer Value) {
  if (ItemLoading()) FImageIndexRead = true;
  else if (!FSyncing) FSyncImageIndex = false;
  TdxBarButton::SetImageIndex(Value);
}

// Turning the link on copies nothing at once; outside loading, the small index catches up at the
// next change of LargeImageIndex.
void TdxBarLargeButton::SetSyncImageIndex(bool Value) {
  if (ItemLoading()) FSyncImageIndexRead = true;
  FSyncImageIndex = Value;
}

// No explicit relayout is needed here or in SetHotGlyph: the assignment fires the bitmap's
// OnChange, which runs PictureChanged.
void TdxBarLargeButton::SetLargeGlyph(TBitmap* Value) { FLargeGlyph->Assign(Value); }
void TdxBarLargeButton::SetHotGlyph(TBitmap* Value) { FHotGlyph->Assign(Value); }

void TdxBarLargeButton::SetShowCaption(bool Value) {
  if (FShowCaption == Value) return;
  FShowCaption = Value;
  RelayoutBars();
}

void TdxBarLargeButton::DefineProperties(TFiler* Filer) {
  TdxBarButton::DefineProperties(Filer);
  // The image index of its own is stored only when it does not follow the
  // large one, nor the action.
  Filer->DefineProperty(
      "ImageIndex", [this](TReader* R) { SetImageIndex(R->ReadInteger()); },
      [this](TWriter* W) { W->WriteInteger(GetImageIndex()); }, !FSyncImageIndex && IsImageIndexStored());
}

// Settles the two indexes once the stream is read, whatever order they came in. The base version
// of SetImageIndex is called in the last case because this class's own would switch the link off
// once loading is over.
void TdxBarLargeButton::Loaded() {
  TdxBarButton::Loaded();
  // With both read, the link holds only if they agree: 3 and 3 keep it, 3 and 5 end it. With only
  // the small one read, the large one takes it over, unless the stream said explicitly not to
  // sync. With only the large one read and the link on, the small one copies it.
  if (FImageIndexRead && FLargeImageIndexRead) FSyncImageIndex = FLargeImageIndex == GetImageIndex();
  else if (FImageIndexRead && FLargeImageIndex == -1 && (FSyncImageIndex || !FSyncImageIndexRead))
    FLargeImageIndex = GetImageIndex();
  else if (FLargeImageIndexRead && FSyncImageIndex) TdxBarButton::SetImageIndex(FLargeImageIndex);
  // Cleared so that a further load judges only the values it reads itself.
  FImageIndexRead = FLargeImageIndexRead = FSyncImageIndexRead = false;
}

// ---------------------------------------------------------------------------
// Control container

void TdxBarControlContainerItem::Published(TPublished<TdxBarControlContainerItem>& P) {
  P.Property("Control", &TdxBarControlContainerItem::GetControl, &TdxBarControlContainerItem::SetControl);
}

// The container does not own its control: it hands it back without freeing it.
TdxBarControlContainerItem::~TdxBarControlContainerItem() {
  if (FControl) {
    // The saved procedure must go back before this object dies; otherwise the control's next
    // message would call a method of a freed item.
    FControl->WindowProc = FSavedWindowProc;
    FControl->RemoveFreeNotification(this);
    // A control already being destroyed gets no more visibility or parent changes.
    if (!FControl->ComponentState().Contains(csDestroying)) {
      FControl->SetVisible(false);
      FControl->SetParent(nullptr);
    }
    FControl = nullptr;
  }
}

void TdxBarControlContainerItem::SetControl(TControl* Value) {
  // A control may sit in only one container of a manager. The test runs before anything is
  // changed, so when it throws, the container still has its old control.
  if (Value && BarManager())
    for (Integer I = 0; I < BarManager()->GetItemCount(); ++I)
      if (auto* Other = dynamic_cast<TdxBarControlContainerItem*>(BarManager()->GetItem(I));
          Other && Other != this && Other->FControl == Value)
        throw Exception(dxBarStr(dxSBAR_CANTASSIGNCONTROL));
  if (FControl == Value) return;
  if (FControl) {
    FControl->WindowProc = FSavedWindowProc;
    FControl->RemoveFreeNotification(this);
    // In the designer the released control keeps its parent and so stays on show; at run time it
    // is taken off.
    const bool Designing = BarManager() && BarManager()->IsDesigning();
    if (!FControl->ComponentState().Contains(csDestroying) && !Designing) FControl->SetParent(nullptr);
  }
  FControl = Value;
  if (FControl) {
    FControl->FreeNotification(this);
    // The old procedure has to be saved before it is replaced, because ControlWndProc passes each
    // message on to it.
    FSavedWindowProc = FControl->WindowProc;
    FControl->WindowProc = TWndMethod(this, &TdxBarControlContainerItem::ControlWndProc);
    // The starting size that ControlWndProc compares with, so that only a real change of size
    // leads to a new layout.
    FControlWidth = FControl->GetWidth();
    FControlHeight = FControl->GetHeight();
  }
  RelayoutBars();
}

void TdxBarControlContainerItem::ControlWndProc(TMessage& Message) {
  // The control handles the message first, so the sizes read below are already the new ones.
  if (FSavedWindowProc) FSavedWindowProc(Message);
  // The handler above may have made the item let go of its control. Sizes set while Placing() is
  // true are skipped, or the layout would set off another layout.
  if (!FControl || TdxBarControlContainerControl::Placing()) return;
  // Windows sends WM_WINDOWPOSCHANGED with a pointer in LParam; a zero marks the notice that
  // controls without a window send themselves. A mere move passes the message test but not the
  // size test: 100 by 22 must become, say, 120 by 22.
  if ((Message.Msg == WM_SIZE || (Message.Msg == WM_WINDOWPOSCHANGED && Message.LParam == 0)) &&
      (FControl->GetWidth() != FControlWidth || FControl->GetHeight() != FControlHeight)) {
    FControlWidth = FControl->GetWidth();
    FControlHeight = FControl->GetHeight();
    RelayoutBars();
  }
}

void TdxBarControlContainerItem::Notification(TComponent* AComponent, TOperation Operation) {
  TdxBarItem::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FControl) {
    // A control being freed is told last, when only its component part is
    // left: its window procedure is gone with the rest and is not put back.
    if (!AComponent->ComponentState().Contains(csDestroying)) FControl->WindowProc = FSavedWindowProc;
    // Cleared before the layout, so that the layout no longer finds the departing control.
    FControl = nullptr;
    RelayoutBars();
  }
}
