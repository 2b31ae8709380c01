// StatusBar.h — the class library's status bar: a strip at the bottom of
// a form split into panels of fixed width (the last may take the rest,
// width -1), or one simple text across the whole bar; panels of style
// psOwnerDraw are painted by OnDrawPanel. The bar owns its panels.
#pragma once
#include <memory>
#include <vector>

#include "platform/forms/Controls.h"

SX_ENUM(TStatusPanelStyle, psText, psOwnerDraw)

class TStatusBar;

class TStatusPanel : public TObject {
  SX_CLASS(TStatusPanel, TObject)
public:
  explicit TStatusPanel(TStatusBar* ABar) : FBar(ABar) {}
  const AnsiString& GetText() const { return FText; }
  void SetText(const AnsiString& Value);
  Integer GetWidth() const { return FWidth; }
  void SetWidth(Integer Value);
  TStatusPanelStyle GetStyle() const { return FStyle; }
  void SetStyle(TStatusPanelStyle Value);
  Integer Index() const;

private:
  TStatusBar* FBar;
  AnsiString FText;
  Integer FWidth = 50;
  TStatusPanelStyle FStyle = psText;
};

class TStatusPanels {
public:
  explicit TStatusPanels(TStatusBar* ABar) : FBar(ABar) {}
  TStatusPanel* Add();
  Integer Count() const { return Integer(FItems.size()); }
  TStatusPanel* Items(Integer Index) const { return FItems[size_t(Index)].get(); }
  void Clear();

private:
  friend class TStatusPanel;
  TStatusBar* FBar;
  std::vector<std::unique_ptr<TStatusPanel>> FItems;
};

using TDrawPanelEvent = TEvent<void(TStatusBar* StatusBar, TStatusPanel* Panel, const TRect& Rect)>;

class TStatusBar : public TCustomControl {
  SX_CLASS(TStatusBar, TCustomControl)
public:
  explicit TStatusBar(TComponent* AOwner);
  ~TStatusBar() override;
  TStatusPanels* Panels() const { return FPanels.get(); }
  bool GetSimplePanel() const { return FSimplePanel; }
  void SetSimplePanel(bool Value);
  const AnsiString& GetSimpleText() const { return FSimpleText; }
  void SetSimpleText(const AnsiString& Value);
  // A panel's rectangle in the bar's client area.
  TRect PanelRect(Integer Index) const;
  TDrawPanelEvent OnDrawPanel;

protected:
  void Paint() override;
  void WndProc(TMessage& Message) override;

private:
  std::unique_ptr<TStatusPanels> FPanels;
  bool FSimplePanel = false;
  AnsiString FSimpleText;
};
