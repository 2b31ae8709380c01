// dxPSContainerProducers.h — the producers of the container report link:
// one class per control kind, each knowing which data item stands for its
// control, how the item is placed, coloured and filled, how big it wants to
// be, its caption in the design tree and its default place options.
// Registered by control class at start-up; the most derived registration
// serves a control.
//
// Ownership: a producer belongs to its link's producer cache; it refers to
// the control it works on now (ProducingObject) and to the link.
#pragma once
#include <memory>

#include "printing/links/dxPSContainerLnk.h"

class TGraphic;
class TMetafile;
class TdxReportCellGraphic;

// One producer can serve many controls in turn. Initialize just swaps the FProducingObject
// pointer, so each answer about a control concerns the one set last, and both pointers are null
// until they are given. The virtual methods here are the neutral answers that a derived producer
// replaces for its control kind.
class TdxPSCustomProducer : public TdxCustomClassMapItem {
  SX_CLASS(TdxPSCustomProducer, TdxCustomClassMapItem)
public:
  TdxPSCustomProducer() = default;
  // The root names no control class. The first class to pair itself with controls is
  // TdxPSCustomContainerItemProducer, which names TControl, and a derived producer inherits that
  // answer unless it declares its own.
  static TClass PairClass() { return nullptr; }

  virtual bool CanProcessChild(TControl*) { return true; }
  // Zero means the children already lie at their true places. TdxPSScrollingWinControlProducer
  // answers with the position of its scroll bars instead.
  virtual Integer ScrollPositionX() { return 0; }
  virtual Integer ScrollPositionY() { return 0; }
  virtual void GetImageLists(TdxPSGetImageListProc, void*) {}
  virtual void InitializeOptionsPlace(TdxCustomContainerReportLinkOptionsItemPlace* AOptions);
  virtual void ApplyOptionsPlace();
  virtual Integer MeasureItemHeight(TdxReportVisualItem* AItem);
  virtual Integer MeasureItemWidth(TdxReportVisualItem* AItem);
  // The four size switches start off, so an item keeps the size of its control until a derived
  // producer turns one on. Growing and shrinking are separate answers: a panel grows in both
  // directions but shrinks only as the root container.
  virtual bool DefaultExpandHeight() { return false; }
  virtual bool DefaultExpandWidth() { return false; }
  virtual bool DefaultShrinkHeight() { return false; }
  virtual bool DefaultShrinkWidth() { return false; }
  TdxCustomContainerReportLinkOptionsTransparent* OptionsTransparent();
  // An ordinary virtual method, not a constructor. The class is built by its default constructor,
  // which leaves the link and the control null, so the producer must be given both before it is
  // asked anything about them.
  virtual void Create(TdxCustomContainerReportLink* ALink, TComponent* AProducingObject);
  virtual bool IsContainer() { return false; }
  virtual bool Reentrant() { return true; }
  TdxPSCustomContainerItemDefinition* Definition();
  virtual TClass DefinitionClass() { return TdxPSCustomContainerItemDefinition::StaticClass(); }
  // The pointer is stored without being owned or checked. A derived producer casts it later
  // without a test, so the caller must pass an object of the kind that the producer serves.
  virtual void Initialize(TComponent* AProducingObject) { FProducingObject = AProducingObject; }
  TComponent* ProducingObject() const { return FProducingObject; }
  virtual AnsiString GetCaption();
  TdxCustomContainerReportLink* ReportLink() const { return FReportLink; }
  // Placing an item means applying its place options. The two producers that draw a control as a
  // picture override this with an empty body, which leaves their item where it was put.
  virtual void Reposition() { ApplyOptionsPlace(); }
  TWinControl* Container() const;
  TWinControl* RootContainer() const;

protected:
  TdxCustomContainerReportLink* FReportLink = nullptr;
  TComponent* FProducingObject = nullptr;
};

// Narrows the producer to visual controls: colour, font, bounds, and the classes of the host cell
// and the data item. HostClass and ItemClass only name classes, so a derived producer can change
// what is created without repeating how it is set up.
class TdxPSCustomContainerItemProducer : public TdxPSCustomProducer {
  SX_CLASS(TdxPSCustomContainerItemProducer, TdxPSCustomProducer)
public:
  static TClass PairClass() { return TControl::StaticClass(); }
  // Null means there are no children to walk. Windowed controls start returning an iterator in
  // TdxPSContainerCustomWinControlProducer.
  virtual std::unique_ptr<TdxPSWinControlIterator> CreateIterator() { return nullptr; }
  virtual TColor ItemColor();
  virtual TRect GetControlBounds();
  // FontName and FontStyle read through this virtual method, so an override that supplies another
  // font changes both. It dereferences the control, which must therefore be set first.
  virtual TFont* Font() { return Control()->GetFont(); }
  virtual TColor FontColor();
  virtual Integer FontIndex();
  virtual AnsiString FontName() { return Font()->GetName(); }
  virtual TFontStyles FontStyle() { return Font()->GetStyle(); }
  virtual bool TrueTypeFontsOnly() { return true; }
  virtual TClass HostClass() { return TdxReportCell::StaticClass(); }
  virtual void InitializeHost(TdxReportCell* AHost);
  virtual void InitializeItem(TdxReportVisualItem* AItem);
  virtual TClass ItemClass() { return TAbstractdxReportCellData::StaticClass(); }
  // The cast is unchecked and relies on Initialize having been given a TControl. A null pointer
  // stays null here and fails in the caller that uses it.
  TControl* Control() const { return static_cast<TControl*>(FProducingObject); }
  bool CanProcessChild(TControl* AChild) override;
  AnsiString GetCaption() override;
  bool IsRootContainer() const;
};

class TdxPSContainerControlProducer : public TdxPSCustomContainerItemProducer {
  SX_CLASS(TdxPSContainerControlProducer, TdxPSCustomContainerItemProducer)
public:
  static TClass PairClass() { return TControl::StaticClass(); }
  TClass DefinitionClass() override { return TdxPSContainerControlDefinition::StaticClass(); }
  void InitializeItem(TdxReportVisualItem* AItem) override;
};

// A graphic control without a producer of its own: a picture of its own
// painting.
class TdxPSControlAsMetafileProducer : public TdxPSContainerControlProducer {
  SX_CLASS(TdxPSControlAsMetafileProducer, TdxPSContainerControlProducer)
public:
  // Returns the direct base class, the general producer for graphic controls. The windowed
  // counterpart further down returns its own base in the same way.
  static TClass HelpedProducer() { return TdxPSContainerControlProducer::StaticClass(); }
  TClass ItemClass() override;
  void InitializeItem(TdxReportVisualItem* AItem) override;
  // Does nothing on purpose: the inherited version would apply the place options, and the picture
  // keeps its place and size without them.
  void Reposition() override {}
  virtual std::unique_ptr<TGraphic> CreateImage(TdxReportVisualItem* AItem);
};

class TdxPSBevelProducer : public TdxPSContainerControlProducer {
  SX_CLASS(TdxPSBevelProducer, TdxPSContainerControlProducer)
public:
  TClass ItemClass() override;
  void InitializeItem(TdxReportVisualItem* AItem) override;
};

class TdxPSPaintBoxProducer : public TdxPSContainerControlProducer {
  SX_CLASS(TdxPSPaintBoxProducer, TdxPSContainerControlProducer)
public:
  TClass ItemClass() override;
  void InitializeItem(TdxReportVisualItem* AItem) override;
};

class TdxPSShapeProducer : public TdxPSContainerControlProducer {
  SX_CLASS(TdxPSShapeProducer, TdxPSContainerControlProducer)
public:
  TClass ItemClass() override;
  void InitializeItem(TdxReportVisualItem* AItem) override;
};

class TdxPSCustomLabelProducer : public TdxPSContainerControlProducer {
  SX_CLASS(TdxPSCustomLabelProducer, TdxPSContainerControlProducer)
public:
  TClass ItemClass() override;
  TRect GetControlBounds() override;
  void InitializeItem(TdxReportVisualItem* AItem) override;
  // Height may always grow, which leaves room for text that wraps to more lines on paper. Width
  // follows the label's own AutoSize setting, so a label of fixed width keeps it.
  bool DefaultExpandHeight() override { return true; }
  bool DefaultExpandWidth() override { return Control()->GetAutoSize(); }
};

// Graphic and windowed controls part here. From this class down the host is a
// TdxReportWinControlHost, the definition is the windowed one, and an iterator over the children
// exists.
class TdxPSContainerCustomWinControlProducer : public TdxPSContainerControlProducer {
  SX_CLASS(TdxPSContainerCustomWinControlProducer, TdxPSContainerControlProducer)
public:
  TClass DefinitionClass() override { return TdxPSContainerWinControlDefinition::StaticClass(); }
  TClass HostClass() override { return TdxReportWinControlHost::StaticClass(); }
  std::unique_ptr<TdxPSWinControlIterator> CreateIterator() override;
  // Kept apart from CreateIterator so that a derived producer can change the kind of walk by
  // naming a class; the page control overrides just this method.
  virtual TClass IteratorClass() { return TdxPSWinControlIterator::StaticClass(); }
  void InitializeItem(TdxReportVisualItem* AItem) override;
  // Same pointer as Control(), seen as a windowed control. It holds only while this producer is
  // initialised with TWinControl objects.
  TWinControl* WinControl() const { return static_cast<TWinControl*>(FProducingObject); }
};

class TdxPSContainerWinControlProducer : public TdxPSContainerCustomWinControlProducer {
  SX_CLASS(TdxPSContainerWinControlProducer, TdxPSContainerCustomWinControlProducer)
public:
  TClass ItemClass() override;
  void InitializeItem(TdxReportVisualItem* AItem) override;
  // Edits, combo boxes, check boxes and the other descendants inherit this growth in height. The
  // memo and the metafile producer switch it off again.
  bool DefaultExpandHeight() override { return true; }
};

// A windowed control without a producer of its own: a picture of it and its
// children painting themselves.
class TdxPSWinControlAsMetafileProducer : public TdxPSContainerWinControlProducer {
  SX_CLASS(TdxPSWinControlAsMetafileProducer, TdxPSContainerWinControlProducer)
public:
  static TClass HelpedProducer() { return TdxPSContainerWinControlProducer::StaticClass(); }
  TClass ItemClass() override;
  void InitializeItem(TdxReportVisualItem* AItem) override;
  void Reposition() override {}
  // A picture has no text that could need more lines, so the growth inherited from
  // TdxPSContainerWinControlProducer is turned off, in keeping with the empty Reposition.
  bool DefaultExpandHeight() override { return false; }
  virtual std::unique_ptr<TGraphic> CreateImage(TdxReportVisualItem* AItem);
};

class TdxPSCustomHotKeyProducer : public TdxPSContainerWinControlProducer {
  SX_CLASS(TdxPSCustomHotKeyProducer, TdxPSContainerWinControlProducer)
public:
  void InitializeItem(TdxReportVisualItem* AItem) override;
};

class TdxPSCustomEditProducer : public TdxPSContainerWinControlProducer {
  SX_CLASS(TdxPSCustomEditProducer, TdxPSContainerWinControlProducer)
public:
  void InitializeItem(TdxReportVisualItem* AItem) override;
};

class TdxPSCustomMemoProducer : public TdxPSCustomEditProducer {
  SX_CLASS(TdxPSCustomMemoProducer, TdxPSCustomEditProducer)
public:
  void InitializeItem(TdxReportVisualItem* AItem) override;
  // Cancels the growth that reaches the memo through the edit producer, so by default a memo
  // prints at the height it has on the form.
  bool DefaultExpandHeight() override { return false; }
  AnsiString GetCaption() override;
};

class TdxPSCustomComboBoxProducer : public TdxPSContainerWinControlProducer {
  SX_CLASS(TdxPSCustomComboBoxProducer, TdxPSContainerWinControlProducer)
public:
  void InitializeItem(TdxReportVisualItem* AItem) override;
};

class TdxPSCustomCheckBoxProducer : public TdxPSContainerWinControlProducer {
  SX_CLASS(TdxPSCustomCheckBoxProducer, TdxPSContainerWinControlProducer)
public:
  TClass ItemClass() override;
  void InitializeItem(TdxReportVisualItem* AItem) override;
};

class TdxPSRadioButtonProducer : public TdxPSContainerWinControlProducer {
  SX_CLASS(TdxPSRadioButtonProducer, TdxPSContainerWinControlProducer)
public:
  TClass ItemClass() override;
  void InitializeItem(TdxReportVisualItem* AItem) override;
};

// Base of the producers whose children become items of their own. IsContainer is true from here
// down, and the definition class changes to the container one.
class TdxPSCustomContainerProducer : public TdxPSContainerCustomWinControlProducer {
  SX_CLASS(TdxPSCustomContainerProducer, TdxPSContainerCustomWinControlProducer)
public:
  bool IsContainer() override { return true; }
  TClass DefinitionClass() override { return TdxPSContainerDefinition::StaticClass(); }
  void InitializeItem(TdxReportVisualItem* AItem) override;
  // All four size switches depend on the same question: the root container fits itself to its
  // contents in both directions, while a container nested in another keeps its size unless a
  // derived class says otherwise.
  bool DefaultExpandHeight() override { return IsRootContainer(); }
  bool DefaultExpandWidth() override { return IsRootContainer(); }
  bool DefaultShrinkHeight() override { return IsRootContainer(); }
  bool DefaultShrinkWidth() override { return IsRootContainer(); }
};

class TdxPSCustomPanelProducer : public TdxPSCustomContainerProducer {
  SX_CLASS(TdxPSCustomPanelProducer, TdxPSCustomContainerProducer)
public:
  TClass ItemClass() override;
  void InitializeItem(TdxReportVisualItem* AItem) override;
  // A panel may grow even when nested. Its shrink switches are still the inherited ones, so only a
  // root panel gets smaller.
  bool DefaultExpandHeight() override { return true; }
  bool DefaultExpandWidth() override { return true; }
};

class TdxPSCustomGroupBoxProducer : public TdxPSCustomContainerProducer {
  SX_CLASS(TdxPSCustomGroupBoxProducer, TdxPSCustomContainerProducer)
public:
  TClass ItemClass() override;
  void InitializeItem(TdxReportVisualItem* AItem) override;
  virtual TClass LookAndFeelClass();
};

// A group box that also decides which of its children become items and sets up its buttons one by
// one: InitializeButton receives the item and the index of the button it stands for.
class TdxPSCustomRadioGroupProducer : public TdxPSCustomGroupBoxProducer {
  SX_CLASS(TdxPSCustomRadioGroupProducer, TdxPSCustomGroupBoxProducer)
public:
  TClass ItemClass() override;
  void InitializeItem(TdxReportVisualItem* AItem) override;
  bool CanProcessChild(TControl* AChild) override;
  virtual void InitializeButton(TdxReportVisualItem* AButton, Integer AIndex);
};

class TdxPSRootContainerProducer : public TdxPSCustomContainerProducer {
  SX_CLASS(TdxPSRootContainerProducer, TdxPSCustomContainerProducer)
public:
  void InitializeItem(TdxReportVisualItem* AItem) override;
};

// Adds no behaviour to TdxPSRootContainerProducer; it exists as a class of its own for tab sheets.
class TdxPSTabSheetProducer : public TdxPSRootContainerProducer {
  SX_CLASS(TdxPSTabSheetProducer, TdxPSRootContainerProducer)
};

// Differs from the root container only in which children it accepts and in the iterator that walks
// them.
class TdxPSPageControlProducer : public TdxPSRootContainerProducer {
  SX_CLASS(TdxPSPageControlProducer, TdxPSRootContainerProducer)
public:
  bool CanProcessChild(TControl* AChild) override;
  TClass IteratorClass() override { return TdxPSPageControlIterator::StaticClass(); }
};

// Forms and scroll boxes: children at their unscrolled places, the whole
// scroll range printed.
class TdxPSScrollingWinControlProducer : public TdxPSRootContainerProducer {
  SX_CLASS(TdxPSScrollingWinControlProducer, TdxPSRootContainerProducer)
public:
  // Both directions go through the virtual ScrollBarPosition, so one override there changes them
  // together.
  Integer ScrollPositionX() override { return ScrollBarPosition(SB_HORZ); }
  Integer ScrollPositionY() override { return ScrollBarPosition(SB_VERT); }
  virtual Integer ScrollBarPosition(int ABar);
  void InitializeHost(TdxReportCell* AHost) override;
  // Unlike a plain container, a scrolling one grows even when nested, since its scroll range can
  // be larger than the window that shows it. Shrinking still follows the rule for root containers.
  bool DefaultExpandHeight() override { return true; }
  bool DefaultExpandWidth() override { return true; }
  // The extent of the children at their unscrolled places.
  TPoint ScrollRange();
};

// Inherits everything from the scrolling producer; the separate class gives forms one of their
// own.
class TdxPSCustomFormProducer : public TdxPSScrollingWinControlProducer {
  SX_CLASS(TdxPSCustomFormProducer, TdxPSScrollingWinControlProducer)
};

// The first line of a memo or rich edit as a design-tree caption: 64
// characters at most (63 and "..."), line feeds dropped, returns blanks.
AnsiString dxFirstLineCaption(const AnsiString& ALine);
// Whether the link registry has, for AClass, a link class that can be
// aggregated into a container link.
bool dxHasAggregatableLinkClass(TClass AClass);
