#include "platform/gdi/FontEngine.h"
#include "platform/rtl/ByteOrder.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Utf16.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_OUTLINE_H
#include FT_BITMAP_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_IDS_H
#include FT_FONT_FORMATS_H
#include FT_SIZES_H
#include FT_TYPE1_TABLES_H
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <hb.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <cstdio>
#include <map>
#include <optional>
#include <sstream>
#include <tuple>
#include <mutex>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "platform/gdi/FontMarlett.h"
#include "platform/gdi/FontSfnt.h"
#include "platform/rtl/Exceptions.h"

namespace {

// ---- small helpers -------------------------------------------------------

// Null when FreeType cannot start: no face opens, and every font falls back
// to the built-in one.
FT_Library Library() {
  static FT_Library Lib = [] {
    FT_Library L = nullptr;
    return FT_Init_FreeType(&L) == 0 ? L : nullptr;
  }();
  return Lib;
}

std::string ToUtf8(std::u16string_view S) { return UTF8Encode(WideString(S)); }

std::u16string FromUtf8(std::string_view S) {
  std::u16string Out;
  for (size_t I = 0; I < S.size();) {
    unsigned char B = S[I];
    char32_t C;
    int N;
    if (B < 0x80) { C = B; N = 1; }
    else if ((B & 0xE0) == 0xC0) { C = B & 0x1F; N = 2; }
    else if ((B & 0xF0) == 0xE0) { C = B & 0x0F; N = 3; }
    else if ((B & 0xF8) == 0xF0) { C = B & 0x07; N = 4; }
    else { Out += u'\xFFFD'; ++I; continue; }
    if (I + N > S.size()) { Out += u'\xFFFD'; break; }
    for (int K = 1; K < N; ++K) C = (C << 6) | (static_cast<unsigned char>(S[I + K]) & 0x3F);
    I += N;
    AppendCodePoint(Out, C);
  }
  return Out;
}

std::u16string FaceNameOf(const LOGFONTW& Lf) {
  size_t N = 0;
  while (N < LF_FACESIZE && Lf.lfFaceName[N]) ++N;
  return std::u16string(Lf.lfFaceName, N);
}

std::string Lower(std::string S) {
  for (auto& C : S) C = char(std::tolower(static_cast<unsigned char>(C)));
  return S;
}

}  // namespace

// ---- font files ------------------------------------------------------------

// A face on disk, loaded once for the whole process: the file mapped, its
// sfnt directory when it has one, and one FreeType face that every
// realized size of it shares (each instance scales it through an FT_Size
// of its own). Lock serializes the face's glyph slot and size activation.
class TFontFile {
public:
  std::string Path;
  int Index = 0;
  TFontFormat Format = TFontFormat::Other;
  const std::uint8_t* Data = nullptr;  // the whole file, mapped
  std::size_t Size = 0;
  TSfntDirectory Dir;                  // invalid for Type 1 and other non-sfnt files
  FT_Face Face = nullptr;
  bool SymbolCmap = false;  // the face's own cmap is a (3,0) symbol cmap
  // The glyph of each code below 0x800 looked up so far (UINT32_MAX: not
  // yet), under Lock: text measures every character, most of them in this range.
  std::vector<std::uint32_t> LowGlyphs;
  int Weight = FW_NORMAL;   // OS/2 usWeightClass, or the face's bold flag
  bool Italic = false;      // OS/2 fsSelection italic or oblique, or the face's italic flag
  hb_face_t* Shaping = nullptr;  // the shaper's view of the tables, made on first use under Lock
  std::mutex Lock;

  ~TFontFile();
  // The face of the cache, opened on first use; null (and the path in the
  // error log once) when the file cannot be read or has no outlines. With
  // Keep false a face not yet cached is opened for the caller alone and
  // goes (mapping and all) with its last holder.
  static std::shared_ptr<TFontFile> Open(const std::string& Path, int Index, bool Keep = true);
  // The bytes GetFontData answers for table 0: the face as a standalone sfnt.
  std::string_view StandaloneFace();

private:
  std::vector<std::uint8_t> FStandalone;  // cut out of a collection on demand
  bool FCut = false;
};

namespace {

std::mutex& FileCacheLock() {
  static std::mutex M;
  return M;
}

void LogUnreadableFace(const std::string& Path, const char* Why) {
  static std::set<std::string> Logged;
  if (Logged.insert(Path).second) std::fprintf(stderr, "Font file %s skipped: %s\n", Path.c_str(), Why);
}

}  // namespace

TFontFile::~TFontFile() {
  if (Shaping) hb_face_destroy(Shaping);
  if (Face) FT_Done_Face(Face);
  if (Data) munmap(const_cast<std::uint8_t*>(Data), Size);
}

std::string_view TFontFile::StandaloneFace() {
  if (!Dir.Valid()) return {};
  if (!Dir.IsCollection()) return {reinterpret_cast<const char*>(Data), Size};
  std::lock_guard<std::mutex> G(Lock);
  if (!FCut) {
    FStandalone = Dir.StandaloneFace();
    FCut = true;
  }
  return {reinterpret_cast<const char*>(FStandalone.data()), FStandalone.size()};
}

std::shared_ptr<TFontFile> TFontFile::Open(const std::string& Path, int Index, bool Keep) {
  // Held across the open: FreeType's library is not to be used by two
  // threads at once, and a face is loaded once however many ask.
  std::lock_guard<std::mutex> G(FileCacheLock());
  static std::map<std::pair<std::string, int>, std::shared_ptr<TFontFile>> Cache;
  const auto Key = std::make_pair(Path, Index);
  if (auto It = Cache.find(Key); It != Cache.end()) return It->second;
  std::shared_ptr<TFontFile> Passing;
  std::shared_ptr<TFontFile>& Slot = Keep ? Cache[Key] : Passing;  // a failure is remembered as null
  const int Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
  if (Fd < 0) {
    LogUnreadableFace(Path, "cannot be opened");
    return nullptr;
  }
  struct stat St{};
  void* Map = MAP_FAILED;
  if (fstat(Fd, &St) == 0 && St.st_size > 0) Map = mmap(nullptr, std::size_t(St.st_size), PROT_READ, MAP_PRIVATE, Fd, 0);
  ::close(Fd);
  if (Map == MAP_FAILED) {
    LogUnreadableFace(Path, "cannot be read");
    return nullptr;
  }
  auto F = std::make_shared<TFontFile>();
  F->Path = Path;
  F->Index = Index;
  F->Data = static_cast<const std::uint8_t*>(Map);
  F->Size = std::size_t(St.st_size);
  FT_Library Lib = Library();
  if (!Lib || FT_New_Memory_Face(Lib, F->Data, FT_Long(F->Size), FT_Long(Index), &F->Face) != 0) {
    F->Face = nullptr;
    LogUnreadableFace(Path, "not a font FreeType can read");
    return nullptr;
  }
  if (!FT_IS_SCALABLE(F->Face)) {
    LogUnreadableFace(Path, "has no outlines");
    return nullptr;
  }
  F->Dir = TSfntDirectory(F->Data, F->Size, Index);
  const char* Kind = FT_Get_Font_Format(F->Face);
  if (F->Dir.Valid()) F->Format = F->Dir.HasCFF() ? TFontFormat::OpenTypeCFF : TFontFormat::TrueType;
  else if (Kind && std::strcmp(Kind, "Type 1") == 0) F->Format = TFontFormat::Type1;
  if (FT_Select_Charmap(F->Face, FT_ENCODING_UNICODE) != 0 && FT_Select_Charmap(F->Face, FT_ENCODING_MS_SYMBOL) == 0)
    F->SymbolCmap = true;
  // The style the file really has decides what must be synthesized;
  // fontconfig reports the requested style for faces it would embolden.
  if (const auto* Os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(F->Face, FT_SFNT_OS2)); Os2 && Os2->version != 0xFFFF) {
    F->Weight = Os2->usWeightClass ? Os2->usWeightClass : FW_NORMAL;
    F->Italic = (Os2->fsSelection & 0x0201) != 0;
  } else {
    F->Weight = (F->Face->style_flags & FT_STYLE_FLAG_BOLD) ? FW_BOLD : FW_NORMAL;
    F->Italic = (F->Face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  }
  Slot = F;
  return F;
}

std::vector<std::uint8_t> ExtractCollectionFace(const std::vector<std::uint8_t>& Collection, int Index) {
  if (Collection.size() < 4 || std::memcmp(Collection.data(), "ttcf", 4) != 0)
    throw EInvalidGraphic("Not a font collection");
  const TSfntDirectory Dir(Collection.data(), Collection.size(), Index);
  if (!Dir.Complete()) throw EInvalidGraphic("Font collection has no readable face " + std::to_string(Index));
  return Dir.StandaloneFace();
}
// ---- face resolution ---------------------------------------------------------

namespace {

struct TAlias {
  const char* Windows;
  const char* Family;
  bool SameWidths = false;  // the family is metric-compatible with the Windows face
};
// Windows core faces and the families that stand in for them, the
// metric-compatible ones first. A null family is the dialog face: the
// installed sans face whose dialog base units come closest to those the
// forms were laid out with.
const TAlias Aliases[] = {
    {"arial", "Liberation Sans", true},         {"helvetica", "Liberation Sans", true},
    {"arial narrow", "Liberation Sans Narrow", true},
    {"times new roman", "Liberation Serif", true}, {"times", "Liberation Serif", true},
    {"courier new", "Liberation Mono", true},    {"courier", "Liberation Mono", true},
    {"tahoma", nullptr},                   {"ms sans serif", nullptr},
    {"microsoft sans serif", nullptr},     {"ms shell dlg", nullptr},
    {"ms shell dlg 2", nullptr},           {"verdana", "DejaVu Sans"},
    {"segoe ui", "DejaVu Sans"},           {"system", "DejaVu Sans"},
    {"ms serif", "Liberation Serif"},      {"symbol", "DejaVu Sans"},
};

bool SameFamilyName(const std::u16string& A, const std::u16string& B) {
  if (A.size() != B.size()) return false;
  auto Low = [](char16_t C) { return C >= 'A' && C <= 'Z' ? char16_t(C + 32) : C; };
  for (size_t I = 0; I < A.size(); ++I)
    if (Low(A[I]) != Low(B[I])) return false;
  return true;
}

const TAlias* FindAlias(const std::string& LowerName) {
  for (const auto& A : Aliases)
    if (LowerName == A.Windows) return &A;
  return nullptr;
}

// The weight and slant Lf asks for, scalable faces only, and what
// fontconfig fills in around them. Answers the weight asked for (1 to 1000).
int AddStyleAndSubstitute(FcPattern* Pat, const LOGFONTW& Lf) {
  const int Weight = Lf.lfWeight == FW_DONTCARE ? FW_NORMAL : std::clamp<int>(Lf.lfWeight, 1, 1000);
  FcPatternAddInteger(Pat, FC_WEIGHT, FcWeightFromOpenType(Weight));
  FcPatternAddInteger(Pat, FC_SLANT, Lf.lfItalic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(Pat, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, Pat, FcMatchPattern);
  FcDefaultSubstitute(Pat);
  return Weight;
}

// A family name case-folded as fontconfig folds it and without blanks:
// names fontconfig may take for one another share it.
std::string LooseFamilyKey(const char* Utf8) {
  FcChar8* Folded = FcStrDowncase(reinterpret_cast<const FcChar8*>(Utf8));
  std::string Key;
  for (const FcChar8* C = Folded; C && *C; ++C)
    if (*C != ' ' && *C != '\t' && *C != '\n' && *C != '\r') Key += char(*C);
  FcStrFree(Folded);
  return Key;
}

// The loose keys of every installed font's family names, scalable or not,
// and a count that moves whenever they are gathered anew: fonts added to
// fontconfig's configuration while the program runs (application fonts, a
// new configuration) are seen at the next question.
struct TInstalledFamilies {
  std::unordered_set<std::string> Keys;
  unsigned Generation = 0;
  // The configuration and its numbers of system and application fonts.
  std::tuple<FcConfig*, int, int> Seen{nullptr, -1, -1};
};

// Brings Known up to date with fontconfig's fonts; the caller holds the lock.
void RefreshInstalledFamilies(TInstalledFamilies& Known) {
  FcConfig* Config = FcConfigGetCurrent();
  const FcFontSet* System = FcConfigGetFonts(Config, FcSetSystem);
  const FcFontSet* Application = FcConfigGetFonts(Config, FcSetApplication);
  const std::tuple<FcConfig*, int, int> Now{Config, System ? System->nfont : 0,
                                            Application ? Application->nfont : 0};
  if (Now == Known.Seen) return;
  Known.Keys.clear();
  FcPattern* Pat = FcPatternCreate();
  FcObjectSet* Os = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* Set = FcFontList(nullptr, Pat, Os);
  for (int F = 0; Set && F < Set->nfont; ++F) {
    FcChar8* Fam = nullptr;
    for (int N = 0; FcPatternGetString(Set->fonts[F], FC_FAMILY, N, &Fam) == FcResultMatch && Fam; ++N)
      Known.Keys.insert(LooseFamilyKey(reinterpret_cast<const char*>(Fam)));
  }
  if (Set) FcFontSetDestroy(Set);
  FcObjectSetDestroy(Os);
  FcPatternDestroy(Pat);
  ++Known.Generation;
  Known.Seen = Now;
}

// True when no installed font, scalable or not, carries a family name that
// fontconfig could take for Utf8. Documents name thousands of faces nobody
// has; they are told apart from installed ones without a query each.
// Generation, when given, receives the count of the fonts the answer saw.
bool NoFamilyNamed(const std::string& Utf8, unsigned* Generation = nullptr) {
  static std::mutex Lock;
  static TInstalledFamilies Known;
  std::lock_guard<std::mutex> G(Lock);
  RefreshInstalledFamilies(Known);
  if (Generation) *Generation = Known.Generation;
  return !Known.Keys.count(LooseFamilyKey(Utf8.c_str()));
}

// What decides the match of a substituted pattern that asks for Family, a
// name no installed font carries: the pattern with that name blanked out.
// Such a name scores alike against every font, so two patterns with equal
// keys match the same font.
std::string UnknownFamilyMatchKey(FcPattern* Pat, const std::string& Family) {
  const std::string Unknown = LooseFamilyKey(Family.c_str());
  FcPattern* Rest = FcPatternDuplicate(Pat);
  FcPatternDel(Rest, FC_FAMILY);
  std::string Key;
  FcValue V;
  FcValueBinding B;
  for (int N = 0; FcPatternGetWithBinding(Pat, FC_FAMILY, N, &V, &B) == FcResultMatch; ++N) {
    const bool Asked = V.type == FcTypeString && LooseFamilyKey(reinterpret_cast<const char*>(V.u.s)) == Unknown;
    if (V.type == FcTypeString && !Asked) Key += reinterpret_cast<const char*>(V.u.s);
    Key += Asked ? '\x01' : '\x02';
    Key += char('0' + int(B));
  }
  if (FcChar8* Text = FcNameUnparse(Rest)) {
    Key += reinterpret_cast<const char*>(Text);
    FcStrFree(Text);
  }
  FcPatternDestroy(Rest);
  return Key;
}
}  // namespace

namespace {

// The candidate's file when fontconfig lists it as scalable and it opens.
std::shared_ptr<TFontFile> OpenCandidate(FcPattern* P, std::string& FamilyName, bool Keep) {
  FcBool Scalable = FcTrue;
  if (FcPatternGetBool(P, FC_SCALABLE, 0, &Scalable) == FcResultMatch && !Scalable) return nullptr;
  FcChar8* File = nullptr;
  FcChar8* Family = nullptr;
  int Index = 0;
  if (FcPatternGetString(P, FC_FILE, 0, &File) != FcResultMatch || !File) return nullptr;
  FcPatternGetInteger(P, FC_INDEX, 0, &Index);
  auto F = TFontFile::Open(reinterpret_cast<const char*>(File), Index & 0xFFFF, Keep);
  if (F && FcPatternGetString(P, FC_FAMILY, 0, &Family) == FcResultMatch && Family)
    FamilyName = reinterpret_cast<const char*>(Family);
  return F;
}

// The file fontconfig ranks first for the pattern among those that open:
// its best match, or when that cannot be read, the next in its sorted list.
// The same family and style in an sfnt file (OpenType CFF or TrueType),
// when the face matched is a Type 1 one: the same design, and the PDF
// writer can carry it also in composite fonts.
std::shared_ptr<TFontFile> SfntTwin(FcPattern* Match, std::string& FamilyName, bool Keep) {
  FcChar8* Family = nullptr;
  FcChar8* Style = nullptr;
  if (FcPatternGetString(Match, FC_FAMILY, 0, &Family) != FcResultMatch || !Family) return nullptr;
  if (FcPatternGetString(Match, FC_STYLE, 0, &Style) != FcResultMatch || !Style) return nullptr;
  std::shared_ptr<TFontFile> F;
  for (const char* Format : {"CFF", "TrueType"}) {
    FcPattern* Want = FcPatternCreate();
    FcPatternAddString(Want, FC_FAMILY, Family);
    FcPatternAddString(Want, FC_STYLE, Style);
    FcPatternAddString(Want, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>(Format));
    FcObjectSet* Os = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_FAMILY, FC_SCALABLE, nullptr);
    FcFontSet* Set = FcFontList(nullptr, Want, Os);
    for (int K = 0; Set && K < Set->nfont && !F; ++K) F = OpenCandidate(Set->fonts[K], FamilyName, Keep);
    if (Set) FcFontSetDestroy(Set);
    FcObjectSetDestroy(Os);
    FcPatternDestroy(Want);
    if (F) break;
  }
  return F;
}

std::shared_ptr<TFontFile> MatchFile(FcPattern* Pat, std::string& FamilyName, bool Keep) {
  FcResult Res = FcResultNoMatch;
  if (FcPattern* Match = FcFontMatch(nullptr, Pat, &Res)) {
    auto F = OpenCandidate(Match, FamilyName, Keep);
    if (F && F->Format == TFontFormat::Type1)
      if (auto Twin = SfntTwin(Match, FamilyName, Keep)) F = Twin;
    FcPatternDestroy(Match);
    if (F) return F;
  }
  FcFontSet* Set = FcFontSort(nullptr, Pat, FcFalse, nullptr, &Res);
  std::shared_ptr<TFontFile> F;
  for (int K = 0; Set && K < Set->nfont && !F; ++K) F = OpenCandidate(Set->fonts[K], FamilyName, Keep);
  if (Set) FcFontSetDestroy(Set);
  return F;
}

}  // namespace

namespace {

// The file a family resolves to in Lf's weight and slant. One answer per
// family and style for the whole process: every size of a face resolves to
// the same file. With Keep false an answer not yet known is found for the
// caller alone: neither it nor a file it newly opens stays behind.
std::shared_ptr<TFontFile> FamilyFile(const std::string& Family, const LOGFONTW& Lf, std::string& Matched,
                                      bool Keep = true) {
  struct TAnswer {
    std::shared_ptr<TFontFile> File;
    std::string Family;
  };
  using TShared = std::shared_ptr<const TAnswer>;
  const int Weight = Lf.lfWeight == FW_DONTCARE ? FW_NORMAL : std::clamp<int>(Lf.lfWeight, 1, 1000);
  static std::mutex Lock;
  // Per name, weight and slant (a short key: the folded name, then four
  // bytes), the answer, which names that match alike share.
  static std::unordered_map<std::string, TShared> Answers;
  std::string Key = Lower(Family);
  Key += '\0';
  Key += char(Weight & 0xFF);
  Key += char(Weight >> 8);
  Key += char(Lf.lfItalic != 0);
  {
    std::lock_guard<std::mutex> G(Lock);
    if (auto It = Answers.find(Key); It != Answers.end()) {
      Matched = It->second->Family;
      return It->second->File;
    }
  }
  FcPattern* Pat = FcPatternCreate();
  FcPatternAddString(Pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(Family.c_str()));
  AddStyleAndSubstitute(Pat, Lf);
  // Unknown names share their match: a font table of thousands of them
  // costs one match per substituted pattern, not one per name.
  static std::map<std::string, TShared> UnknownAnswers;
  // The fonts seen are part of the key: an added font may match better.
  std::string UnknownKey;
  unsigned Generation = 0;
  if (NoFamilyNamed(Family, &Generation))
    UnknownKey = std::to_string(Generation) + '\n' + UnknownFamilyMatchKey(Pat, Family);
  TShared A;
  if (!UnknownKey.empty()) {
    std::lock_guard<std::mutex> G(Lock);
    if (auto It = UnknownAnswers.find(UnknownKey); It != UnknownAnswers.end()) A = It->second;
  }
  if (!A) {
    auto Made = std::make_shared<TAnswer>();
    Made->File = MatchFile(Pat, Made->Family, Keep);
    A = std::move(Made);
  }
  FcPatternDestroy(Pat);
  if (!A->File) return nullptr;
  if (!Keep) {
    Matched = A->Family;
    return A->File;
  }
  std::lock_guard<std::mutex> G(Lock);
  if (!UnknownKey.empty()) UnknownAnswers.emplace(UnknownKey, A);
  Answers[Key] = A;
  Matched = A->Family;
  return A->File;
}

}  // namespace

std::u16string StandInFamilyOf(const std::u16string& WindowsFace) {
  const TAlias* A = FindAlias(Lower(ToUtf8(WindowsFace)));
  if (!A) return {};
  return A->Family ? FromUtf8(A->Family) : DialogFaceFamily();
}

TResolvedFace ResolveFontFace(const LOGFONTW& Lf) {
  TResolvedFace R;
  const std::u16string Requested = FaceNameOf(Lf);
  const std::string Name = ToUtf8(Requested);
  const std::string Low = Lower(Name);
  if (Low == "marlett") {
    R.Kind = TResolvedFace::TKind::Marlett;
    R.FaceName = u"Marlett";
    return R;
  }
  std::string Family;
  const TSymbolFace Symbol = SymbolFaceOf(Name);
  if (const TAlias* A = FindAlias(Low)) {
    Family = A->Family ? std::string(A->Family) : ToUtf8(DialogFaceFamily());
    R.FaceName = Requested;
    R.Lacking = !SameFamilyName(FromUtf8(Family), Requested) && (!A->SameWidths || NoFamilyNamed(Family));
  } else if (!Name.empty() && NoFamilyNamed(Name)) {
    R.Lacking = true;
    if (Symbol != TSymbolFace::None) {
      // Its codes drawn as the characters they stand for, from the face
      // that draws Symbol's, under the name asked for.
      Family = FindAlias("symbol")->Family;
      R.FaceName = Requested;
      R.SymbolMap = Symbol;
    } else {
      Family = Name;
    }
  } else if (!Name.empty()) {
    Family = Name;
  } else {
    // No face: pick by pitch and family as the mapper does.
    const BYTE Fam = Lf.lfPitchAndFamily & 0xF0;
    if ((Lf.lfPitchAndFamily & 0x03) == FIXED_PITCH || Fam == FF_MODERN) Family = "Liberation Mono";
    else if (Fam == FF_ROMAN) Family = "Liberation Serif";
    else Family = "Liberation Sans";
  }
  if (Low == "symbol") R.SymbolMap = TSymbolFace::Symbol;
  const int Weight = Lf.lfWeight == FW_DONTCARE ? FW_NORMAL : std::clamp<int>(Lf.lfWeight, 1, 1000);
  std::string Matched;
  R.File = FamilyFile(Family, Lf, Matched);
  if (!R.File) {
    // Nothing installed opens: the built-in face draws, under the name asked for.
    R.Kind = TResolvedFace::TKind::Marlett;
    R.FaceName = Requested.empty() ? u"System" : Requested;
    return R;
  }
  if (R.FaceName.empty()) R.FaceName = FromUtf8(Matched);
  R.SynthBold = Weight >= FW_SEMIBOLD && R.File->Weight < FW_SEMIBOLD;
  R.SynthItalic = Lf.lfItalic && !R.File->Italic;
  return R;
}

// ---- the dialog face ----------------------------------------------------------

TDialogBaseUnits DialogBaseUnitsOf(const std::u16string& Family) {
  LOGFONTW Lf{};
  // 8 points on a 96-dpi screen.
  Lf.lfHeight = -11;
  Lf.lfWeight = FW_NORMAL;
  std::string Matched;
  TResolvedFace Face;
  // Only the face chosen draws afterwards: the files of the others measured
  // are let go with their measure.
  Face.File = FamilyFile(ToUtf8(Family), Lf, Matched, false);
  if (!Face.File) return {};
  Face.FaceName = Family;
  // Measured outside the instance cache: the face is chosen while a font
  // is being realized through it.
  const auto Inst = TFontInstance::Uncached(Lf, std::move(Face));
  int Extent = 0;
  for (char C = 'A'; C <= 'Z'; ++C) Extent += Inst->GlyphAdvance(Inst->GlyphIndex(char32_t(C)));
  for (char C = 'a'; C <= 'z'; ++C) Extent += Inst->GlyphAdvance(Inst->GlyphIndex(char32_t(C)));
  return {(Extent / 26 + 1) / 2, int(Inst->Metrics().tmHeight)};
}

std::u16string ChooseDialogFace(const std::vector<std::pair<std::u16string, TDialogBaseUnits>>& Measured) {
  // A width unit off weighs as much as a height unit off in proportion to
  // its target, so neither alone decides.
  auto Distance = [](const TDialogBaseUnits& U) {
    return std::abs(U.Width - DialogBaseUnitsTarget.Width) * DialogBaseUnitsTarget.Height +
           std::abs(U.Height - DialogBaseUnitsTarget.Height) * DialogBaseUnitsTarget.Width;
  };
  std::u16string Best = u"DejaVu Sans";
  int BestDistance = -1;
  for (const auto& [Family, Units] : Measured)
    if (SameFamilyName(Family, Best)) BestDistance = Distance(Units);
  for (const auto& [Family, Units] : Measured) {
    if (Units.Width <= 0 || Units.Height <= 0) continue;
    const int D = Distance(Units);
    // Strictly closer only: the first of equals, and the fallback keeps its
    // place against faces no closer than it.
    if (BestDistance < 0 || D < BestDistance) {
      Best = Family;
      BestDistance = D;
    }
  }
  return Best;
}

namespace {

// The installed scalable faces with what decides whether one can stand in
// for a dialog face; listed once for all the names asked about.
class TDialogFaceList {
public:
  TDialogFaceList() {
    FcPattern* Pat = FcPatternCreate();
    FcPatternAddBool(Pat, FC_SCALABLE, FcTrue);
    FcObjectSet* Os = FcObjectSetBuild(FC_FAMILY, FC_SPACING, FC_CHARSET, nullptr);
    FSet = FcFontList(nullptr, Pat, Os);
    FcObjectSetDestroy(Os);
    FcPatternDestroy(Pat);
  }
  ~TDialogFaceList() {
    if (FSet) FcFontSetDestroy(FSet);
  }
  TDialogFaceList(const TDialogFaceList&) = delete;
  TDialogFaceList& operator=(const TDialogFaceList&) = delete;

  // The installed family of that name when it can stand in for a dialog
  // face: scalable, proportional, drawing the Latin letters itself, and
  // not a face made for ideographs whose Latin letters are an afterthought.
  std::optional<std::u16string> Candidate(const std::string& Name) const {
    const std::u16string Wanted = FromUtf8(Name);
    for (int K = 0; FSet && K < FSet->nfont; ++K) {
      FcPattern* F = FSet->fonts[K];
      std::optional<std::u16string> Family;
      FcChar8* Fam = nullptr;
      for (int N = 0; FcPatternGetString(F, FC_FAMILY, N, &Fam) == FcResultMatch && Fam; ++N) {
        const std::u16string W = FromUtf8(reinterpret_cast<const char*>(Fam));
        if (W.size() < LF_FACESIZE && SameFamilyName(W, Wanted)) {
          Family = W;
          break;
        }
      }
      if (Family && Fits(F)) return Family;
    }
    return std::nullopt;
  }

private:
  static bool Fits(FcPattern* F) {
    int Spacing = FC_PROPORTIONAL;
    if (FcPatternGetInteger(F, FC_SPACING, 0, &Spacing) == FcResultMatch && Spacing != FC_PROPORTIONAL) return false;
    FcCharSet* Has = nullptr;
    if (FcPatternGetCharSet(F, FC_CHARSET, 0, &Has) != FcResultMatch || !Has) return false;
    for (FcChar32 C = 'A'; C <= 'z'; ++C)
      if ((C <= 'Z' || C >= 'a') && !FcCharSetHasChar(Has, C)) return false;
    return !FcCharSetHasChar(Has, 0x4E00);
  }

  FcFontSet* FSet = nullptr;
};

// The candidates' base units, in their order, as far as they can matter
// to ChooseDialogFace: the fallback's always, the others up to the first
// that meets the target exactly, since none after it can be strictly
// closer. Each measure opens a font file.
std::vector<std::pair<std::u16string, TDialogBaseUnits>> MeasureDialogFaces(
    const std::vector<std::u16string>& Candidates) {
  std::vector<std::pair<std::u16string, TDialogBaseUnits>> Measured;
  bool Exact = false;
  for (const auto& C : Candidates) {
    const bool Fallback = SameFamilyName(C, u"DejaVu Sans");
    if (Exact && !Fallback) continue;
    const TDialogBaseUnits U = DialogBaseUnitsOf(C);
    Measured.emplace_back(C, U);
    if (!Fallback && U.Width == DialogBaseUnitsTarget.Width && U.Height == DialogBaseUnitsTarget.Height) Exact = true;
  }
  return Measured;
}

}  // namespace

std::vector<std::u16string> DialogFaceCandidates() {
  // The usual stand-ins first, then every family fontconfig puts behind
  // "sans-serif" (what a user has added and configured), in its order.
  std::vector<std::string> Names = {"Microsoft Sans Serif", "Tahoma", "Liberation Sans", "DejaVu Sans",
                                    "Arimo", "Nimbus Sans", "FreeSans"};
  FcPattern* Pat = FcPatternCreate();
  FcPatternAddString(Pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  FcConfigSubstitute(nullptr, Pat, FcMatchPattern);
  FcChar8* Fam = nullptr;
  for (int N = 0; FcPatternGetString(Pat, FC_FAMILY, N, &Fam) == FcResultMatch && Fam; ++N)
    Names.emplace_back(reinterpret_cast<const char*>(Fam));
  FcPatternDestroy(Pat);
  const TDialogFaceList Installed;
  std::vector<std::u16string> Out;
  for (const auto& Name : Names) {
    // Generic names are no faces, and a Windows name this layer maps to a
    // stand-in is that stand-in; a dialog face itself, installed, counts.
    const std::string Low = Lower(Name);
    if (Low == "sans-serif" || Low == "sans") continue;
    if (const TAlias* A = FindAlias(Low); A && A->Family) continue;
    auto Found = Installed.Candidate(Name);
    if (!Found) continue;
    if (std::none_of(Out.begin(), Out.end(), [&](const std::u16string& O) { return SameFamilyName(O, *Found); }))
      Out.push_back(*Found);
  }
  return Out;
}

const std::u16string& DialogFaceFamily() {
  // Decided once: every form of the process is laid out in the same face.
  static const std::u16string Family = [] {
    return ChooseDialogFace(MeasureDialogFaces(DialogFaceCandidates()));
  }();
  return Family;
}

std::u16string FindFaceForCharacters(std::u32string_view Chars, const LOGFONTW& Lf) {
  if (Chars.empty()) return {};
  FcCharSet* Want = FcCharSetCreate();
  for (char32_t Ch : Chars) {
    if (Ch == 0 || Ch > 0x10FFFF) {
      FcCharSetDestroy(Want);
      return {};
    }
    FcCharSetAddChar(Want, FcChar32(Ch));
  }
  FcPattern* Pat = FcPatternCreate();
  FcPatternAddCharSet(Pat, FC_CHARSET, Want);
  AddStyleAndSubstitute(Pat, Lf);
  FcResult Res = FcResultNoMatch;
  // The sorted list puts covering faces first, but the best match alone may
  // still lack a character: each candidate's own coverage decides.
  FcFontSet* Set = FcFontSort(nullptr, Pat, FcFalse, nullptr, &Res);
  FcPatternDestroy(Pat);
  std::string Found, FoundOther;
  for (int K = 0; Set && K < Set->nfont && Found.empty(); ++K) {
    FcPattern* F = Set->fonts[K];
    FcCharSet* Has = nullptr;
    FcChar8* Family = nullptr;
    FcBool Scalable = FcFalse;
    if (FcPatternGetCharSet(F, FC_CHARSET, 0, &Has) != FcResultMatch || FcCharSetSubtractCount(Want, Has) != 0) continue;
    if (FcPatternGetBool(F, FC_SCALABLE, 0, &Scalable) == FcResultMatch && !Scalable) continue;
    if (FcPatternGetString(F, FC_FAMILY, 0, &Family) != FcResultMatch || !Family) continue;
    // A family a LOGFONT cannot name could not be selected again.
    if (FromUtf8(reinterpret_cast<const char*>(Family)).size() >= LF_FACESIZE) continue;
    FcChar8* Format = nullptr;
    const bool TrueType = FcPatternGetString(F, FC_FONTFORMAT, 0, &Format) == FcResultMatch && Format &&
                          std::strcmp(reinterpret_cast<const char*>(Format), "TrueType") == 0;
    if (TrueType) Found = reinterpret_cast<const char*>(Family);
    else if (FoundOther.empty()) FoundOther = reinterpret_cast<const char*>(Family);
  }
  if (Set) FcFontSetDestroy(Set);
  FcCharSetDestroy(Want);
  return FromUtf8(Found.empty() ? FoundOther : Found);
}

std::u32string LanguageCharacters(std::string_view Langs) {
  std::u32string Out;
  std::istringstream Names{std::string(Langs)};
  for (std::string Lang; Names >> Lang;) {
    const FcCharSet* Set = FcLangGetCharSet(reinterpret_cast<const FcChar8*>(Lang.c_str()));
    if (!Set) continue;
    FcChar32 Map[FC_CHARSET_MAP_SIZE];
    FcChar32 Next = 0;
    for (FcChar32 Base = FcCharSetFirstPage(Set, Map, &Next); Base != FC_CHARSET_DONE;
         Base = FcCharSetNextPage(Set, Map, &Next))
      for (int W = 0; W < FC_CHARSET_MAP_SIZE; ++W)
        for (int B = 0; B < 32; ++B)
          if (Map[W] & (1u << B)) Out += char32_t(Base + FcChar32(W) * 32 + FcChar32(B));
  }
  std::sort(Out.begin(), Out.end());
  Out.erase(std::unique(Out.begin(), Out.end()), Out.end());
  return Out;
}

std::u16string FindFaceForCharacter(char32_t Ch, const LOGFONTW& Lf) {
  return FindFaceForCharacters(std::u32string_view(&Ch, 1), Lf);
}

// ---- instances ---------------------------------------------------------------

struct TFontInstance::TGlyphSlot {
  bool Ready = false;
  TGlyphBitmap Bitmap;
};

// What draws with a face at one scale: FreeType's size of it, the glyph
// advances and pictures, the shaper's font. Every instance whose file,
// scale, synthesized style, rotation and rendering are the same shares
// one, whatever name, charset or decoration it was asked with: a document
// naming thousands of fonts that all resolve to one installed face holds
// that face's glyphs once per size, not once per name.
struct TFontInstance::TScaled {
  // What decides every picture and advance drawn at this scale.
  struct TKey {
    const TFontFile* File = nullptr;  // null for the built-in faces
    int Kind = 0;
    bool SynthBold = false;
    bool SynthItalic = false;
    bool Mono = false;
    bool Rotated = false;
    FT_Matrix Transform{0x10000, 0, 0, 0x10000};
    double XScale = 0, YScale = 0;  // pixels per font unit
    auto Tie() const {
      return std::tie(File, Kind, SynthBold, SynthItalic, Mono, Rotated, Transform.xx, Transform.xy, Transform.yx,
                      Transform.yy, XScale, YScale);
    }
    bool operator<(const TKey& O) const { return Tie() < O.Tie(); }
  };
  // The one of Key alive, or a new one that Init sets up (called with the
  // registry's lock held, so two instances never make the same one twice).
  template <class TInit>
  static std::shared_ptr<TScaled> Share(const TKey& Key, TInit&& Init);

  TKey Key;
  std::shared_ptr<TFontFile> Owner;  // keeps the file (and its lock) while the size lives
  FT_Face Face = nullptr;            // the file's shared face
  FT_Size Size = nullptr;            // this scale of it
  TFontFile* File = nullptr;
  double XScale = 0, YScale = 0;
  FT_Matrix Transform{0x10000, 0, 0, 0x10000};
  bool Rotated = false;
  bool Mono = false;
  bool SymbolCmap = false;        // the face's own cmap is a (3,0) symbol cmap
  // Per glyph id, made on first use: many instances only answer metrics
  // (enumeration, the export engines' font tables), and a face with tens of
  // thousands of glyphs would otherwise cost a megabyte per size.
  std::size_t GlyphCount = 1;
  std::vector<std::int32_t> Advances;  // INT32_MIN = not yet measured
  // Threads measuring text in one scale at once make Advances only once:
  // one growing it under another's read freed what that one read.
  std::once_flag AdvancesMade;
  std::vector<TGlyphSlot> Glyphs;
  std::size_t KeptGlyphBytes = 0;  // the pictures' coverage in Glyphs
  hb_font_t* Shaping = nullptr;
  std::atomic<bool> ShapingMade{false};
  // The box drawn for a glyph 0 without an outline (MissingBox).
  bool MissingBoxKnown = false;
  std::optional<TMissingBox> Missing;
  TGlyphBitmap MissingPicture;
  bool MissingPictureReady = false;
  ~TScaled() {
    if (Shaping) hb_font_destroy(Shaping);
    if (Size) {
      std::lock_guard<std::mutex> G(File->Lock);
      FT_Done_Size(Size);
    }
  }
};

template <class TInit>
std::shared_ptr<TFontInstance::TScaled> TFontInstance::TScaled::Share(const TKey& Key, TInit&& Init) {
  static std::mutex Lock;
  static std::map<TKey, std::weak_ptr<TScaled>> Alive;
  static std::size_t SweepAt = 64;
  std::lock_guard<std::mutex> G(Lock);
  std::weak_ptr<TScaled>& Slot = Alive[Key];
  if (auto S = Slot.lock()) return S;
  auto S = std::make_shared<TScaled>();
  S->Key = Key;
  S->File = const_cast<TFontFile*>(Key.File);
  S->XScale = Key.XScale;
  S->YScale = Key.YScale;
  S->Transform = Key.Transform;
  S->Rotated = Key.Rotated;
  S->Mono = Key.Mono;
  Init(*S);
  Slot = S;
  if (Alive.size() >= SweepAt) {
    // The scales no instance holds any more leave the registry.
    std::erase_if(Alive, [](const auto& E) { return E.second.expired(); });
    SweepAt = std::max<std::size_t>(64, Alive.size() * 2);
  }
  return S;
}

// One realized font's own part: how it draws (shared with its like) and
// the faces it falls back on, which follow its whole description.
struct TFontInstance::TImpl {
  TScaled::TKey Drawn;              // filled while realizing; then Scaled is shared by it
  std::shared_ptr<TScaled> Scaled;
  // Faces that drew characters this one lacks, in the order they were
  // needed, and for each character met which of them draws it (-1: none).
  mutable std::vector<std::shared_ptr<TFontInstance>> Fallbacks;
  mutable std::unordered_map<char32_t, int> FallbackOf;
  // The same for the sets of characters of runs (sorted, distinct) that
  // one face draws whole.
  mutable std::map<std::u32string, int> RunFallbackOf;
  // Per script, the face that draws its languages' letters (FaceForScript).
  mutable std::unordered_map<std::uint32_t, const TFontInstance*> ScriptFaces;
  // How much wider than high the face is drawn; 0 for a face without scale.
  double Stretch() const { return Scaled->YScale > 0 ? Scaled->XScale / Scaled->YScale : 0; }
};

namespace {

struct TLogFontKeyHash {
  size_t operator()(const std::string& S) const { return std::hash<std::string>()(S); }
};

std::string KeyOf(const LOGFONTW& Lf) {
  // The record has no padding holes that matter: compare it field by field
  // through a canonical byte image.
  std::string K;
  auto Add = [&](const void* P, size_t N) { K.append(static_cast<const char*>(P), N); };
  Add(&Lf.lfHeight, 4); Add(&Lf.lfWidth, 4); Add(&Lf.lfEscapement, 4); Add(&Lf.lfOrientation, 4);
  Add(&Lf.lfWeight, 4);
  BYTE B[8] = {Lf.lfItalic != 0, Lf.lfUnderline != 0, Lf.lfStrikeOut != 0, Lf.lfCharSet,
               Lf.lfOutPrecision, Lf.lfClipPrecision, Lf.lfQuality, Lf.lfPitchAndFamily};
  Add(B, 8);
  std::u16string Face = FaceNameOf(Lf);
  std::string Low = Lower(ToUtf8(Face));
  K += Low;
  return K;
}

int RoundI(double V) { return int(std::lround(V)); }

}  // namespace

std::shared_ptr<TFontInstance> TFontInstance::Get(const LOGFONTW& DeviceLf) {
  static std::mutex Lock;
  static std::unordered_map<std::string, std::shared_ptr<TFontInstance>, TLogFontKeyHash> Cache;
  const std::string Key = KeyOf(DeviceLf);
  std::lock_guard<std::mutex> G(Lock);
  if (auto It = Cache.find(Key); It != Cache.end()) return It->second;
  if (Cache.size() >= 128) {
    // Drop the instances nobody holds any more; their glyphs go with them.
    // A document naming thousands of fonts realizes each for a word or two:
    // a few pages' worth stay at hand, not a table's (a dropped one is
    // realized again from its file's answer, already known).
    for (auto It = Cache.begin(); It != Cache.end();)
      It = It->second.use_count() == 1 ? Cache.erase(It) : std::next(It);
  }
  std::shared_ptr<TFontInstance> Inst;
  try {
    Inst.reset(new TFontInstance(DeviceLf, ResolveFontFace(DeviceLf)));
  } catch (const std::exception&) {
    // Whatever a font file holds, a font is realized: the built-in face.
    TResolvedFace Builtin;
    Builtin.Kind = TResolvedFace::TKind::Marlett;
    Builtin.FaceName = FaceNameOf(DeviceLf);
    Inst.reset(new TFontInstance(DeviceLf, std::move(Builtin)));
  }
  Cache[Key] = Inst;
  return Inst;
}

std::shared_ptr<TFontInstance> TFontInstance::Uncached(const LOGFONTW& DeviceLf, TResolvedFace Face) {
  return std::shared_ptr<TFontInstance>(new TFontInstance(DeviceLf, std::move(Face)));
}

TFontInstance::TFontInstance(const LOGFONTW& DeviceLf, TResolvedFace Face)
    : FLogFont(DeviceLf), FFace(std::move(Face)), FImpl(std::make_unique<TImpl>()) {
  TScaled::TKey& Key = FImpl->Drawn;
  Key.File = FFace.File.get();
  Key.Kind = int(FFace.Kind);
  Key.SynthBold = FFace.SynthBold;
  Key.SynthItalic = FFace.SynthItalic;
  Key.Mono = DeviceLf.lfQuality == NONANTIALIASED_QUALITY;
  if (DeviceLf.lfEscapement % 3600 != 0) {
    const double A = DeviceLf.lfEscapement * M_PI / 1800.0;
    Key.Rotated = true;
    // FreeType's y axis points up, so a counter-clockwise escapement is a
    // plain rotation matrix.
    Key.Transform.xx = FT_Fixed(std::lround(std::cos(A) * 65536));
    Key.Transform.xy = FT_Fixed(std::lround(-std::sin(A) * 65536));
    Key.Transform.yx = FT_Fixed(std::lround(std::sin(A) * 65536));
    Key.Transform.yy = FT_Fixed(std::lround(std::cos(A) * 65536));
  }
  if (FFace.Kind == TResolvedFace::TKind::Marlett) RealizeMarlett();
  else Realize();
}

TFontInstance::~TFontInstance() = default;

namespace {

// What the metrics are made of, in font units: from the sfnt tables where
// the face has them, else from what FreeType reads out of any outline
// format (Type 1 fonts carry no OS/2, hhea or head).
struct TFaceNumbers {
  double Upem = 1000;
  double WinAscent = 800, WinDescent = 200;   // the cell, descent positive
  double Ascender = 800, Descender = -200;    // the typographic line, hhea's
  double LineGap = 0;
  double AvgWidth = 0, MaxAdvance = 0;
  int Weight = FW_NORMAL;
  double ItalicAngle = 0;                     // degrees, negative leans right
  double UnderlinePosition = -100, UnderlineThickness = 50;
  FT_BBox Box{0, -200, 1000, 800};
  int SlopeRise = 1, SlopeRun = 0;
  int MinPpem = 0;
};

TFaceNumbers FaceNumbers(FT_Face F, const TT_OS2* Os2, const TT_HoriHeader* Hhea, const TT_Header* Head,
                         const TT_Postscript* Post) {
  TFaceNumbers N;
  N.Upem = F->units_per_EM ? F->units_per_EM : (Head && Head->Units_Per_EM ? Head->Units_Per_EM : 1000);
  N.Box = F->bbox;
  N.Ascender = Hhea ? Hhea->Ascender : F->ascender;
  N.Descender = Hhea ? Hhea->Descender : F->descender;
  if (N.Ascender <= 0 && N.Descender >= 0) {
    N.Ascender = N.Box.yMax > 0 ? N.Box.yMax : N.Upem * 0.8;
    N.Descender = N.Box.yMin < 0 ? N.Box.yMin : -N.Upem * 0.2;
  }
  N.WinAscent = Os2 ? Os2->usWinAscent : N.Ascender;
  N.WinDescent = Os2 ? Os2->usWinDescent : -N.Descender;
  if (N.WinAscent + N.WinDescent <= 0) {
    N.WinAscent = N.Ascender;
    N.WinDescent = -N.Descender;
  }
  N.LineGap = Hhea ? Hhea->Line_Gap : std::max(0.0, double(F->height) - (N.Ascender - N.Descender));
  N.MaxAdvance = Hhea ? Hhea->advance_Width_Max : F->max_advance_width;
  if (Os2 && Os2->xAvgCharWidth > 0) {
    N.AvgWidth = Os2->xAvgCharWidth;
  } else {
    // Without OS/2 the lower-case x stands for an average letter.
    FT_Fixed Adv = 0;
    const FT_UInt X = FT_Get_Char_Index(F, 'x');
    if (X && FT_Get_Advance(F, X, FT_LOAD_NO_SCALE, &Adv) == 0 && Adv > 0) N.AvgWidth = double(Adv);
    else N.AvgWidth = N.MaxAdvance / 2;
  }
  if (N.MaxAdvance <= 0) N.MaxAdvance = std::max(N.AvgWidth, N.Upem / 2);
  if (Os2 && Os2->usWeightClass) N.Weight = Os2->usWeightClass;
  else N.Weight = (F->style_flags & FT_STYLE_FLAG_BOLD) ? FW_BOLD : FW_NORMAL;
  PS_FontInfoRec Ps;
  if (Post) N.ItalicAngle = Post->italicAngle / 65536.0;
  else if (FT_Get_PS_Font_Info(F, &Ps) == 0) N.ItalicAngle = Ps.italic_angle;
  if (Post && Post->underlineThickness > 0) {
    N.UnderlinePosition = Post->underlinePosition;
    N.UnderlineThickness = Post->underlineThickness;
  } else if (F->underline_thickness > 0) {
    N.UnderlinePosition = F->underline_position;
    N.UnderlineThickness = F->underline_thickness;
  }
  if (Hhea) {
    N.SlopeRise = Hhea->caret_Slope_Rise;
    N.SlopeRun = Hhea->caret_Slope_Run;
  }
  if (Head) N.MinPpem = Head->Lowest_Rec_PPEM;
  return N;
}

}  // namespace

void TFontInstance::Realize() {
  TScaled::TKey& I = FImpl->Drawn;
  TFontFile& File = *FFace.File;
  FT_Face F = File.Face;
  std::unique_lock<std::mutex> G(File.Lock);
  const TT_OS2* Os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(F, FT_SFNT_OS2));
  if (Os2 && Os2->version == 0xFFFF) Os2 = nullptr;
  const TT_HoriHeader* Hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(F, FT_SFNT_HHEA));
  const TT_Header* Head = static_cast<TT_Header*>(FT_Get_Sfnt_Table(F, FT_SFNT_HEAD));
  const TT_Postscript* Post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(F, FT_SFNT_POST));
  const TFaceNumbers N = FaceNumbers(F, Os2, Hhea, Head, Post);

  const double Upem = N.Upem;
  const double WinAsc = N.WinAscent;
  const double WinDesc = N.WinDescent;
  const double Cell = std::max(1.0, WinAsc + WinDesc);

  // lfHeight < 0 asks for the em, > 0 for the cell (ascent + descent);
  // 0 takes the default cell of the screen's system font.
  LONG H = FLogFont.lfHeight;
  if (H == 0) H = 16;
  double Ppem;
  if (H < 0) Ppem = -double(H);
  else Ppem = double(H) * Upem / Cell;
  Ppem = std::clamp(Ppem, 1.0 / 64, 16384.0);
  I.YScale = Ppem / Upem;
  I.XScale = I.YScale;
  if (FLogFont.lfWidth != 0 && N.AvgWidth > 0) I.XScale = std::abs(double(FLogFont.lfWidth)) / N.AvgWidth;
  FEmPixels = RoundI(Ppem);

  TEXTMETRICW& Tm = FMetrics;
  Tm.tmAscent = RoundI(WinAsc * I.YScale);
  Tm.tmDescent = RoundI(WinDesc * I.YScale);
  if (H > 0) Tm.tmDescent = H - Tm.tmAscent;
  Tm.tmHeight = Tm.tmAscent + Tm.tmDescent;
  Tm.tmInternalLeading = std::max<LONG>(0, Tm.tmHeight - FEmPixels);
  const double Gap = N.LineGap - ((WinAsc + WinDesc) - (N.Ascender - N.Descender));
  Tm.tmExternalLeading = std::max(0, RoundI(Gap * I.YScale));
  Tm.tmAveCharWidth = RoundI(N.AvgWidth * I.XScale);
  Tm.tmMaxCharWidth = RoundI(N.MaxAdvance * I.XScale) + (FFace.SynthBold ? 1 : 0);
  Tm.tmWeight = FFace.SynthBold ? FW_BOLD : N.Weight;
  if (Tm.tmWeight == 0) Tm.tmWeight = FW_NORMAL;
  Tm.tmOverhang = 0;
  Tm.tmDigitizedAspectX = 96;
  Tm.tmDigitizedAspectY = 96;
  const bool Symbol = FFace.SymbolMap != TSymbolFace::None || File.SymbolCmap ||
                      (Os2 && Os2->version >= 1 && (Os2->ulCodePageRange1 & 0x80000000u) &&
                       !(Os2->ulCodePageRange1 & 0x0000FFFFu));
  if (Symbol) {
    Tm.tmFirstChar = 0x20;
    Tm.tmLastChar = 0xFF;
  } else {
    Tm.tmFirstChar = Os2 && Os2->usFirstCharIndex ? Os2->usFirstCharIndex : 0x20;
    Tm.tmLastChar = Os2 ? Os2->usLastCharIndex : 0xFFFF;
  }
  Tm.tmDefaultChar = Tm.tmFirstChar > 0 ? WCHAR(Tm.tmFirstChar - 1) : 0;
  Tm.tmBreakChar = Os2 && Os2->version >= 2 && Os2->usBreakChar ? Os2->usBreakChar : 0x20;
  Tm.tmItalic = FLogFont.lfItalic ? 1 : 0;
  Tm.tmUnderlined = FLogFont.lfUnderline ? 1 : 0;
  Tm.tmStruckOut = FLogFont.lfStrikeOut ? 1 : 0;
  BYTE Family = FF_DONTCARE;
  const bool Fixed = FT_IS_FIXED_WIDTH(F) || (Os2 && Os2->panose[3] == 9);
  if (Fixed) Family = FF_MODERN;
  else if (Os2 && Os2->panose[0] == 2) Family = Os2->panose[1] >= 11 && Os2->panose[1] <= 13 ? FF_SWISS : FF_ROMAN;
  else if (Os2 && Os2->panose[0] == 3) Family = FF_SCRIPT;
  else if (Os2 && (Os2->panose[0] == 4 || Os2->panose[0] == 5)) Family = FF_DECORATIVE;
  // Symbol is served from a Unicode face through a code table: it answers as
  // a non-TrueType font so that export writes the standard Symbol font
  // instead of embedding glyphs that do not match its codes.
  const bool TrueType = FFace.SymbolMap == TSymbolFace::None;
  Tm.tmPitchAndFamily = BYTE(Family | TMPF_VECTOR | (TrueType ? TMPF_TRUETYPE : 0) | (Fixed ? 0 : TMPF_FIXED_PITCH));
  Tm.tmCharSet = Symbol ? BYTE(SYMBOL_CHARSET) : RealizedCharSet(FLogFont.lfCharSet);

  OUTLINETEXTMETRICW& O = FOutline;
  O.otmTextMetrics = Tm;
  if (Os2) {
    std::memcpy(&O.otmPanoseNumber, Os2->panose, 10);
    O.otmfsSelection = Os2->fsSelection & 0x7F;
    O.otmfsType = Os2->fsType;
  } else {
    O.otmfsSelection = BYTE(((F->style_flags & FT_STYLE_FLAG_ITALIC) ? 1 : 0) | ((F->style_flags & FT_STYLE_FLAG_BOLD) ? 0x20 : 0));
  }
  if (FFace.SynthItalic) O.otmfsSelection |= 1;
  if (FFace.SynthBold) O.otmfsSelection |= 0x20;
  O.otmsCharSlopeRise = N.SlopeRise;
  O.otmsCharSlopeRun = N.SlopeRun;
  O.otmItalicAngle = RoundI(N.ItalicAngle * 10);
  if (FFace.SynthItalic && O.otmItalicAngle == 0) O.otmItalicAngle = -120;
  O.otmEMSquare = UINT(Upem);
  const double Ys = I.YScale, Xs = I.XScale;
  if (Os2) {
    O.otmAscent = RoundI(Os2->sTypoAscender * Ys);
    O.otmDescent = RoundI(Os2->sTypoDescender * Ys);
    O.otmLineGap = UINT(std::max(0, RoundI(Os2->sTypoLineGap * Ys)));
    O.otmsCapEmHeight = UINT(std::max(0, RoundI((Os2->version >= 2 ? Os2->sCapHeight : Os2->sTypoAscender) * Ys)));
    O.otmsXHeight = UINT(std::max(0, RoundI((Os2->version >= 2 ? Os2->sxHeight : Os2->sTypoAscender / 2) * Ys)));
    O.otmptSubscriptSize = {RoundI(Os2->ySubscriptXSize * Xs), RoundI(Os2->ySubscriptYSize * Ys)};
    O.otmptSubscriptOffset = {RoundI(Os2->ySubscriptXOffset * Xs), RoundI(Os2->ySubscriptYOffset * Ys)};
    O.otmptSuperscriptSize = {RoundI(Os2->ySuperscriptXSize * Xs), RoundI(Os2->ySuperscriptYSize * Ys)};
    O.otmptSuperscriptOffset = {RoundI(Os2->ySuperscriptXOffset * Xs), RoundI(Os2->ySuperscriptYOffset * Ys)};
    O.otmsStrikeoutSize = UINT(std::max(1, RoundI(Os2->yStrikeoutSize * Ys)));
    O.otmsStrikeoutPosition = RoundI(Os2->yStrikeoutPosition * Ys);
  } else {
    O.otmAscent = RoundI(N.Ascender * Ys);
    O.otmDescent = RoundI(N.Descender * Ys);
    O.otmLineGap = UINT(std::max(0, RoundI(N.LineGap * Ys)));
    O.otmsCapEmHeight = UINT(std::max(0, RoundI(N.Ascender * Ys)));
    O.otmsXHeight = UINT(std::max(0, RoundI(N.Ascender / 2 * Ys)));
    O.otmsStrikeoutSize = UINT(std::max(1, RoundI(N.UnderlineThickness * Ys)));
    O.otmsStrikeoutPosition = RoundI(N.Ascender * Ys / 3);
  }
  O.otmrcFontBox = {RoundI(N.Box.xMin * Xs), RoundI(N.Box.yMax * Ys), RoundI(N.Box.xMax * Xs), RoundI(N.Box.yMin * Ys)};
  O.otmMacAscent = RoundI(N.Ascender * Ys);
  O.otmMacDescent = RoundI(N.Descender * Ys);
  O.otmMacLineGap = UINT(std::max(0, RoundI(N.LineGap * Ys)));
  O.otmusMinimumPPEM = UINT(N.MinPpem);
  O.otmsUnderscoreSize = std::max(1, RoundI(N.UnderlineThickness * Ys));
  O.otmsUnderscorePosition = RoundI(N.UnderlinePosition * Ys);

  G.unlock();

  FImpl->Scaled = TScaled::Share(I, [&](TScaled& S) {
    S.Owner = FFace.File;
    S.Face = F;
    S.SymbolCmap = File.SymbolCmap;
    std::lock_guard<std::mutex> Sizing(File.Lock);
    if (FT_New_Size(F, &S.Size) != 0) S.Size = nullptr;
    if (S.Size) {
      FT_Activate_Size(S.Size);
      FT_Set_Char_Size(F, FT_F26Dot6(std::lround(Upem * Xs * 64)), FT_F26Dot6(std::lround(Ppem * 64)), 72, 72);
    }
    S.GlyphCount = size_t(std::max<FT_Long>(F->num_glyphs, 1));
  });
}

void TFontInstance::RealizeMarlett() {
  TScaled::TKey& I = FImpl->Drawn;
  LONG H = FLogFont.lfHeight;
  if (H == 0) H = 16;
  FEmPixels = std::max(1, int(std::abs(H)));
  I.YScale = I.XScale = FEmPixels;  // "font units" of the procedural face are ems
  if (FLogFont.lfWidth != 0) I.XScale = std::abs(FLogFont.lfWidth);
  TEXTMETRICW& Tm = FMetrics;
  // The glyphs fill the em square, which is also the cell.
  Tm.tmHeight = FEmPixels;
  Tm.tmAscent = FEmPixels;
  Tm.tmDescent = 0;
  Tm.tmAveCharWidth = Tm.tmMaxCharWidth = RoundI(I.XScale);
  Tm.tmWeight = FW_NORMAL;
  Tm.tmDigitizedAspectX = Tm.tmDigitizedAspectY = 96;
  Tm.tmFirstChar = 0x20;
  Tm.tmLastChar = 0xFF;
  Tm.tmDefaultChar = 0x1F;
  Tm.tmBreakChar = 0x20;
  Tm.tmItalic = FLogFont.lfItalic ? 1 : 0;
  Tm.tmUnderlined = FLogFont.lfUnderline ? 1 : 0;
  Tm.tmStruckOut = FLogFont.lfStrikeOut ? 1 : 0;
  // A built-in face without an sfnt: vector, fixed pitch (bit clear), not TrueType.
  Tm.tmPitchAndFamily = BYTE(FF_DECORATIVE | TMPF_VECTOR);
  Tm.tmCharSet = SYMBOL_CHARSET;
  FOutline.otmTextMetrics = Tm;
  FImpl->Scaled = TScaled::Share(I, [](TScaled& S) {
    S.GlyphCount = 256;
    S.Advances.assign(S.GlyphCount, RoundI(S.XScale));
  });
}

std::u16string TFontInstance::FamilyName() const {
  if (!FImpl->Scaled->Face) return FFace.FaceName;
  return FromUtf8(FImpl->Scaled->Face->family_name ? FImpl->Scaled->Face->family_name : "");
}

std::u16string TFontInstance::StyleName() const {
  if (!FImpl->Scaled->Face) return u"Regular";
  return FromUtf8(FImpl->Scaled->Face->style_name ? FImpl->Scaled->Face->style_name : "");
}

std::u16string TFontInstance::FullName() const {
  if (FImpl->Scaled->Face) {
    const FT_UInt N = FT_Get_Sfnt_Name_Count(FImpl->Scaled->Face);
    for (FT_UInt K = 0; K < N; ++K) {
      FT_SfntName Nm;
      if (FT_Get_Sfnt_Name(FImpl->Scaled->Face, K, &Nm) != 0) continue;
      if (Nm.platform_id == TT_PLATFORM_MICROSOFT && Nm.name_id == TT_NAME_ID_FULL_NAME) {
        std::u16string S;
        for (FT_UInt B = 0; B + 1 < Nm.string_len; B += 2) S += char16_t(ByteOrder::ReadBE16(Nm.string + B));
        return S;
      }
    }
  }
  const std::u16string Style = StyleName();
  return Style == u"Regular" ? FamilyName() : FamilyName() + u" " + Style;
}

namespace {
// A code of a symbol face: a byte, or a byte in the symbol area.
bool IsSymbolCode(char32_t Ch) { return (Ch >= 0x20 && Ch <= 0xFF) || (Ch >= 0xF020 && Ch <= 0xF0FF); }

}  // namespace

std::uint32_t TFontInstance::GlyphIndex(char32_t Ch) const {
  if (FFace.Kind == TResolvedFace::TKind::Marlett) {
    if (Ch >= 0xF000 && Ch <= 0xF0FF) Ch -= 0xF000;
    return Ch < 256 ? Ch : 0;
  }
  FT_Face F = FImpl->Scaled->Face;
  std::lock_guard<std::mutex> G(FImpl->Scaled->File->Lock);  // the cmap keeps a look-up cache
  if (FFace.SymbolMap != TSymbolFace::None) {
    if (const char32_t U = SymbolFaceCharacter(FFace.SymbolMap, Ch)) return FT_Get_Char_Index(F, U);
    // A code that stands for nothing is the missing glyph; Symbol's own
    // are looked up as they are.
    return IsSymbolCode(Ch) && FFace.SymbolMap != TSymbolFace::Symbol ? 0 : FT_Get_Char_Index(F, Ch);
  }
  if (FImpl->Scaled->SymbolCmap) {
    // Symbol cmaps live at U+F0xx; byte codes reach them there.
    if (FT_UInt G = FT_Get_Char_Index(F, Ch < 0x100 ? 0xF000 + Ch : Ch)) return G;
    return FT_Get_Char_Index(F, Ch);
  }
  if (Ch >= 0x800) return FT_Get_Char_Index(F, Ch);
  std::vector<std::uint32_t>& Low = FImpl->Scaled->File->LowGlyphs;
  if (Low.empty()) Low.assign(0x800, UINT32_MAX);
  std::uint32_t& Glyph = Low[Ch];
  if (Glyph == UINT32_MAX) Glyph = FT_Get_Char_Index(F, Ch);
  return Glyph;
}

// ---- fallback faces ------------------------------------------------------------

namespace {

// What the fallback search has learnt for the whole run: per weight class
// and slant, the families found so far (most characters a face lacks come
// from the same few), and the characters no installed face has.
struct TFallbackKnowledge {
  std::map<std::pair<bool, bool>, std::vector<std::u16string>> Families;
  std::unordered_set<char32_t> Uncovered;
};

TFallbackKnowledge& FallbackKnowledge() {
  static TFallbackKnowledge K;
  return K;
}

// Every character some installed scalable face has, gathered once: a
// character outside it needs no search (a rare character may otherwise
// cost a sorted font list per look-up, and layout asks for whole pages).
bool SomeFaceHas(char32_t Ch) {
  static FcCharSet* const All = [] {
    FcCharSet* U = FcCharSetCreate();
    FcPattern* Pat = FcPatternCreate();
    FcPatternAddBool(Pat, FC_SCALABLE, FcTrue);
    FcObjectSet* Os = FcObjectSetBuild(FC_CHARSET, nullptr);
    FcFontSet* Set = FcFontList(nullptr, Pat, Os);
    for (int K = 0; Set && K < Set->nfont; ++K) {
      FcCharSet* Has = nullptr;
      if (FcPatternGetCharSet(Set->fonts[K], FC_CHARSET, 0, &Has) == FcResultMatch && Has)
        FcCharSetMerge(U, Has, nullptr);
    }
    if (Set) FcFontSetDestroy(Set);
    FcObjectSetDestroy(Os);
    FcPatternDestroy(Pat);
    return U;
  }();
  return FcCharSetHasChar(All, FcChar32(Ch));
}

bool MayFallBack(char32_t Ch) {
  // Controls, surrogate halves and non-characters keep the missing glyph.
  return Ch >= 0x20 && !(Ch >= 0x7F && Ch < 0xA0) && !IsSurrogate(Ch) && Ch != 0xFFFE && Ch != 0xFFFF;
}

}  // namespace

TFontInstance::TGlyphRef TFontInstance::ResolveGlyph(char32_t Ch) const {
  const std::uint32_t G = GlyphIndex(Ch);
  if (G != 0) return {this, G};
  if (FFace.SymbolMap != TSymbolFace::None && IsSymbolCode(Ch)) {
    // A symbol face's code falls back as the character it stands for.
    Ch = SymbolFaceCharacter(FFace.SymbolMap, Ch);
    if (!Ch) return {this, 0};
  }
  if (const TFontInstance* F = Fallback(Ch)) return {F, F->GlyphIndex(Ch)};
  return {this, 0};
}

namespace {

// The fallback instance of Family for a face realized from Base at Em
// pixels, stretched as it is. Relaxed, the family's upright (1) or upright
// regular (2) file draws, slanted and emboldened as the face is: a
// family's italic often lacks scripts its upright has.
std::shared_ptr<TFontInstance> FallbackOf(const LOGFONTW& Base, int Em, double Stretch, const std::u16string& Family,
                                          int Relax) {
  LOGFONTW Lf = Base;
  std::fill(std::begin(Lf.lfFaceName), std::end(Lf.lfFaceName), u'\0');
  std::copy_n(Family.begin(), std::min<size_t>(Family.size(), LF_FACESIZE - 1), Lf.lfFaceName);
  // The same em, whatever the other face's cell: the characters sit on one
  // baseline in one size.
  Lf.lfHeight = -std::max(1, Em);
  Lf.lfWidth = 0;
  Lf.lfCharSet = DEFAULT_CHARSET;
  Lf.lfUnderline = Lf.lfStrikeOut = 0;  // the run draws its own lines
  Lf.lfPitchAndFamily = 0;
  auto Make = [&](const LOGFONTW& L) {
    if (Relax == 0) return TFontInstance::Get(L);
    LOGFONTW Up = L;
    Up.lfItalic = 0;
    if (Relax >= 2) Up.lfWeight = FW_NORMAL;
    TResolvedFace Face = ResolveFontFace(Up);
    if (Face.Kind != TResolvedFace::TKind::Sfnt || !Face.File) return TFontInstance::Get(Up);
    const int Weight = L.lfWeight == FW_DONTCARE ? FW_NORMAL : int(L.lfWeight);
    Face.SynthItalic = L.lfItalic && !Face.File->Italic;
    Face.SynthBold = Weight >= FW_SEMIBOLD && Face.File->Weight < FW_SEMIBOLD;
    return TFontInstance::Uncached(L, std::move(Face));
  };
  auto Inst = Make(Lf);
  if (Base.lfWidth != 0 && Stretch > 0) {
    // Widened or narrowed the way this face is.
    Lf.lfWidth = std::max(1, RoundI(Inst->Metrics().tmAveCharWidth * Stretch));
    Inst = Make(Lf);
  }
  return Inst;
}

}  // namespace

std::shared_ptr<TFontInstance> TFontInstance::FallbackInstance(const std::u16string& Family) const {
  return FallbackOf(FLogFont, FEmPixels, FImpl->Stretch(), Family, 0);
}

namespace {
// Instances are shared by every thread that draws or measures in the face,
// and what the search learns is shared by all instances: one lock keeps the
// caches whole. Recursive: making a fallback instance may measure in it.
std::recursive_mutex& FallbackSearchLock() {
  static std::recursive_mutex Lock;
  return Lock;
}
}  // namespace

bool TFontInstance::HasAll(std::u32string_view Chars) const {
  return std::all_of(Chars.begin(), Chars.end(), [this](char32_t Ch) { return GlyphIndex(Ch) != 0; });
}

bool TFontInstance::FallsBack() const {
  return FFace.Kind == TResolvedFace::TKind::Sfnt && FFace.SymbolMap == TSymbolFace::None && !IsSymbolCharset();
}

int TFontInstance::AdoptFallback(const std::u16string& Family, std::u32string_view Chars) const {
  TImpl& I = *FImpl;
  for (const auto& F : I.Fallbacks)
    if (F->LogFont().lfFaceName == Family) return -1;  // tried already
  std::shared_ptr<TFontInstance> Inst;
  try {
    Inst = FallbackInstance(Family);
    // The style asked for may lack what the family's upright has: that,
    // with the slant and weight synthesized.
    const double Stretch = I.Stretch();
    for (int Relax = 1; Relax <= 2 && !Inst->HasAll(Chars); ++Relax)
      if (auto Up = FallbackOf(FLogFont, FEmPixels, Stretch, Family, Relax); Up->HasAll(Chars)) Inst = std::move(Up);
  } catch (const Exception&) {
    return -1;  // a face fontconfig listed but that cannot be read: no fallback
  }
  if (Inst.get() == this || Inst->IsSymbolCharset()) return -1;
  I.Fallbacks.push_back(std::move(Inst));
  return I.Fallbacks.back()->HasAll(Chars) ? int(I.Fallbacks.size() - 1) : -1;
}

int TFontInstance::SearchFallback(std::u32string_view Chars) const {
  TImpl& I = *FImpl;
  for (size_t K = 0; K < I.Fallbacks.size(); ++K)
    if (I.Fallbacks[K]->HasAll(Chars)) return int(K);
  TFallbackKnowledge& Known = FallbackKnowledge();
  std::vector<std::u16string>& Families = Known.Families[{FMetrics.tmWeight >= FW_SEMIBOLD, FLogFont.lfItalic != 0}];
  for (const auto& Family : Families)
    if (const int K = AdoptFallback(Family, Chars); K >= 0) return K;
  // A face not met yet: ask fontconfig, once per character (or run) for the whole run.
  const std::u16string Family = FindFaceForCharacters(Chars, FLogFont);
  if (Family.empty()) return -1;
  if (std::find(Families.begin(), Families.end(), Family) == Families.end()) Families.push_back(Family);
  return AdoptFallback(Family, Chars);
}

const TFontInstance* TFontInstance::Fallback(char32_t Ch) const {
  // A symbol face drawn through its table falls back as a text face does:
  // ResolveGlyph asks for the characters its codes stand for.
  if ((!FallsBack() && FFace.SymbolMap == TSymbolFace::None) || !MayFallBack(Ch)) return nullptr;
  std::lock_guard<std::recursive_mutex> Searching(FallbackSearchLock());
  TImpl& I = *FImpl;
  if (auto It = I.FallbackOf.find(Ch); It != I.FallbackOf.end())
    return It->second < 0 ? nullptr : I.Fallbacks[size_t(It->second)].get();
  TFallbackKnowledge& Known = FallbackKnowledge();
  int Index = -1;
  if (!Known.Uncovered.count(Ch) && SomeFaceHas(Ch)) {
    Index = SearchFallback(std::u32string_view(&Ch, 1));
    if (Index < 0) Known.Uncovered.insert(Ch);
  }
  I.FallbackOf[Ch] = Index;
  return Index < 0 ? nullptr : I.Fallbacks[size_t(Index)].get();
}

const TFontInstance* TFontInstance::FaceForScript(std::uint32_t Script, std::u32string_view Sample) const {
  if (!FallsBack() || Sample.empty()) return nullptr;
  {
    std::lock_guard<std::recursive_mutex> Searching(FallbackSearchLock());
    if (auto It = FImpl->ScriptFaces.find(Script); It != FImpl->ScriptFaces.end()) return It->second;
  }
  const TFontInstance* Face = FaceForRun(Sample);
  std::lock_guard<std::recursive_mutex> Searching(FallbackSearchLock());
  FImpl->ScriptFaces.emplace(Script, Face);
  return Face;
}

const TFontInstance* TFontInstance::FaceForRun(std::u32string_view Chars) const {
  if (HasAll(Chars)) return this;
  if (!FallsBack() || Chars.size() > MaxRunKey) return nullptr;
  std::u32string Key(Chars);
  std::sort(Key.begin(), Key.end());
  Key.erase(std::unique(Key.begin(), Key.end()), Key.end());
  if (Key.size() == 1) return Fallback(Key[0]);
  if (!std::all_of(Key.begin(), Key.end(), [](char32_t Ch) { return MayFallBack(Ch) && SomeFaceHas(Ch); }))
    return nullptr;
  std::lock_guard<std::recursive_mutex> Searching(FallbackSearchLock());
  TImpl& I = *FImpl;
  if (auto It = I.RunFallbackOf.find(Key); It != I.RunFallbackOf.end())
    return It->second < 0 ? nullptr : I.Fallbacks[size_t(It->second)].get();
  const int Index = SearchFallback(Key);
  I.RunFallbackOf.emplace(std::move(Key), Index);
  return Index < 0 ? nullptr : I.Fallbacks[size_t(Index)].get();
}

int TFontInstance::GlyphAdvance(std::uint32_t Glyph) const {
  TScaled& I = *FImpl->Scaled;
  std::call_once(I.AdvancesMade, [&I] {
    if (I.Advances.empty()) I.Advances.assign(I.GlyphCount, INT32_MIN);
  });
  if (Glyph >= I.Advances.size()) Glyph = 0;
  // A glyph's slot may be measured by two threads at once: both write the
  // same value, whole.
  std::atomic_ref<std::int32_t> Slot(I.Advances[Glyph]);
  std::int32_t A = Slot.load(std::memory_order_relaxed);
  if (A == INT32_MIN) {
    FT_Fixed Units = 0;
    if (I.Face) {
      std::lock_guard<std::mutex> G(I.File->Lock);
      FT_Get_Advance(I.Face, Glyph, FT_LOAD_NO_SCALE, &Units);
    }
    A = RoundI(double(Units) * I.XScale) + (FFace.SynthBold ? 1 : 0);
    Slot.store(A, std::memory_order_relaxed);
  }
  return A;
}

ABC TFontInstance::GlyphABC(std::uint32_t Glyph) const {
  const int Adv = GlyphAdvance(Glyph);
  ABC R;
  if (FFace.Kind == TResolvedFace::TKind::Marlett || !FImpl->Scaled->Face) {
    R.abcA = 0;
    R.abcB = UINT(Adv);
    R.abcC = 0;
    return R;
  }
  if (!FImpl->Scaled->Rotated) {
    // The black box of the glyph as it is drawn (hinted, emboldened,
    // sheared), as the system answers: what measures the ink is what lands
    // on the pixels.
    const TGlyphBitmap& Drawn = TFontInstance::Glyph(Glyph);
    if (Drawn.Width <= 0) {
      R.abcA = 0;
      R.abcB = UINT(std::max(Adv, 0));
      R.abcC = 0;
      return R;
    }
    R.abcA = Drawn.Left;
    R.abcB = UINT(Drawn.Width);
    R.abcC = Adv - Drawn.Left - Drawn.Width;
    return R;
  }
  FT_Face F = FImpl->Scaled->Face;
  std::lock_guard<std::mutex> G(FImpl->Scaled->File->Lock);
  if (FT_Load_Glyph(F, Glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0 || F->glyph->format != FT_GLYPH_FORMAT_OUTLINE ||
      F->glyph->outline.n_points == 0) {
    // A blank glyph is all advance: Windows reports it as b = advance.
    R.abcA = 0;
    R.abcB = UINT(std::max(Adv, 0));
    R.abcC = 0;
    return R;
  }
  FT_BBox Box;
  FT_Outline_Get_CBox(&F->glyph->outline, &Box);
  const double Xs = FImpl->Scaled->XScale;
  int Left = int(std::floor(Box.xMin * Xs));
  int Right = int(std::ceil(Box.xMax * Xs)) + (FFace.SynthBold ? 1 : 0);
  if (Right <= Left) Right = Left + 1;
  R.abcA = Left;
  R.abcB = UINT(Right - Left);
  R.abcC = Adv - Right;
  return R;
}

namespace {

// Renders an outline (26.6, y up, origin at the pen) into a coverage bitmap.
void RenderOutline(FT_Outline& Outline, bool Mono, TGlyphBitmap& Out) {
  FT_BBox Box;
  FT_Outline_Get_CBox(&Outline, &Box);
  const FT_Pos X0 = Box.xMin & ~63, Y0 = Box.yMin & ~63;
  const FT_Pos X1 = (Box.xMax + 63) & ~63, Y1 = (Box.yMax + 63) & ~63;
  const int W = int((X1 - X0) >> 6), H = int((Y1 - Y0) >> 6);
  Out = {};
  if (W <= 0 || H <= 0 || W > 8192 || H > 8192) return;
  FT_Outline_Translate(&Outline, -X0, -Y0);
  FT_Bitmap Bm;
  FT_Bitmap_Init(&Bm);
  std::vector<std::uint8_t> Buf;
  Bm.rows = unsigned(H);
  Bm.width = unsigned(W);
  Out.Coverage.assign(size_t(W) * H, 0);
  if (Mono) {
    Bm.pitch = (W + 7) / 8;
    Bm.pixel_mode = FT_PIXEL_MODE_MONO;
    Bm.num_grays = 2;
    Buf.assign(size_t(Bm.pitch) * H, 0);
    Bm.buffer = Buf.data();
  } else {
    // Grey levels are the coverage itself, row for row: rendered in place.
    Bm.pitch = W;
    Bm.pixel_mode = FT_PIXEL_MODE_GRAY;
    Bm.num_grays = 256;
    Bm.buffer = Out.Coverage.data();
  }
  FT_Outline_Get_Bitmap(Library(), &Outline, &Bm);
  FT_Outline_Translate(&Outline, X0, Y0);
  Out.Left = int(X0 >> 6);
  Out.Top = -int(Y1 >> 6);
  Out.Width = W;
  Out.Height = H;
  if (Mono)
    for (int Y = 0; Y < H; ++Y)
      for (int X = 0; X < W; ++X)
        Out.Coverage[size_t(Y) * W + X] = (Buf[size_t(Y) * Bm.pitch + X / 8] >> (7 - X % 8)) & 1 ? 255 : 0;
}

// Glyph pictures are kept per scale, up to this many bytes: past it the
// kept ones are let go before the next is made. A picture larger than
// LargeGlyphBytes (a font of thousands of pixels, as a corrupt record may
// ask for) is not kept at all: it is made anew each time into the one
// picture of its thread. Either way huge glyphs cannot pile up; each
// picture is drawn before the next is asked for.
constexpr std::size_t MaxKeptGlyphBytes = std::size_t(8) << 20;
constexpr std::size_t LargeGlyphBytes = std::size_t(1) << 20;

TGlyphBitmap& LargeGlyph() {
  thread_local TGlyphBitmap G;
  return G;
}

}  // namespace

const TGlyphBitmap& TFontInstance::Glyph(std::uint32_t Glyph) const {
  TScaled& I = *FImpl->Scaled;
  if (I.Glyphs.empty()) I.Glyphs.resize(I.GlyphCount);
  if (Glyph >= I.Glyphs.size()) Glyph = 0;
  TGlyphSlot& Slot = I.Glyphs[Glyph];
  if (Slot.Ready) return Slot.Bitmap;
  if (I.KeptGlyphBytes > MaxKeptGlyphBytes) {
    for (TGlyphSlot& Each : I.Glyphs) Each = TGlyphSlot{};
    I.KeptGlyphBytes = 0;
  }
  Slot.Ready = true;
  // The picture made: counted, or moved out of the slot when too large to
  // keep.
  auto Kept = [&]() -> const TGlyphBitmap& {
    if (Slot.Bitmap.Coverage.size() <= LargeGlyphBytes) {
      I.KeptGlyphBytes += Slot.Bitmap.Coverage.size();
      return Slot.Bitmap;
    }
    LargeGlyph() = std::move(Slot.Bitmap);
    Slot = TGlyphSlot{};
    return LargeGlyph();
  };
  if (FFace.Kind == TResolvedFace::TKind::Marlett) {
    std::vector<FT_Vector> Points;
    std::vector<short> Ends;
    MarlettGlyphOutline(char(Glyph), I.XScale, I.YScale, Points, Ends);
    if (Points.empty()) return Slot.Bitmap;
    std::vector<char> Tags(Points.size(), FT_CURVE_TAG_ON);
    FT_Outline O{};
    O.n_points = short(Points.size());
    O.n_contours = short(Ends.size());
    O.points = Points.data();
    O.tags = Tags.data();
    O.contours = Ends.data();
    O.flags = FT_OUTLINE_EVEN_ODD_FILL;
    if (I.Rotated) FT_Outline_Transform(&O, &I.Transform);
    RenderOutline(O, I.Mono, Slot.Bitmap);
    return Kept();
  }
  FT_Face F = I.Face;
  std::lock_guard<std::mutex> G(I.File->Lock);
  if (I.Size) FT_Activate_Size(I.Size);
  FT_Int32 Flags = FT_LOAD_NO_BITMAP | (I.Rotated || FFace.SynthItalic ? FT_LOAD_NO_HINTING : FT_LOAD_TARGET_LIGHT);
  if (FT_Load_Glyph(F, Glyph, Flags) != 0 || F->glyph->format != FT_GLYPH_FORMAT_OUTLINE) return Slot.Bitmap;
  FT_Outline& O = F->glyph->outline;
  if (FFace.SynthBold) FT_Outline_EmboldenXY(&O, 64, 0);  // one pixel wider, as the advance
  if (FFace.SynthItalic) {
    FT_Matrix Shear{0x10000, 0x0366A, 0, 0x10000};  // about 12 degrees
    FT_Outline_Transform(&O, &Shear);
  }
  if (I.Rotated) FT_Outline_Transform(&O, &I.Transform);
  RenderOutline(O, I.Mono, Slot.Bitmap);
  return Kept();
}

const TFontInstance::TMissingBox* TFontInstance::MissingBox() const {
  TScaled& I = *FImpl->Scaled;
  if (I.MissingBoxKnown) return I.Missing ? &*I.Missing : nullptr;
  I.MissingBoxKnown = true;
  if (FFace.Kind != TResolvedFace::TKind::Sfnt || !I.Face) return nullptr;
  {
    std::lock_guard<std::mutex> G(I.File->Lock);
    // A bitmap-only glyph 0 (a colour face's) is not drawn either.
    if (FT_Load_Glyph(I.Face, 0, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0 &&
        I.Face->glyph->format == FT_GLYPH_FORMAT_OUTLINE && I.Face->glyph->outline.n_contours > 0)
      return nullptr;
  }
  // Proportioned like the boxes faces draw as their glyph 0: an eighth of
  // the advance clear on each side, seven tenths of the em high, sides an
  // eighteenth of the em thick; whole pixels, so the sides stay sharp.
  const int Advance = GlyphAdvance(0);
  const int Em = std::max(1, FEmPixels);
  int Left = std::max(1, RoundI(Advance / 8.0)), Right = Advance - Left;
  if (Right - Left < 3) {
    Left = 0;
    Right = std::max(Advance, 3);
  }
  const int Height = std::max(3, RoundI(Em * 0.7));
  const int Thickest = std::max(1, std::min(Right - Left, Height) / 3);
  I.Missing = TMissingBox{TRect(Left, -Height, Right, 0), std::clamp(RoundI(Em / 18.0), 1, Thickest)};
  return &*I.Missing;
}

const TGlyphBitmap& TFontInstance::MissingGlyph() const {
  const TMissingBox* Box = MissingBox();
  if (!Box) return Glyph(0);
  TScaled& I = *FImpl->Scaled;
  if (I.MissingPictureReady) return I.MissingPicture;
  I.MissingPictureReady = true;
  // The sides as two rectangles filled even-odd, in 26.6 with y up.
  FT_Vector Points[8];
  FT_Vector* P = Points;
  for (const TRect& R : {Box->Outer, Box->Inner()})
    for (const TPoint& C : {TPoint(R.Left, R.Bottom), TPoint(R.Left, R.Top), TPoint(R.Right, R.Top), TPoint(R.Right, R.Bottom)})
      *P++ = FT_Vector{FT_Pos(C.X) * 64, -FT_Pos(C.Y) * 64};
  char Tags[8];
  std::fill(std::begin(Tags), std::end(Tags), char(FT_CURVE_TAG_ON));
  short Ends[2] = {3, 7};
  FT_Outline O{};
  O.n_points = 8;
  O.n_contours = 2;
  O.points = Points;
  O.tags = Tags;
  O.contours = Ends;
  O.flags = FT_OUTLINE_EVEN_ODD_FILL;
  if (I.Rotated) FT_Outline_Transform(&O, &I.Transform);
  RenderOutline(O, I.Mono, I.MissingPicture);
  return I.MissingPicture;
}

DWORD TFontInstance::FontData(DWORD Tag, DWORD Offset, void* Buffer, DWORD Size) const {
  // Only sfnt faces have tables; a Type 1 face answers as a non-TrueType
  // font does.
  if (!FFace.File || FFace.SymbolMap != TSymbolFace::None || !FFace.File->Dir.Valid()) return GDI_FONTDATA_ERROR;
  TFontFile& File = *FFace.File;
  std::string_view Src;
  if (Tag == 0) {
    Src = File.StandaloneFace();
  } else if (Tag == TTCF_TABLE_TAG) {
    Src = {reinterpret_cast<const char*>(File.Data), File.Size};
  } else {
    // The tag arrives with its first character in the low byte.
    const std::uint32_t BigTag = ((Tag & 0xFF) << 24) | ((Tag & 0xFF00) << 8) | ((Tag >> 8) & 0xFF00) | (Tag >> 24);
    if (!File.Dir.Find(BigTag)) return GDI_FONTDATA_ERROR;
    Src = File.Dir.Table(BigTag);
  }
  if (Offset > Src.size()) return GDI_FONTDATA_ERROR;
  const size_t Avail = Src.size() - Offset;
  if (!Buffer) return DWORD(Avail);
  const size_t N = std::min<size_t>(Avail, Size);
  std::memcpy(Buffer, Src.data() + Offset, N);
  return DWORD(N);
}

bool TFontInstance::IsCFF() const { return FFace.File && FFace.File->Format == TFontFormat::OpenTypeCFF; }

TFontFormat TFontInstance::Format() const {
  if (!FFace.File || FFace.SymbolMap != TSymbolFace::None) return TFontFormat::None;
  return FFace.File->Format;
}

std::string_view TFontInstance::FileBytes() const {
  if (!FFace.File || FFace.SymbolMap != TSymbolFace::None) return {};
  return {reinterpret_cast<const char*>(FFace.File->Data), FFace.File->Size};
}

std::string TFontInstance::FilePath() const { return FFace.File ? FFace.File->Path : std::string(); }

int TFontInstance::FaceIndex() const { return FFace.File ? FFace.File->Index : 0; }

std::string_view TFontInstance::DrawingFaceBytes() const {
  if (!FFace.File) return {};
  TFontFile& File = *FFace.File;
  if (File.Dir.Valid()) return File.StandaloneFace();
  return {reinterpret_cast<const char*>(File.Data), File.Size};
}

hb_font_t* TFontInstance::ShapingFont() const {
  TScaled& I = *FImpl->Scaled;
  if (I.ShapingMade) return I.Shaping;
  static std::mutex Making;
  std::lock_guard<std::mutex> M(Making);
  if (I.ShapingMade) return I.Shaping;
  if (FFace.Kind == TResolvedFace::TKind::Sfnt && FFace.SymbolMap == TSymbolFace::None && !I.SymbolCmap && FFace.File &&
      FFace.File->Dir.Valid()) {
    TFontFile& File = *FFace.File;
    {
      std::lock_guard<std::mutex> G(File.Lock);
      if (!File.Shaping) {
        // The file stays mapped for the process: the blob borrows it.
        hb_blob_t* Blob = hb_blob_create(reinterpret_cast<const char*>(File.Data), unsigned(File.Size),
                                         HB_MEMORY_MODE_READONLY, nullptr, nullptr);
        File.Shaping = hb_face_create(Blob, unsigned(std::max(0, File.Index)));
        hb_blob_destroy(Blob);
      }
    }
    hb_font_t* F = hb_font_create(File.Shaping);
    const double Upem = hb_face_get_upem(File.Shaping);
    hb_font_set_scale(F, int(std::lround(Upem * I.XScale * 64)), int(std::lround(Upem * I.YScale * 64)));
    hb_font_make_immutable(F);
    I.Shaping = F;
  }
  I.ShapingMade = true;
  return I.Shaping;
}

DWORD TFontInstance::CodePageRange1() const {
  if (!FImpl->Scaled->Face) return 0x80000000u;
  const TT_OS2* Os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(FImpl->Scaled->Face, FT_SFNT_OS2));
  if (!Os2 || Os2->version == 0xFFFF || Os2->version < 1) return 1;  // Latin 1 only
  return Os2->ulCodePageRange1;
}

BYTE RealizedCharSet(BYTE Asked) {
  // The system's font mapper weighs the charset above the face name, so a
  // font realizes in the charset it asks for whenever any face has it; here
  // the face keeps its name and the characters it lacks come from the
  // fallback faces, so the charset asked for is the one the font has.
  if (Asked == DEFAULT_CHARSET) return CharsetFromCodePage(GetACP());
  if (Asked == SYMBOL_CHARSET) return SYMBOL_CHARSET;
  UINT CodePage = 0;
  if (Asked == OEM_CHARSET || Asked == MAC_CHARSET || !CharsetToCodePage(Asked, CodePage) || !IsValidCodePage(CodePage))
    return ANSI_CHARSET;
  return Asked;
}

int CharSetOfCodePageBit(int Bit) {
  switch (Bit) {
    case 0: return ANSI_CHARSET;
    case 1: return EASTEUROPE_CHARSET;
    case 2: return RUSSIAN_CHARSET;
    case 3: return GREEK_CHARSET;
    case 4: return TURKISH_CHARSET;
    case 5: return HEBREW_CHARSET;
    case 6: return ARABIC_CHARSET;
    case 7: return BALTIC_CHARSET;
    case 8: return VIETNAMESE_CHARSET;
    case 16: return THAI_CHARSET;
    case 17: return SHIFTJIS_CHARSET;
    case 18: return GB2312_CHARSET;
    case 19: return HANGEUL_CHARSET;
    case 20: return CHINESEBIG5_CHARSET;
    case 21: return JOHAB_CHARSET;
    case 31: return SYMBOL_CHARSET;
    default: return -1;
  }
}

// ---- enumeration ---------------------------------------------------------------

namespace {

const char* const WindowsNames[] = {"Arial", "Times New Roman", "Courier New", "Tahoma", "MS Sans Serif", "Verdana"};

// The charsets a family covers, from the face it realizes to.
std::vector<BYTE> CharSetsOf(const std::u16string& Name) {
  LOGFONTW Lf;
  std::copy_n(Name.begin(), std::min<size_t>(Name.size(), LF_FACESIZE - 1), Lf.lfFaceName);
  Lf.lfHeight = -16;
  auto Inst = TFontInstance::Get(Lf);
  if (Inst->IsSymbolCharset()) return {SYMBOL_CHARSET};
  std::vector<BYTE> Sets;
  const DWORD R = Inst->CodePageRange1();
  for (int Bit = 0; Bit < 32; ++Bit)
    if ((R & (1u << Bit)) && CharSetOfCodePageBit(Bit) >= 0) Sets.push_back(BYTE(CharSetOfCodePageBit(Bit)));
  if (Sets.empty()) Sets.push_back(ANSI_CHARSET);
  return Sets;
}

// The installed family of that name as fontconfig spells it; empty when none.
std::u16string InstalledFamily(const std::u16string& Name) {
  const std::string Utf8 = ToUtf8(Name);
  FcPattern* Pat = FcPatternCreate();
  FcPatternAddString(Pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(Utf8.c_str()));
  FcPatternAddBool(Pat, FC_SCALABLE, FcTrue);
  FcObjectSet* Os = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* Set = FcFontList(nullptr, Pat, Os);
  std::u16string Found;
  for (int K = 0; Set && K < Set->nfont && Found.empty(); ++K) {
    FcChar8* Fam = nullptr;
    for (int N = 0; FcPatternGetString(Set->fonts[K], FC_FAMILY, N, &Fam) == FcResultMatch && Fam; ++N) {
      const std::u16string W = FromUtf8(reinterpret_cast<const char*>(Fam));
      if (SameFamilyName(W, Name)) {
        Found = W;
        break;
      }
    }
  }
  if (Set) FcFontSetDestroy(Set);
  FcObjectSetDestroy(Os);
  FcPatternDestroy(Pat);
  return Found;
}

std::mutex& FamiliesLock() {
  static std::mutex M;
  return M;
}

}  // namespace

const std::vector<TFontFamilyInfo>& AvailableFontFamilies() {
  std::lock_guard<std::mutex> G(FamiliesLock());
  static const std::vector<TFontFamilyInfo> Families = [] {
    std::map<std::u16string, TFontFamilyInfo> ByName;
    FcPattern* Pat = FcPatternCreate();
    FcPatternAddBool(Pat, FC_SCALABLE, FcTrue);
    FcObjectSet* Os = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* Set = FcFontList(nullptr, Pat, Os);
    std::vector<std::string> Names;
    for (int K = 0; Set && K < Set->nfont; ++K) {
      FcChar8* Fam = nullptr;
      if (FcPatternGetString(Set->fonts[K], FC_FAMILY, 0, &Fam) == FcResultMatch && Fam)
        Names.emplace_back(reinterpret_cast<const char*>(Fam));
    }
    if (Set) FcFontSetDestroy(Set);
    FcObjectSetDestroy(Os);
    FcPatternDestroy(Pat);
    for (const auto& N : Names) {
      auto W = FromUtf8(N);
      if (W.size() >= LF_FACESIZE || ByName.count(W)) continue;
      ByName[W] = {W, CharSetsOf(W), true};
    }
    for (const char* N : WindowsNames) ByName[FromUtf8(N)] = {FromUtf8(N), CharSetsOf(FromUtf8(N)), true};
    ByName[u"Symbol"] = {u"Symbol", {SYMBOL_CHARSET}, false};
    ByName[u"Marlett"] = {u"Marlett", {SYMBOL_CHARSET}, false};
    std::vector<TFontFamilyInfo> V;
    for (auto& [K, F] : ByName) V.push_back(F);
    return V;
  }();
  return Families;
}

bool FindFontFamily(const std::u16string& Name, TFontFamilyInfo& Out) {
  if (Name.empty()) return false;
  // Asked about one face, only that face is looked at: no list of every
  // installed family is built for it.
  std::u16string Key = Name;
  for (auto& C : Key)
    if (C >= 'A' && C <= 'Z') C = char16_t(C + 32);
  static std::map<std::u16string, std::optional<TFontFamilyInfo>> Known;
  {
    std::lock_guard<std::mutex> G(FamiliesLock());
    if (auto It = Known.find(Key); It != Known.end()) {
      if (It->second) Out = *It->second;
      return bool(It->second);
    }
  }
  std::optional<TFontFamilyInfo> Info;
  if (SameFamilyName(Name, u"Symbol")) Info = TFontFamilyInfo{u"Symbol", {SYMBOL_CHARSET}, false};
  else if (SameFamilyName(Name, u"Marlett")) Info = TFontFamilyInfo{u"Marlett", {SYMBOL_CHARSET}, false};
  for (const char* N : WindowsNames)
    if (!Info && SameFamilyName(Name, FromUtf8(N))) Info = TFontFamilyInfo{FromUtf8(N), CharSetsOf(FromUtf8(N)), true};
  // A name no installed font carries is told so by one hashed look-up: it
  // is not kept, so a document naming thousands of missing faces leaves no
  // entry for each.
  bool Missing = !Info;
  if (!Info && Name.size() < LF_FACESIZE && !NoFamilyNamed(ToUtf8(Name))) {
    Missing = false;
    const std::u16string Installed = InstalledFamily(Name);
    if (!Installed.empty()) Info = TFontFamilyInfo{Installed, CharSetsOf(Installed), true};
  }
  if (Missing) return false;
  std::lock_guard<std::mutex> G(FamiliesLock());
  Known[Key] = Info;
  if (Info) Out = *Info;
  return bool(Info);
}

// ---- the Symbol encoding -------------------------------------------------------

char16_t SymbolCodeToUnicode(BYTE Code) { return char16_t(SymbolFaceCharacter(TSymbolFace::Symbol, Code)); }
