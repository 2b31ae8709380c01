// BaseObjectStreamFuzz.cpp — the fuzz entry for a printing option object's
// stream (the component stream whose root is a TdxSaver). Whatever the
// bytes, LoadFromStream ends in bounded time, raises nothing but the
// library's read errors, and a stream it refuses leaves the object exactly
// as it was. Answers whether the stream was taken. The replay test beside this file calls BaseObjectStreamFuzzOne;
// the libFuzzer target (CMakeLists.txt here) builds this file with
// SX_BASE_OBJECT_STREAM_FUZZER, which adds the libFuzzer entry point.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/gdi/DrawingTools.h"
#include "platform/rtl/Streams.h"
#include "printing/core/dxBase.h"

namespace {

SX_ENUM(TFuzzOrientation, foPortrait, foLandscape)
SX_ENUM(TFuzzOption, fzoHeader, fzoFooter, fzoTitle, fzoShading)
using TFuzzOptions = TSet<TFuzzOption>;

// An option object with a property of each kind a stream can carry.
class TFuzzOptionsObject : public TdxBaseObject {
  SX_CLASS(TFuzzOptionsObject, TdxBaseObject)
public:
  TFuzzOptionsObject() : FFont(std::make_unique<TFont>()) {}
  static void Published(TPublished<TFuzzOptionsObject>& P) {
    P.Property("Caption", &TFuzzOptionsObject::Caption, &TFuzzOptionsObject::Caption);
    P.Property("Copies", &TFuzzOptionsObject::Copies, &TFuzzOptionsObject::Copies).Default(1);
    P.Property("Collate", &TFuzzOptionsObject::Collate, &TFuzzOptionsObject::Collate).Default(false);
    P.Property("Orientation", &TFuzzOptionsObject::Orientation, &TFuzzOptionsObject::Orientation).Default(foPortrait);
    P.Property("Options", &TFuzzOptionsObject::Options, &TFuzzOptionsObject::Options);
    P.Property("Scale", &TFuzzOptionsObject::Scale, &TFuzzOptionsObject::Scale);
    P.Property("Font", &TFuzzOptionsObject::GetFont, &TFuzzOptionsObject::SetFont);
  }
  TFont* GetFont() const { return FFont.get(); }
  void SetFont(TFont* Value) { FFont->Assign(Value); }

  AnsiString Caption;
  Integer Copies = 1;
  bool Collate = false;
  TFuzzOrientation Orientation = foPortrait;
  TFuzzOptions Options;
  double Scale = 0;

  bool SameAs(TFuzzOptionsObject& O) {
    return Caption == O.Caption && Copies == O.Copies && Collate == O.Collate && Orientation == O.Orientation &&
           Options == O.Options && Scale == O.Scale && FFont->GetName() == O.FFont->GetName() &&
           FFont->GetSize() == O.FFont->GetSize() && FFont->GetStyle() == O.FFont->GetStyle();
  }

private:
  std::unique_ptr<TFont> FFont;
};

void Prime(TFuzzOptionsObject& O) {
  O.Caption = "Before";
  O.Copies = 4;
  O.Options = TFuzzOptions{fzoTitle};
  O.GetFont()->SetName("Courier New");
}
}  // namespace

bool BaseObjectStreamFuzzOne(const std::uint8_t* Data, std::size_t Size) {
  TFuzzOptionsObject O, Before;
  Prime(O);
  Prime(Before);
  TMemoryStream S;
  if (Size) S.WriteBuffer(Data, Integer(Size));
  S.SetPosition(0);
  try {
    O.LoadFromStream(&S);
  } catch (const EReadError&) {
    if (!O.SameAs(Before)) std::abort();  // a refused stream changed the object
    return false;
  } catch (const EFilerError&) {
    if (!O.SameAs(Before)) std::abort();
    return false;
  } catch (const EConvertError&) {
    if (!O.SameAs(Before)) std::abort();
    return false;
  } catch (const EPropertyError&) {
    if (!O.SameAs(Before)) std::abort();
    return false;
  }
  // What was read is written back and reads again to the same values.
  TMemoryStream Again;
  O.SaveToStream(&Again);
  Again.SetPosition(0);
  TFuzzOptionsObject Copy;
  Copy.LoadFromStream(&Again);
  if (!Copy.SameAs(O)) std::abort();
  return true;
}

#ifdef SX_BASE_OBJECT_STREAM_FUZZER
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  BaseObjectStreamFuzzOne(Data, Size);
  return 0;
}
#endif
