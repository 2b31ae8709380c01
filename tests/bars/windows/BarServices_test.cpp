// The bar library's small services: the menu sounds asked of the system
// where menus open and commands run, and the font handles bar windows
// measure with.
#include "BarWindowsTestSupport.h"

#include "bars/model/dxBarUnitServices.h"
#include "platform/gdi/DcApi.h"
#include "platform/gdi/DrawingTools.h"
#include "platform/win/Sound.h"

namespace {

class BarSoundsTest : public BarWindowsTest {
protected:
  void SetUp() override {
    BarWindowsTest::SetUp();
    SetSoundBackend([this](const AnsiString& S, DWORD F) {
      Heard.emplace_back(S, F);
      return FALSE;
    });
  }
  void TearDown() override {
    SetSoundBackend(nullptr);
    BarWindowsTest::TearDown();
  }
  std::vector<AnsiString> Names() const {
    std::vector<AnsiString> N;
    for (const auto& H : Heard) N.push_back(H.first);
    return N;
  }
  std::vector<std::pair<AnsiString, DWORD>> Heard;
};

// A menu opening asks for "MenuPopup", a command run from a menu for
// "MenuCommand", both as asynchronous aliases without the default sound; a
// toolbar button asks for nothing. Nothing found changes nothing.
TEST_F(BarSoundsTest, MenusAskForTheirSounds) {
  auto* Form = new TForm(App.get());
  Form->SetBounds(20, 20, 400, 200);
  auto* M = new TdxBarManager(Form);
  M->SetMenuAnimations(maNone);
  TdxBar* Bar = M->Bars()->Add();
  Bar->SetDockingStyle(dsTop);
  auto* Sub = new TdxBarSubItem(Form);
  Sub->SetCaption("Menu");
  auto* Entry = new TdxBarButton(Form);
  Entry->SetCaption("Entry");
  Sub->ItemLinks()->AddItem(Entry);
  auto* Tool = new TdxBarButton(Form);
  Tool->SetCaption("Tool");
  Tool->SetPaintStyle(psCaption);
  Bar->ItemLinks()->AddItem(Sub);
  Bar->ItemLinks()->AddItem(Tool);
  int Clicks = 0;
  struct TCount : TObject {
    int* N;
    void Click(TObject*) { ++*N; }
  } Count;
  Count.N = &Clicks;
  Entry->OnClick = TNotifyEvent(&Count, &TCount::Click);
  Tool->OnClick = TNotifyEvent(&Count, &TCount::Click);
  Bar->SetVisible(true);
  Form->Show();
  Settle();

  ClickScreen(CentreOf(Tool->GetLink(0)));
  Settle();
  EXPECT_EQ(Clicks, 1);
  EXPECT_TRUE(Heard.empty()) << "a toolbar button plays nothing";

  ClickScreen(CentreOf(Sub->GetLink(0)));
  Settle();
  ASSERT_NE(MenuOf(Sub), nullptr);
  EXPECT_EQ(Names(), (std::vector<AnsiString>{"MenuPopup"}));
  ClickScreen(CentreOf(LinkOf(Sub->ItemLinks(), Entry)));
  Settle();
  EXPECT_EQ(Clicks, 2) << "the command runs although no sound was found";
  EXPECT_EQ(MenuOf(Sub), nullptr);
  EXPECT_EQ(Names(), (std::vector<AnsiString>{"MenuPopup", "MenuCommand"}));
  for (const auto& H : Heard) EXPECT_EQ(H.second, SND_ALIAS | SND_ASYNC | SND_NODEFAULT | SND_NOWAIT) << H.first;
}

// A toolbar button shows its pressed look while its handler runs, unless
// it has UnclickAfterDoing off.
TEST_F(BarWindowsTest, UnclickAfterDoingOffShowsNoPressedLookDuringTheClick) {
  auto* Form = new TForm(App.get());
  Form->SetBounds(20, 20, 400, 200);
  auto* M = new TdxBarManager(Form);
  TdxBar* Bar = M->Bars()->Add();
  Bar->SetDockingStyle(dsTop);
  struct TProbe : TObject {
    TdxBarButton* Button = nullptr;
    int Pressed = -1;
    void Click(TObject*) {
      TdxBarItemControl* C = Button->GetLink(0)->Control();
      Pressed = C && C->Clicking() ? 1 : 0;
    }
  };
  for (const bool Unclick : {true, false}) {
    SCOPED_TRACE(Unclick ? "UnclickAfterDoing" : "not UnclickAfterDoing");
    auto* B = new TdxBarButton(Form);
    B->SetCaption("Press");
    B->SetPaintStyle(psCaption);
    B->SetUnclickAfterDoing(Unclick);
    TProbe Probe;
    Probe.Button = B;
    B->OnClick = TNotifyEvent(&Probe, &TProbe::Click);
    Bar->ItemLinks()->AddItem(B);
    Bar->SetVisible(true);
    Form->Show();
    Settle();
    ClickScreen(CentreOf(B->GetLink(0)));
    Settle();
    EXPECT_EQ(Probe.Pressed, Unclick ? 1 : 0);
    EXPECT_FALSE(B->GetLink(0)->Control()->Clicking()) << "nothing stays pressed";
    delete B;
    Settle();
  }
}

// A font the program gives a scaled manager keeps the system menu font's
// height (and leaves the system font); unscaled it stays as given; the
// manager's handle follows.
TEST_F(BarWindowsTest, AScaledManagerFontKeepsTheSystemMenuHeight) {
  auto* Form = new TForm(App.get());
  auto* M = new TdxBarManager(Form);
  NONCLIENTMETRICSA NC{};
  NC.cbSize = sizeof NC;
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, NC.cbSize, &NC, 0));
  const LONG Menu = NC.lfMenuFont.lfHeight;
  ASSERT_TRUE(M->GetScaled());
  ASSERT_TRUE(M->GetUseSystemFont());
  auto HandleHeight = [&] {
    LOGFONTA Lf{};
    return GetObjectA(M->BarFontHandle(), sizeof Lf, &Lf) ? Lf.lfHeight : 0;
  };
  M->Font()->SetName("Arial");
  M->Font()->SetHeight(Menu - 9);
  EXPECT_FALSE(M->GetUseSystemFont());
  EXPECT_EQ(M->Font()->GetHeight(), Menu);
  EXPECT_EQ(M->Font()->GetName(), "Arial");
  M->SetScaled(false);
  M->Font()->SetHeight(Menu - 9);
  EXPECT_EQ(M->Font()->GetHeight(), Menu - 9);
  EXPECT_EQ(HandleHeight(), Menu - 9);
  M->SetUseSystemFont(true);
  EXPECT_TRUE(M->GetUseSystemFont());
  EXPECT_EQ(M->Font()->GetHeight(), Menu);
  EXPECT_EQ(HandleHeight(), Menu);
}

// A bar font handle: scaled, the icon-title font's height (never under 11
// pixels); unscaled, the font as it is. The old handle goes.
TEST(BarFontHandle, ScaledTakesTheSystemHeightUnscaledTheFonts) {
  LOGFONTA Icon{};
  ASSERT_TRUE(SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof Icon, &Icon, 0));
  const LONG Scaled = Icon.lfHeight >= -10 ? -11 : Icon.lfHeight;
  struct TCase {
    Integer Height;
    bool Scaled;
    LONG Want;
  };
  const TCase Cases[] = {{-20, false, -20}, {-8, false, -8}, {-20, true, Scaled}, {-8, true, Scaled}, {14, true, Scaled}};
  HFONT H = nullptr;
  for (const TCase& C : Cases) {
    SCOPED_TRACE(testing::Message() << C.Height << (C.Scaled ? " scaled" : ""));
    TFont F;
    F.SetName("Arial");
    F.SetHeight(C.Height);
    F.SetStyle(TFontStyles{fsBold});
    const HFONT Old = H;
    CreateBarFont(&F, H, C.Scaled);
    ASSERT_NE(H, nullptr);
    LOGFONTA Lf{};
    ASSERT_EQ(GetObjectA(H, sizeof Lf, &Lf), int(sizeof Lf));
    EXPECT_EQ(Lf.lfHeight, C.Want);
    EXPECT_EQ(Lf.lfWeight, FW_BOLD) << "the rest is the font's";
    EXPECT_STREQ(Lf.lfFaceName, "Arial");
    if (Old && Old != H) {
      LOGFONTA Gone{};
      EXPECT_EQ(GetObjectA(Old, sizeof Gone, &Gone), 0) << "the old handle is deleted";
    }
  }
  CreateBarFont(nullptr, H, false);
  EXPECT_EQ(H, nullptr);
}

}  // namespace
