#include "platform/rtl/RtfGrammar.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "platform/rtl/Utf16.h"

namespace {

// Compares with ASCII ranges rather than asking the locale, so a byte above 0x7F ends a control
// word on every system.
bool IsLetter(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }
bool IsDigit(char C) { return C >= '0' && C <= '9'; }
// Returns -1 for a character that is no hex digit, so that RtfReadControl can tell it from the
// digit 0.
int HexValue(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// The control words Word and the other writers put in a document, by kind.
// Destinations first, by what their text is.

// Their text is the document's, where they stand.
constexpr std::string_view ShownDestinations[] = {
    "field", "fldrslt", "result", "object", "ud", "listtext", "pntext", "shp", "shpgrp", "shppict",
    "nesttableprops", "do"};

// Read into a part the reader places itself.
constexpr std::string_view PartDestinations[] = {"fldinst", "shpinst", "shptxt", "dptxbxtext", "upr"};

// No text of the document: tables, page furniture, notes, the document's
// information, picture and object data, shape properties, field codes'
// form data, and what Word keeps for itself.
constexpr std::string_view SkippedDestinations[] = {
    // Tables.
    "fonttbl", "colortbl", "stylesheet", "listtable", "listoverridetable", "list", "listlevel", "leveltext",
    "levelnumbers", "listoverride", "lfolevel", "listname", "listpicture", "revtbl", "rsidtbl", "filetbl", "file",
    "pgdsctbl", "pgptbl", "pgp", "protusertbl", "xmlnstbl", "latentstyles", "lsdlockedexcept", "gridtbl",
    "themedata", "colorschememapping", "datastore", "mmathPr", "generator", "wgrffmtfilter", "fchars", "lchars",
    "userprops", "docvar", "passwordhash", "password", "background", "oldcprops", "oldpprops", "oldsprops",
    "oldtprops",
    // Fonts' other names and data.
    "falt", "panose", "fname", "fontemb", "fontfile",
    // The document's information.
    "info", "title", "subject", "author", "operator", "keywords", "comment", "doccomm", "company", "category",
    "manager", "hlinkbase", "creatim", "revtim", "printim", "buptim", "template", "propname", "staticval",
    // Page furniture and notes.
    "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr", "footerf", "footnote", "ftnsep",
    "ftnsepc", "ftncn", "aftnsep", "aftnsepc", "aftncn", "annotation", "atnid", "atnauthor", "atndate", "atnref",
    "atrfstart", "atrfend", "atnicn", "atnparent", "atntime",
    // Index, contents and bookmarks.
    "xe", "tc", "txe", "rxe", "bkmkstart", "bkmkend", "factoidname",
    // Pictures, objects and shapes' properties.
    "pict", "nonshppict", "picprop", "blipuid", "objdata", "objclass", "objname", "objalias", "objsect", "objtime",
    "shprslt", "sp", "sn", "sv", "svb",
    // The older numbering: its text is the numbering's, not the document's.
    "pn", "pntxtb", "pntxta", "pnseclvl",
    // Form fields, nested tables' fallback, markup.
    "formfield", "datafield", "ffname", "ffdeftext", "ffhelptext", "ffstattext", "ffentrymcr", "ffexitmcr",
    "ffformat", "ffl", "fldtype", "nonesttables", "mhtmltag", "htmltag", "private",
    "keycode", "xmlattrname", "xmlattrvalue", "xmlclose", "xmlname", "xmlopen"};

// These words and those of the three lists after them open no destination: RtfStarredWord answers
// Word for them.
constexpr std::string_view Flags[] = {
    "ansi", "mac", "pc", "pca", "plain", "pard", "sectd", "trowd", "tsrowd", "fnil", "froman", "fswiss", "fmodern",
    "fscript", "fdecor", "ftech", "fbidi", "ql", "qc", "qr", "qj", "qd", "rtlpar", "ltrpar", "keep", "keepn",
    "pagebb", "intbl", "tqr", "tqc", "tqdec", "tldot", "tlmdot", "tlhyph", "tlul", "tlth", "tleq", "pnlvlblt",
    "pnlvlbody", "pnlvlcont", "pndec", "pnlcltr", "pnucltr", "pnlcrm", "pnucrm", "pnord", "pnordt", "pncard",
    "trql", "trqc", "trqr", "rtlrow", "ltrrow", "clmgf", "clmrg", "clvmgf", "clvmrg", "cltxlrtb", "cltxbtlr",
    "cltxtbrl", "cltxlrtbv", "cltxtbrlv", "clvertalt", "clvertalc", "clvertalb", "brdrl", "brdrt", "brdrr",
    "brdrb", "box", "clbrdrl", "clbrdrt", "clbrdrr", "clbrdrb", "trbrdrl", "trbrdrt", "trbrdrr", "trbrdrb",
    "trbrdrh", "trbrdrv", "brdrnone", "brdrnil", "brdrtbl", "brdrs", "brdrth", "brdrsh", "brdrdb", "brdrdot",
    "brdrdash", "brdrhair", "brdrinset", "brdroutset", "brdrtriple", "brdrwavy", "brdrwavydb", "brdrdashsm",
    "brdrdashd", "brdrdashdd", "brdrdashdotstr", "brdrengrave", "brdremboss", "brdrframe", "brdrtnthsg",
    "brdrthtnsg", "brdrtnthtnsg", "brdrtnthmg", "brdrthtnmg", "brdrtnthtnmg", "brdrtnthlg", "brdrthtnlg",
    "brdrtnthtnlg", "sbknone", "sbkpage", "sbkcol", "sbkeven", "sbkodd", "nosupersub", "super", "sub", "ulnone",
    "rtlch", "ltrch", "loch", "hich", "dbch", "emfblip", "pngblip", "jpegblip", "macpict", "landscape",
    "lndscpsxn", "objemb", "objlink", "objautlink", "objsub", "objpub", "objicemb", "objhtml", "objocx",
    "nouicompat", "noproof", "widowctrl", "nowidctlpar", "widctlpar", "hyphpar", "fldedit", "fldlock", "flddirty",
    "fldpriv", "shpbxpage", "shpbxmargin", "shpbxcolumn", "shpbypage", "shpbymargin", "shpbypara", "shplockanchor",
    "pnhang", "pnrestart", "listsimple", "listhybrid", "lastrow", "sectdefaultcl",
    "titlepg", "facingp", "margmirror", "viewkind", "ftnbj", "aenddoc", "endnotes", "enddoc", "ftntj", "aftnbj",
    "aftntj", "ftnrstcont", "ftnnar", "aftnnrlc", "spltpgpar", "nolead", "jexpand", "hwelev", "htmautsp",
    "noxlattoyen", "dntblnsbdb", "expshrtn", "nospaceforul", "formshade", "horzdoc", "dghspace", "dgvspace",
    "dghorigin", "dgvorigin", "dghshow", "dgvshow", "dgmargin", "pgnstarts", "linex", "headery", "footery",
    "pgnrestart", "pgndec", "endnhere", "sftnbj", "faauto", "aspalpha", "aspnum", "adjustright",
    "adjustleft", "nooverflow", "noline", "nocwrap", "nosnaplinegrid", "noqfpromote", "ilfomacatclnup",
    "alntblind", "lytcalctblwd", "lyttblrtgr", "lnbrkrule", "bdrrlswsix", "snaptogridincell", "allowfieldendsel",
    "wrppunct", "asianbrkrule", "rsidroot", "newtblstyruls", "nogrowautofit", "usenormstyforlist",
    "noindnmbrts", "felnbrelev", "nocxsptable", "indrlsweleven", "noafcnsttbl", "afelev", "utinl",
    "notcvasp", "notbrkcnstfrctbl", "notvatxbx", "krnprsnet", "cachedcolbal", "nobrkwrptbl",
    "splytwnine", "ftnlytwnine", "useltbaln", "fet",
    "pgbrdrhead", "pgbrdrfoot", "ltrsect", "rtlsect", "ltrdoc", "rtldoc", "hres", "pubauto", "itemsonly"};

constexpr std::string_view Toggles[] = {
    "b", "i", "strike", "striked", "v", "protect", "ul", "ulw", "uldb", "uld", "uldash", "uldashd", "uldashdd",
    "ulth", "ulwave", "ulhwave", "ululdbwave", "ulthd", "ulthdash", "ulldash", "ulthldash", "ulthdashd",
    "ulthdashdd", "pnb", "pni", "pncaps", "pnscaps", "pnul", "pnstrike", "caps", "scaps", "outl", "shad", "embo",
    "impr", "ab", "ai", "acaps", "deleted", "revised", "hyphauto", "hyphcaps"};

// Lookup is by exact case, so mixed-case names such as "trftsWidth" must be spelled here as
// documents write them.
constexpr std::string_view Values[] = {
    "rtf", "ansicpg", "deff", "adeff", "deflang", "deflangfe", "adeflang", "stshfdbch", "stshfloch", "stshfhich",
    "stshfbi", "uc", "u", "f", "af", "fs", "afs", "fcharset", "fprq", "cpg", "red", "green", "blue", "ctint",
    "cshade", "cmaindarkone", "s", "cs", "ds", "ts", "cf", "cb", "chcbpat", "chshdng", "highlight", "up", "dn",
    "li", "lin", "ri", "rin", "fi", "sb", "sa", "sl", "slmult", "itap", "tx", "tb", "cbpat", "cfpat", "shading",
    "pnstart", "pnindent", "pnf", "pnfs", "pncf", "pnsp", "pnlvl", "pnrnot", "trleft", "trgaph", "trrh",
    "trpaddl", "trpaddr", "trpaddfl", "trpaddfr", "trftsWidth", "trwWidth", "tblind", "tblindtype", "cellx",
    "clcbpat", "clcfpat", "clshdng", "clftsWidth", "clwWidth", "brdrw", "brdrcf", "brsp", "picw", "pich",
    "picwgoal", "pichgoal", "picscalex", "picscaley", "piccropl", "piccropr", "piccropt", "piccropb",
    "wbmbitspixel", "wbmplanes", "wbmwidthbytes", "wmetafile", "dibitmap", "wbitmap", "pmmetafile", "bliptag",
    "bin", "lang", "langfe", "langnp", "langfenp", "alang", "insrsid", "charrsid", "pararsid", "sectrsid",
    "tblrsid", "delrsid", "rsid", "fcs", "paperw", "paperh", "margl", "margr", "margt", "margb", "gutter",
    "pgwsxn", "pghsxn", "marglsxn", "margrsxn", "margtsxn", "margbsxn", "guttersxn", "ilvl", "ls", "listid",
    "listtemplateid", "levelnfc", "levelnfcn", "leveljc", "leveljcn", "levelfollow", "levelstartat", "levelindent",
    "levelspace", "levellegal", "levelnorestart", "levelold", "levelprev", "levelprevspace", "levelpicture",
    "listoverridecount", "listrestarthdr", "liststyleid", "outlinelevel", "expnd", "expndtw", "kerning",
    "charscalex", "animtext", "vern", "version", "edmins", "nofpages", "nofwords", "nofchars", "nofcharsws",
    "id", "yr", "mo", "dy", "hr", "min", "sec", "deftab", "ftnstart", "aftnstart", "viewscale", "viewzk",
    "ksulang", "themelang", "themelangfe", "themelangcs", "sbasedon", "snext", "slink", "sqformat", "spriority",
    "styrsid", "ssemihidden", "sunhideused", "lsdstimax", "lsdlockeddef", "lsdsemihiddendef", "lsdunhideuseddef",
    "lsdqformatdef", "lsdprioritydef", "lsdpriority", "lsdlocked", "lsdsemihidden", "lsdunhideused",
    "lsdqformat", "shpleft", "shptop", "shpright", "shpbottom", "shpz", "shpwr", "shpwrk", "shpfblwtxt",
    "shpfhdr", "shplid", "dpx", "dpy", "dpxsize", "dpysize", "posx", "posy", "absw", "absh", "dxfrtext",
    "dfrmtxtx", "dfrmtxty", "pgnx", "pgny", "cols", "colsx", "linemod", "sectlinegrid",
    "sectspecifyl", "chbrdr", "clpadl", "clpadr", "clpadt", "clpadb", "clpadfl", "clpadfr", "clpadft",
    "clpadfb", "trspdl", "trspdr", "trspdfl", "trspdfr", "tscellwidthfts", "tsvertalt", "pgbrdropt", "pgbrdrt",
    "pgbrdrb", "pgbrdrl", "pgbrdrr", "mmathFont", "mbrkBin", "mbrkBinSub", "msmallFrac", "mdispDef",
    "mlMargin", "mrMargin", "mdefJc", "mwrapIndent", "mintLim", "mnaryLim",
    // A form field's data (RtfFormFields.h).
    "fftype", "fftypetxt", "ffres", "ffdefres", "ffhps", "ffsize", "ffmaxlen", "ffprot", "ffownhelp", "ffownstat",
    "ffrecalc", "ffhaslistbox"};

constexpr std::string_view Symbols[] = {
    "par", "sect", "line", "page", "tab", "cell", "row", "emdash", "endash", "emspace", "enspace", "qmspace",
    "nestcell", "nestrow", "bullet", "lquote", "rquote", "ldblquote", "rdblquote", "zwj", "zwnj", "zwbo", "zwnbo", "ltrmark", "rtlmark",
    "chftn", "chftnsep", "chftnsepc", "chpgn", "chdate", "chtime", "chatn", "sectnum", "column", "softline",
    "softpage", "softcol", "softlheight", "lbr"};

// Words finds a word's entry by name, and Names gives the name back by number. The number in an
// entry is the word's place in Names, so the two must grow together. The views point at string
// literals, which outlive the table.
struct TWordTable {
  std::unordered_map<std::string_view, TRtfWordInfo> Words;
  std::vector<std::string_view> Names;

  TWordTable() {
    // The number is the size of Names before the word is appended, so the first word gets 0. For a
    // name already present, emplace keeps the earlier entry, and Names must not grow, or it would
    // hold that name twice.
    const auto Add = [&](const auto& List, TRtfWordKind Kind, TRtfGroupText Text) {
      for (const std::string_view Name : List) {
        // Each word stands in one list; the tests hold the table to that.
        const auto [It, New] = Words.emplace(Name, TRtfWordInfo{Kind, Text, std::uint16_t(Names.size())});
        if (New) Names.push_back(Name);
      }
    };
    // The order of these calls, and of the words in each list, fixes the numbers: the twelve shown
    // destinations take 0 to 11, so "fldinst" is 12. Inserting a word shifts the numbers of those
    // after it.
    Add(ShownDestinations, TRtfWordKind::Destination, TRtfGroupText::Shown);
    Add(PartDestinations, TRtfWordKind::Destination, TRtfGroupText::Part);
    Add(SkippedDestinations, TRtfWordKind::Destination, TRtfGroupText::Skipped);
    Add(Flags, TRtfWordKind::Flag, TRtfGroupText::Shown);
    Add(Toggles, TRtfWordKind::Toggle, TRtfGroupText::Shown);
    Add(Values, TRtfWordKind::Value, TRtfGroupText::Shown);
    Add(Symbols, TRtfWordKind::Symbol, TRtfGroupText::Shown);
  }
};

// A local static is built once, on the first call, even when several threads arrive together, and
// so does not depend on the order in which source files set up their globals.
const TWordTable& Table() {
  static const TWordTable T;
  return T;
}

}  // namespace

// Reads one control word, control symbol or "\'hh" byte. Pos must stand on the backslash and is
// left just past what was read, so it always moves forward. A backslash that ends the text gives
// the same blank token as the end of the text does in Next.
TRtfToken RtfReadControl(std::string_view Text, std::size_t& Pos) {
  TRtfToken T;
  const std::size_t N = Text.size();
  ++Pos;  // the backslash
  if (Pos >= N) return T;
  const char C = Text[Pos];
  if (IsLetter(C)) {
    const std::size_t Start = Pos;
    while (Pos < N && IsLetter(Text[Pos])) ++Pos;
    T.Kind = TRtfToken::Word;
    // Only the name is cut to 32 letters; Pos has already passed the whole word. A word of 40
    // letters yields its first 32, and its parameter is still read from after the fortieth.
    T.Name = Text.substr(Start, std::min<std::size_t>(Pos - Start, 32));
    bool Negative = false;
    // A minus belongs to the word only when a digit follows: "\fi-360" gives -360, while "\b-x"
    // leaves "-x" as text.
    if (Pos + 1 < N && Text[Pos] == '-' && IsDigit(Text[Pos + 1])) {
      Negative = true;
      ++Pos;
    }
    Int64 Param = 0;
    while (Pos < N && IsDigit(Text[Pos])) {
      T.HasParam = true;
      // Param stops growing once it reaches 0x80000000, so its largest value is 2147483647 * 10 +
      // 9, well within 64 bits. Further digits are still passed over, so none turn up as text, and
      // "\fs99999999999" ends as 2147483647.
      if (Param < 0x80000000ll) Param = Param * 10 + (Text[Pos] - '0');
      ++Pos;
    }
    Param = std::min<Int64>(Param, 0x7FFFFFFF);
    // Without digits this is 0 and HasParam stays false, which is how a caller tells "\b" from
    // "\b0".
    T.Param = Negative ? -Param : Param;
    // One space ends the word and belongs to it; a second one is text. For "\bin" this must come
    // before the data is cut, as the counted bytes start after the space.
    if (Pos < N && Text[Pos] == ' ') ++Pos;
    // Binary data holds any byte, braces and backslashes too.
    if (T.Name == "bin") {
      // The count is held to what the text still has: "\bin5" with three bytes left takes three,
      // and a negative count takes none. Pos is never past N here, so N - Pos cannot wrap.
      const std::size_t Count = std::size_t(std::clamp<Int64>(T.Param, 0, Int64(N - Pos)));
      T.Data = Text.substr(Pos, Count);
      Pos += Count;
    }
    return T;
  }
  ++Pos;
  // The name is the single character after the backslash, so "\{" is a symbol named "{" and does
  // not open a group.
  T.Name = Text.substr(Pos - 1, 1);
  if (C != '\'') {
    T.Kind = TRtfToken::Symbol;
    return T;
  }
  T.Kind = TRtfToken::Hex;
  int V = 0, Digits = 0;
  // Takes at most two digits and stops at the first other character, which stays in the text:
  // "\'e9" gives 14 * 16 + 9 = 233, and "\'4g" gives 4 and leaves the "g". With no digit at all
  // the value is 0 and HasParam is false.
  for (; Digits < 2 && Pos < N; ++Digits, ++Pos) {
    const int D = HexValue(Text[Pos]);
    if (D < 0) break;
    V = V * 16 + D;
  }
  T.HasParam = Digits > 0;
  T.Param = V;
  return T;
}

// Returns the token at FPos and moves past it. Each call before the end takes at least one
// character, so a loop that runs until End finishes, and calls after the end keep returning End.
TRtfToken TRtfTokenizer::Next() {
  TRtfToken T;
  const std::size_t N = FText.size();
  if (FPos >= N) return T;
  const char C = FText[FPos];
  switch (C) {
    case '{': ++FPos; T.Kind = TRtfToken::Open; return T;
    case '}': ++FPos; T.Kind = TRtfToken::Close; return T;
    case '\\': return RtfReadControl(FText, FPos);
    case '\r':
    case '\n':
      T.Kind = TRtfToken::Text;
      // A line end is a token by itself, so "\r\n" comes out as two and a caller can drop them by
      // comparing the name.
      T.Name = FText.substr(FPos++, 1);
      return T;
    default: break;
  }
  // The switch has ruled out the characters that stop this loop, so the run holds at least one
  // byte.
  const std::size_t Start = FPos;
  while (FPos < N) {
    const char D = FText[FPos];
    if (D == '{' || D == '}' || D == '\\' || D == '\r' || D == '\n') break;
    ++FPos;
  }
  T.Kind = TRtfToken::Text;
  T.Name = FText.substr(Start, FPos - Start);
  return T;
}

// A name found in no list gives a default entry rather than an error. The case of letters counts,
// so "PAR" is not "par".
TRtfWordInfo RtfWordInfo(std::string_view Name) {
  const auto& W = Table().Words;
  const auto It = W.find(Name);
  return It == W.end() ? TRtfWordInfo{} : It->second;
}

std::size_t RtfWordCount() { return Table().Names.size(); }

// Numbers run from 0 to RtfWordCount() - 1; a number beyond them gives an empty name.
std::string_view RtfWordName(std::size_t Index) {
  const auto& N = Table().Names;
  return Index < N.size() ? N[Index] : std::string_view();
}

// Decides what to do with a word that follows "\*": a word the table lacks has its group skipped,
// a destination such as "ffname" is read as one, and the other kinds count as ordinary words.
TRtfStarred RtfStarredWord(const TRtfWordInfo& Word) {
  switch (Word.Kind) {
    case TRtfWordKind::Unknown: return TRtfStarred::SkipGroup;
    case TRtfWordKind::Destination: return TRtfStarred::Destination;
    default: return TRtfStarred::Word;
  }
}

TRtfStarred RtfStarredWord(std::string_view Name) { return RtfStarredWord(RtfWordInfo(Name)); }

// Starts a new fallback, replacing what was left of an earlier one; a negative Count becomes 0.
// Masking N to 16 bits lets a signed value show its surrogate: -10179 becomes 0xD83D, a high one.
void TRtfFallback::Unicode(Int64 Count, Int64 N) {
  // No writer gives a fallback longer than a few bytes: a count past that
  // is a damaged one, which must not swallow the text after it.
  FLeft = std::clamp<Int64>(Count, 0, MaxFallback);
  FAfterHigh = IsHighSurrogate(char16_t(N & 0xFFFF));
}

// True means that the word was part of the fallback and the caller must ignore it; the whole word
// counts as one character, parameter included. False leaves the word for the caller to act on.
bool TRtfFallback::TakeWord(std::string_view Name, bool HasParam, Int64 Param) {
  if (FLeft <= 0) return false;
  if (FAfterHigh && Name == "u" && HasParam && IsLowSurrogate(char16_t(Param & 0xFFFF))) {
    FLeft = 0;
    return false;
  }
  --FLeft;
  return true;
}

// Counts one character however many bytes it is written with: "\'3f" uses up one, not four.
bool TRtfFallback::TakeOne() {
  if (FLeft <= 0) return false;
  --FLeft;
  return true;
}

// Returns how many leading bytes of a text run the caller must leave out. With one character due,
// "?abc" gives 1 and "abc" remains; a run shorter than the count is taken whole, and the rest
// stays due for the next token.
std::size_t TRtfFallback::TakeText(std::size_t Bytes) {
  const std::size_t Taken = std::size_t(std::min<Int64>(FLeft, Int64(Bytes)));
  FLeft -= Int64(Taken);
  return Taken;
}

// Finds the end of the group that Pos lies inside. Pos stands past the opening brace, which is why
// Depth starts at 1. From the start of "a{b}c}d" the inner pair goes to 2 and back, and the result
// is 6, just past the outer closing brace.
TRtfGroupSpan RtfSkipGroup(std::string_view Text, std::size_t Pos) {
  const std::size_t N = Text.size();
  // A position beyond the text is pulled back to its end, which then counts as an unclosed group.
  Pos = std::min(Pos, N);
  std::size_t Depth = 1;
  while (Pos < N) {
    const char C = Text[Pos];
    if (C == '{') {
      ++Depth;
      ++Pos;
    } else if (C == '}') {
      ++Pos;
      if (--Depth == 0) return {Pos, true};
    } else if (C == '\\') {
      // The control is read whole and its token dropped; only the move of Pos matters. Stepping
      // over the backslash alone would count the brace of "\}" or braces within "\bin" data and
      // end the group in the wrong place.
      RtfReadControl(Text, Pos);
    } else {
      ++Pos;
    }
  }
  // The text ran out before the group closed: the end is the text's own, and false tells the
  // caller that no closing brace was found.
  return {N, false};
}
