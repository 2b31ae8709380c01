// A clip built in a metafile and played back must cut the page where the same
// clip calls cut it on the target itself: within the clip the target had when
// playing began (its meta region), the recorded regions in the metafile's
// device units carried by the playback's scale and offset.
#include "platform/gdi/EmfPlayer.h"
#include "platform/gdi/EmfRecorder.h"
#include "EmfTestPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int PicW = 64, PicH = 48;

// Regions are lists of rectangles in device units, so that the direct side
// can build them scaled as playback scales them.
using TShape = std::vector<TRect>;
const TShape LShape = {{8, 6, 36, 20}, {8, 20, 20, 40}};
const TShape Bar = {{16, 12, 56, 30}};

enum class TOp { Select, SelectNone, Intersect, Exclude, Offset, Save, Restore, Meta, Fill };

struct TStep {
  TOp Op;
  int Mode = RGN_COPY;
  TShape Shape = {};
  TRect Rect = {};  // logical; Offset uses its top-left as the offset
  COLORREF Color = RGB(0, 0, 220);
};

// How device units of the metafile land on the target: Scale, then Offset.
struct TPlacement {
  int Scale = 1;
  TPoint Offset{0, 0};
};

HRGN MakeRegion(const TShape& Shape, const TPlacement& P) {
  HRGN R = CreateRectRgn(0, 0, 0, 0);
  for (const TRect& Rc : Shape) {
    HRGN Piece = CreateRectRgn(Rc.Left * P.Scale + P.Offset.X, Rc.Top * P.Scale + P.Offset.Y,
                               Rc.Right * P.Scale + P.Offset.X, Rc.Bottom * P.Scale + P.Offset.Y);
    CombineRgn(R, R, Piece, RGN_OR);
    DeleteObject(Piece);
  }
  return R;
}

void Apply(HDC Dc, const TStep& S, const TPlacement& P) {
  switch (S.Op) {
    case TOp::Select: {
      HRGN R = MakeRegion(S.Shape, P);
      ExtSelectClipRgn(Dc, R, S.Mode);
      DeleteObject(R);
      break;
    }
    case TOp::SelectNone: ExtSelectClipRgn(Dc, nullptr, RGN_COPY); break;
    case TOp::Intersect: IntersectClipRect(Dc, S.Rect.Left, S.Rect.Top, S.Rect.Right, S.Rect.Bottom); break;
    case TOp::Exclude: ExcludeClipRect(Dc, S.Rect.Left, S.Rect.Top, S.Rect.Right, S.Rect.Bottom); break;
    case TOp::Offset: OffsetClipRgn(Dc, S.Rect.Left, S.Rect.Top); break;
    case TOp::Save: SaveDC(Dc); break;
    case TOp::Restore: RestoreDC(Dc, -1); break;
    case TOp::Meta: SetMetaRgn(Dc); break;
    case TOp::Fill: {
      HBRUSH B = CreateSolidBrush(S.Color);
      const TRect All(-500, -500, 500, 500);
      FillRect(Dc, &All, B);
      DeleteObject(B);
      break;
    }
  }
}

// The mapping the clip calls are made under, as set on the recording DC.
struct TMapping {
  const char* Name;
  TPoint WindowOrg, ViewportOrg;
  SIZE WindowExt, ViewportExt;  // MM_ANISOTROPIC when they differ
};

// The mapping on a target where the metafile's device units are placed by P.
void SetMapping(HDC Dc, const TMapping& M, const TPlacement& P) {
  const bool Scaled = P.Scale != 1 || M.WindowExt.cx != M.ViewportExt.cx || M.WindowExt.cy != M.ViewportExt.cy;
  if (Scaled) {
    SetMapMode(Dc, MM_ANISOTROPIC);
    SetWindowExtEx(Dc, M.WindowExt.cx, M.WindowExt.cy, nullptr);
    SetViewportExtEx(Dc, M.ViewportExt.cx * P.Scale, M.ViewportExt.cy * P.Scale, nullptr);
  }
  SetWindowOrgEx(Dc, M.WindowOrg.X, M.WindowOrg.Y, nullptr);
  SetViewportOrgEx(Dc, M.ViewportOrg.X * P.Scale + P.Offset.X, M.ViewportOrg.Y * P.Scale + P.Offset.Y, nullptr);
}

struct TSequence {
  std::string Name;
  std::vector<TStep> Steps;
};

std::string ModeName(int Mode) {
  switch (Mode) {
    case RGN_AND: return "AND";
    case RGN_OR: return "OR";
    case RGN_XOR: return "XOR";
    case RGN_DIFF: return "DIFF";
    default: return "COPY";
  }
}

std::vector<TSequence> Sequences() {
  const int Modes[] = {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY};
  std::vector<std::pair<std::string, TStep>> Firsts;
  for (int M : Modes) Firsts.push_back({"select " + ModeName(M), {TOp::Select, M, LShape}});
  Firsts.push_back({"select none", {TOp::SelectNone}});
  std::vector<std::pair<std::string, TStep>> Seconds = {
      {"intersect", {.Op = TOp::Intersect, .Rect = {12, 10, 50, 36}}},
      {"exclude", {.Op = TOp::Exclude, .Rect = {14, 14, 30, 24}}},
      {"offset", {.Op = TOp::Offset, .Rect = {6, -3, 0, 0}}},
  };
  for (int M : Modes) Seconds.push_back({"select " + ModeName(M), {TOp::Select, M, Bar}});
  Seconds.push_back({"select none", {TOp::SelectNone}});
  std::vector<TSequence> Out;
  for (const auto& [N1, S1] : Firsts)
    for (const auto& [N2, S2] : Seconds) Out.push_back({N1 + ", " + N2, {S1, S2, {TOp::Fill}}});
  const TStep Select = {TOp::Select, RGN_COPY, LShape}, Cut = {.Op = TOp::Intersect, .Rect = {12, 10, 50, 36}};
  const TStep Red = {.Op = TOp::Fill, .Color = RGB(220, 0, 0)};
  const TStep XorBar = {TOp::Select, RGN_XOR, Bar};
  Out.push_back({"save, clip, fill, restore, fill", {{TOp::Save}, Select, Red, {TOp::Restore}, XorBar, {TOp::Fill}}});
  Out.push_back({"clip, save, clip more, restore, fill",
                 {Select, {TOp::Save}, Cut, XorBar, {TOp::Restore}, {TOp::Fill}}});
  Out.push_back({"clip, meta, select bar", {Select, {TOp::Meta}, {TOp::Select, RGN_COPY, Bar}, {TOp::Fill}}});
  Out.push_back({"clip, meta, select none", {Select, {TOp::Meta}, {TOp::SelectNone}, {TOp::Fill}}});
  Out.push_back({"clip, meta, xor bar, exclude",
                 {Cut, {TOp::Meta}, XorBar, Red, {TOp::Exclude, 0, {}, {20, 16, 40, 28}}, {TOp::Fill}}});
  Out.push_back({"save, clip, meta, restore, fill", {{TOp::Save}, Select, {TOp::Meta}, {TOp::Restore}, {TOp::Fill}}});
  return Out;
}

const TMapping Mappings[] = {
    {"identity", {0, 0}, {0, 0}, {1, 1}, {1, 1}},
    {"window and viewport origins", {5, -4}, {3, 7}, {1, 1}, {1, 1}},
    {"scaled 2:3 and 3:2", {4, 2}, {1, -2}, {3, 2}, {2, 3}},
};

// The ways a picture is played: with no rectangle, at its own frame, twice
// its size further in; with or without a clip on the target beforehand; placed
// by the rectangle or by the target's own mapping.
struct TPlay {
  const char* Name;
  bool WithRect;
  TPlacement Place;
  bool TargetClipped;
  bool ByTargetMapping = false;
};
const TPlay Plays[] = {
    {"no rectangle", false, {}, false},
    {"own frame", true, {}, false},
    {"own frame, clipped target", true, {}, true},
    {"twice, further in", true, {2, {6, 4}}, false},
    {"twice, further in, clipped target", true, {2, {6, 4}}, true},
    {"no rectangle, target mapped twice and moved", false, {2, {6, 4}}, true, true},
    {"own frame, target mapped twice and moved", true, {2, {6, 4}}, false, true},
};

// The played target's own mapping when it places the picture.
void MapTarget(HDC Dc, const TPlacement& P) {
  SetMapMode(Dc, MM_ANISOTROPIC);
  SetWindowExtEx(Dc, 1, 1, nullptr);
  SetViewportExtEx(Dc, P.Scale, P.Scale, nullptr);
  SetViewportOrgEx(Dc, P.Offset.X, P.Offset.Y, nullptr);
}

void ClipTarget(HDC Dc) { IntersectClipRect(Dc, 10, 7, 2 * PicW - 14, 2 * PicH - 3); }

HENHMETAFILE Record(const TMapping& M, const TSequence& Seq) {
  const TRect Frame = ScreenFrame(PicW, PicH);
  HDC Rec = CreateEnhMetaFileW(nullptr, nullptr, &Frame, nullptr);
  SetMapping(Rec, M, {});
  for (const TStep& S : Seq.Steps) Apply(Rec, S, {});
  return CloseEnhMetaFile(Rec);
}

int Differences(const std::vector<std::uint32_t>& A, const std::vector<std::uint32_t>& B) {
  int N = 0;
  for (std::size_t I = 0; I < A.size(); ++I) N += A[I] != B[I];
  return N;
}

}  // namespace

TEST(PlayEnhMetaFileClip, PlayedClipCutsWhereTheSameCallsCutDirectly) {
  const std::vector<TSequence> Seqs = Sequences();
  std::vector<std::string> Failed;
  int Compared = 0;
  for (const TMapping& M : Mappings)
    for (const TSequence& Seq : Seqs) {
      HENHMETAFILE Mf = Record(M, Seq);
      ASSERT_NE(Mf, nullptr);
      for (const TPlay& P : Plays) {
        TRasterTarget Direct(2 * PicW + 12, 2 * PicH + 8), Played(2 * PicW + 12, 2 * PicH + 8);
        if (P.TargetClipped) {
          ClipTarget(Direct.Dc);
          SetMetaRgn(Direct.Dc);
          ClipTarget(Played.Dc);
        }
        if (P.ByTargetMapping) MapTarget(Played.Dc, P.Place);
        SetMapping(Direct.Dc, M, P.Place);
        for (const TStep& S : Seq.Steps) Apply(Direct.Dc, S, P.Place);
        TRect Before;
        GetClipBox(Played.Dc, &Before);
        const TPlacement& At = P.ByTargetMapping ? TPlacement{} : P.Place;
        const TRect Target(At.Offset.X, At.Offset.Y, At.Offset.X + PicW * At.Scale, At.Offset.Y + PicH * At.Scale);
        EXPECT_TRUE(PlayEnhMetaFile(Played.Dc, Mf, P.WithRect ? &Target : nullptr));
        TRect After;
        GetClipBox(Played.Dc, &After);
        EXPECT_EQ(After, Before) << "the target's clip is back after playing";
        ++Compared;
        if (int N = Differences(Direct.Pixels(), Played.Pixels()))
          Failed.push_back(std::string(M.Name) + " / " + Seq.Name + " / " + P.Name + ": " +
                           std::to_string(N) + " pixels");
      }
      DeleteEnhMetaFile(Mf);
    }
  std::string List;
  for (const std::string& F : Failed) List += F + "\n";
  EXPECT_TRUE(Failed.empty()) << Failed.size() << " of " << Compared << " plays differ:\n" << List;
}
