// StoredReportFuzz.cpp — the fuzz entry for stored reports: the bytes are
// an "rps" stream loaded into a link without a component (storage mode)
// and built by its component printer. Whatever the bytes, the stream is
// refused (a read error, or another version passed over) and the link
// stays on its component, or the build fails with one message (after the
// part of a data item's class name the stream's end cut short, when that
// is where it ends) and the link goes back to its component, or the report builds: its first and last pages are drawn, and saved again it
// is a valid stored report that builds to as many pages. The queries on a
// stream leave its position where it was. The replay test beside this file
// calls StoredReportFuzzOne with the printing system started; the libFuzzer
// target builds this file with SX_STORED_REPORT_FUZZER, which adds the
// libFuzzer entry point and starts the printing system once.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "platform/forms/Dialogs.h"
#include "platform/gdi/Bitmap.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "printing/links/dxPSCore.h"

namespace {

// Every message the build shows is answered OK and counted.
class TCountingAnswerer : public TDialogAnswerer {
public:
  TCountingAnswerer() : FPrevious(SetDialogAnswerer(this)) {}
  ~TCountingAnswerer() override { SetDialogAnswerer(FPrevious); }
  TDialogAnswer Answer(const TDialogRequest& R) override {
    ++Asked;
    TDialogAnswer A;
    A.Result = R.Answers.empty() ? IDOK : R.Answers.front();
    return A;
  }
  int Asked = 0;

private:
  TDialogAnswerer* FPrevious;
};

TBasedxReportLink* NewStorageLink(TdxComponentPrinter* P, TComponent* Owner) {
  TBasedxReportLink* L = P->CreateLink(TBasedxReportLink::StaticClass(), nullptr, Owner);
  if (!L) std::abort();
  return L;
}

void DrawEnds(TdxComponentPrinter* P, TBasedxReportLink* L) {
  const Integer Pages = L->GetPageCount();
  if (Pages <= 0) return;
  TBitmap B;
  B.SetSize(48, 64);
  for (Integer I : {Integer(0), Pages - 1}) P->PaintPage(B.Canvas(), I, {0, 0, 48, 64}, {0, 0, 48, 64}, L);
}

}  // namespace

// 1 when the bytes built as a stored report, 0 when they were refused.
int StoredReportFuzzOne(const std::uint8_t* Data, std::size_t Size) {
  TMemoryStream S;
  if (Size) S.WriteBuffer(Data, Integer(Size));
  // The queries keep the caller's position.
  const Int64 At = Int64(Size / 2);
  S.SetPosition(At);
  const bool Valid = TBasedxReportLink::IsValidStoredReport(&S);
  TBasedxReportLink::ExtractStorageVersion(&S);
  TBasedxReportLink::ExtractStorageInfo(&S);
  // The document alone: read from its offset, never past the stream.
  try {
    TBasedxReportLink::ReadReportDocumentFromStream(&S, true);
  } catch (const Exception&) {
  }
  if (S.GetPosition() != At) std::abort();

  TComponent Owner(nullptr);
  auto* P = new TdxComponentPrinter(&Owner);
  TBasedxReportLink* L = NewStorageLink(P, &Owner);
  TCountingAnswerer Answers;
  try {
    L->LoadDataFromStream(&S);
  } catch (const Exception&) {
    // Refused: the link stays on its component, nothing was told.
    if (Valid || L->GetDataSource() != 0 || Answers.Asked) std::abort();
    return 0;
  }
  if (!Valid) {
    // Another version: passed over without a word.
    if (L->GetDataSource() != 0 || Answers.Asked) std::abort();
    return 0;
  }
  if (L->GetDataSource() != 1) std::abort();
  try {
    P->RebuildReport(L);
  } catch (const Exception&) {
    // A build may fail (a page no report fits on): the link is sound.
  }
  if (L->GetDataSource() == 0) {
    // The report's fault was told once, and the link went back; a data
    // item's class name cut short may have been shown before it.
    if (Answers.Asked < 1 || Answers.Asked > 2) std::abort();
    return 0;
  }
  if (Answers.Asked) std::abort();
  DrawEnds(P, L);

  // Saved again it is a stored report that builds to the same pages.
  TMemoryStream Again;
  L->SaveDataToStream(&Again);
  if (!TBasedxReportLink::IsValidStoredReport(&Again)) std::abort();
  TBasedxReportLink* Copy = NewStorageLink(P, &Owner);
  Again.SetPosition(0);
  Copy->LoadDataFromStream(&Again);
  try {
    P->RebuildReport(Copy);
  } catch (const Exception&) {
  }
  if (Copy->GetDataSource() != 1 || Answers.Asked || Copy->GetPageCount() != L->GetPageCount()) std::abort();
  return 1;
}

#ifdef SX_STORED_REPORT_FUZZER
#include "platform/forms/Application.h"
#include "platform/win/Display.h"
#include "platform/win/Resources.h"
#include "platform/win/Spooler.h"
#include "preview/dxPSStartup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  // Headless, the File Printer only, the printing system's texts from the
  // source tree.
  static const bool Started = [] {
    SetResourceDir(AnsiString(SX_SOURCE_DIR) + "/resources/");
    SetDisplay(nullptr);
    SetSpoolerSources(spFilePrinter);
    static TApplication App(nullptr);
    dxPSStartup();
    return true;
  }();
  (void)Started;
  StoredReportFuzzOne(Data, Size);
  return 0;
}
#endif
