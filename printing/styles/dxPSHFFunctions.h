// dxPSHFFunctions.h — header and footer functions: templates such as
// "[Page #]" inside a page's title texts, which the renderer replaces on
// every page by the function's value (page number, total pages, date and
// time of printing, user and machine name). The values come from one shared
// format object that the component printer and the report link fill before
// drawing. Also the shared lists of date, time and page-number formats the
// format dialogs offer.
//
// Ownership: a library owns its function objects. HFFunctionLibrary and
// HFFunctionFormatObject are process-wide variables: dxPSHFFunctionsInitialize
// creates the standard objects, and other code may point the variables at
// objects of its own (which it keeps owning); dxPSHFFunctionsFinalize frees
// only what it created and clears a variable only when it still points there.
// Main thread only.
#pragma once
#include <memory>
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Persistent.h"
#include "platform/rtl/Strings.h"
#include "printing/core/dxPSGlbl.h"

// --- the values a function formats ---------------------------------------------------

class TdxHFFunctionFormatObject : public TObject {
  SX_CLASS(TdxHFFunctionFormatObject, TObject)
public:
  TdxHFFunctionFormatObject() { RestoreDefaults(); }
  // Page 1 of 1, now, the locale's long date and time, this machine and user.
  // The start page index is the link's to set and stays as it is.
  virtual void RestoreDefaults();

  Integer CurrentPage = 1;
  AnsiString DateFormat;
  TDateTime DateTime = 0;
  AnsiString MachineName;
  TdxPageNumberFormat PageNumberFormat = pnfNumeral;
  Integer StartPageIndex = 0;
  AnsiString TimeFormat;
  Integer TotalPages = 1;
  AnsiString UserName;
};

// --- functions -------------------------------------------------------------------------

// Categories are member-less classes; a function reports its category as a
// class reference.
class TdxHFFunctionCustomCategory : public TObject {
  SX_CLASS(TdxHFFunctionCustomCategory, TObject)
};
class TdxHFFunctionPagesCategory : public TdxHFFunctionCustomCategory {
  SX_CLASS(TdxHFFunctionPagesCategory, TdxHFFunctionCustomCategory)
};
class TdxHFFunctionAuthenticationCategory : public TdxHFFunctionCustomCategory {
  SX_CLASS(TdxHFFunctionAuthenticationCategory, TdxHFFunctionCustomCategory)
};
class TdxHFFunctionDateTimeCategory : public TdxHFFunctionCustomCategory {
  SX_CLASS(TdxHFFunctionDateTimeCategory, TdxHFFunctionCustomCategory)
};

// One function; its category and display name are answered by instances.
class TdxHFCustomFunction : public TPersistent {
  SX_CLASS(TdxHFCustomFunction, TPersistent)
public:
  TdxHFCustomFunction();
  ~TdxHFCustomFunction() override;
  void Assign(TPersistent* Source) override;

  // DoProcessString when a format object is given, else the template.
  AnsiString ProcessString(const AnsiString& ATemplate, TdxHFFunctionFormatObject* AFormatObject);
  virtual TClass GetCategory() const { return TdxHFFunctionCustomCategory::StaticClass(); }
  virtual AnsiString GetName() const { return "Unknown"; }

  TBitmap* GetGlyph() const { return FGlyph.get(); }
  void SetGlyph(TBitmap* Value);
  const AnsiString& GetHint() const { return FHint; }
  void SetHint(const AnsiString& Value) { FHint = Value; }
  const AnsiString& GetTemplateString() const { return FTemplateString; }
  // A non-empty template is framed by "[" and "]" where they are missing.
  void SetTemplateString(const AnsiString& Value);

protected:
  virtual AnsiString DoProcessString(const AnsiString& ATemplate, TdxHFFunctionFormatObject* AFormatObject);
  // Descendants' constructors: glyph resource, template and hint texts.
  void Load(const char* AGlyphName, unsigned ATemplateId, unsigned AHintId);

private:
  std::unique_ptr<TBitmap> FGlyph;
  AnsiString FHint;
  AnsiString FTemplateString;
};

class TdxHFPagesFunctions : public TdxHFCustomFunction {
  SX_CLASS(TdxHFPagesFunctions, TdxHFCustomFunction)
public:
  TClass GetCategory() const override { return TdxHFFunctionPagesCategory::StaticClass(); }
};
class TdxHFAuthenticationFunctions : public TdxHFCustomFunction {
  SX_CLASS(TdxHFAuthenticationFunctions, TdxHFCustomFunction)
public:
  TClass GetCategory() const override { return TdxHFFunctionAuthenticationCategory::StaticClass(); }
};
class TdxHFDateTimeFunctions : public TdxHFCustomFunction {
  SX_CLASS(TdxHFDateTimeFunctions, TdxHFCustomFunction)
public:
  TClass GetCategory() const override { return TdxHFFunctionDateTimeCategory::StaticClass(); }
};

#define SX_HF_FUNCTION(Name, Base)                                                                    \
  class Name : public Base {                                                                          \
    SX_CLASS(Name, Base)                                                                              \
  public:                                                                                             \
    Name();                                                                                           \
    AnsiString GetName() const override;                                                              \
                                                                                                      \
  protected:                                                                                          \
    AnsiString DoProcessString(const AnsiString& ATemplate, TdxHFFunctionFormatObject* F) override; \
  };

SX_HF_FUNCTION(TdxHFPageNumberFunction, TdxHFPagesFunctions)
SX_HF_FUNCTION(TdxHFTotalPagesFunction, TdxHFPagesFunctions)
SX_HF_FUNCTION(TdxHFPageOfPagesFunction, TdxHFPagesFunctions)
SX_HF_FUNCTION(TdxHFDateTimeFunction, TdxHFDateTimeFunctions)
SX_HF_FUNCTION(TdxHFDateFunction, TdxHFDateTimeFunctions)
SX_HF_FUNCTION(TdxHFTimeFunction, TdxHFDateTimeFunctions)
SX_HF_FUNCTION(TdxHFUserNameFunction, TdxHFAuthenticationFunctions)
SX_HF_FUNCTION(TdxHFMachineNameFunction, TdxHFAuthenticationFunctions)
#undef SX_HF_FUNCTION

// --- libraries -------------------------------------------------------------------------

using TdxHFFunctionProc = void (*)(void* AData, class TdxHFFunctionLibrary* ALibrary, TdxHFCustomFunction* AFunction);

// An unsorted list of templates whose objects are the (owned) functions.
class TdxHFFunctionLibrary : public TPersistent {
  SX_CLASS(TdxHFFunctionLibrary, TPersistent)
public:
  TdxHFFunctionLibrary();
  ~TdxHFFunctionLibrary() override;
  // From another library: cleared, then a new function of each source
  // function's class, in order.
  void Assign(TPersistent* Source) override;

  TdxHFCustomFunction* Add(TClass AClass);
  void Clear();
  void Delete(Integer Index);
  Integer Count() const { return FItems.GetCount(); }
  TdxHFCustomFunction* Functions(Integer Index) const;
  // Case-insensitive; -1 when absent.
  Integer IndexOf(const AnsiString& ATemplate) const;
  // The first function of exactly this class; -1 when none.
  Integer IndexOfClass(TClass AClass) const;
  TdxHFCustomFunction* FunctionByClass(TClass AClass) const;
  void GetTemplates(TStrings* AList) const;
  void Enumerate(TdxHFFunctionProc ACallback, void* AData);
  // Replaces every template of the library in ASource by its function's
  // value, framed by one space on each side. Linear in the text's length:
  // each character is looked at a bounded number of times, so texts with
  // thousands of brackets stay quick.
  virtual AnsiString ProcessString(const AnsiString& ASource, TdxHFFunctionFormatObject* AFormatObject);

private:
  TStringList FItems;
};

class TdxStandardHFFunctionLibrary : public TdxHFFunctionLibrary {
  SX_CLASS(TdxStandardHFFunctionLibrary, TdxHFFunctionLibrary)
public:
  TdxStandardHFFunctionLibrary() { AddStandardFunctions(); }

protected:
  // Page number, total pages, page of pages, date and time, date, time,
  // user name, machine name.
  virtual void AddStandardFunctions();
};

// --- the process-wide objects and helpers --------------------------------------------

extern TdxHFFunctionLibrary* HFFunctionLibrary;
extern TdxHFFunctionFormatObject* HFFunctionFormatObject;

void dxPSHFFunctionsInitialize();
void dxPSHFFunctionsFinalize();

// ASource through HFFunctionLibrary with HFFunctionFormatObject; unchanged
// without a library.
AnsiString ProcessHFString(const AnsiString& ASource);
void GetHFFunctionTemplates(TStrings* AList);

// The date (time) formatted with the picture by the locale's formatting;
// empty for an empty picture or a failing call.
AnsiString FormatHFDate(TDateTime ADateTime, const AnsiString& APicture);
AnsiString FormatHFTime(TDateTime ADateTime, const AnsiString& APicture);
// A page number in one of the page-number styles (above 4: upper roman).
AnsiString FormatHFPageNumber(Int64 AValue, Integer AFormat);

// Shared lists, filled on first request and freed at the end. The page
// number list's objects are the format indexes 0..4.
TStrings* GetDateFormatList();
TStrings* GetTimeFormatList();
TStrings* GetPageNumberFormatList();
// The lists as freshly filled for the locale now (the shared ones keep
// what they were filled with).
void FillDateFormatList(TStrings* AList);
void FillTimeFormatList(TStrings* AList);
void FillDateSamples(TStrings* AFormats, TStrings* ATarget, TDateTime ADateTime);
void FillTimeSamples(TStrings* AFormats, TStrings* ATarget, TDateTime ADateTime);
