#include "app/RtfUnkept.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/Streams.h"

namespace {
bool IsLetter(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }
bool IsDigit(char C) { return C >= '0' && C <= '9'; }

void Note(TRtfUnkept& U, const AnsiString& Word) {
  if (Word == "pict" || Word == "shp" || Word == "shppict" || Word == "do") U.Pictures = true;
  else if (Word == "trowd" || Word == "intbl") U.Tables = true;
  else if (Word == "footnote") U.Footnotes = true;
  else if (Word == "object") U.Objects = true;
  else if (Word.rfind("header", 0) == 0 || Word.rfind("footer", 0) == 0) {
    // \header, \headerl, \headerr, \headerf and the footers; not the
    // positions \headery and \footery.
    const AnsiString Tail = Word.substr(6);
    if (Tail.empty() || Tail == "l" || Tail == "r" || Tail == "f") (Word[0] == 'h' ? U.Headers : U.Footers) = true;
  }
}
}  // namespace

TRtfUnkept FindRtfUnkept(const AnsiString& Rtf) {
  TRtfUnkept U;
  const std::size_t N = Rtf.size();
  std::size_t I = 0;
  while (I < N) {
    const std::size_t Slash = Rtf.find('\\', I);
    if (Slash == AnsiString::npos) break;
    I = Slash + 1;
    if (I >= N) break;
    if (!IsLetter(Rtf[I])) {
      // A control symbol: \\, \{, \}, \'hh and the like take their
      // character along.
      ++I;
      continue;
    }
    const std::size_t Start = I;
    while (I < N && IsLetter(Rtf[I])) ++I;
    const AnsiString Word = Rtf.substr(Start, I - Start);
    const std::size_t ParamStart = I;
    if (I < N && Rtf[I] == '-') ++I;
    while (I < N && IsDigit(Rtf[I])) ++I;
    const long Param = I > ParamStart ? std::strtol(Rtf.c_str() + ParamStart, nullptr, 10) : 0;
    if (I < N && Rtf[I] == ' ') ++I;
    if (Word == "bin") {
      // Raw bytes follow: none of them is a control word.
      if (Param > 0) I += std::size_t(Param);
      continue;
    }
    Note(U, Word);
  }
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
