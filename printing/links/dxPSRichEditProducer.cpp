// dxPSRichEditProducer.cpp — the rich edit as a picture of its text inside
// a printed form.
#include "printing/links/dxPSRichEditProducer.h"

#include "platform/gdi/DcApi.h"
#include "platform/gdi/Metafile.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Paint.h"
#include "platform/richedit/RichEdit.h"
#include "platform/richedit/RichEditMessages.h"
#include "platform/rtl/MulDiv.h"
#include "printing/core/dxPSUtl.h"
#include "printing/report/dxPSReportDataItems.h"

// Measures a rich edit's text with EM_FORMATRANGE, then has the control draw the same characters
// into a metafile that becomes the item's image. InitializeItem starts this through CreateImage,
// whose measuring pass yields the height and last character that the drawing pass uses. The
// factory registration ties the producer to TCustomRichEdit, and the unchecked casts of Control()
// rely on that.
TClass TdxPSCustomRichEditProducer::ItemClass() { return TdxReportCellGraphic::StaticClass(); }

AnsiString TdxPSCustomRichEditProducer::GetCaption() {
  auto* R = static_cast<TCustomRichEdit*>(Control());
  // At design time, without lines, or when the first line gives no caption, the inherited caption
  // is used.
  if (!FReportLink->IsDesigning() && R->GetLines()->GetCount() > 0) {
    const AnsiString S = dxFirstLineCaption(R->GetLines()->GetStrings(0));
    if (!S.empty()) return S;
  }
  return TdxPSContainerCustomWinControlProducer::GetCaption();
}

void TdxPSCustomRichEditProducer::InitializeItem(TdxReportVisualItem* AItem) {
  TdxPSContainerCustomWinControlProducer::InitializeItem(AItem);
  // The printed frame is the one the control draws: only bsSingle has one.
  AItem->CellSides = GetRichEditBorderStyle(static_cast<TCustomRichEdit*>(Control())) == bsSingle ? 15 : 0;
  AItem->SetColor(Control()->GetColor());
  // CreateImage may return nil, and then no image is set. Image keeps ownership and destroys the
  // picture when this statement ends.
  if (auto* G = dynamic_cast<TdxReportCellGraphic*>(AItem))
    if (std::unique_ptr<TGraphic> Image = CreateImage()) G->SetImage(Image.get());
  AItem->Transparent = false;
}

namespace {
// Pixels left free on each side of the text; at 96 dpi, 2 pixels become 30 twips.
constexpr Integer Margin = 2;

// Releases the DC only if it was acquired here; one supplied by the link stays the link's.
struct TReferenceDC {
  HDC DC = nullptr;
  bool Own = false;
  explicit TReferenceDC(HDC ALinkDC) : DC(ALinkDC) {
    if (!DC) {
      DC = ::GetDC(nullptr);
      Own = true;
    }
  }
  ~TReferenceDC() {
    if (Own) ::ReleaseDC(nullptr, DC);
  }
};
}  // namespace

std::unique_ptr<TGraphic> TdxPSCustomRichEditProducer::CreateImage() {
  auto* Rich = static_cast<TCustomRichEdit*>(Control());
  const HWND H = Rich->Handle();
  const Integer W = Rich->GetWidth();
  TdxPSCustomContainerItemDefinition* D = Definition();
  const bool Unlimited = D && D->OptionsPlace && D->OptionsPlace->GetExpandHeight();
  const Integer MaxHeight = Rich->GetHeight();
  const TReferenceDC Ref(FReportLink->GetScreenDC());
  // At least 1, because both resolutions serve as divisors below.
  const Integer Lpx = std::max(GetDeviceCaps(Ref.DC, LOGPIXELSX), 1);
  const Integer Lpy = std::max(GetDeviceCaps(Ref.DC, LOGPIXELSY), 1);

  // The height of the text at the control's width, and where it ends.
  const LONG Length = LONG(SendMessageA(H, WM_GETTEXTLENGTH, 0, 0));
  // -1 leaves the range open to the end of the text.
  LONG EndChar = -1;
  Integer TwipsHeight = 0;
  if (Length > 0 && W > 2 * Margin) {
    FORMATRANGE Fr{};
    Fr.hdc = Fr.hdcTarget = Ref.DC;
    // A 200-pixel control at 96 dpi leaves 196 pixels for text, which is 2940 twips.
    const LONG TextWidth = MulDiv(W - 2 * Margin, 1440, Lpx);
    const LONG Band = Unlimited ? 1440 : MulDiv(MaxHeight, 1440, Lpy);
    try {
      if (Unlimited) {
        // Band after band to the end. A band that formats nothing ends the
        // loop: the control could not place a line there, and asking again
        // from the same character would never end.
        LONG Start = 0;
        for (;;) {
          // The control changes rc to the area it used, so the rectangle must be set again for
          // each band.
          Fr.rc = Fr.rcPage = {0, 0, TextWidth, Band};
          Fr.chrg = {Start, -1};
          const LONG Next = LONG(SendMessageA(H, EM_FORMATRANGE, 0, reinterpret_cast<LPARAM>(&Fr)));
          TwipsHeight += Fr.rc.Bottom - Fr.rc.Top;
          if (Next == -1 || Next >= Length || Next <= Start) break;
          Start = Next;
        }
      } else {
        Fr.rc = Fr.rcPage = {0, 0, TextWidth, Band};
        Fr.chrg = {0, -1};
        const LONG Next = LONG(SendMessageA(H, EM_FORMATRANGE, 0, reinterpret_cast<LPARAM>(&Fr)));
        // 0 means that no character fitted; the range then stays open instead of becoming the
        // empty range 0..0.
        EndChar = Next == 0 ? -1 : Next;
        TwipsHeight = Fr.rc.Bottom - Fr.rc.Top;
      }
    } catch (...) {
      SendMessageA(H, EM_FORMATRANGE, 0, 0);
      throw;
    }
    // A null range makes the control free its cached formatting data; the catch above does the
    // same on failure.
    SendMessageA(H, EM_FORMATRANGE, 0, 0);
  }
  // 1440 twips at 96 dpi give 96 pixels, plus 4 for the margins: 100.
  const Integer Height = TwipsHeight > 0 ? MulDiv(TwipsHeight, Lpy, 1440) + 2 * Margin : 0;
  if (W <= 0 || Height <= 0) return nullptr;

  auto M = std::make_unique<TMetafile>();
  // Hundredths of a millimetre, 2540 to the inch: 100 pixels at 96 dpi become 2646.
  M->SetMMWidth(MulDiv(W, 2540, Lpx));
  M->SetMMHeight(MulDiv(Height, 2540, Lpy));
  {
    // The canvas must be destroyed before M is returned, since closing it completes the recorded
    // picture.
    TMetafileCanvas Canvas(M.get(), Ref.DC);
    Canvas.Brush()->SetColor(Rich->GetColor());
    Canvas.FillRect({0, 0, W + 1, Height + 1});
    FORMATRANGE Fr{};
    Fr.hdc = Fr.hdcTarget = Canvas.GetHandle();
    Fr.rcPage = {0, 0, LONG(M->GetMMWidth() * 1440 / 2540), LONG(M->GetMMHeight() * 1440 / 2540)};
    Fr.rc = {Fr.rcPage.Left + MulDiv(Margin, 1440, Lpx), Fr.rcPage.Top + MulDiv(Margin, 1440, Lpy),
             Fr.rcPage.Right - MulDiv(Margin, 1440, Lpx), Fr.rcPage.Bottom - MulDiv(Margin, 1440, Lpy)};
    // Stops at the last character that fitted when the height is limited.
    Fr.chrg = {0, EndChar};
    SetMapMode(Canvas.GetHandle(), MM_TEXT);
    // Drops formatting cached for another device before drawing on the metafile.
    SendMessageA(H, EM_FORMATRANGE, 0, 0);
    try {
      SendMessageA(H, EM_FORMATRANGE, 1, reinterpret_cast<LPARAM>(&Fr));
    } catch (...) {
      SendMessageA(H, EM_FORMATRANGE, 0, 0);
      throw;
    }
    SendMessageA(H, EM_FORMATRANGE, 0, 0);
  }
  return M;
}

void dxPSRichEditProducerInitialize() {
  PSContainerItemProducerFactory()->Register(TdxPSCustomRichEditProducer::StaticClass(),
                                             TCustomRichEdit::StaticClass());
}

void dxPSRichEditProducerFinalize() {
  PSContainerItemProducerFactory()->Unregister(TdxPSCustomRichEditProducer::StaticClass());
}
