// TabNotebooks.h — the older paged containers and two small windowed
// controls: TTabControl (a row of tabs over one client area, no pages),
// TNotebook with its TPage objects (pages without tabs, one shown),
// TTabbedNotebook with its TTabPage objects (pages under a row of tabs),
// TCustomFrame/TFrame (a scrolling container whose children come from a
// form description of its own class, placed on a form as one child) and
// TCustomStaticText/TStaticText (a windowed label with an optional border).
// All paint in the classic look with the system colours.
//
// Ownership: pages are ordinary children of their notebook (owned by their
// owner, as any control); the notebook only lists them.
#pragma once
#include <memory>
#include <vector>

#include "platform/forms/ComCtrls.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Panels.h"
#include "platform/forms/TabStrip.h"
#include "platform/rtl/Strings.h"

// --- tabs over one client area ---

class TTabControl : public TTabStripControl<TCustomControl> {
  SX_CLASS(TTabControl, TTabStripControl<TCustomControl>)
public:
  explicit TTabControl(TComponent* AOwner);
  ~TTabControl() override;
  static void Published(TPublished<TTabControl>& P);

  TStrings* GetTabs() const { return FTabs.get(); }
  void SetTabs(TStrings* Value) { FTabs->Assign(Value); }
  // -1 when there are no tabs. Setting it from code neither asks
  // OnChanging nor fires OnChange; a click or a key does both.
  Integer GetTabIndex() const { return FTabIndex; }
  void SetTabIndex(Integer Value);
  // The area the tabs enclose (client coordinates).
  TRect DisplayRect() const { return StripDisplayRect(); }
  TRect TabRect(Integer Index) const { return Strip().TabRect(StripTabs(), Index); }
  Integer IndexOfTabAt(Integer X, Integer Y) const { return Strip().IndexOfTabAt(StripTabs(), X, Y); }

  TNotifyEvent OnChange;
  TTabChangingEvent OnChanging;

protected:
  void AdjustClientRect(TRect& Rect) const override;
  void Loaded() override;
  std::vector<TTabStripItem> StripTabs() const override;
  Integer StripTabIndex() const override { return FTabIndex; }
  // Asks OnChanging, then OnChange follows.
  bool SelectTab(Integer Index) override;

private:
  void TabsChanged(TObject*);
  std::unique_ptr<TStringList> FTabs;
  Integer FTabIndex = -1;
};

// --- pages: the common part of the two notebooks ---

class TCustomPagedNotebook;

// One page of a notebook: a plain container shown while it is its
// notebook's current page.
class TNotebookPageBase : public TCustomControl {
  SX_CLASS(TNotebookPageBase, TCustomControl)
public:
  explicit TNotebookPageBase(TComponent* AOwner);
  ~TNotebookPageBase() override;
  void SetParent(TWinControl* AParent) override;
  TCustomPagedNotebook* GetNotebook() const { return FNotebook; }
  Integer GetPageIndex() const;

protected:
  void Paint() override;

private:
  friend class TCustomPagedNotebook;
  TCustomPagedNotebook* FNotebook = nullptr;
};

// Pages of which one shows. The pages are the notebook's page children in
// the order they joined; PageIndex and ActivePage (the current page's
// caption) choose the one that shows.
class TCustomPagedNotebook : public TCustomControl {
  SX_CLASS(TCustomPagedNotebook, TCustomControl)
public:
  explicit TCustomPagedNotebook(TComponent* AOwner);
  ~TCustomPagedNotebook() override;

  Integer PageCount() const { return Integer(FPages.size()); }
  // The page at Index, nil outside the list.
  TNotebookPageBase* PageObject(Integer Index) const;
  // The captions of the pages, in order.
  void GetPageNames(TStrings* AList) const;
  // -1 without pages. Out-of-range values are ignored.
  Integer GetPageIndex() const { return FPageIndex; }
  void SetPageIndex(Integer Value);
  AnsiString GetActivePage() const;
  // Chooses the first page of that caption (case ignored); an unknown
  // caption changes nothing.
  void SetActivePage(const AnsiString& Value);
  // A new page of that caption at the end, owned by the notebook's owner.
  TNotebookPageBase* AddPage(const AnsiString& ACaption);
  // The area the pages fill (client coordinates).
  virtual TRect DisplayRect() const;

  TNotifyEvent OnPageChanged;

protected:
  // The page class of the notebook (plain pages in the base).
  virtual TNotebookPageBase* CreatePage();
  void AdjustClientRect(TRect& Rect) const override;
  void Loaded() override;
  void ShowPage(Integer Index);
  virtual void PageChanged() {}
  friend class TNotebookPageBase;
  void InsertPage(TNotebookPageBase* APage);
  void RemovePage(TNotebookPageBase* APage);

  std::vector<TNotebookPageBase*> FPages;
  Integer FPageIndex = -1;
  Integer FLoadedPageIndex = -1;
  AnsiString FLoadedActivePage;
};

// --- the notebook without tabs ---

class TPage : public TNotebookPageBase {
  SX_CLASS(TPage, TNotebookPageBase)
public:
  explicit TPage(TComponent* AOwner) : TNotebookPageBase(AOwner) {}
  static void Published(TPublished<TPage>& P);
};

class TNotebook : public TCustomPagedNotebook {
  SX_CLASS(TNotebook, TCustomPagedNotebook)
public:
  explicit TNotebook(TComponent* AOwner);
  static void Published(TPublished<TNotebook>& P);

protected:
  TNotebookPageBase* CreatePage() override { return new TPage(Owner()); }
  void Paint() override;
};

// --- the notebook under a row of tabs ---

class TTabPage : public TNotebookPageBase {
  SX_CLASS(TTabPage, TNotebookPageBase)
public:
  explicit TTabPage(TComponent* AOwner) : TNotebookPageBase(AOwner) {}
  static void Published(TPublished<TTabPage>& P);
};

class TTabbedNotebook : public TTabStripControl<TCustomPagedNotebook> {
  SX_CLASS(TTabbedNotebook, TTabStripControl<TCustomPagedNotebook>)
public:
  explicit TTabbedNotebook(TComponent* AOwner);
  static void Published(TPublished<TTabbedNotebook>& P);
  TRect DisplayRect() const override { return StripDisplayRect(); }
  TRect TabRect(Integer Index) const { return Strip().TabRect(StripTabs(), Index); }
  Integer IndexOfTabAt(Integer X, Integer Y) const { return Strip().IndexOfTabAt(StripTabs(), X, Y); }

  // Asked before a click or key changes the page to NewTab; AllowChange
  // false keeps the current one.
  TEvent<void(TObject* Sender, Integer NewTab, bool& AllowChange)> OnChange;

protected:
  TNotebookPageBase* CreatePage() override { return new TTabPage(Owner()); }
  void PageChanged() override { Invalidate(); }
  std::vector<TTabStripItem> StripTabs() const override;
  Integer StripTabIndex() const override { return FPageIndex; }
  bool SelectTab(Integer Index) override;
  void StripResized() override;
};

// --- frames ---

// A scrolling container made from a form description of its own class:
// a class derived from TFrame calls InitializeFrame in its constructor, as
// a form calls InitializeForm, and the description's components become the
// frame's own. Without a description the frame is an empty container.
class TCustomFrame : public TScrollBox {
  SX_CLASS(TCustomFrame, TScrollBox)
public:
  explicit TCustomFrame(TComponent* AOwner);
  static void Published(TPublished<TCustomFrame>& P);
  // Reads the descriptions of the class and its ancestors up to TFrame.
  // False when there is none.
  bool InitializeFrame();
};

class TFrame : public TCustomFrame {
  SX_CLASS(TFrame, TCustomFrame)
public:
  explicit TFrame(TComponent* AOwner) : TCustomFrame(AOwner) {}
};

// --- static text ---

SX_ENUM(TStaticBorderStyle, sbsNone, sbsSingle, sbsSunken)

class TCustomStaticText : public TCustomControl {
  SX_CLASS(TCustomStaticText, TCustomControl)
public:
  explicit TCustomStaticText(TComponent* AOwner);
  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TStaticBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TStaticBorderStyle Value);
  bool GetShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  // The width of the border on each side.
  Integer BorderWidth() const { return FBorderStyle == sbsNone ? 0 : 1; }

protected:
  void Paint() override;
  void Dispatch(TMessage& Message) override;
  // The text's size plus the border, when AutoSize is on.
  bool CanAutoSize(Integer& NewWidth, Integer& NewHeight) override;
  void Loaded() override;

private:
  TAlignment FAlignment = taLeftJustify;
  TStaticBorderStyle FBorderStyle = sbsNone;
  bool FShowAccelChar = true;
};

class TStaticText : public TCustomStaticText {
  SX_CLASS(TStaticText, TCustomStaticText)
public:
  explicit TStaticText(TComponent* AOwner) : TCustomStaticText(AOwner) {}
  static void Published(TPublished<TStaticText>& P);
};

// Registers the classes above for form descriptions.
void RegisterTabNotebookClasses();
