#include "preview/controls/dxfmPicPrv.h"

#include <algorithm>

#include "platform/rtl/Format.h"
#include "platform/win/Messages.h"
#include "platform/win/MessageQueue.h"
#include "platform/rtl/VirtualKeys.h"
#include "printing/core/dxPSRes.h"
#include "printing/core/dxPSUtl.h"

TdxfmPicturePreview::TdxfmPicturePreview(TComponent* AOwner) : TForm(AOwner) {
  SetCaption(dxPSLoadStr(64724));
  GetConstraints()->SetMinWidth(200);
  GetConstraints()->SetMinHeight(200);
  SetKeyPreview(true);
  FStatusBar = new TStatusBar(this);
  FStatusBar->SetParent(this);
  FStatusBar->Panels()->Add()->SetWidth(250);
  FStatusBar->Panels()->Add()->SetWidth(-1);
  FScrollBox = new TdxPSImageScrollBox(this);
  FScrollBox->SetParent(this);
  FScrollBox->SetAlign(alClient);
  TdxPSImageScrollBoxMenuItems Items = FScrollBox->GetMenuItems();
  Items.Exclude(psmiPreview);
  FScrollBox->SetMenuItems(Items);
  FIcon = std::make_unique<TIcon>();
  LoadPSIcon(FIcon.get(), "IDB_DXPSPREVIEW");
}

TdxfmPicturePreview::~TdxfmPicturePreview() {
  // The window outlives this part of the form: it must not keep the
  // handle of an icon freed before it.
  if (HandleAllocated()) {
    SendMessageA(Handle(), WM_SETICON, ICON_BIG, 0);
    SendMessageA(Handle(), WM_SETICON, ICON_SMALL, 0);
  }
}

void TdxfmPicturePreview::CreateWnd() {
  TForm::CreateWnd();
  if (FIcon && !FIcon->Empty()) {
    SendMessageA(Handle(), WM_SETICON, ICON_BIG, LPARAM(FIcon->GetHandle()));
    SendMessageA(Handle(), WM_SETICON, ICON_SMALL, LPARAM(FIcon->GetHandle()));
  }
}

void TdxfmPicturePreview::Prepare(TGraphic* AGraphic) {
  FScrollBox->GetPicture()->SetGraphic(AGraphic);
  SetBounds(GetLeft(), GetTop(), 400, 400);
  if (!FScrollBox->HasPicture()) {
    FScrollBox->SetHintText(dxPSLoadStr(64304));
    return;
  }
  const Integer W = AGraphic->GetWidth(), H = AGraphic->GetHeight();
  SetClientWidth(W + 10);
  SetClientHeight(H + FStatusBar->GetHeight() + 10);
  const TRect Work = GetDesktopWorkArea();
  const Integer WW = std::min(GetWidth(), Work.Width()), WH = std::min(GetHeight(), Work.Height());
  // Centred inside the work area, wherever it starts (a panel at the left
  // or top, a second monitor).
  SetBounds(Work.Left + (Work.Width() - WW) / 2, Work.Top + (Work.Height() - WH) / 2, WW, WH);
  // The words have no entry of their own in the printing texts.
  FStatusBar->Panels()->Items(0)->SetText(Format("%s: %d   %s: %d", {AnsiString("Width"), W, AnsiString("Height"), H}));
}

void TdxfmPicturePreview::KeyPress(char& Key) {
  if (Key == char(VK_ESCAPE)) {
    Key = 0;
    Close();
    return;
  }
  TForm::KeyPress(Key);
}

void ShowPicturePreview(TGraphic* AGraphic) {
  TdxfmPicturePreview F(nullptr);
  F.Prepare(AGraphic);
  F.ShowModal();
}

void TdxPSImageScrollBox::Preview() {
  if (HasPicture()) ShowPicturePreview(FPicture->GetGraphic());
}
