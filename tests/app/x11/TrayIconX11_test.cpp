// The program's icon in a real tray (trayer on the test desktop): Esc hides
// the main window into the tray, where the main window's 16 x 16 icon is
// drawn centred in the slot the tray gives, over the panel's colour; a
// click on it brings the window back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/HeadlessDisplay.h"
#include "platform/x11/X11Session.h"
#include "support/ScratchDir.h"
#include "support/TestFiles.h"

// Last: it brings the X headers and their macros.
#include "app/x11/ProgramX11Support.h"

namespace {
namespace fs = std::filesystem;

constexpr int RunSeconds = 120;

// The picture of a 256-colour .ico file's first image: 0x00RRGGBB, or
// Clear where its mask leaves the ground showing; top row first.
constexpr std::uint32_t Clear = 0xFF000000u;
struct TIconPicture {
  int Width = 0, Height = 0;
  std::vector<std::uint32_t> Px;
};
TIconPicture ReadIco256(const std::string& Bytes) {
  TIconPicture I;
  auto U8 = [&](std::size_t At) { return At < Bytes.size() ? unsigned(static_cast<unsigned char>(Bytes[At])) : 0u; };
  auto U16 = [&](std::size_t At) { return U8(At) | U8(At + 1) << 8; };
  auto U32 = [&](std::size_t At) { return U16(At) | U16(At + 2) << 16; };
  if (Bytes.size() < 22 || U16(2) != 1) return I;
  const std::size_t Dib = U32(18);
  if (U16(Dib + 14) != 8) return I;
  I.Width = int(U32(Dib + 4));
  I.Height = int(U32(Dib + 8)) / 2;
  const std::size_t Palette = Dib + U32(Dib), Colours = Palette + 256 * 4;
  const std::size_t ColourStride = std::size_t(I.Width + 3) / 4 * 4, MaskStride = std::size_t(I.Width + 31) / 32 * 4;
  const std::size_t Mask = Colours + ColourStride * std::size_t(I.Height);
  for (int Y = 0; Y < I.Height; ++Y) {
    const std::size_t Row = std::size_t(I.Height - 1 - Y);  // bottom-up
    for (int X = 0; X < I.Width; ++X) {
      const bool Shows = (U8(Mask + Row * MaskStride + std::size_t(X / 8)) >> (7 - X % 8) & 1) == 0;
      const std::size_t Entry = Palette + 4 * U8(Colours + Row * ColourStride + std::size_t(X));
      I.Px.push_back(Shows ? (U8(Entry + 2) << 16 | U8(Entry + 1) << 8 | U8(Entry)) : Clear);
    }
  }
  return I;
}

class TrayIconX11Test : public ::testing::Test {
protected:
  void SetUp() override {
    Session = TX11Session::Get();
    const std::string Missing = x11test::MissingForProgram(Session, x11test::TProgramNeeds::WindowManager, false);
    if (!Missing.empty()) GTEST_SKIP() << Missing;
    if (!Session->HasTray()) GTEST_SKIP() << "no tray host";
    Program = x11test::LayOutProgram(Scratch.Path() / "Sourcelux Tray");
  }
  void TearDown() override { x11test::StopGroup(Pid); }

  std::string Log() { return sxtest::ReadFile(Scratch / "run.log"); }

  // The docked XEmbed client: a shown window below the root's children
  // that carries _XEMBED_INFO (only the program docks one here); 0 when
  // there is none.
  unsigned long DockedIcon() {
    XDisplay* D = Session->Dpy();
    TX11ErrorTrap Trap(D);
    const Atom Info = XInternAtom(D, "_XEMBED_INFO", False);
    std::vector<Window> Todo;
    Window Root = DefaultRootWindow(D), Parent = 0, *Kids = nullptr;
    unsigned N = 0;
    if (XQueryTree(D, Root, &Root, &Parent, &Kids, &N) && Kids) {
      Todo.assign(Kids, Kids + N);
      XFree(Kids);
    }
    while (!Todo.empty()) {
      const Window W = Todo.back();
      Todo.pop_back();
      Kids = nullptr;
      if (!XQueryTree(D, W, &Root, &Parent, &Kids, &N)) continue;
      if (Kids) {
        Todo.insert(Todo.end(), Kids, Kids + N);
        XFree(Kids);
      }
      if (Parent == Root) continue;  // not docked
      Atom Type = None;
      int Format = 0;
      unsigned long Items = 0, After = 0;
      unsigned char* Data = nullptr;
      if (XGetWindowProperty(D, W, Info, 0, 2, False, AnyPropertyType, &Type, &Format, &Items, &After, &Data) ==
              Success &&
          Data) {
        XFree(Data);
        if (Items == 2 && Session->Viewable(W)) return W;
      }
    }
    return 0;
  }

  TX11Session* Session = nullptr;
  sxtest::TScratchDir Scratch{"x11-tray"};
  fs::path Program;
  pid_t Pid = -1;
};

}  // namespace

TEST_F(TrayIconX11Test, EscPutsTheIconInTheTrayDrawnAndAClickThereBringsTheWindowBack) {
  const TIconPicture Icon = ReadIco256(sxtest::ReadFile(SX_SOURCE_DIR "/resources/icons/trayicon.ico"));
  ASSERT_EQ(Icon.Width, 16);
  ASSERT_EQ(Icon.Height, 16);

  Pid = x11test::StartProgram(Session, Scratch.Path(), Program, {}, RunSeconds);
  ASSERT_GT(Pid, 0);
  unsigned long Main = 0;
  ASSERT_TRUE(WaitUntil([&] { return (Main = Session->FindWindow("Sourcelux")) != 0 && Session->Viewable(Main); },
                        60000))
      << Log();
  ASSERT_TRUE(WaitUntil([&] { return Session->HasFocus(Main); }, 10000)) << Log();
  ASSERT_EQ(DockedIcon(), 0u) << "no icon while the window shows";

  Session->Tap(XK_Escape);
  ASSERT_TRUE(WaitUntil([&] { return !Session->Viewable(Main); }, 15000)) << "Esc hides the window\n" << Log();
  unsigned long Slot = 0;
  ASSERT_TRUE(WaitUntil([&] { return (Slot = DockedIcon()) != 0; }, 15000)) << "the icon docks\n" << Log();

  // Drawn centred, pixel for pixel, the panel's colour around it and
  // where the icon's mask leaves the ground showing.
  int W = 0, H = 0;
  x11test::WindowSize(Session, Slot, W, H);
  ASSERT_GE(W, Icon.Width);
  ASSERT_GE(H, Icon.Height);
  const int Ox = (W - Icon.Width) / 2, Oy = (H - Icon.Height) / 2;
  auto Expected = [&](std::uint32_t Panel) {
    std::vector<std::uint32_t> E(std::size_t(W) * std::size_t(H), Panel);
    for (int Y = 0; Y < Icon.Height; ++Y)
      for (int X = 0; X < Icon.Width; ++X)
        if (const std::uint32_t P = Icon.Px[std::size_t(Y * Icon.Width + X)]; P != Clear)
          E[std::size_t((Oy + Y) * W + Ox + X)] = P;
    return E;
  };
  // Where the panel shows, whatever the slot's size: a pixel the mask leaves clear.
  const auto Ground = std::find(Icon.Px.begin(), Icon.Px.end(), Clear) - Icon.Px.begin();
  ASSERT_LT(std::size_t(Ground), Icon.Px.size());
  const std::size_t GroundAt = std::size_t((Oy + Ground / Icon.Width) * W + Ox + Ground % Icon.Width);
  std::vector<std::uint32_t> Shown;
  std::uint32_t Panel = 0;
  const bool Drawn = WaitUntil([&] {
    Shown = Session->Grab(Slot, 0, 0, W, H);
    if (Shown.size() != std::size_t(W) * std::size_t(H)) return false;
    Panel = Shown[GroundAt];
    return Shown == Expected(Panel);
  }, 10000);
  if (!Shown.empty()) WritePng(sxtest::TmpPath("app-x11-tray-slot.png"), W, H, Shown.data());
  // The tray as the user sees it, around the slot.
  int Rx = 0, Ry = 0;
  if (x11test::PointOnScreen(Session, Slot, 0, 0, Rx, Ry)) {
    const int Left = std::max(0, Rx - 40), Top = std::max(0, Ry - 4);
    const int Wide = std::min(Session->Width() - Left, W + 80), High = H + 8;
    std::vector<std::uint32_t> Tray = Session->Grab(DefaultRootWindow(Session->Dpy()), Left, Top, Wide, High);
    if (!Tray.empty()) WritePng(sxtest::TmpPath("app-x11-tray-panel.png"), Wide, High, Tray.data());
  }
  ASSERT_TRUE(Drawn) << "the slot holds the icon's pixels over the panel's colour (see app-x11-tray-slot.png)";
  int Ink = 0;
  for (std::uint32_t P : Shown) Ink += P != Panel;
  EXPECT_GT(Ink, 100) << "the icon is more than a speck";

  // A click on the icon brings the window back, and the icon leaves.
  ASSERT_TRUE(x11test::PointOnScreen(Session, Slot, W / 2, H / 2, Rx, Ry));
  Session->Click(Rx, Ry);
  EXPECT_TRUE(WaitUntil([&] { return Session->Viewable(Main); }, 15000)) << "the click brings it back\n" << Log();
  EXPECT_TRUE(WaitUntil([&] { return DockedIcon() == 0; }, 15000)) << "the icon left the tray";
}
