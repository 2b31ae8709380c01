// MemoOnScreen.h — the fixture of the editor's on-screen tests: a TDCMemo
// on a form of the headless display, driven with keys and the mouse as a
// user drives it, and read back from the composed screen.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <memory>
#include <vector>

#include "editor/controls/DCMemo.h"
#include "editor/text/CharLines.h"
#include "platform/forms/Application.h"
#include "platform/forms/Forms.h"
#include "platform/gdi/Dib.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/PngCodec.h"
#include "platform/rtl/ObjectText.h"
#include "platform/win/HeadlessDisplay.h"
#include "platform/win/Timers.h"
#include "platform/win/Win.h"
#include "support/TestFiles.h"
#include "support/GoldenPictures.h"

// Screenshots for a person to look at, beside the test binary in the build tree.
#define SX_BUILD_SHOTS "memo_shots"

class MemoOnScreen : public ::testing::Test {
protected:
  void SetUp() override {
    ResetWindowSystem();
    UseVirtualClock();
    App = std::make_unique<TApplication>(nullptr);
    Form = new TForm(nullptr);
    Form->SetBounds(20, 20, 440, 280);
    Memo = new TDCMemo(Form);
    Memo->SetParent(Form);
  }
  void TearDown() override {
    delete Form;
    App.reset();
    HeadlessDisplay().SetIdleHandler(nullptr);
    ResetWindowSystem();
    UseRealClock();
  }
  // The input editor as the main window's form describes it.
  void LoadInputEditor() {
    const AnsiString Text = sxtest::ReadFile(SX_SOURCE_DIR "/tests/fixtures/editor/InputEditor.dfm");
    TextToComponent(Text, Memo);
  }
  void Show() {
    Form->Show();
    Memo->SetFocus();
    HeadlessDisplay().ProcessMessages();
  }
  // A client point of the editor on the screen.
  TPoint Screen(Integer X, Integer Y) { return Memo->ClientToScreen({X, Y}); }
  TPoint CellCentre(Integer Column, Integer Line) {
    const TPoint P = Memo->TextToPoint(Column, Line);
    return Screen(P.X + Memo->CharWidth() / 2, P.Y + Memo->LineHeight() / 2);
  }
  // The left edge of a character cell (a click there rounds to the column itself).
  TPoint CellLeft(Integer Column, Integer Line) {
    const TPoint P = Memo->TextToPoint(Column, Line);
    return Screen(P.X + 1, P.Y + Memo->LineHeight() / 2);
  }
  void Chord(std::initializer_list<WORD> Mods, WORD Key) {
    auto& D = HeadlessDisplay();
    for (WORD M : Mods) D.KeyDown(M);
    D.KeyPress(Key);
    for (auto It = std::rbegin(Mods); It != std::rend(Mods); ++It) D.KeyUp(*It);
    D.ProcessMessages();
  }
  void Type(const AnsiString& Text) {
    HeadlessDisplay().TypeText(Text);
    HeadlessDisplay().ProcessMessages();
  }
  COLORREF Pixel(Integer X, Integer Y) {
    const TPoint P = Screen(X, Y);
    return HeadlessDisplay().ScreenPixel(P.X, P.Y);
  }
  // Whether any pixel of the client rectangle R has the colour.
  // Tolerance: smoothed glyphs of a small face may cover no pixel whole, so
  // their darkest pixels only come near the ink colour.
  bool AnyPixel(const TRect& R, TColor Color, int Tolerance = 0) {
    const COLORREF Want = ColorToRGB(Color);
    auto Near = [&](COLORREF C) {
      return std::abs(int(GetRValue(C)) - int(GetRValue(Want))) <= Tolerance &&
             std::abs(int(GetGValue(C)) - int(GetGValue(Want))) <= Tolerance &&
             std::abs(int(GetBValue(C)) - int(GetBValue(Want))) <= Tolerance;
    };
    for (Integer Y = R.Top; Y < R.Bottom; ++Y)
      for (Integer X = R.Left; X < R.Right; ++X)
        if (Near(Pixel(X, Y))) return true;
    return false;
  }
  // Into SX_SHOTS_DIR when it is set (pictures to keep), else the build tree's.
  void SaveShot(const char* Name) {
    const TPoint O = Screen(0, 0);
    const TRect Area = Bounds(O.X, O.Y, Memo->GetWidth(), Memo->GetHeight());
    const char* Dir = std::getenv("SX_SHOTS_DIR");
    const std::string Folder = Dir && *Dir ? Dir : SX_BUILD_SHOTS;
    std::filesystem::create_directories(Folder);
    HeadlessDisplay().SaveScreenshot(Folder + "/" + Name, &Area);
  }
  TCustomMemoSource* Src() { return Memo->GetSource(); }
  // The column of the character At of Line (columns are the line's bytes);
  // just past its last character, the line's end.
  Integer ColumnOf(Integer Line, size_t At) {
    AnsiString Styles;
    Src()->GetColorData(Line, Styles);
    std::vector<Integer> Starts;
    LineCharacters(Src()->GetLineText(Line), Styles,
                   [this](Byte Style) { return Byte(Memo->GetStyleFont(Style)->GetCharset()); }, &Starts);
    Integer Last = -1;
    for (Integer Col = 0; Col < Integer(Starts.size()); ++Col) {
      if (Starts[size_t(Col)] == Integer(At)) return Col;
      Last = std::max(Last, Starts[size_t(Col)]);
    }
    if (Integer(At) == Last + 1) return Integer(Src()->GetLineText(Line).size());
    ADD_FAILURE() << "no column for character " << At;
    return 0;
  }
  // Reviewed pictures of the editor's client area, written anew when
  // goldens are being updated (sxtest::UpdatingGoldens).
  bool SaveClientArea(const std::string& File) {
    const TPoint O = Screen(0, 0);
    const TRect Area = Bounds(O.X, O.Y, Memo->ClientWidth(), Memo->ClientHeight());
    return HeadlessDisplay().SaveScreenshot(File, &Area);
  }

  // The text layer's own drawing of Lines, each in its editor line's style
  // font, one line height apart, saved as a bitmap to File: what the
  // editor's picture is read against.
  void SaveTextLayerDrawing(const std::vector<std::u16string>& Lines, const std::string& File) {
    const Integer W = 1000, Lh = Memo->LineHeight(), Count = Integer(Lines.size());
    TBitmap Bm;
    Bm.SetSize(W, Lh * (Count + 2));
    TCanvas* Cv = Bm.Canvas();
    Cv->Brush()->SetColor(clWhite);
    Cv->FillRect({0, 0, W, Lh * (Count + 2)});
    for (Integer L = 0; L < Count; ++L) {
      AnsiString Styles;
      Src()->GetColorData(L, Styles);
      Cv->Font()->Assign(Styles.empty() ? Memo->GetFont() : Memo->GetStyleFont(Byte(Styles[0])));
      Cv->Font()->SetColor(clBlack);
      Cv->RequiredState({csHandleValid, csFontValid});
      SetBkMode(Cv->GetHandle(), TRANSPARENT);
      const std::u16string& Text = Lines[size_t(L)];
      TextOutW(Cv->GetHandle(), 10, Lh * (L + 1), Text.data(), int(Text.size()));
    }
    Bm.SaveToFile(File);
  }

  std::unique_ptr<TApplication> App;
  TForm* Form = nullptr;
  TDCMemo* Memo = nullptr;
};

