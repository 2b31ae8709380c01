// The editor's lines of scripts that shape into clusters: which lines take
// the cluster layout, where a point lands on the grid, and the clusters the
// memo source asks for when the caret steps and text is deleted. Painting,
// the caret and word wrap use these (DCMemoView.cpp).
#include <algorithm>
#include <climits>

#include "editor/controls/DCMemo.h"
#include "editor/text/MemoSource.h"
#include "editor/view/ClusterBackspace.h"
#include "platform/gdi/GdiGuards.h"

namespace {
constexpr Integer MaxLine = INT_MAX;
}  // namespace

std::unique_ptr<TClusterLine> TCustomDCMemo::ClusterLineOf(Integer Line, const AnsiString& Text,
                                                           const AnsiString& Attrs, HDC Dc) {
  if (!TClusterLine::MayNeed(Text) || Line < 0 || Line >= GetSource()->GetLineCount()) return nullptr;
  AnsiString Drawn;
  const std::vector<TBidiFontRun> Runs = FontRuns(Line, Text, Attrs, Drawn);
  // Most lines of accented Latin, Cyrillic or Greek end here: their code
  // pages have no marks.
  if (std::none_of(Runs.begin(), Runs.end(),
                   [](const TBidiFontRun& R) { return TClusterLine::MayHoldClusters(FontCodePage(R.Font)); }))
    return nullptr;
  if (BidiLineOf(Line, Text, Attrs)) return nullptr;
  // The grid's cells, or single pixels: the shaped widths themselves.
  const Integer Cell = FUseMonoFont ? CharWidth() : 1;
  std::unique_ptr<TClusterLine> L;
  if (Dc) {
    L = std::make_unique<TClusterLine>(Dc, Drawn, Runs, Cell);
  } else {
    TMemoryDc M;
    L = std::make_unique<TClusterLine>(M.Dc(), Drawn, Runs, Cell);
  }
  if (!L->Needed()) return nullptr;
  return L;
}

std::unique_ptr<TClusterLine> TCustomDCMemo::ClusterLineOf(Integer Line) {
  TCustomMemoSource* S = GetSource();
  if (Line < 0 || Line >= S->GetLineCount() || !TClusterLine::MayNeed(S->GetLineText(Line))) return nullptr;
  const bool Styled = StyledPainting();
  if (Styled) S->ParseUpTo(Line, false);
  AnsiString Text, Attrs;
  LineDisplay(Line, Styled, Text, Attrs);
  return ClusterLineOf(Line, Text, Attrs);
}

std::unique_ptr<TClusterLine> TCustomDCMemo::GridClustersOf(Integer Line) {
  return FUseMonoFont ? ClusterLineOf(Line) : nullptr;
}

bool TCustomDCMemo::ClusterPointToText(Integer X, Integer Row, bool Round, TPoint& At) {
  Integer Line, Start, Stop;
  RowColumns(Row, Line, Start, Stop);
  const std::unique_ptr<TClusterLine> L = GridClustersOf(Line);
  if (!L) return false;
  const Integer Left = TextLeftEdge();
  const Integer Shift = FWordWrap ? L->X(Start) : FFirstColumn * CharWidth();
  Integer Column = L->ColumnAt(std::max<Integer>(X - Left, 0) + Shift, Round && X >= Left);
  // A wrapped row that is not the line's last keeps the caret on its last
  // cluster, as the grid keeps it on its last column.
  if (FWordWrap && Stop != MaxLine && Column >= Stop) Column = L->ClusterStart(Stop - 1);
  if (FWordWrap) Column = std::max(Column, Start);
  At = {Column, Line};
  return true;
}

void TCustomDCMemo::ClusterHook(TObject* /*Sender*/, Integer Line, Integer Column, Integer& Start, Integer& End) {
  if (const std::unique_ptr<TClusterLine> L = ClusterLineOf(Line)) {
    if (Column >= Integer(L->Edges().size()) - 1) return;
    Start = L->ClusterStart(Column);
    End = L->ClusterEnd(Column);
    return;
  }
  // Lines without that layout (a double-byte page's, a right-to-left
  // one's) still keep each character of several bytes whole.
  const std::vector<bool> Starts = CharacterStarts(Line, GetSource()->GetExpandedLine(Line));
  const Integer N = Integer(Starts.size());
  if (Column >= N) return;
  while (Start > 0 && !Starts[size_t(Start)]) --Start;
  while (End < N && !Starts[size_t(End)]) ++End;
}

void TCustomDCMemo::BackspaceHook(TObject* /*Sender*/, Integer Line, Integer Column, Integer& Start) {
  TCustomMemoSource* S = GetSource();
  if (Line < 0 || Line >= S->GetLineCount()) return;
  const AnsiString Text = S->GetExpandedLine(Line);
  if (Start < 0 || Column > Integer(Text.size()) || Start >= Column) return;
  // The characters of the cluster, as the line's runs read its bytes.
  const std::vector<bool> Starts = CharacterStarts(Line, Text);
  std::vector<Integer> Chars;
  for (Integer C = Start; C < Column; ++C)
    if (Starts.empty() || Starts[size_t(C)]) Chars.push_back(C - Start);
  Start += BackspaceFrom(std::string_view(Text).substr(size_t(Start), size_t(Column - Start)), Chars);
}
