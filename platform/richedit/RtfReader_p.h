// RtfReader_p.h — the RTF reader's private parts shared by its .cpp files:
// the control-word table (RtfWords.cpp) and picture decoding (RtfPicture.cpp).
#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "platform/richedit/RichDocument.h"
#include "platform/richedit/RtfSpecials.h"
#include "platform/rtl/AnsiStrings.h"
#include "platform/rtl/RtfGrammar.h"

namespace RtfInternal {

// The control words the reader acts on. Which of them are destinations,
// and what any word is, the grammar's table says (RtfGrammar.h).
#define SX_RTF_WORDS(W)                                                                       \
  W(rtf) W(ansi) W(mac) W(pc) W(pca) W(ansicpg) W(deff) W(uc) W(u)                               \
  W(fonttbl) W(colortbl) W(stylesheet) W(info) W(pict) W(header) W(headerl) W(headerr)            \
  W(headerf) W(footer) W(footerl) W(footerr) W(footerf) W(footnote) W(annotation) W(atnid)        \
  W(atnauthor) W(fldinst) W(fldrslt) W(field) W(object) W(objdata) W(objclass) W(result)          \
  W(shppict) W(nonshppict) W(shp) W(shpgrp) W(drawobject) W(dptxbxtext) W(shprslt) W(shpinst) W(shptxt) W(pn) W(pntext) W(pntxtb) W(pntxta)      \
  W(pnseclvl) W(listtext) W(listtable) W(listoverridetable) W(revtbl) W(rsidtbl) W(filetbl)       \
  W(generator) W(themedata) W(colorschememapping) W(datastore) W(latentstyles) W(xmlnstbl)        \
  W(mmathPr) W(pgdsctbl) W(bkmkstart) W(bkmkend) W(xe) W(tc) W(txe) W(rxe)            \
  W(nonesttables) W(nesttableprops) W(upr) W(ud) W(picprop) W(blipuid) W(falt) W(panose)          \
  W(fname) W(userprops) W(docvar) W(fchars) W(lchars) W(pgptbl) W(protusertbl)             \
  W(ftnsep) W(ftnsepc) W(ftncn) W(aftnsep) W(aftnsepc) W(aftncn) W(comment) W(wgrffmtfilter)      \
  W(passwordhash) W(listpicture) W(background) W(mhtmltag) W(htmltag) W(formfield)                \
  W(sp) W(sn) W(sv)                                                                               \
  W(f) W(fnil) W(froman) W(fswiss) W(fmodern) W(fscript) W(fdecor) W(ftech) W(fbidi)              \
  W(fcharset) W(fprq) W(cpg) W(red) W(green) W(blue)                                              \
  W(s) W(cs) W(ds) W(ts)                                                                          \
  W(plain) W(b) W(i) W(strike) W(striked) W(v) W(protect) W(ul) W(ulnone) W(ulw) W(uldb) W(uld)  \
  W(uldash) W(uldashd) W(uldashdd) W(ulth) W(ulwave) W(cf) W(cb) W(chcbpat) W(highlight) W(fs)    \
  W(super) W(sub) W(nosupersub) W(up) W(dn)                                                       \
  W(pard) W(ql) W(qc) W(qr) W(qj) W(qd) W(li) W(lin) W(ri) W(rin) W(fi) W(sb) W(sa) W(sl)         \
  W(slmult) W(rtlpar) W(ltrpar) W(keep) W(keepn) W(pagebb) W(intbl) W(itap) W(tqr) W(tqc)         \
  W(tqdec) W(tldot) W(tlmdot) W(tlhyph) W(tlul) W(tlth) W(tleq) W(tx) W(tb) W(cbpat)              \
  W(pnlvlblt) W(pnlvlbody) W(pndec) W(pnlcltr) W(pnucltr) W(pnlcrm) W(pnucrm) W(pnstart)          \
  W(pnindent) W(pnf) W(pnfs) W(pnb) W(pni) W(pncf) W(ls) W(ilvl)                                 \
  W(trowd) W(trleft) W(trgaph) W(trrh) W(trql) W(trqc) W(trqr) W(rtlrow) W(ltrrow) W(cellx) W(clmrg) W(clcbpat) W(cltxlrtb) W(cltxbtlr) W(cltxtbrl) W(cltxlrtbv) W(cltxtbrlv)       \
  W(brdrl) W(brdrt) W(brdrr) W(brdrb) W(box) W(clbrdrl) W(clbrdrt) W(clbrdrr) W(clbrdrb)          \
  W(trbrdrl) W(trbrdrt) W(trbrdrr) W(trbrdrb) W(trbrdrh) W(trbrdrv) W(brdrstyle) W(brdrnone)      \
  W(brdrw) W(brdrcf)                                                                              \
  W(sectd) W(sbknone) W(sbkpage) W(sbkcol) W(sbkeven) W(sbkodd)                                    \
  W(par) W(sect) W(line) W(page) W(tab) W(cell) W(row) W(nestcell) W(nestrow) W(emdash)           \
  W(endash) W(emspace) W(enspace) W(qmspace) W(bullet) W(lquote) W(rquote) W(ldblquote)           \
  W(rdblquote) W(zwj) W(zwnj) W(ltrmark) W(rtlmark) W(rtlch) W(ltrch) W(chftn) W(chpgn) \
  W(column) W(softline) W(deflang)                                      \
  W(wmetafile) W(emfblip) W(pngblip) W(jpegblip) W(dibitmap) W(wbitmap) W(macpict)                \
  W(pmmetafile) W(picw) W(pich) W(picwgoal) W(pichgoal) W(picscalex) W(picscaley)                 \
  W(wbmbitspixel) W(wbmplanes) W(wbmwidthbytes)

enum class TRtfWord : unsigned short {
  Unknown,
#define SX_RTF_ENUM(N) N,
  SX_RTF_WORDS(SX_RTF_ENUM)
#undef SX_RTF_ENUM
};

// A word as the grammar knows it, and as the reader acts on it (Unknown
// for the words it passes over).
struct TRtfWordFound {
  TRtfWordInfo Info;
  TRtfWord Word = TRtfWord::Unknown;
};
TRtfWordFound FindRtfWord(std::string_view Name);
inline TRtfWord LookupRtfWord(std::string_view Name) { return FindRtfWord(Name).Word; }
// RtfWordCharacter (RtfSpecials.h) for a word looked up.
char16_t RtfWordCharacter(TRtfWord W, bool Narrow = false);

inline bool IsRtfLetter(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }
inline bool IsRtfDigit(char C) { return C >= '0' && C <= '9'; }

// A \pict group as read: its words and its data bytes (hex or \bin).
struct TRtfPictureData {
  enum class TSource : Byte { None, Wmf, Emf, Png, Jpeg, Dib, DeviceBitmap, Unsupported };
  TSource Source = TSource::None;
  Integer MetafileMapMode = 8;  // \wmetafileN; MM_ANISOTROPIC when absent
  Integer Width = 0, Height = 0, GoalWidth = 0, GoalHeight = 0;
  Integer ScaleX = 100, ScaleY = 100;
  Integer BitsPixel = 1, Planes = 1, WidthBytes = 0;
  std::vector<Byte> Data;
  bool Binary = false;
  int HighNibble = -1;

  void Word(TRtfWord W, bool HasParam, Int64 Param);
  void AddNibble(int V) {
    if (HighNibble < 0) {
      HighNibble = V;
    } else {
      Data.push_back(Byte(HighNibble << 4 | V));
      HighNibble = -1;
    }
  }
};

// The picture, or nothing when its kind is unsupported. A side the words
// give no size takes the size the data states (a bitmap's pixels at its
// resolution, 96 dpi where it states none; a metafile's frame). Data that
// does not decode, or states no size where one is needed, gives an
// unreadable picture (TRichPicture::Unreadable).
std::optional<TRichPicture> DecodeRtfPicture(const TRtfPictureData& P);

}  // namespace RtfInternal
