// HtmlTidyPieces.h — tidying one written page with the tidier's peak
// memory bounded. The tidier builds a tree of the whole page, several times
// its bytes; a large page whose body is a flow of text and inline markup
// (what the editor's export walk writes) is cut at line breaks (and a line
// that runs on, between its elements) into pieces, each piece a file of its
// own inside the same head and body, the files tidied a batch to a run, and
// the tidied pieces joined back. The result is byte for byte the page that
// one run over the whole page writes; any page whose markup could make the
// tidier's output for a line depend on other lines gets the one run.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/rtl/Types.h"

// The tidier's peak is its few megabytes of start-up plus 8 to 11 times the
// bytes of the page it holds (the most where every word switches font), and
// it holds one page of a run at a time. Pieces of a quarter of a megabyte
// keep it near 5 MB, under what the program itself needs whatever the
// input. A run takes many pieces, so the start-up is paid once per 4 MB,
// and no run has more to do than a whole run over a 4 MB page had.
struct TTidyPieceSizes {
  std::uint64_t Threshold = 256 * 1024;  // pages up to this size get the one run
  std::uint64_t Piece = 256 * 1024;      // a piece ends at the first line break past this
                                         // (or seam past twice this, in a line with no break)
  std::size_t PiecesPerRun = 16;         // each piece a file of its own, tidied in turn
};

// Runs the tidier's command line to its end and returns its exit status.
// Throws when the tidier cannot be started or outlives its limit; the
// caller's exception then ends the tidying (the page is left as written).
using TTidierRun = std::function<DWORD(const AnsiString& CommandLine)>;

// Tidies Page in place as Run(TidyCommandLine(DataDir, {Page}, ReportDir))
// does: the same page bytes, the same messages in ReportDir + "err.txt", the
// same exit status (returned). Pieces are written beside the report as
// "tdy_piece1.html", "tdy_piece2.html" ... and removed. The joined page is
// saved as every output is (TAtomicFileStream): through a link into the
// file it names, beside that file, and a page the user may not write is
// refused ("Cannot open file "<Page>". Access is denied") before any piece
// is tidied and stays as it was. When a run writes no report, the page is
// left as written and no report is left either, as after such a whole run.
DWORD TidyPage(const AnsiString& DataDir, const AnsiString& Page, const AnsiString& ReportDir, const TTidierRun& Run,
               const TTidyPieceSizes& Sizes = {});

// Where Page may be cut: the byte ranges of the pieces (the line breaks
// between them belong to none; pieces that meet are cut at a seam inside a
// line, allowed by Seams), the markup that reopens the body around a piece,
// and the line break's own bytes. Empty Pieces when the page gets the one
// run.
struct TTidyCutPlan {
  struct TRange {
    std::uint64_t Begin = 0, End = 0;
  };
  std::vector<TRange> Pieces;
  AnsiString Prefix;     // the page's head and the tags open at every cut
  AnsiString Suffix;     // closes what Prefix opens
  AnsiString LineBreak;  // the markup of the break at a cut
};
TTidyCutPlan PlanTidyPieces(const AnsiString& Page, std::uint64_t PieceBytes, bool Seams = false);

// Whether the tidier's configuration file says it wraps no lines ("wrap:
// 0"): only then is its output for a line the same whatever column the
// line's pieces start at, and a line may be cut at seams.
bool TidierKeepsLinesWhole(const AnsiString& ConfigFile);
