// FieldValuesFuzz.cpp — the fuzz entry for what the editors read from files
// and users besides masks: the first byte chooses the reader. 0: a tagged
// variant stream, read whole and written back; 1: a value-type field of
// every kind loaded from the stream; 2: a date text through smart input and
// the regional conversion; 3: a date-time format parsed into items and
// turned into masks. Nothing may crash, hang or allocate without bound. The
// replay test beside this file calls FieldValuesFuzzOne; the libFuzzer
// target (tests/fuzz) builds this file with SX_FIELD_VALUES_FUZZER.
#include <cstdint>
#include <string>

#include "fields/masks/cxDateUtils.h"
#include "fields/masks/cxFormats.h"
#include "fields/masks/cxRegExpr.h"
#include "fields/masks/cxStandardMask.h"
#include "fields/values/cxValueTypes.h"
#include "fields/values/cxVariants.h"

void FieldValuesFuzzOne(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return;
  const std::string Rest(reinterpret_cast<const char*>(Data) + 1, Size - 1);
  switch (Data[0] % 4) {
    case 0: {
      TStringStream S(Rest);
      try {
        const Variant V = StreamReadVariant(&S);
        TStringStream Out;
        StreamWriteVariant(&Out, V);
        (void)VariantCompare(V, V);
      } catch (const Exception&) {
      }
      break;
    }
    case 1: {
      auto& List = GetValueTypeClassList();
      for (Integer I = 0; I < List.Count(); ++I) {
        if (List.Items(I) == TcxObjectValueType::Instance()) continue;  // holds pointers, never streamed
        TStringStream S(Rest);
        alignas(8) Byte Field[64] = {};
        try {
          List.Items(I)->LoadValueFromStream(Field, &S);
          (void)List.Items(I)->GetDisplayTextOfValue(Field);
        } catch (const Exception&) {
        }
        List.Items(I)->ReleaseBuffer(Field);
      }
      break;
    }
    case 2: {
      TDateTime D;
      (void)TryTextToDate(Rest, D);
      (void)TryTextToDateTime(Rest, true, D);
      break;
    }
    default: {
      TcxDateTimeFormatInfo Info;
      if (!TcxFormatController::ParseFormat(Rest, Info)) break;
      TcxStandardMask M;
      M.SetMask(TcxFormatController::StandardMaskOf(Info, mkDateTime));
      (void)TcxFormatController::DisplayFormatOf(Info);
      const AnsiString Pattern = TcxFormatController::DateRegExprOf(Info) + TcxFormatController::TimeRegExprOf(Info);
      if (Pattern.empty()) break;
      TcxRegExpr E;
      try {
        E.Compile(Pattern);
      } catch (const EcxRegExprError&) {
      }
      break;
    }
  }
}

#ifdef SX_FIELD_VALUES_FUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  FieldValuesFuzzOne(Data, Size);
  return 0;
}
#endif
