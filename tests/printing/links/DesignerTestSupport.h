// DesignerTestSupport.h — a link's designer run modally by a test: each
// time the designer's modal loop idles, the next of the test's steps runs
// on the window.
#pragma once
#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <vector>

#include "platform/win/HeadlessDisplay.h"
#include "printing/links/dxPSCore.h"
#include "printing/links/dxPSLinkDesignWnd.h"

namespace linktest {

// Runs L's designer; the first idle lets the window show, every later one
// runs the next step on the window AWindow finds. A window still open when
// the steps have run out, or gone before they have, is a failure and is
// cancelled. Whether the designer closed with OK.
template <class TWin>
bool RunDesignerSteps(TBasedxReportLink* L, const std::function<TWin*()>& AWindow,
                      const std::vector<std::function<void(TWin*)>>& Steps) {
  std::size_t Next = 0;
  int Idle = 0;
  HeadlessDisplay().SetIdleHandler([&] {
    TWin* W = AWindow();
    if (!W || Next >= Steps.size()) {
      ADD_FAILURE() << "still open after " << Next << " steps";
      if (L->GetDesignWindow()) L->GetDesignWindow()->SetModalResult(mrCancel);
      return false;
    }
    if (++Idle == 1) return true;
    Steps[Next++](W);
    return true;
  });
  const bool R = L->RunDesigner();
  HeadlessDisplay().SetIdleHandler(nullptr);
  EXPECT_EQ(Next, Steps.size());
  return R;
}

}  // namespace linktest
