// ExcelOleStream.h — wraps a finished BIFF5 workbook stream into a
// compound file of 512-byte sectors: "Book", then empty "\5SummaryInformation"
// and "\5DocumentSummaryInformation" streams under a root entry.
//
// The layout is planned from the workbook size alone and the file is
// written front to back, so it can go straight to its file: the workbook is
// copied through once, never held. The workbook streams are borrowed; the
// output is the caller's stream or this object's own.
#pragma once
#include <memory>
#include "platform/rtl/Streams.h"

class TgtExcelOLEStream : public TObject {
public:
  TgtExcelOLEStream();
  ~TgtExcelOLEStream() override;
  // The workbook stream: Workbook read from its start, followed by Rest
  // when given (the worksheets behind the globals). Borrowed; must stay
  // alive through WriteCompoundFile.
  void SetWorkbook(TStream* Workbook, TStream* Rest = nullptr) {
    FWorkbook = Workbook;
    FRest = Rest;
  }
  // Writes the file at Target's position (borrowed, written in order, never
  // read or moved back), or into GetOutput without one.
  void WriteCompoundFile(TStream* Target = nullptr);
  // The file written without a target; copy from position 0.
  TMemoryStream* GetOutput() const { return FOutput.get(); }

  // The plan, readable for checks.
  Int64 GetBookSize() const { return FBookSize; }
  Integer GetDirSector() const { return FN; }
  Integer GetFATCount() const { return FFATCount; }
  Integer GetDIFATCount() const { return FDIFATCount; }
  Integer GetDIFATStart() const { return FDIFATStart; }

  // Sectors addressed by one extra DIFAT sector: the last slot chains on.
  static constexpr Integer DIFATEntriesPerSector = 127;

private:
  void PlanSectors();
  void WriteHeader(TStream& S);
  void WriteBook(TStream& S);
  void WriteTables(TStream& S);
  Int64 WorkbookSize() const;

  TStream* FWorkbook = nullptr;
  TStream* FRest = nullptr;
  std::unique_ptr<TMemoryStream> FOutput;
  Int64 FBookSize = 0;
  Integer FN = 0, FFATCount = 0, FDIFATCount = 0, FDIFATStart = -2;
};
