// dxBarItem.h — TdxBarItem, the base of every bar item component, and the
// action link that lets a TCustomAction drive an item.
//
// An item is a non-visual component owned by the form and listed by exactly
// one manager. It is never drawn itself: each placement is a TdxBarItemLink
// (the item keeps the list of its links, in attach order) and a shown link
// owns an item control made from the class the item-class registry pairs
// with the item's class. State is pushed: every setter, once loading is
// over, walks the links and tells their controls.
#pragma once
#include <memory>
#include <vector>
#include "bars/model/dxBarTypes.h"
#include "platform/forms/ActnList.h"
#include "platform/rtl/Component.h"
#include "platform/rtl/ShortCuts.h"

class TCustomImageList;

class TBitmap;

class TdxBarItemActionLink : public TActionLink {
public:
  explicit TdxBarItemActionLink(TdxBarItem* AClient);
  bool IsCaptionLinked() override;
  // Checked follows the Down of a button only.
  bool IsCheckedLinked() override;
  bool IsEnabledLinked() override;
  // The platform link has no help-context test; the item's follows the
  // same rule as the others.
  bool IsHelpContextLinked();
  bool IsHintLinked() override;
  bool IsImageIndexLinked() override;
  bool IsShortCutLinked() override;
  bool IsVisibleLinked() override;
  bool IsOnExecuteLinked() override;
  void SetCaption(const AnsiString& Value) override;
  void SetChecked(bool Value) override;
  void SetEnabled(bool Value) override;
  void SetHint(const AnsiString& Value) override;
  void SetImageIndex(Integer Value) override;
  void SetShortCut(TShortCut Value) override;
  void SetVisible(bool Value) override;
  void SetOnExecute(const TNotifyEvent& Value) override;

private:
  TdxBarItem* FClient;
};

class TdxBarItem : public TComponent {
  SX_CLASS(TdxBarItem, TComponent)
public:
  explicit TdxBarItem(TComponent* AOwner);
  ~TdxBarItem() override;
  // OnDestroy runs here, while the whole item exists (see Object.h).
  void BeforeDestruction() override;
  static void Published(TPublished<TdxBarItem>& P);

  TdxBarManager* BarManager() const { return FBarManager; }
  void SetBarManager(TdxBarManager* Value);

  const AnsiString& GetCaption() const { return FCaption; }
  void SetCaption(const AnsiString& Value);
  // The caption's characters. One set in any script keeps them beside the
  // ANSI caption, where that has '?' for those the code page lacks; they
  // are shown, never stored. Setting another ANSI caption drops them.
  WideString GetWideCaption() const;
  void SetWideCaption(const WideString& Value);
  Integer GetCategory() const { return FCategory; }
  void SetCategory(Integer Value);
  // Written directly by the category list when categories move.
  void SetCategoryField(Integer Value) { FCategory = Value; }
  const AnsiString& GetDescription() const { return FDescription; }
  void SetDescription(const AnsiString& Value);
  // In run-time customizing mode an item with a category reads as enabled.
  bool GetEnabled() const;
  bool GetStoredEnabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  Integer GetHelpContext() const { return FHelpContext; }
  void SetHelpContext(Integer Value) { FHelpContext = Value; }
  const AnsiString& GetHint() const { return FHint; }
  void SetHint(const AnsiString& Value);
  Integer GetImageIndex() const { return FImageIndex; }
  // False: a click shows no pressed look while the item's handler runs
  // (buttons publish it).
  bool GetUnclickAfterDoing() const { return FUnclickAfterDoing; }
  void SetUnclickAfterDoing(bool Value) { FUnclickAfterDoing = Value; }
  virtual void SetImageIndex(Integer Value);
  // The list ImageIndex points into: the manager's Images.
  virtual TCustomImageList* GetImages() const;
  bool IsImageIndexValid() const;
  TShortCut GetShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut Value);
  TdxBarItemVisible GetVisible() const { return FVisible; }
  void SetVisible(TdxBarItemVisible Value);
  TdxBarItemAlign GetAlign() const { return FAlign; }
  void SetAlign(TdxBarItemAlign Value);
  TBitmap* GetGlyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value);
  TBasicAction* GetAction() const;
  // Lets the action bring the item up to date (its OnUpdate).
  void UpdateAction();
  void SetAction(TBasicAction* Value);

  Integer GetLinkCount() const { return Integer(FLinks.size()); }
  TdxBarItemLink* GetLink(Integer Index) const;  // nil out of range
  bool HasControls() const;
  bool IsActuallyVisible() const;
  Integer GetIndex() const;
  AnsiString GetCaptionForHint() const;
  bool IsHintFromCaption() const;

  virtual bool CanClick() const { return true; }
  // May a link of the item be chosen by its caption's accelerator: only an
  // enabled item, and only where the link shows its caption.
  virtual bool CanSelectByKey(const TdxBarItemLink* ALink) const;
  virtual bool HasContent() const { return true; }
  virtual bool IsHiddenInCommandList() const { return false; }
  virtual bool HostsControl() const { return false; }
  // Checks Enabled, tells the manager, then runs OnClick or the action; a
  // handler's exception ends at Application->HandleException.
  virtual void DoClick();
  // The shortcut's road to DoClick; a control's click goes to DoClick itself.
  virtual void Click();
  TdxBarItemLink* ClickedLink() const { return FClickedLink; }
  void SetClickedLink(TdxBarItemLink* Value) { FClickedLink = Value; }

  void RepaintControls();
  void RelayoutBars();

  TNotifyEvent OnClick;
  TNotifyEvent OnDestroy;

  void Loaded() override;
  bool HasParent() override { return FCategory >= 0; }
  TComponent* GetParentComponent() override;
  void SetParentComponent(TComponent* Value) override;
  void ReadState(TReader* Reader) override;

protected:
  virtual void ManagerChanged() {}
  virtual void CaptionChanged();
  virtual void EnabledChanged();
  virtual void GlyphChanged();
  virtual void ShortCutChanged();
  virtual void VisibleChanged();
  virtual void AlignChanged();
  void ActionChange(TObject* Sender, bool CheckDefaults);
  // Copies the command state into a TCustomAction; any other destination
  // raises the class library's conversion error.
  void AssignTo(TPersistent* Dest) override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  bool ItemLoading() const;
  // nil while no action is assigned.
  TdxBarItemActionLink* ActionLink() const { return FActionLink.get(); }

public:
  // A property that its action supplies is not written to the form file:
  // reading the action back gives it again.
  bool IsCaptionStored() const { return IsNotActionLinked(&TdxBarItemActionLink::IsCaptionLinked); }
  bool IsEnabledStored() const { return IsNotActionLinked(&TdxBarItemActionLink::IsEnabledLinked); }
  bool IsHelpContextStored() const { return IsNotActionLinked(&TdxBarItemActionLink::IsHelpContextLinked); }
  bool IsHintStored() const { return IsNotActionLinked(&TdxBarItemActionLink::IsHintLinked); }
  bool IsImageIndexStored() const { return IsNotActionLinked(&TdxBarItemActionLink::IsImageIndexLinked); }
  bool IsShortCutStored() const { return IsNotActionLinked(&TdxBarItemActionLink::IsShortCutLinked); }
  bool IsVisibleStored() const { return IsNotActionLinked(&TdxBarItemActionLink::IsVisibleLinked); }
  bool IsOnClickStored() const { return IsNotActionLinked(&TdxBarItemActionLink::IsOnExecuteLinked); }

protected:
  // No action link, or the link's test says the value is the item's own.
  bool IsNotActionLinked(bool (TdxBarItemActionLink::*IsLinked)()) const {
    return !FActionLink || !(FActionLink.get()->*IsLinked)();
  }
  // OnClick, or the action when OnClick is the one taken from its OnExecute.
  virtual void RunClickHandler();

private:
  friend class TdxBarItemLink;
  friend class TdxBarItemActionLink;
  friend class TdxBarManager;
  void AddLink(TdxBarItemLink* ALink);
  void RemoveLink(TdxBarItemLink* ALink);
  void ApplyPendingVisible();
  void GlyphChange(TObject* Sender);

  std::unique_ptr<TdxBarItemActionLink> FActionLink;
  TdxBarItemAlign FAlign = iaLeft;
  TdxBarManager* FBarManager = nullptr;
  AnsiString FCaption;
  WideString FWideCaption;  // empty where the ANSI caption says it all
  Integer FCategory = -1;
  bool FApplyingActionDefaults = false;
  TdxBarItemLink* FClickedLink = nullptr;
  AnsiString FDescription;
  bool FEnabled = true;
  std::unique_ptr<TBitmap> FGlyph;
  Integer FHelpContext = 0;
  AnsiString FHint;
  Integer FImageIndex = -1;
  std::vector<TdxBarItemLink*> FLinks;
  TdxBarItemVisible FPendingVisible = ivAlways;
  TShortCut FShortCut = 0;

protected:
  bool FUnclickAfterDoing = true;
  TdxBarItemVisible FVisible = ivAlways;
};
