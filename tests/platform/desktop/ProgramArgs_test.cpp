/*
 * Checks the program's view of its own arguments and of a tracer by running the helper through a
 * shell and comparing what it prints. The bounds of ParamStr are tested in this process.
 */
#include "platform/rtl/ProgramArgs.h"

#include <gtest/gtest.h>

#include "DesktopFixtures.h"
#include "platform/rtl/FileUtils.h"
#include "support/TestFiles.h"

TEST(ParamStr, GivesTheProgramAndItsArgumentsAsPassed) {
  // The single quotes are for the shell and are gone when the helper starts. It counts "args", "a
  // b", the empty one and "q" with its double quotes, which makes 4 without the program.
  const std::string Out = sxtest::RunCommand(sxtest::ShellQuote(sxtest::DesktopHelper()) + " args 'a b' '' '\"q\"'",
                                             nullptr, 30);
  EXPECT_EQ(Out, "4\n<" + sxtest::DesktopHelper() + ">\n<args>\n<a b>\n<>\n<\"q\">\n");
  EXPECT_EQ(ParamStr(0), ExeName());
  EXPECT_EQ(ParamStr(-1), "");
  // ParamCount leaves out the program, so the last valid index is ParamCount itself and one more
  // gives an empty string.
  EXPECT_EQ(ParamStr(ParamCount() + 1), "");
}

TEST(IsDebuggerPresent, FollowsTheTracer) {
  EXPECT_EQ(sxtest::RunCommand(sxtest::ShellQuote(sxtest::DesktopHelper()) + " debugger", nullptr, 30), "0\n");
  int Status = 0;
  // The leak checker of a sanitized build can't run under a tracer and
  // would end the traced helper before it answers.
  const std::string Traced =
      sxtest::RunCommand("command -v strace >/dev/null || exit 77; "
                         "ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" strace -o /dev/null " +
                             sxtest::ShellQuote(sxtest::DesktopHelper()) + " debugger",
                         &Status, 30);
  // The command exits with 77 itself when strace is not found, which turns into a skip rather than
  // a failure.
  if (Status == 77) GTEST_SKIP() << "no tracer (strace) on this machine";
  EXPECT_EQ(Traced, "1\n");
}
