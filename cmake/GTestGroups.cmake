# Lists one test program's gtest tests and writes the CTest entries that
# run them.
#
# A process of ours costs a fixed part to start and to end (loading and
# relocating a large program, static set-up, fonts and caches built on
# first use, the sanitizers' start and leak check) that is larger than most
# tests themselves. So the short tests of a program run a few dozen to a
# process: consecutive suites share an entry while it holds at most
# GROUP_SIZE tests, and a longer suite is cut into several. Such an entry
# is named after its program and suites, PROGRAM:Suite.*:Other.* (with
# "#N" where one suite spans several entries), so ctest -R picks it by a
# suite's name; its filter names each test, and gtest's output, shown on
# failure, names the test that failed.
# One entry per test, named as the gtest test, stays for:
# - every test of a program given ALONE (a display or a scheduler of its
#   own per test, run serially);
# - the suites matching ALONE_SUITES;
# - the long tests, those listed in COSTS (a run's cost figures): ctest
#   starts them first and spreads them over the cores;
# - disabled tests (ctest shows them as such);
# - a test that would be alone in its entry anyway.
# A second file beside OUT (its name ending in _each.cmake) gives every test an entry of
# its own, as ctest reads them with SX_ONE_TEST_PER_PROCESS set in the
# environment (to pick one test by name: SX_ONE_TEST_PER_PROCESS=1
# ctest -R Suite.Test).
#
# Inputs (variables): EXE, EXECUTOR (a list: the command before EXE),
# WORKDIR, PREFIX (the program's short name), LABEL, TIMEOUT, SERIAL, ALONE,
# ALONE_SUITES (a regular expression, may be empty), COSTS, GROUP_SIZE,
# OUT (the CTest file to write). It is run with cmake -P after a link and
# included by ctest, so it keeps to what both offer.

execute_process(
  COMMAND ${EXECUTOR} "${EXE}" --gtest_list_tests
  WORKING_DIRECTORY "${WORKDIR}"
  TIMEOUT 60
  OUTPUT_VARIABLE _listing
  RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "${EXE} --gtest_list_tests failed (${_rc}):\n${_listing}")
endif()

# The long tests: a cost file's lines "NAME RUNS SECONDS" up to its "---".
set(_long "")
if(EXISTS "${COSTS}")
  file(STRINGS "${COSTS}" _cost_lines)
  foreach(_line IN LISTS _cost_lines)
    if(_line STREQUAL "---")
      break()
    endif()
    string(REGEX REPLACE " .*" "" _name "${_line}")
    list(APPEND _long "${_name}")
  endforeach()
endif()

# Only the values gtest prints after "#" may hold list or bracket
# characters; no test name does, and the values are dropped. A "-" in a
# name (a generated parameter name) would start gtest's negative patterns:
# filters match it with "?".
string(REGEX REPLACE "[][;]" "_" _listing "${_listing}")
string(REPLACE "\n" ";" _lines "${_listing}")

set(_executor "")
foreach(_arg IN LISTS EXECUTOR)
  string(APPEND _executor " [==[${_arg}]==]")
endforeach()
set(_properties "LABELS [==[${LABEL}]==] TIMEOUT ${TIMEOUT} RUN_SERIAL ${SERIAL}")
set(_script "")

# add_one(NAME): one entry for gtest test NAME.
macro(add_one _test)
  string(REPLACE "-" "?" _filter "${_test}")
  string(APPEND _script
    "add_test([==[${_test}]==] ${_executor} [==[${EXE}]==] [==[--gtest_filter=${_filter}]==] --gtest_also_run_disabled_tests)\n"
    "set_tests_properties([==[${_test}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==]"
    " SKIP_REGULAR_EXPRESSION [==[\\[  SKIPPED \\]]==] ${_properties})\n")
  if(_test MATCHES "(^|\\.)DISABLED_")
    string(APPEND _script "set_tests_properties([==[${_test}]==] PROPERTIES DISABLED TRUE)\n")
  endif()
endmacro()

# The entry being filled: its tests and the name made of its suites.
set(_members "")
set(_name "")
set(_names_used "")
set(_named_suite "")
macro(close_entry)
  list(LENGTH _members _count)
  if(_count EQUAL 1)
    add_one("${_members}")
  elseif(_count GREATER 1)
    set(_unique "${PREFIX}:${_name}")
    set(_number 1)
    list(FIND _names_used "${_unique}" _used_at)
    while(_used_at GREATER -1)
      math(EXPR _number "${_number} + 1")
      set(_unique "${PREFIX}:${_name}#${_number}")
      list(FIND _names_used "${_unique}" _used_at)
    endwhile()
    list(APPEND _names_used "${_unique}")
    list(JOIN _members ":" _filter)
    string(REPLACE "-" "?" _filter "${_filter}")
    # No skip expression: ctest would count the whole entry as skipped
    # when one of its tests skips, even beside a failure.
    string(APPEND _script
      "add_test([==[${_unique}]==] ${_executor} [==[${EXE}]==] [==[--gtest_filter=${_filter}]==])\n"
      "set_tests_properties([==[${_unique}]==] PROPERTIES WORKING_DIRECTORY [==[${WORKDIR}]==] ${_properties})\n")
  endif()
  set(_members "")
  set(_name "")
endmacro()

# add_suite(): the current suite's short tests go into entries; a suite
# that does not fit beside the entry's tests starts an entry of its own.
macro(add_suite)
  list(LENGTH _pending _count)
  list(LENGTH _members _have)
  math(EXPR _room "${GROUP_SIZE} - ${_have}")
  if(_count GREATER _room AND _have GREATER 0)
    close_entry()
  endif()
  foreach(_t IN LISTS _pending)
    list(LENGTH _members _have)
    if(_have EQUAL GROUP_SIZE)
      close_entry()
    endif()
    if(_name STREQUAL "")
      set(_name "${_suite}.*")
    elseif(NOT _named_suite STREQUAL _suite)
      string(APPEND _name ":${_suite}.*")
    endif()
    set(_named_suite "${_suite}")
    list(APPEND _members "${_t}")
  endforeach()
  set(_pending "")
endmacro()

set(_suite "")
set(_pending "")   # the current suite's short tests, in order
set(_all "")
foreach(_line IN LISTS _lines)
  if(_line STREQUAL "" OR _line MATCHES "^Running main\\(\\)")
    continue()
  endif()
  if(NOT _line MATCHES "^ ")
    add_suite()
    string(REGEX REPLACE "\\.( *#.*)?$" "" _suite "${_line}")
    continue()
  endif()
  string(STRIP "${_line}" _test)
  string(REGEX REPLACE " +#.*" "" _test "${_test}")
  set(_full "${_suite}.${_test}")
  list(APPEND _all "${_full}")
  list(FIND _long "${_full}" _long_at)
  if(ALONE OR (ALONE_SUITES AND _suite MATCHES "${ALONE_SUITES}")
     OR _full MATCHES "(^|\\.)DISABLED_" OR _long_at GREATER -1)
    add_one("${_full}")
  else()
    list(APPEND _pending "${_full}")
  endif()
endforeach()
add_suite()
close_entry()
file(WRITE "${OUT}" "${_script}")

# The same tests with an entry each, for ctest -R on a test's name.
set(_script "")
foreach(_t IN LISTS _all)
  add_one("${_t}")
endforeach()
string(REGEX REPLACE "\\.cmake$" "_each.cmake" _out_each "${OUT}")
file(WRITE "${_out_each}" "${_script}")
