// cxFormats.h — the keeper of the regional date, time and currency
// conventions as the editors need them. It parses the short date and long
// time formats into format items, builds the standard and pattern masks of
// the date editors, their display formats, the currency format and the first
// day of the week, and tells its listeners when the user changes the
// regional settings (WM_SETTINGCHANGE "intl" to its utility window) or the
// clock (WM_TIMECHANGE). One controller per process, made on first use.
#pragma once
#include <array>
#include <vector>

#include "platform/forms/Controls.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Types.h"

// Format item kinds.
enum : Byte {
  cdtLiteral = 0, cdtYear, cdtMonth, cdtDay, cdtHour, cdtMinute, cdtSecond, cdtMSec, cdtTimeSuffix,
  cdtDateSeparator, cdtTimeSeparator
};

struct TcxDateTimeFormatItem {
  Byte Kind = cdtLiteral;
  AnsiString Data;
  bool operator==(const TcxDateTimeFormatItem&) const = default;
};

struct TcxDateTimeFormatInfo {
  std::array<bool, 11> Defined{};
  std::vector<TcxDateTimeFormatItem> Items;
};

// What FindFormatItemAt answers: the item's kind, its 1-based start and
// length in the text, and for a designator its style (0 "A/P", 1 "AM/PM",
// 2 the locale's texts).
struct TcxDateTimeFormatItemInfo {
  Byte Kind = cdtLiteral;
  Integer ItemStart = 0;
  Integer ItemLength = 0;
  Integer TimeSuffixKind = 0;
};

class IcxFormatControllerListener {
public:
  virtual void FormatChanged() = 0;

protected:
  ~IcxFormatControllerListener() = default;
};

class IcxTimeChangeListener {
public:
  virtual void TimeChanged() = 0;

protected:
  ~IcxTimeChangeListener() = default;
};

enum TcxMaskKind : Byte { mkDate, mkTime, mkDateTime };

class TcxFormatController : public TObject {
public:
  TcxFormatController();
  ~TcxFormatController() override;

  virtual void WindowProc(TMessage& Message);
  virtual void AddListener(IcxFormatControllerListener* Listener);
  virtual void RemoveListener(IcxFormatControllerListener* Listener);
  Integer ListenerCount() const { return Integer(FListeners.size()); }
  HWND UtilityWindow() const { return FWindow; }

  // Reads the regional settings again and rebuilds everything not assigned.
  void Refresh();

  Integer GetFormatTextLength(const TcxDateTimeFormatInfo& Info) const;
  bool FindFormatItemAt(const TcxDateTimeFormatInfo& Info, Integer Position,
                        TcxDateTimeFormatItemInfo& Result) const;

  // Parses a class-library date-time format into Info; false (Info empty)
  // for a format it cannot take.
  static bool ParseFormat(const AnsiString& Format, TcxDateTimeFormatInfo& Info);
  static AnsiString StandardMaskOf(const TcxDateTimeFormatInfo& Info, TcxMaskKind Kind);
  static AnsiString DateRegExprOf(const TcxDateTimeFormatInfo& Info);
  static AnsiString TimeRegExprOf(const TcxDateTimeFormatInfo& Info);
  static AnsiString DisplayFormatOf(const TcxDateTimeFormatInfo& Info);
  static AnsiString BuildCurrencyFormat();

  const AnsiString& CurrencyFormat() const { return FCurrencyFormat; }
  const AnsiString& DateEditFormat() const { return FDateEditFormat; }
  const AnsiString& DateEditMask() const { return FDateEditMask; }
  const TcxDateTimeFormatInfo& DateFormatInfo() const { return FDateFormatInfo; }
  const TcxDateTimeFormatInfo& DateTimeFormatInfo() const { return FDateTimeFormatInfo; }
  const TcxDateTimeFormatInfo& TimeFormatInfo() const { return FTimeFormatInfo; }
  const AnsiString& MaskedDateEditFormat() const { return FMaskedDateEditFormat; }
  const AnsiString& MaskedDateTimeEditFormat() const { return FMaskedDateTimeEditFormat; }
  const AnsiString& RegExprDateEditMask() const { return FRegExprDateEditMask; }
  const AnsiString& RegExprDateTimeEditMask() const { return FRegExprDateTimeEditMask; }
  const AnsiString& StandardDateEditMask() const { return FStandardDateEditMask; }
  const AnsiString& StandardDateTimeEditMask() const { return FStandardDateTimeEditMask; }
  Byte StartOfWeek() const { return FStartOfWeek; }
  bool UseGlobalFormatSettings = false;

private:
  void BuildMasks();
  void NotifyFormatChanged();
  void NotifyTimeChanged();

  bool FAssignedCurrencyFormat = false;
  bool FAssignedRegExprDateEditMask = false;
  bool FAssignedRegExprDateTimeEditMask = false;
  bool FAssignedStandardDateEditMask = false;
  bool FAssignedStandardDateTimeEditMask = false;
  bool FAssignedStartOfWeek = false;
  AnsiString FCurrencyFormat;
  AnsiString FDateEditFormat;
  AnsiString FDateEditMask;
  TcxDateTimeFormatInfo FDateFormatInfo;
  TcxDateTimeFormatInfo FDateTimeFormatInfo;
  std::vector<IcxFormatControllerListener*> FListeners;
  AnsiString FMaskedDateEditFormat;
  AnsiString FMaskedDateTimeEditFormat;
  AnsiString FRegExprDateEditMask;
  AnsiString FRegExprDateTimeEditMask;
  AnsiString FStandardDateEditMask;
  AnsiString FStandardDateTimeEditMask;
  Byte FStartOfWeek = 0;
  TcxDateTimeFormatInfo FTimeFormatInfo;
  HWND FWindow = nullptr;
};

// The process's controller, made on first use.
TcxFormatController* FormatControllerInstance();
// The controller when one exists (a listener leaving after finalization
// must not bring it back).
TcxFormatController* FormatControllerIfCreated();
// Frees it (the unit's finalization; tests start over with it).
void FreeFormatController();
// The unit's start-up (counted); the last finish frees the controller.
void cxFormatsInitialization();
void cxFormatsFinalization();
