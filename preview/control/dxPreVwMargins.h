// dxPreVwMargins.h — the six margin lines of the preview's selected page:
// their values in tenths of a millimetre, the bounds that couple them to
// each other and to the page, the pixel conversions and the drag protocol
// (the preview control starts and ends a drag). The collection owns its
// margins; both borrow the preview.
#pragma once
#include <memory>
#include <vector>

#include "preview/control/dxPreVw.h"

class TdxPreviewPageMargins;

// Abstract: the descendants below say which way the line runs and what its geometric limits are,
// while value, bounds, drawing and dragging are shared here. A margin is built with a pointer to
// the collection that holds it.
class TdxPreviewPageMargin : public TPersistent {
  SX_CLASS(TdxPreviewPageMargin, TPersistent)
public:
  // Starting value of FDraggingPos, so a margin that has not been dragged holds it. It is one
  // above the lowest 32-bit integer and far from real pixel coordinates, whereas 0 or -1 could be
  // a drag position.
  static constexpr Integer NullDraggingPos = -2147483647;
  explicit TdxPreviewPageMargin(TdxPreviewPageMargins* AMargins);
  ~TdxPreviewPageMargin() override;
  static void Published(TPublished<TdxPreviewPageMargin>& P);

  TdxPreviewPageMargins* Margins() const { return FMargins; }
  TCustomdxPreview* Preview() const;
  void Assign(TPersistent* Source) override;
  void RestoreDefaults();

  Integer GetValue() const { return FValue; }
  void SetValue(Integer Value);
  Integer GetMinValue() const { return FMinValue; }
  void SetMinValue(Integer Value);
  Integer GetMaxValue() const { return FMaxValue; }
  void SetMaxValue(Integer Value);
  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);
  AnsiString GetCaption() const;
  void SetCaption(const AnsiString& Value);
  bool IsCaptionAssigned() const { return FIsCaptionAssigned; }

  Integer ActualMaxValue() const;
  Integer ActualMinValue() const;
  Integer ValueToPixels(Integer AValue) const;
  Integer PixelsToValue(Integer APos) const;
  TRect PageBounds() const;
  TRect LineBounds() const;
  TRect GripBounds() const;
  bool HasPoint(TPoint P) const;
  bool IsDragging() const;
  Integer DraggingValue() const;
  AnsiString HintText() const;
  Integer PixelValue() const;
  Integer MinPos() const;  // the smallest and largest drag coordinates
  Integer MaxPos() const;

  void BeginDrag();
  Integer GetDraggingPos() const { return FDraggingPos; }
  void SetDraggingPos(Integer Value);
  void EndDrag();

  // Header and footer override this with false, so a descendant that leaves the pagination alone
  // has to do the same.
  virtual bool AffectsPageCount() const { return true; }
  // Left, top and header answer true; right, bottom and footer answer false. Together with
  // IsVertical this separates the near edge from the far one on each axis, with header sharing the
  // answers of top and footer those of bottom.
  virtual bool IsForward() const = 0;
  // Speaks of the line, not of the direction it is dragged in: left and right are vertical lines,
  // so their distance runs along the page width.
  virtual bool IsVertical() const = 0;
  virtual Integer GetMaxValueBound() const = 0;  // geometric maximum
  virtual Integer GetMinValueBound() const;      // geometric minimum
  virtual Integer GetMaxMinValue() const = 0;
  virtual Integer ValueToPos(Integer APixels) const;
  virtual Integer PosToValue(Integer APos) const;
  virtual void Changed(bool AHardChange);
  virtual void Draw(HDC DC);
  virtual void Invalidate();
  virtual void InvertLine(HDC DC);
  virtual AnsiString GetDefaultCaption() const = 0;
  // 254 tenths of a millimetre are 25.4 mm, one inch. Header and footer override it with 127, half
  // an inch, which puts them inside the default top and bottom margins.
  virtual Integer GetDefaultValue() const { return 254; }
  virtual Byte GetHitTest() const = 0;
  virtual TCursor GetCursor() const;

protected:
  void DefineProperties(TFiler* Filer) override;
  // Both tests are needed: the flag tells a chosen caption from an untouched one, and the
  // comparison leaves out a chosen caption that equals the default.
  bool IsCaptionStored() const { return FIsCaptionAssigned && FCaption != GetDefaultCaption(); }
  // Compares with the virtual default, so the same number can be stored for one kind and skipped
  // for another: 254 is left out for a left margin but stored for a header, whose default is 127.
  bool IsValueStored() const { return FValue != GetDefaultValue(); }
  // Bounds apply only inside a preview that is not loading.
  bool Attached() const;
  Integer PW() const;
  Integer PH() const;
  Integer UW() const;
  Integer UH() const;
  Integer MH() const;
  Integer MF() const;

private:
  friend class TdxPreviewPageMargins;
  TdxPreviewPageMargins* FMargins;
  AnsiString FCaption;
  bool FIsCaptionAssigned = false;
  bool FEnabled = true;
  bool FVisible = true;
  Integer FDraggingPos = NullDraggingPos;
  Integer FMaxValue = -1;
  Integer FMinValue = 0;
  Integer FValue = 254;
  // A bare GDI handle: unlike a unique_ptr member it is not released when the object dies, so it
  // has to be deleted explicitly.
  HBITMAP FScreenBitmap = nullptr;
};

class TdxPreviewPageMarginLeft : public TdxPreviewPageMargin {
  SX_CLASS(TdxPreviewPageMarginLeft, TdxPreviewPageMargin)
public:
  using TdxPreviewPageMargin::TdxPreviewPageMargin;
  bool IsForward() const override { return true; }
  bool IsVertical() const override { return true; }
  Integer GetMaxValueBound() const override;
  Integer GetMaxMinValue() const override;
  AnsiString GetDefaultCaption() const override;
  Byte GetHitTest() const override { return phtMarginLeft; }
};

class TdxPreviewPageMarginTop : public TdxPreviewPageMargin {
  SX_CLASS(TdxPreviewPageMarginTop, TdxPreviewPageMargin)
public:
  using TdxPreviewPageMargin::TdxPreviewPageMargin;
  bool IsForward() const override { return true; }
  bool IsVertical() const override { return false; }
  Integer GetMaxValueBound() const override;
  Integer GetMinValueBound() const override;
  Integer GetMaxMinValue() const override;
  AnsiString GetDefaultCaption() const override;
  Byte GetHitTest() const override { return phtMarginTop; }
};

class TdxPreviewPageMarginRight : public TdxPreviewPageMargin {
  SX_CLASS(TdxPreviewPageMarginRight, TdxPreviewPageMargin)
public:
  using TdxPreviewPageMargin::TdxPreviewPageMargin;
  bool IsForward() const override { return false; }
  bool IsVertical() const override { return true; }
  Integer GetMaxValueBound() const override;
  Integer GetMaxMinValue() const override;
  AnsiString GetDefaultCaption() const override;
  Byte GetHitTest() const override { return phtMarginRight; }
};

class TdxPreviewPageMarginBottom : public TdxPreviewPageMargin {
  SX_CLASS(TdxPreviewPageMarginBottom, TdxPreviewPageMargin)
public:
  using TdxPreviewPageMargin::TdxPreviewPageMargin;
  bool IsForward() const override { return false; }
  bool IsVertical() const override { return false; }
  Integer GetMaxValueBound() const override;
  Integer GetMinValueBound() const override;
  Integer GetMaxMinValue() const override;
  AnsiString GetDefaultCaption() const override;
  Byte GetHitTest() const override { return phtMarginBottom; }
};

class TdxPreviewPageMarginHeader : public TdxPreviewPageMargin {
  SX_CLASS(TdxPreviewPageMarginHeader, TdxPreviewPageMargin)
public:
  using TdxPreviewPageMargin::TdxPreviewPageMargin;
  bool AffectsPageCount() const override { return false; }
  bool IsForward() const override { return true; }
  bool IsVertical() const override { return false; }
  Integer GetMaxValueBound() const override;
  Integer GetMaxMinValue() const override;
  AnsiString GetDefaultCaption() const override;
  Integer GetDefaultValue() const override { return 127; }
  Byte GetHitTest() const override { return phtMarginHeader; }
};

class TdxPreviewPageMarginFooter : public TdxPreviewPageMargin {
  SX_CLASS(TdxPreviewPageMarginFooter, TdxPreviewPageMargin)
public:
  using TdxPreviewPageMargin::TdxPreviewPageMargin;
  bool AffectsPageCount() const override { return false; }
  bool IsForward() const override { return false; }
  bool IsVertical() const override { return false; }
  Integer GetMaxValueBound() const override;
  Integer GetMaxMinValue() const override;
  AnsiString GetDefaultCaption() const override;
  Integer GetDefaultValue() const override { return 127; }
  Byte GetHitTest() const override { return phtMarginFooter; }
};

class TdxPreviewPageMargins : public TPersistent {
  SX_CLASS(TdxPreviewPageMargins, TPersistent)
public:
  explicit TdxPreviewPageMargins(TCustomdxPreview* APreview);
  ~TdxPreviewPageMargins() override;
  static void Published(TPublished<TdxPreviewPageMargins>& P);
  TCustomdxPreview* Preview() const { return FPreview; }
  void Assign(TPersistent* Source) override;
  void RestoreDefaults();
  Integer Count() const { return Integer(FMargins.size()); }
  // The index is not checked, so it must lie in 0..Count()-1. The pointer stays the property of
  // the collection.
  TdxPreviewPageMargin* Items(Integer Index) const { return FMargins[size_t(Index)].get(); }
  TdxPreviewPageMargin* MarginByClass(TClass AClass) const;
  // Calls nest through the counter, so each one needs its own EndUpdate.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  void Update(TdxPreviewPageMargin* AMargin);

  // These six look the margin up by its class and not by its position, so they do not depend on
  // the order in which margins were added. The result can be null when the collection holds no
  // such kind, which is why AssignInto tests it.
  TdxPreviewPageMargin* Left() const { return MarginByClass(TdxPreviewPageMarginLeft::StaticClass()); }
  TdxPreviewPageMargin* Top() const { return MarginByClass(TdxPreviewPageMarginTop::StaticClass()); }
  TdxPreviewPageMargin* Right() const { return MarginByClass(TdxPreviewPageMarginRight::StaticClass()); }
  TdxPreviewPageMargin* Bottom() const { return MarginByClass(TdxPreviewPageMarginBottom::StaticClass()); }
  TdxPreviewPageMargin* Header() const { return MarginByClass(TdxPreviewPageMarginHeader::StaticClass()); }
  TdxPreviewPageMargin* Footer() const { return MarginByClass(TdxPreviewPageMarginFooter::StaticClass()); }
  // Each takes the given margin's values into its own margin (when the
  // collection has one of that kind).
  void SetLeft(TdxPreviewPageMargin* Value) { AssignInto(Left(), Value); }
  void SetTop(TdxPreviewPageMargin* Value) { AssignInto(Top(), Value); }
  void SetRight(TdxPreviewPageMargin* Value) { AssignInto(Right(), Value); }
  void SetBottom(TdxPreviewPageMargin* Value) { AssignInto(Bottom(), Value); }
  void SetHeader(TdxPreviewPageMargin* Value) { AssignInto(Header(), Value); }
  void SetFooter(TdxPreviewPageMargin* Value) { AssignInto(Footer(), Value); }

protected:
  virtual void CreateMargins();
  template <class T>
  T* AddMargin() {
    // The vector may move its unique_ptr elements as it grows, but the margins themselves stay
    // where they are, so the returned pointer remains valid for as long as the element is in the
    // vector.
    FMargins.push_back(std::make_unique<T>(this));
    return static_cast<T*>(FMargins.back().get());
  }

private:
  static void AssignInto(TdxPreviewPageMargin* Own, TdxPreviewPageMargin* Value) {
    // A missing target or a null source is ignored, and a margin passed back to itself is skipped.
    // The pointer is not kept: Value still belongs to the caller.
    if (Own && Value && Own != Value) Own->Assign(Value);
  }
  TCustomdxPreview* FPreview;
  std::vector<std::unique_ptr<TdxPreviewPageMargin>> FMargins;
  Integer FUpdateCount = 0;
};
