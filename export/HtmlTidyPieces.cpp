#include "export/HtmlTidyPieces.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <string_view>

#include "export/HtmlTidy.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"

namespace {

// Longer heads or tags than these are not what the export walk writes: such
// a page gets the one run rather than copies of them in every piece.
constexpr std::size_t MaxHead = 64 * 1024;
constexpr std::size_t MaxTag = 64 * 1024;

// The page read forwards a block at a time, with a short look ahead.
class TPageReader {
public:
  explicit TPageReader(const AnsiString& FileName) : FIn(FileName, std::ios::binary) {
    if (!FIn) throw EFOpenError("Cannot open file \"" + FileName + "\"");
  }
  // The byte Ahead places on, or -1 past the end.
  int Peek(std::size_t Ahead = 0) {
    while (FPos + Ahead >= FBuf.size() && Fill()) {
    }
    return FPos + Ahead < FBuf.size() ? static_cast<unsigned char>(FBuf[FPos + Ahead]) : -1;
  }
  int Get() {
    const int C = Peek();
    if (C >= 0) {
      ++FPos;
      ++FOffset;
    }
    return C;
  }
  std::uint64_t Offset() const { return FOffset; }

private:
  bool Fill() {
    if (FPos > 0) {
      FBuf.erase(0, FPos);
      FPos = 0;
    }
    char Block[64 * 1024];
    FIn.read(Block, sizeof Block);
    FBuf.append(Block, std::size_t(FIn.gcount()));
    return FIn.gcount() > 0;
  }
  std::ifstream FIn;
  AnsiString FBuf;
  std::size_t FPos = 0;
  std::uint64_t FOffset = 0;
};

bool IsBlank(int C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; }

struct TTag {
  AnsiString Text;  // as written, "<" to ">"
  AnsiString Name;  // lower case
  bool Close = false;
};

// Reads a tag whose "<" is next; false when it is not a tag of the forms
// the export walk writes ("<name ...>" or "</name>").
bool ReadTag(TPageReader& R, TTag& Tag) {
  Tag.Text.clear();
  Tag.Name.clear();
  Tag.Text += char(R.Get());
  Tag.Close = R.Peek() == '/';
  if (Tag.Close) Tag.Text += char(R.Get());
  while (std::isalnum(R.Peek())) {
    const int C = R.Get();
    Tag.Text += char(C);
    Tag.Name += char(std::tolower(C));
  }
  if (Tag.Name.empty() || !std::isalpha(static_cast<unsigned char>(Tag.Name[0]))) return false;
  if (R.Peek() != '>' && R.Peek() != ' ') return false;
  // Attribute values come escaped: the first ">" ends the tag.
  for (int C = R.Get(); C != '>'; C = R.Get()) {
    if (C < 0 || C == '<' || Tag.Text.size() > MaxTag) return false;
    Tag.Text += char(C);
  }
  Tag.Text += '>';
  return true;
}

// Inline elements whose content the tidier lays out as it comes; an
// element of any other kind (blocks, lists, tables, rules) may be moved,
// closed or indented with regard to its neighbours.
bool IsFlowElement(std::string_view Name) {
  static constexpr std::string_view Names[] = {"font", "b", "i", "u", "s", "sub", "sup", "big", "small", "a", "body"};
  return std::find(std::begin(Names), std::end(Names), Name) != std::end(Names);
}
bool IsVoidFlowElement(std::string_view Name) { return Name == "br" || Name == "img"; }

// The first byte of text past the tags that follow; a blank (' ') when
// there is none within a few tags' length. Short, as it is asked at every
// element start of a line that runs on till a seam is found.
int NextText(TPageReader& R) {
  constexpr std::size_t MaxLookAhead = 1024;
  bool InTag = false;
  for (std::size_t Ahead = 0; Ahead < MaxLookAhead; ++Ahead) {
    const int C = R.Peek(Ahead);
    if (C < 0) break;
    if (InTag) InTag = C != '>';
    else if (C == '<') InTag = true;
    else return C;
  }
  return ' ';
}

struct TOpenTag {
  AnsiString Name, Text;
  bool operator==(const TOpenTag&) const = default;
};

// A piece that the tidier ran over: its exit status and report; the page
// it wrote stays in the piece's file.
struct TPieceRun {
  DWORD ExitCode = 0;
  bool Reported = false;
  AnsiString Messages;
};

constexpr std::size_t CopyBlock = 64 * 1024;

// Read in one call into a buffer of the file's size.
void ReadWhole(const AnsiString& FileName, AnsiString& Bytes) {
  std::ifstream In(FileName, std::ios::binary | std::ios::ate);
  if (!In) throw EFOpenError("Cannot open file \"" + FileName + "\"");
  Bytes.resize(std::size_t(In.tellg()));
  In.seekg(0);
  In.read(Bytes.data(), std::streamsize(Bytes.size()));
  if (std::size_t(In.gcount()) != Bytes.size()) throw EReadError("Cannot read file \"" + FileName + "\"");
}

void WriteWhole(const AnsiString& FileName, std::string_view Bytes) {
  std::ofstream Out(FileName, std::ios::binary | std::ios::trunc);
  Out.write(Bytes.data(), std::streamsize(Bytes.size()));
  Out.close();
  if (!Out) throw EFCreateError("Cannot write file \"" + FileName + "\"");
}

// Pieces are work files of our own; the tidied page is the user's file and
// is written as every save is (TAtomicFileStream).
void Put(std::ostream& Out, std::string_view Bytes) { Out.write(Bytes.data(), std::streamsize(Bytes.size())); }
void Put(TStream& Out, std::string_view Bytes) { Out.WriteBuffer(Bytes.data(), Integer(Bytes.size())); }

// Copies Count bytes from In's position to Out a block at a time, so a
// piece passes through without being held.
template <class TOut>
void CopyBytes(std::istream& In, TOut& Out, std::uint64_t Count, const AnsiString& From) {
  char Block[CopyBlock];
  while (Count > 0) {
    const std::size_t N = std::size_t(std::min<std::uint64_t>(Count, sizeof Block));
    In.read(Block, std::streamsize(N));
    if (std::size_t(In.gcount()) != N) throw EReadError("Cannot read file \"" + From + "\"");
    Put(Out, std::string_view(Block, N));
    Count -= N;
  }
}

// Runs the tidier over piece files written beside the report, several in
// one run: the tidier pays its start-up once per run, yet holds only one
// piece at a time, so its peak follows the piece, not the run.
class TPieceTidier {
public:
  TPieceTidier(const AnsiString& DataDir, const AnsiString& ReportDir, const TTidierRun& Run)
      : FDataDir(DataDir), FReportDir(ReportDir), FRun(Run) {}
  ~TPieceTidier() {
    for (const AnsiString& F : FPieceFiles)
      if (FileExists(F)) DeleteFile(F);
  }
  // The name of the K-th piece file of a run ("tdy_piece1.html" ...).
  const AnsiString& PieceFile(std::size_t K) {
    while (FPieceFiles.size() <= K)
      FPieceFiles.push_back(FReportDir + "tdy_piece" + std::to_string(FPieceFiles.size() + 1) + ".html");
    return FPieceFiles[K];
  }
  // Runs the tidier over the first Count piece files, which must be written.
  TPieceRun Tidy(std::size_t Count) {
    const AnsiString Report = FReportDir + "err.txt";
    if (FileExists(Report)) DeleteFile(Report);
    TPieceRun R;
    const std::vector<AnsiString> Pieces(FPieceFiles.begin(), FPieceFiles.begin() + std::ptrdiff_t(Count));
    R.ExitCode = FRun(TidyCommandLine(FDataDir, Pieces, FReportDir));
    R.Reported = FileExists(Report);
    if (!R.Reported) return R;
    ReadWhole(Report, R.Messages);
    DeleteFile(Report);
    return R;
  }

private:
  AnsiString FDataDir, FReportDir;
  std::vector<AnsiString> FPieceFiles;
  const TTidierRun& FRun;
};

// The tidied markup of the plan's prefix, line break and suffix, read off a
// run over the prefix, two words with the break between them, and the suffix.
struct TJoints {
  AnsiString Prefix, LineBreak, Suffix;
};

bool TidyJoints(TPieceTidier& Tidier, const TTidyCutPlan& Plan, TJoints& J) {
  static constexpr std::string_view Before = "sxjointbefore", After = "sxjointafter";
  AnsiString Probe = Plan.Prefix;
  Probe.append(Before).append(Plan.LineBreak).append(After).append(Plan.Suffix);
  WriteWhole(Tidier.PieceFile(0), Probe);
  const TPieceRun R = Tidier.Tidy(1);
  if (!R.Reported || !R.Messages.empty() || R.ExitCode > 1) return false;
  AnsiString Tidied;
  ReadWhole(Tidier.PieceFile(0), Tidied);
  // The head may hold the words too (a title); the probe's are the last.
  const std::size_t B = Tidied.rfind(After);
  const std::size_t A = B == AnsiString::npos ? B : Tidied.rfind(Before, B);
  if (A == AnsiString::npos || A + Before.size() > B) return false;
  J.Prefix = Tidied.substr(0, A);
  J.LineBreak = Tidied.substr(A + Before.size(), B - A - Before.size());
  J.Suffix = Tidied.substr(B + After.size());
  return true;
}

// Writes piece I of the plan into the piece file: the page's bytes of the
// piece, inside the prefix and suffix where another piece is cut off.
void WritePiece(const AnsiString& PieceFile, std::istream& Page, const AnsiString& PageName,
                const TTidyCutPlan& Plan, std::size_t I) {
  const TTidyCutPlan::TRange& P = Plan.Pieces[I];
  std::ofstream Out(PieceFile, std::ios::binary | std::ios::trunc);
  if (I > 0) Out << Plan.Prefix;
  Page.seekg(std::streamoff(P.Begin));
  CopyBytes(Page, Out, P.End - P.Begin, PageName);
  if (I + 1 < Plan.Pieces.size()) Out << Plan.Suffix;
  Out.close();
  if (!Out) throw EFCreateError("Cannot write file \"" + PieceFile + "\"");
}

// Appends the tidied piece to Out without what the joints' run says the
// prefix and suffix become; false when the piece does not start or end so.
bool AppendTidiedPiece(const AnsiString& PieceFile, TStream& Out, std::string_view Prefix,
                       std::string_view Suffix) {
  std::ifstream In(PieceFile, std::ios::binary | std::ios::ate);
  if (!In) throw EFOpenError("Cannot open file \"" + PieceFile + "\"");
  const std::uint64_t Size = std::uint64_t(In.tellg());
  if (Size < Prefix.size() + Suffix.size()) return false;
  AnsiString Edge(std::max(Prefix.size(), Suffix.size()), '\0');
  In.seekg(std::streamoff(Size - Suffix.size()));
  In.read(Edge.data(), std::streamsize(Suffix.size()));
  if (std::string_view(Edge).substr(0, Suffix.size()) != Suffix) return false;
  In.seekg(0);
  In.read(Edge.data(), std::streamsize(Prefix.size()));
  if (std::string_view(Edge).substr(0, Prefix.size()) != Prefix) return false;
  CopyBytes(In, Out, Size - Prefix.size() - Suffix.size(), PieceFile);
  return true;
}

enum class TPiecesEnd { Done, Whole, NoReport };

// Tidies the planned pieces into Out, PiecesPerRun in a run; Whole when
// a run speaks of a problem or a piece's output does not join as planned
// (its messages are only right for the whole page, and only a whole run
// places them).
TPiecesEnd TidyPieces(TPieceTidier& Tidier, const AnsiString& Page, const TTidyCutPlan& Plan,
                      std::size_t PiecesPerRun, TStream& Out, DWORD& ExitCode) {
  TJoints J;
  if (!TidyJoints(Tidier, Plan, J)) return TPiecesEnd::Whole;
  std::ifstream In(Page, std::ios::binary);
  if (!In) throw EFOpenError("Cannot open file \"" + Page + "\"");
  ExitCode = 0;
  const std::size_t Count = Plan.Pieces.size(), Last = Count - 1;
  for (std::size_t First = 0; First < Count; First += PiecesPerRun) {
    const std::size_t N = std::min(PiecesPerRun, Count - First);
    for (std::size_t K = 0; K < N; ++K) WritePiece(Tidier.PieceFile(K), In, Page, Plan, First + K);
    const TPieceRun R = Tidier.Tidy(N);
    if (!R.Reported) return TPiecesEnd::NoReport;
    if (!R.Messages.empty() || R.ExitCode > 1) return TPiecesEnd::Whole;
    ExitCode = std::max(ExitCode, R.ExitCode);
    for (std::size_t K = 0; K < N; ++K) {
      const std::size_t I = First + K;
      // A seam inside a line joins with nothing between the pieces.
      if (I > 0 && Plan.Pieces[I - 1].End != Plan.Pieces[I].Begin) Put(Out, J.LineBreak);
      if (!AppendTidiedPiece(Tidier.PieceFile(K), Out, I > 0 ? std::string_view(J.Prefix) : std::string_view(),
                             I < Last ? std::string_view(J.Suffix) : std::string_view()))
        return TPiecesEnd::Whole;
    }
  }
  return TPiecesEnd::Done;
}

}  // namespace

bool TidierKeepsLinesWhole(const AnsiString& ConfigFile) {
  std::ifstream In(ConfigFile, std::ios::binary);
  AnsiString Line, Wrap;
  // "wrap: 0" (or "wrap 0", "wrap=0"), the last one standing; without it
  // the tidier wraps at its default column.
  while (std::getline(In, Line)) {
    std::size_t I = Line.find_first_not_of(" \t");
    if (I == AnsiString::npos || Line.compare(I, 4, "wrap") != 0) continue;
    I += 4;
    if (I < Line.size() && !(Line[I] == ':' || Line[I] == '=' || Line[I] == ' ' || Line[I] == '\t')) continue;
    const std::size_t B = Line.find_first_not_of(" \t:=", I);
    const std::size_t E = Line.find_last_not_of(" \t\r");
    Wrap = B == AnsiString::npos || E < B ? AnsiString() : Line.substr(B, E - B + 1);
  }
  return Wrap == "0";
}

TTidyCutPlan PlanTidyPieces(const AnsiString& Page, std::uint64_t PieceBytes, bool Seams) {
  TTidyCutPlan Plan;
  TPageReader R(Page);
  // The head: everything up to the body's tag, the same in every piece.
  TTag Tag;
  for (;;) {
    const int C = R.Peek();
    if (C < 0 || Plan.Prefix.size() > MaxHead) return {};
    if (C != '<') {
      Plan.Prefix += char(R.Get());
      continue;
    }
    if (!ReadTag(R, Tag)) return {};
    Plan.Prefix += Tag.Text;
    if (Tag.Name == "body" && !Tag.Close) break;
  }
  std::vector<TOpenTag> Open, AtCuts;
  std::vector<TTidyCutPlan::TRange> Pieces;
  std::uint64_t PieceBegin = 0;
  int LastByte = -1, LastText = -1;
  bool Ended = false;  // the head's body and page are closed: only blanks may follow
  // Every cut is made where the same tags are open.
  auto SameContext = [&] { return Pieces.empty() || Open == AtCuts; };
  auto Cut = [&](std::uint64_t End, std::uint64_t NextBegin) {
    if (Pieces.empty()) AtCuts = Open;
    Pieces.push_back({PieceBegin, End});
    PieceBegin = NextBegin;
  };
  for (;;) {
    const int C = R.Peek();
    if (C < 0) break;
    if (C != '<') {
      if (Ended && !IsBlank(C)) return {};
      LastByte = LastText = R.Get();
      continue;
    }
    const std::uint64_t TagBegin = R.Offset();
    const bool AfterClosingTag = LastByte == '>' && Tag.Close;  // of the tag before this one
    if (!ReadTag(R, Tag)) return {};
    LastByte = '>';
    if (Tag.Close) {
      if (!Open.empty() && Open.back().Name == Tag.Name) Open.pop_back();
      else if (Open.empty() && (Tag.Name == "body" || Tag.Name == "html")) Ended = true;
      else return {};
      continue;
    }
    if (Ended) return {};
    if (IsFlowElement(Tag.Name)) {
      // A seam inside a line, between an element's end and the next one's
      // start, taken only where a line runs on for twice a piece without a
      // break to cut at. The text on both sides has no blank at the seam
      // (the tidier trims blanks at the body's edges), and the tidier
      // writes a line on as it comes when it wraps no lines.
      if (Seams && Tag.Name != "body" && AfterClosingTag && LastText >= 0 && !IsBlank(LastText) && SameContext() &&
          TagBegin - PieceBegin >= 2 * PieceBytes && !IsBlank(NextText(R)))
        Cut(TagBegin, TagBegin);
      Open.push_back({Tag.Name, Tag.Text});
      continue;
    }
    if (!IsVoidFlowElement(Tag.Name)) return {};
    if (Tag.Text.size() != 4 || Tag.Name != "br") continue;
    // A line break the tidier ends its output line with: written text or
    // markup before it, CR LF after it, and a line that opens with text or
    // a tag, not with blanks or the closing of what held the break.
    const bool Joint = R.Peek(0) == '\r' && R.Peek(1) == '\n' && R.Peek(2) >= 0 && !IsBlank(R.Peek(2)) &&
                       !(R.Peek(2) == '<' && R.Peek(3) == '/');
    const bool BlankBefore = IsBlank(LastByte) || TagBegin == 0;
    if (!Joint || !SameContext() || BlankBefore || TagBegin - PieceBegin < PieceBytes) continue;
    if (Plan.LineBreak.empty()) Plan.LineBreak = Tag.Text + "\r\n";
    Cut(TagBegin, R.Offset() + 2);
  }
  if (Pieces.empty()) return {};
  Pieces.push_back({PieceBegin, R.Offset()});
  Plan.Pieces = std::move(Pieces);
  for (const TOpenTag& T : AtCuts) Plan.Prefix += T.Text;
  for (auto T = AtCuts.rbegin(); T != AtCuts.rend(); ++T) Plan.Suffix += "</" + T->Name + ">";
  Plan.Suffix += "</body></html>";
  return Plan;
}

DWORD TidyPage(const AnsiString& DataDir, const AnsiString& Page, const AnsiString& ReportDir, const TTidierRun& Run,
               const TTidyPieceSizes& Sizes) {
  auto WholeRun = [&] { return Run(TidyCommandLine(DataDir, {Page}, ReportDir)); };
  const Int64 Size = FileSizeByName(Page);
  if (Size < 0 || std::uint64_t(Size) <= Sizes.Threshold) return WholeRun();
  const TTidyCutPlan Plan = PlanTidyPieces(Page, Sizes.Piece, TidierKeepsLinesWhole(DataDir + "tdy_config.txt"));
  if (Plan.Pieces.empty()) return WholeRun();
  const AnsiString Report = ReportDir + "err.txt";
  DWORD ExitCode = 0;
  TPiecesEnd End;
  {
    // Opened before any piece is tidied, so that a page the user may not
    // write is refused first; through a link, the page it names is tidied.
    TAtomicFileStream Tidied(Page);
    TPieceTidier Tidier(DataDir, ReportDir, Run);
    End = TidyPieces(Tidier, Page, Plan, std::max<std::size_t>(Sizes.PiecesPerRun, 1), Tidied, ExitCode);
    if (End == TPiecesEnd::Done) Tidied.Commit(TSaveMode::Deferred);
  }
  if (End == TPiecesEnd::NoReport) return ExitCode;
  if (End == TPiecesEnd::Whole) {
    if (FileExists(Report)) DeleteFile(Report);
    return WholeRun();
  }
  // The pieces spoke of no problem: the whole run's report is empty too.
  WriteWhole(Report, "");
  return ExitCode;
}
