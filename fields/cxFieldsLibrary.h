// cxFieldsLibrary.h — the start and the end of the editor family. Each unit
// of the family has an initialization and a finalization behind its own
// counter; the family's start-up runs them in dependency order (the
// container, the paint and drawing utilities, the editor base, then the
// editor kinds) and its end runs the finalizations in reverse. Nothing of
// it happens in static initializers. The application, or a test, makes one
// TFieldsLibrary before the first editor and lets it go after the last:
//
//   TFieldsLibrary FieldsLibrary;
#pragma once

// Runs the units' initializations in order; counted, so nested start-ups
// only count.
void InitFieldsLibrary();
// Runs the finalizations in reverse order when the count drops to 0.
void DoneFieldsLibrary();
bool IsFieldsLibraryStarted();

class TFieldsLibrary {
public:
  TFieldsLibrary() { InitFieldsLibrary(); }
  ~TFieldsLibrary() { DoneFieldsLibrary(); }
  TFieldsLibrary(const TFieldsLibrary&) = delete;
  TFieldsLibrary& operator=(const TFieldsLibrary&) = delete;
};
