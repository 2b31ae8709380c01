/*
 * Plays menu sounds through Windows sound aliases and builds GDI font handles from a TFont,
 * keeping no state: the handle lives in the caller's variable, and the caller has to delete the
 * last one.
 */
#include "bars/model/dxBarUnitServices.h"

#include "platform/gdi/DcApi.h"
#include "platform/gdi/DrawingTools.h"
#include "platform/gdi/Font.h"
#include "platform/win/Sound.h"
#include "platform/win/SysMetrics.h"

void PlayMenuSound(TdxBarMenuSound Sound) {
  PlaySoundA(Sound == msMenuPopup ? "MenuPopup" : "MenuCommand", nullptr,
             SND_ALIAS | SND_ASYNC | SND_NODEFAULT | SND_NOWAIT);
}

void CreateBarFont(TFont* Font, HFONT& Handle, bool Scaled) {
  if (Handle) {
    DeleteObject(Handle);
    Handle = nullptr;
  }
  // A null Font leaves Handle null, since the old one is already gone.
  if (!Font) return;
  LOGFONTA Lf = Font->MakeLogFont();
  if (Scaled) {
    LOGFONTA Icon{};
    if (SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof Icon, &Icon, 0)) {
      // A cell height (positive) or a character under 11 pixels reads
      // badly on a bar.
      Lf.lfHeight = Icon.lfHeight >= -10 ? -11 : Icon.lfHeight;
    }
  }
  Handle = CreateFontIndirectA(&Lf);
}
