// The layout's measuring fonts: formats whose names the system lacks share
// one font when they realize alike, and still measure each as itself.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/richedit/RichLayout.h"

namespace {

TRichCharFormat Missing(std::u16string Face, int HalfPoints = 20) {
  TRichCharFormat F;
  F.Face = std::move(Face);
  F.Size = HalfPoints;
  F.Charset = 0;  // ANSI
  return F;
}

// What a font measures: height, shift and the advances of Latin, Cyrillic
// and Chinese letters (the last drawn by another face where the face falls
// back, as the missing glyph where it does not).
struct TMeasures {
  int Ascent, Descent, Shift;
  std::vector<int> Advances;
  std::vector<int> Shaped;
  std::pair<int, int> CjkExtent;
  bool operator==(const TMeasures&) const = default;
};

TMeasures MeasuresOf(const TRichMeasureFonts::TFont& F) {
  TMeasures M{F.Ascent, F.Descent, F.Shift, {}, {}, F.Extent(U'\u4E2D')};
  for (char16_t Ch : std::u16string(u"Wi\u0416\u4E2D")) M.Advances.push_back(F.Advance(Ch));
  M.Shaped = F.Advances(u"Wij \u0416\u0436 \u4E2D\u6587");
  return M;
}

// Names no installed font carries, each differing from the first in one
// thing that changes how it measures, with repeats of the first between.
std::vector<TRichCharFormat> SharingCandidates() {
  std::vector<TRichCharFormat> V;
  V.push_back(Missing(u"Sx Missing Face A"));
  V.push_back(Missing(u"Sx Missing Face B"));
  V.push_back(Missing(u"Sx Missing Face C", 36));
  auto Bold = Missing(u"Sx Missing Face D");
  Bold.Bold = true;
  V.push_back(Bold);
  auto Italic = Missing(u"Sx Missing Face E");
  Italic.Italic = true;
  V.push_back(Italic);
  auto Cyrillic = Missing(u"Sx Missing Face F");
  Cyrillic.Charset = 204;
  V.push_back(Cyrillic);
  auto Symbol = Missing(u"Sx Missing Face G");
  Symbol.Charset = 2;
  V.push_back(Symbol);
  auto Raised = Missing(u"Sx Missing Face H");
  Raised.Offset = 6;
  V.push_back(Raised);
  auto Super = Missing(u"Sx Missing Face I");
  Super.VerticalPosition = TRichVerticalPosition::Superscript;
  V.push_back(Super);
  V.push_back(Missing(u"Symbol"));
  V.push_back(Missing(u"Marlett"));
  V.push_back(Missing(u"Courier New"));
  V.push_back(Missing(u"Sx Missing Face J"));
  return V;
}

}  // namespace

TEST(TRichMeasureFonts, MissingNamesThatShareAFontStillMeasureAsThemselves) {
  const std::vector<TRichCharFormat> Formats = SharingCandidates();
  TRichMeasureFonts Together(96, 96, u"Arial");
  // Every format met once in order, then again backwards, as a document's
  // runs meet them.
  for (std::size_t I = 0; I < Formats.size(); ++I) Together.Get(Integer(I), Formats[I]);
  for (std::size_t K = Formats.size(); K-- > 0;) {
    SCOPED_TRACE(std::string(Formats[K].Face.begin(), Formats[K].Face.end()));
    TRichMeasureFonts Alone(96, 96, u"Arial");
    EXPECT_EQ(MeasuresOf(Together.Get(Integer(K), Formats[K])), MeasuresOf(Alone.Get(0, Formats[K])));
  }
  // Two names that differ only in the name measure with one font.
  EXPECT_EQ(&Together.Get(0, Formats[0]), &Together.Get(1, Formats[1]));
}

TEST(TRichMeasureFonts, AFontOutlivesTheOtherCachesThatNamedIt) {
  // Two layouts of one document hold the same descriptions (one shared
  // handle each); the first goes while the second has measured only Latin,
  // then the second measures pages it has not filled yet.
  const std::vector<TRichCharFormat> Formats = {Missing(u"Sx Gone A"), Missing(u"Sx Gone B"), Missing(u"Sx Gone A"),
                                                Missing(u"Sx Gone C", 36)};
  TMeasures Expected[4];
  {
    TRichMeasureFonts Fresh(96, 96, u"Arial");
    for (std::size_t I = 0; I < Formats.size(); ++I) Expected[I] = MeasuresOf(Fresh.Get(Integer(I), Formats[I]));
  }
  auto Second = std::make_unique<TRichMeasureFonts>(96, 96, u"Arial");
  {
    TRichMeasureFonts First(96, 96, u"Arial");
    for (std::size_t I = 0; I < Formats.size(); ++I) {
      First.Get(Integer(I), Formats[I]).Advance(u'W');
      Second->Get(Integer(I), Formats[I]).Advance(u'W');
    }
  }
  for (std::size_t I = 0; I < Formats.size(); ++I) {
    SCOPED_TRACE(I);
    EXPECT_EQ(MeasuresOf(Second->Get(Integer(I), Formats[I])), Expected[I]);
  }
}
