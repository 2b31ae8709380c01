/*
 * Checks functions taken by name from a shared library at run time. A call routed through the
 * macro must give the function's own result, and a missing library or function must end in an
 * exception with a readable message. The routed calls share one library object, while each failure
 * case builds its own.
 */
#include "platform/rtl/DynamicLibrary.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>

#include "platform/rtl/Exceptions.h"

namespace {

std::string RequireError(TDynamicLibrary& Lib, const char* Name) {
  try {
    Lib.Require(Name);
  } catch (const Exception& E) {
    return E.Message();
  }
  return "<no exception>";
}

TDynamicLibrary& CLibrary() {
  static TDynamicLibrary Library("libc.so.6");
  return Library;
}

}  // namespace

// Routed as the units that open libraries on first use route theirs.
#define strlen SX_LAZY_FUNCTION(CLibrary(), strlen)

TEST(TDynamicLibrary, AFunctionRoutedThroughTheLibraryIsCalledAsWritten) {
  EXPECT_EQ(strlen("seven c"), 7u);
  EXPECT_EQ(strlen(""), 0u);
  EXPECT_TRUE(CLibrary().Available());
  EXPECT_EQ(CLibrary().Error(), "");
}
#undef strlen

TEST(TDynamicLibrary, AMissingLibraryOrFunctionIsReportedNotCalled) {
  struct TCase { const char* SoName; const char* Function; const char* Want; bool Available; };
  const TCase Cases[] = {
      {"libsx-no-such-library.so.9", "anything", "The library libsx-no-such-library.so.9 is not available", false},
      {"libc.so.6", "sx_no_such_function", "The library libc.so.6 has no function sx_no_such_function", true},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(C.SoName);
    TDynamicLibrary Lib(C.SoName);
    EXPECT_EQ(Lib.Available(), C.Available);
    EXPECT_EQ(Lib.Error().empty(), C.Available);
    // rfind with position 0 can match only at the start, so this tests a prefix and lets further
    // detail follow.
    EXPECT_EQ(RequireError(Lib, C.Function).rfind(C.Want, 0), 0u) << RequireError(Lib, C.Function);
  }
}
