// cxFilterEditHelpers.h — which editor a filter row puts up for a value
// of a given editor kind, how that editor is set up from the source
// editor's properties, which filter operators the kind offers and how a
// value goes between a condition and the filter editor.
//
// A helper is a class used through its operations only: the controller
// keeps one stateless object per helper class (made from the class
// reference on registration) and answers it for a properties class by
// inheritance. Nothing in the program asks the controller; it is the
// lookup a host that builds filter conditions uses.
#pragma once
#include <map>
#include <memory>
#include "controls/base/cxClasses.h"
#include "fields/base/cxEdit.h"
#include "fields/values/cxValueTypes.h"

class TStrings;

class TcxCustomFilterEditHelper : public TObject {
  SX_CLASS(TcxCustomFilterEditHelper, TObject)
public:
  // Drops the properties' button-click, change, edit-value-changed and
  // validate handlers; nil is ignored.
  virtual void ClearPropertiesEvents(TcxCustomEditProperties* AProperties) const;
  // Sets the filter editor up from the source editor's properties.
  virtual void InitializeFilterEdit(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties) const;
  virtual bool KeepsDefaultValuesProvider() const { return true; }
  // Drop-down and spin editors keep their buttons; the rest lose them.
  virtual bool KeepsButtons(TcxCustomEditProperties* AProperties) const;
  // The editor class a filter row uses; nil for the base.
  virtual TClass GetFilterEditClass() const { return nullptr; }
  virtual void GetFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties, AnsiString& ADisplayText,
                              Variant& AValue) const;
  // Bit n stands for the host's filter operator kind n.
  virtual unsigned GetSupportedFilterOperators(TcxCustomEditProperties* AProperties, TcxValueTypeClass AValueTypeClass,
                                               bool AExtended) const;
  virtual void InitializeProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* ASource,
                                    bool AKeepButtons) const;
  // Converts AValue in place to the value type's kind.
  virtual bool AcceptsValue(TcxValueTypeClass AValueTypeClass, Variant& AValue) const;
  virtual void AssignFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                                 const Variant& AValue) const;
  virtual bool UsesDisplayText() const { return false; }
};

// A kind that offers the same operators whatever the value's type: ANormal,
// or AExtendedSet when the host asks for its extended operators.
template <class TBase, unsigned ANormal, unsigned AExtendedSet>
class TcxFixedOperatorsHelper : public TBase {
public:
  unsigned GetSupportedFilterOperators(TcxCustomEditProperties*, TcxValueTypeClass, bool AExtended) const override {
    return AExtended ? AExtendedSet : ANormal;
  }
};

class TcxFilterTextEditHelper : public TcxCustomFilterEditHelper {
  SX_CLASS(TcxFilterTextEditHelper, TcxCustomFilterEditHelper)
public:
  TClass GetFilterEditClass() const override;
  void InitializeProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* ASource,
                            bool AKeepButtons) const override;
  void AssignFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                         const Variant& AValue) const override;
};

class TcxFilterMemoHelper : public TcxFixedOperatorsHelper<TcxFilterTextEditHelper, 0x0780, 0x0780> {
  SX_CLASS(TcxFilterMemoHelper, TcxFilterTextEditHelper)
};

class TcxFilterMaskEditHelper : public TcxFilterTextEditHelper {
  SX_CLASS(TcxFilterMaskEditHelper, TcxFilterTextEditHelper)
public:
  TClass GetFilterEditClass() const override;
  unsigned GetSupportedFilterOperators(TcxCustomEditProperties* AProperties, TcxValueTypeClass AValueTypeClass,
                                       bool AExtended) const override;
  void InitializeProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* ASource,
                            bool AKeepButtons) const override;
};

class TcxFilterComboBoxHelper : public TcxFilterMaskEditHelper {
  SX_CLASS(TcxFilterComboBoxHelper, TcxFilterMaskEditHelper)
public:
  TClass GetFilterEditClass() const override;
  void InitializeProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* ASource,
                            bool AKeepButtons) const override;
};

// A kind whose value is chosen from a fixed list of texts the source's
// properties give: the filter row is a combo box that only picks them, and
// a value goes to and from the list through the kind's hooks.
class TcxFilterFixedListHelper : public TcxCustomFilterEditHelper {
public:
  TClass GetFilterEditClass() const override;
  void GetFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties, AnsiString& ADisplayText,
                      Variant& AValue) const override;
  void InitializeProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* ASource,
                            bool AKeepButtons) const override;
  void AssignFilterValue(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties,
                         const Variant& AValue) const override;
  bool UsesDisplayText() const override { return true; }

protected:
  // The list's texts in item order; a source of another kind adds none.
  virtual void AddListTexts(TStrings* AItems, TcxCustomEditProperties* ASource) const = 0;
  // The value and text of list item AIndex (-1 when none is chosen);
  // false for properties of another kind.
  virtual bool ReadListItem(TcxCustomEditProperties* AProperties, int AIndex, Variant& AValue,
                            AnsiString& AText) const = 0;
  // The list item that shows AValue in AEdit (-1 for none); false, with
  // the choice left alone, for properties of another kind.
  virtual bool FindListItem(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties, const Variant& AValue,
                            int& AIndex) const = 0;
};

// The two state texts, checked first.
class TcxFilterCheckBoxHelper : public TcxFixedOperatorsHelper<TcxFilterFixedListHelper, 0x0606, 0x0606> {
  SX_CLASS(TcxFilterCheckBoxHelper, TcxCustomFilterEditHelper)
protected:
  void AddListTexts(TStrings* AItems, TcxCustomEditProperties* ASource) const override;
  bool ReadListItem(TcxCustomEditProperties* AProperties, int AIndex, Variant& AValue,
                    AnsiString& AText) const override;
  bool FindListItem(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties, const Variant& AValue,
                    int& AIndex) const override;
};

class TcxFilterCurrencyEditHelper : public TcxFixedOperatorsHelper<TcxFilterTextEditHelper, 0x067E, 0x7E7E> {
  SX_CLASS(TcxFilterCurrencyEditHelper, TcxFilterTextEditHelper)
public:
  TClass GetFilterEditClass() const override;
  void InitializeProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* ASource,
                            bool AKeepButtons) const override;
};

class TcxFilterSpinEditHelper : public TcxFixedOperatorsHelper<TcxFilterMaskEditHelper, 0x067E, 0x7E7E> {
  SX_CLASS(TcxFilterSpinEditHelper, TcxFilterMaskEditHelper)
public:
  TClass GetFilterEditClass() const override;
  void InitializeProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* ASource,
                            bool AKeepButtons) const override;
};

class TcxFilterTimeEditHelper : public TcxFilterSpinEditHelper {
  SX_CLASS(TcxFilterTimeEditHelper, TcxFilterSpinEditHelper)
public:
  TClass GetFilterEditClass() const override;
  void InitializeFilterEdit(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties) const override;
};

class TcxFilterHyperLinkEditHelper : public TcxFilterTextEditHelper {
  SX_CLASS(TcxFilterHyperLinkEditHelper, TcxFilterTextEditHelper)
public:
  TClass GetFilterEditClass() const override;
};

class TcxFilterCalcEditHelper : public TcxFixedOperatorsHelper<TcxFilterMaskEditHelper, 0x067E, 0x7E7E> {
  SX_CLASS(TcxFilterCalcEditHelper, TcxFilterMaskEditHelper)
public:
  TClass GetFilterEditClass() const override;
  void InitializeProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* ASource,
                            bool AKeepButtons) const override;
};

class TcxFilterDateEditHelper : public TcxFixedOperatorsHelper<TcxFilterMaskEditHelper, 0x067E, 0x07FFFE7E> {
  SX_CLASS(TcxFilterDateEditHelper, TcxFilterMaskEditHelper)
public:
  TClass GetFilterEditClass() const override;
  void InitializeProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* ASource,
                            bool AKeepButtons) const override;
};

class TcxFilterImageComboBoxHelper : public TcxFixedOperatorsHelper<TcxFilterComboBoxHelper, 0x0606, 0x6606> {
  SX_CLASS(TcxFilterImageComboBoxHelper, TcxFilterComboBoxHelper)
public:
  TClass GetFilterEditClass() const override;
  void InitializeProperties(TcxCustomEditProperties* AProperties, TcxCustomEditProperties* ASource,
                            bool AKeepButtons) const override;
};

// An MRU edit is filtered in a plain text edit, without its buttons.
class TcxFilterMRUEditHelper : public TcxFilterTextEditHelper {
  SX_CLASS(TcxFilterMRUEditHelper, TcxFilterTextEditHelper)
public:
  bool KeepsButtons(TcxCustomEditProperties*) const override { return false; }
};

// The group's item captions; an index the group no longer has stands
// for its default.
class TcxFilterRadioGroupHelper : public TcxFixedOperatorsHelper<TcxFilterFixedListHelper, 0x0606, 0x6606> {
  SX_CLASS(TcxFilterRadioGroupHelper, TcxCustomFilterEditHelper)
protected:
  void AddListTexts(TStrings* AItems, TcxCustomEditProperties* ASource) const override;
  bool ReadListItem(TcxCustomEditProperties* AProperties, int AIndex, Variant& AValue,
                    AnsiString& AText) const override;
  bool FindListItem(TcxCustomEdit* AEdit, TcxCustomEditProperties* AProperties, const Variant& AValue,
                    int& AIndex) const override;
};

// (properties class, helper class) pairs, found by inheritance. A pair is
// kept under the parent of the class registered, so registering a
// published properties class covers its custom base and every descendant.
class TcxFilterEditsController : public TcxRegisteredClassList {
public:
  void AddPair(TClass AItemClass, TClass ARegisteredClass) override;
  // Removing the last pair frees the controller; the next
  // GetFilterEditsController makes a new one.
  void RemovePair(TClass AItemClass, TClass ARegisteredClass) override;
  // The helper class for the nearest registered ancestor; nil for none.
  TClass FindHelperClass(TClass APropertiesClass) const;
  // That helper's object; nil for none.
  const TcxCustomFilterEditHelper* FindHelper(TClass APropertiesClass) const;

private:
  std::map<TClass, std::unique_ptr<TcxCustomFilterEditHelper>> FHelpers;
};

TcxFilterEditsController& GetFilterEditsController();
// Whether a controller exists now (without making one).
bool FilterEditsControllerExists();

// Registers the helpers of the editor kinds this library has, in the
// fixed order; the finalization removes them in the same order.
void cxFilterEditHelpersInitialization();
void cxFilterEditHelpersFinalization();
