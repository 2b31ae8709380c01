// RichFormatRange.h — EM_FORMATRANGE: lays a document out from a character
// position into a rectangle in twips against hdcTarget, and draws it into
// hdc when asked.
//
// Drawing goes through the DC calls only, so a metafile DC records it:
// text as ExtTextOutW with a dx array and TA_TOP | TA_LEFT (positions follow
// the target's measure, whatever the drawing DC's own font metrics),
// underline and strike-out as font attributes, backgrounds with FillRect,
// bitmaps with StretchDIBits. Twips map to hdc's logical units through its
// LOGPIXELS and current mapping mode, with twips (0, 0) at logical (0, 0);
// hdc's clip is left as it is, so the caller's clip applies.
//
// The layout is kept between calls with the same document, target
// resolution and width, which makes paging through a document linear; it
// is dropped by Release (EM_FORMATRANGE with a null record) and whenever the
// document changes (the control calls Release).
#pragma once
#include <memory>
#include <vector>

#include "platform/richedit/RichEditMessages.h"
#include "platform/richedit/RichLayout.h"

// A picture a page left empty: its place among the document's pictures
// (0 first) and why (the decoder's message).
struct TRichUndrawnPicture {
  Integer Picture;
  AnsiString Reason;
};

class TRichFormatRange {
public:
  TRichFormatRange();
  ~TRichFormatRange();

  // EM_FORMATRANGE. Range null: releases the cached layout and answers 0.
  // Otherwise answers the first character not laid out (at least one past
  // chrg.cpMin while text remains) and sets Range->rc.bottom to the bottom of
  // what was laid out. DefaultFace names the face of runs without one.
  LRESULT Format(const TRichDocument& Doc, const WideString& DefaultFace, bool Render, FORMATRANGE* Range);
  void Release();
  // The cached layout, for tests and the control (null when released).
  TRichLayout* Layout() const { return FLayout.get(); }
  // The pictures the last call left empty on its page, each once (none
  // after a call that only measured).
  const std::vector<TRichUndrawnPicture>& Undrawn() const { return FUndrawn; }

private:
  TRichLayout& LayoutFor(const TRichDocument& Doc, const TRichLayoutParams& Params);
  std::unique_ptr<TRichLayout> FLayout;
  const TRichDocument* FDoc = nullptr;
  std::vector<TRichUndrawnPicture> FUndrawn;
};

// Whether C, the text's last character alone on a page, has anything to
// show there: blanks and breaks (paragraph, cell, line and page marks, tabs,
// spaces) do not, so a render loop opens no page for them.
bool RichShowsAlone(char16_t C);

// Draws a laid-out page into Dc with its text rectangle at Rect (twips),
// adding the pictures it leaves empty to Undrawn (when given). A JPEG is
// decoded no larger than its box at Dc's resolution (300 dpi for a
// metafile DC, whose output's resolution is not known yet), nor than the
// page's rectangle at that resolution (2^24 pixels at most): what a page's
// pictures cost goes with what the page shows, however large the pictures'
// own sizes.
// Exposed for tests; Format calls it when rendering.
void RichRenderPage(HDC Dc, TRichLayout& Layout, const TRichPage& Page, const TRect& Rect,
                    std::vector<TRichUndrawnPicture>* Undrawn = nullptr);
