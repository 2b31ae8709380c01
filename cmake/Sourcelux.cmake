# Helpers shared by the tree's CMakeLists.
#
# A layer of platform/ and each top-level folder is one static library built
# from every .cpp below it; new units need no CMake edit. Tests: every folder below tests/ that holds
# *_test.cpp files becomes one test executable whose CTest label is the
# folder's path with "-" for "/", platform/ left out
# (tests/platform/rtl -> "rtl", tests/editor/base -> "editor-base").
# tests/CMakeLists.txt can rename a label (SX_TEST_LABEL_<label>).
# Tests run with LC_ALL=C, so the ANSI code page is 1252 whatever the
# machine's locale, and with SX_PRINTERS=file, so the spooler shows them
# the File Printer and never the machine's printers.

# sx_add_library(NAME DIR [EXCLUDE entry...] [DEPS lib...])
# EXCLUDE names files or folders directly below DIR that belong to another
# target (a library of their own, the executable's entry point).
# Layers: a library may include the headers of its own folder and of the
# libraries it links (DEPS, transitively), nothing else. Each build checks
# that (cmake/CheckIncludes.cmake) before compiling the library, so an upward
# include fails the build.
function(sx_add_library NAME DIR)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS "${DIR}/*.cpp" "${DIR}/*.c")
  foreach(_x IN LISTS ARG_EXCLUDE)
    list(FILTER _srcs EXCLUDE REGEX "^${DIR}/${_x}(/|$)")
  endforeach()
  if(_srcs)
    add_library(${NAME} STATIC ${_srcs})
    set(_scope PUBLIC)
  else()
    # A folder whose first unit has not arrived yet: headers only.
    add_library(${NAME} INTERFACE)
    set(_scope INTERFACE)
  endif()
  target_include_directories(${NAME} ${_scope} ${PROJECT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${NAME} ${_scope} ${ARG_DEPS})
  endif()
  file(RELATIVE_PATH _own "${PROJECT_SOURCE_DIR}" "${DIR}")
  sx_layer_folders(_allowed ${ARG_DEPS})
  list(PREPEND _allowed "${_own}")
  list(REMOVE_DUPLICATES _allowed)
  set_property(GLOBAL PROPERTY SX_LAYER_FOLDERS_${NAME} "${_allowed}")
  file(GLOB_RECURSE _files CONFIGURE_DEPENDS "${DIR}/*.h" "${DIR}/*.cpp" "${DIR}/*.c")
  string(REPLACE ";" "," _allowed_arg "${_allowed}")
  set(_stamp "${CMAKE_CURRENT_BINARY_DIR}/${NAME}.includes")
  add_custom_command(OUTPUT "${_stamp}"
    COMMAND ${CMAKE_COMMAND} -DLIBRARY=${NAME} "-DDIR=${DIR}" "-DROOT=${PROJECT_SOURCE_DIR}"
            "-DALLOWED=${_allowed_arg}" "-DSTAMP=${_stamp}"
            -P "${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake"
    DEPENDS ${_files} "${PROJECT_SOURCE_DIR}/cmake/CheckIncludes.cmake"
    COMMENT "Checking ${NAME}'s includes against its layers"
    VERBATIM)
  add_custom_target(${NAME}_includes DEPENDS "${_stamp}")
  add_dependencies(${NAME} ${NAME}_includes)
endfunction()

# sx_add_umbrella(NAME lib...): one name for a group of layers (sx_platform).
function(sx_add_umbrella NAME)
  add_library(${NAME} INTERFACE)
  target_link_libraries(${NAME} INTERFACE ${ARGN})
  sx_layer_folders(_allowed ${ARGN})
  set_property(GLOBAL PROPERTY SX_LAYER_FOLDERS_${NAME} "${_allowed}")
endfunction()

# The folders that libraries LIBS and all below them may include.
function(sx_layer_folders OUT)
  set(_all "")
  foreach(_lib IN LISTS ARGN)
    get_property(_f GLOBAL PROPERTY SX_LAYER_FOLDERS_${_lib})
    list(APPEND _all ${_f})
  endforeach()
  list(REMOVE_DUPLICATES _all)
  set(${OUT} "${_all}" PARENT_SCOPE)
endfunction()

function(sx_add_test_areas ROOT)
  find_package(GTest REQUIRED)
  file(GLOB_RECURSE _tests CONFIGURE_DEPENDS "${ROOT}/*_test.cpp")
  set(_dirs "")
  foreach(_t IN LISTS _tests)
    get_filename_component(_d "${_t}" DIRECTORY)
    list(APPEND _dirs "${_d}")
  endforeach()
  list(REMOVE_DUPLICATES _dirs)
  foreach(_d IN LISTS _dirs)
    file(GLOB _srcs CONFIGURE_DEPENDS "${_d}/*.cpp")
    file(RELATIVE_PATH _rel "${ROOT}" "${_d}")
    string(REPLACE "/" "_" _name "${_rel}")
    string(REGEX REPLACE "^platform/" "" _label "${_rel}")
    string(REPLACE "/" "-" _label "${_label}")
    if(DEFINED SX_TEST_LABEL_${_label})
      set(_label "${SX_TEST_LABEL_${_label}}")
    endif()
    set(_exe "sx_${_name}_tests")
    add_executable(${_exe} ${_srcs})
    target_include_directories(${_exe} PRIVATE ${PROJECT_SOURCE_DIR} ${ROOT})
    target_link_libraries(${_exe} PRIVATE ${SX_TEST_LIBRARIES} GTest::gtest GTest::gmock GTest::gtest_main)
    # gtest's headers dominate a test file's compile time: parse them once.
    target_precompile_headers(${_exe} PRIVATE <gtest/gtest.h>)
    target_compile_definitions(${_exe} PRIVATE
      SX_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      SX_CORPUS_DIR="${PROJECT_SOURCE_DIR}/../shared/corpus")
    # The export areas' integration tests and the rich edit's corpus road
    # test run the conversion harness.
    if(_rel MATCHES "^export" OR _rel STREQUAL "platform/richedit")
      sx_test_starts(${_exe} SX_CONVERT_HARNESS convert-harness)
    endif()
    # The X11 tests drive a real server and window manager with pointer
    # and keys; beside a loaded machine's other tests their events come
    # late, so they run alone.
    set(_serial FALSE)
    if(_label STREQUAL "x11")
      set(_serial TRUE)
    endif()
    # Each test program's temporary files go to a folder of its own in the
    # build tree, never the machine's /tmp: what a test forgets to remove
    # shows there, under the program's name.
    set(_tmp ${CMAKE_BINARY_DIR}/test-tmp/${_exe})
    file(MAKE_DIRECTORY ${_tmp})
    # The environment goes on the command line through env: a list-valued
    # ENVIRONMENT property does not survive gtest_discover_tests (its
    # elements come out as property names, and the properties after it
    # are lost with them).
    set_property(TARGET ${_exe} PROPERTY CROSSCOMPILING_EMULATOR /usr/bin/env LC_ALL=C SX_PRINTERS=file TMPDIR=${_tmp})
    # A parameterised test's CTest name is its gtest name without the
    # printed value: the value would put blanks (and, for a pointer, an
    # address that changes from build to build) into the name, and ctest
    # reads no recorded length for such a name, so it could not start the
    # long ones first. Tests whose values say more than an index name them
    # with gtest's name generator. Short tests run a suite to a process
    # (cmake/GTestGroups.cmake); the X11 and CUPS programs' tests each
    # bring up a server of their own and keep a process each.
    set(_alone FALSE)
    if(_serial OR _label STREQUAL "cups")
      set(_alone TRUE)
    endif()
    sx_add_gtest_entries(${_exe} ${_name} ${_label} ${_serial} ${_alone})
  endforeach()
endfunction()

# Suites whose tests keep a process each although their program groups
# its short tests: each test starts a private print scheduler.
set(SX_TESTS_ALONE_SUITES "Cups" CACHE STRING "Regular expression of gtest suites run one test to a process")
# How many short tests of a suite share one process at most.
set(SX_TESTS_PER_PROCESS 30 CACHE STRING "Short tests of one suite run in one process at most")

# sx_add_gtest_entries(EXE NAME LABEL SERIAL ALONE): the CTest entries of
# test program EXE, written by cmake/GTestGroups.cmake (which says how tests
# are grouped; ALONE keeps one process per test) after each link and, when
# the script or the recorded costs (tests/ctest-costs.txt, which name the
# long tests) are newer than them, again when ctest reads them. With
# SX_ONE_TEST_PER_PROCESS set, ctest reads an entry per test instead.
function(sx_add_gtest_entries EXE NAME LABEL SERIAL ALONE)
  set(_base "${CMAKE_CURRENT_BINARY_DIR}/${EXE}")
  set(_script "${PROJECT_SOURCE_DIR}/cmake/GTestGroups.cmake")
  set(_costs "${PROJECT_SOURCE_DIR}/tests/ctest-costs.txt")
  get_property(_executor TARGET ${EXE} PROPERTY CROSSCOMPILING_EMULATOR)
  string(CONCAT _list
    "set(EXE [==[$<TARGET_FILE:${EXE}>]==])\n"
    "set(EXECUTOR [==[${_executor}]==])\n"
    "set(WORKDIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])\n"
    "set(PREFIX [==[${NAME}]==])\n"
    "set(LABEL [==[${LABEL}]==])\n"
    "set(TIMEOUT ${SX_TEST_TIMEOUT})\n"
    "set(SERIAL ${SERIAL})\n"
    "set(ALONE ${ALONE})\n"
    "set(ALONE_SUITES [==[${SX_TESTS_ALONE_SUITES}]==])\n"
    "set(COSTS [==[${_costs}]==])\n"
    "set(GROUP_SIZE ${SX_TESTS_PER_PROCESS})\n"
    "set(OUT [==[${_base}_entries.cmake]==])\n"
    "if(EXISTS \"\${EXE}\" AND (NOT EXISTS \"\${OUT}\" OR \"\${EXE}\" IS_NEWER_THAN \"\${OUT}\"\n"
    "   OR [==[${_script}]==] IS_NEWER_THAN \"\${OUT}\" OR \"\${COSTS}\" IS_NEWER_THAN \"\${OUT}\"))\n"
    "  include([==[${_script}]==])\n"
    "endif()\n")
  file(GENERATE OUTPUT "${_base}_list.cmake" CONTENT "${_list}")
  add_custom_command(TARGET ${EXE} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -P "${_base}_list.cmake"
    BYPRODUCTS "${_base}_entries.cmake" "${_base}_entries_each.cmake"
    VERBATIM)
  # ctest runs the test files of a folder in one scope: the listing's
  # variables stay inside a function.
  file(WRITE "${_base}_include.cmake"
    "function(sx_read_entries)\n"
    "  include([==[${_base}_list.cmake]==])\n"
    "endfunction()\n"
    "sx_read_entries()\n"
    "if(DEFINED ENV{SX_ONE_TEST_PER_PROCESS} AND EXISTS [==[${_base}_entries_each.cmake]==])\n"
    "  include([==[${_base}_entries_each.cmake]==])\n"
    "elseif(EXISTS [==[${_base}_entries.cmake]==])\n"
    "  include([==[${_base}_entries.cmake]==])\n"
    "else()\n"
    "  add_test(${EXE}_NOT_BUILT ${EXE}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_base}_include.cmake")
endfunction()

# The end-to-end tests start the program or the conversion harness. By
# default they start this build's; CI points them at an optimized build's
# (scripts/test), so they run what users run while the rest of the suite
# runs sanitized.
set(SX_PROGRAM_UNDER_TEST "" CACHE FILEPATH "The sourcelux the end-to-end tests start (default: this build's)")
set(SX_HARNESS_UNDER_TEST "" CACHE FILEPATH "The convert-harness the end-to-end tests start (default: this build's)")

# sx_program_under_test(OUT PROGRAM): the path (or generator expression) of
# PROGRAM (sourcelux or convert-harness) as the tests start it.
function(sx_program_under_test OUT PROGRAM)
  set(_given "")
  if(PROGRAM STREQUAL "sourcelux")
    set(_given "${SX_PROGRAM_UNDER_TEST}")
  elseif(PROGRAM STREQUAL "convert-harness")
    set(_given "${SX_HARNESS_UNDER_TEST}")
  endif()
  if(_given)
    set(${OUT} "${_given}" PARENT_SCOPE)
  else()
    set(${OUT} "$<TARGET_FILE:${PROGRAM}>" PARENT_SCOPE)
  endif()
endfunction()

# sx_test_starts(EXE DEFINE PROGRAM): test program EXE finds PROGRAM's path
# in the macro DEFINE, and is built after it when it is this build's.
function(sx_test_starts EXE DEFINE PROGRAM)
  sx_program_under_test(_path ${PROGRAM})
  target_compile_definitions(${EXE} PRIVATE ${DEFINE}="${_path}")
  if(_path MATCHES "^\\$<TARGET_FILE:")
    add_dependencies(${EXE} ${PROGRAM})
  endif()
endfunction()

# sx_quick_start(PROGRAM): a program a user starts for each conversion or
# window is linked to start quickly. The C++ runtime is linked in: the
# dynamic loader otherwise loads libstdc++ and libgcc_s and binds a few
# thousand symbols of theirs by name at every start (a fifth of a short
# conversion's instructions), where linked in they are bound once, by the
# linker. The program loads no C++ library of its own (litehtml is static;
# cairo and CUPS, opened late, are C), so it holds one runtime only.
# Relative relocations are packed (RELR): a smaller file to map, a shorter
# table to walk. The program stays position independent, so its address is
# still randomised; it opens documents from anywhere. Sanitized builds keep
# the shared runtime their interceptors expect.
function(sx_quick_start PROGRAM)
  if(SX_SANITIZE OR CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    return()
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    target_link_options(${PROGRAM} PRIVATE -static-libstdc++ -static-libgcc)
  endif()
  include(CheckLinkerFlag)
  check_linker_flag(CXX "-Wl,-z,pack-relative-relocs" SX_LINKER_PACKS_RELATIVE_RELOCS)
  if(SX_LINKER_PACKS_RELATIVE_RELOCS)
    target_link_options(${PROGRAM} PRIVATE -Wl,-z,pack-relative-relocs)
  endif()
endfunction()
