#include "app/RtfUnkept.h"

#include <string_view>
#include <vector>

#include "platform/rtl/AnsiStrings.h"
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

// Counts the figures group by group (the rule is TRtfUnkept's).
class TFigureCounter {
public:
  explicit TFigureCounter(TRtfUnkept& U) : FU(U) {}
  void Open() {
    TGroup G;
    G.Counting = FGroups.empty() ? TCounting::All : FGroups.back().Counting;
    FGroups.push_back(G);
  }
  void Close() {
    if (FGroups.empty()) return;
    const TGroup G = FGroups.back();
    FGroups.pop_back();
    if (G.Object) ++(IsEquationClass(FClass) ? FU.EquationCount : FU.ObjectCount);
    if (G.MathZone && FU.EquationCount == G.EquationsBefore) ++FU.EquationCount;
  }
  // At the text's end, groups left open close.
  void Finish() {
    while (!FGroups.empty()) Close();
  }
  // A control word of the current group; true when nothing in the group
  // matters any more (picture and object data), so it can be skipped.
  bool Word(std::string_view Name) {
    if (FGroups.empty()) return false;
    TGroup& G = FGroups.back();
    if (Name == "pict") {
      if (G.Counting == TCounting::All) ++FU.PictureCount;
      return true;
    }
    if (Name == "objdata") return true;
    if (Name == "object") {
      if (G.Counting == TCounting::All) {
        G.Object = true;
        FClass.clear();
      }
      G.Counting = TCounting::None;
    } else if (Name == "objclass") {
      G.ObjectClass = FGroups.size() >= 2 && FGroups[FGroups.size() - 2].Object;
    } else if (Name == "mmath") {
      if (G.Counting == TCounting::All) {
        G.MathZone = true;
        G.EquationsBefore = FU.EquationCount;
        G.Counting = TCounting::Equations;
      }
    } else if (Name == "moMath") {
      if (G.Counting != TCounting::None) ++FU.EquationCount;
      G.Counting = TCounting::None;
    } else if (Name == "nonshppict" || Name == "shprslt" || Name == "result" || Name == "mmathPict" ||
               Name == "listpicture" || Name == "background") {
      G.Counting = TCounting::None;
    }
    return false;
  }
  void Text(std::string_view Text) {
    if (!FGroups.empty() && FGroups.back().ObjectClass) FClass.append(Text);
  }

private:
  // What a group's figures count as: all, only math zones (inside
  // \mmath, whose pictures show the equation), or none (inside a
  // figure counted already, or a stand-in for one).
  enum class TCounting : Byte { All, Equations, None };
  struct TGroup {
    TCounting Counting = TCounting::All;
    bool Object = false;       // an \object, counted when it closes
    bool ObjectClass = false;  // that object's \objclass: its text is the class
    bool MathZone = false;     // an \mmath
    Integer EquationsBefore = 0;
  };
  static bool IsEquationClass(const AnsiString& Class) {
    const AnsiString Name = Trim(Class);
    return Name.size() >= 8 && SameText(Name.substr(0, 8), "Equation");
  }
  TRtfUnkept& FU;
  std::vector<TGroup> FGroups;
  AnsiString FClass;  // the class of the object being read
};

}  // namespace

TRtfUnkept FindRtfUnkept(const AnsiString& Rtf) {
  TRtfUnkept U;
  TFigureCounter Figures(U);
  // Binary data and escaped characters hold no control words.
  TRtfTokenizer Tokens(Rtf, 0);
  for (TRtfToken T = Tokens.Next(); T.Kind != TRtfToken::End; T = Tokens.Next()) {
    switch (T.Kind) {
      case TRtfToken::Open: Figures.Open(); break;
      case TRtfToken::Close: Figures.Close(); break;
      case TRtfToken::Text: Figures.Text(T.Name); break;
      case TRtfToken::Word:
        Note(U, T.Name);
        if (Figures.Word(T.Name)) {
          // Picture and object data are the bulk of a document with
          // figures: passed over whole.
          Tokens = TRtfTokenizer(Rtf, RtfGroupEnd(Rtf, Tokens.Pos()));
          Figures.Close();
        }
        break;
      default: break;
    }
  }
  Figures.Finish();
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

AnsiString LeftOutFiguresWarning(const TRtfUnkept& U) {
  std::vector<AnsiString> Counts;
  auto Add = [&](Integer N, const char* One, const char* Many) {
    if (N > 0) Counts.push_back(N == 1 ? AnsiString("1 ") + One : std::to_string(N) + " " + Many);
  };
  Add(U.PictureCount, "picture", "pictures");
  Add(U.ObjectCount, "object", "objects");
  Add(U.EquationCount, "equation", "equations");
  if (Counts.empty()) return "";
  AnsiString Said;
  for (std::size_t K = 0; K < Counts.size(); ++K)
    Said += (K == 0 ? "" : K + 1 == Counts.size() ? " and " : ", ") + Counts[K];
  const bool One = U.PictureCount + U.ObjectCount + U.EquationCount == 1;
  return Said + (One ? " was" : " were") + " left out: the input editor does not keep pictures, objects or equations.";
}
