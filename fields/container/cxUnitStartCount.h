// cxUnitStartCount.h — the start counter every unit of the editor family keeps.
#pragma once

// A unit of the family may be started and finished more than once (each
// library that uses it starts it): only the first start registers, and
// only the finish that matches it takes the registrations back.
class TcxUnitStartCount {
public:
  bool First() { return FCount++ == 0; }
  // True for the finish that ends the last start; an unmatched finish
  // does nothing.
  bool Finish() { return FCount > 0 && --FCount == 0; }
  bool Started() const { return FCount > 0; }

private:
  int FCount = 0;
};
