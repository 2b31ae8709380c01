#include "app/RtfUnkept.h"

#include <string_view>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/RtfGrammar.h"
#include "platform/rtl/Streams.h"

namespace {
void Note(TRtfUnkept& U, std::string_view Word) {
  if (Word == "pict" || Word == "shp" || Word == "shppict" || Word == "do") U.Pictures = true;
  else if (Word == "trowd" || Word == "intbl") U.Tables = true;
  else if (Word == "footnote") U.Footnotes = true;
  else if (Word == "object") U.Objects = true;
  else if (Word.substr(0, 6) == "header" || Word.substr(0, 6) == "footer") {
    // \header, \headerl, \headerr, \headerf and the footers; not the
    // positions \headery and \footery.
    const std::string_view Tail = Word.substr(6);
    if (Tail.empty() || Tail == "l" || Tail == "r" || Tail == "f") (Word[0] == 'h' ? U.Headers : U.Footers) = true;
  }
}
}  // namespace

TRtfUnkept FindRtfUnkept(const AnsiString& Rtf) {
  TRtfUnkept U;
  // Binary data and escaped characters hold no control words.
  TRtfTokenizer Tokens(Rtf, 0);
  for (TRtfToken T = Tokens.Next(); T.Kind != TRtfToken::End; T = Tokens.Next())
    if (T.Kind == TRtfToken::Word) Note(U, T.Name);
  return U;
}

TRtfUnkept FindRtfUnkeptInFile(const AnsiString& FileName) {
  AnsiString Rtf;
  try {
    TFileStream Stream(FileName, fmOpenRead | fmShareDenyNone);
    Rtf.resize(std::size_t(Stream.GetSize()));
    if (!Rtf.empty()) Stream.ReadBuffer(Rtf.data(), Integer(Rtf.size()));
  } catch (const Exception&) {
    return {};
  }
  if (Rtf.compare(0, 5, "{\\rtf") != 0) return {};
  return FindRtfUnkept(Rtf);
}

AnsiString DescribeRtfUnkept(const TRtfUnkept& U) {
  std::vector<const char*> Names;
  if (U.Pictures) Names.push_back("pictures");
  if (U.Tables) Names.push_back("tables");
  if (U.Headers) Names.push_back("headers");
  if (U.Footers) Names.push_back("footers");
  if (U.Footnotes) Names.push_back("footnotes");
  if (U.Objects) Names.push_back("embedded objects");
  AnsiString Text;
  for (std::size_t K = 0; K < Names.size(); ++K) {
    if (K > 0) Text += K + 1 == Names.size() ? (Names.size() > 2 ? ", and " : " and ") : ", ";
    Text += Names[K];
  }
  return Text;
}
