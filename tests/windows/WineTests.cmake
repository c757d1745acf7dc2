# Windows cross build: the DLLs' tables, and the deliverable, log-line and
# mixed-library cases run through the Windows loader and WGL under wine
# (scripts/wine-run.sh: own prefix in the build tree, own Xvfb per run, Mesa
# llvmpipe). Included from tests/CMakeLists.txt with `deliverables` set.

set(QVOR_WINE_RUNNER ${PROJECT_SOURCE_DIR}/scripts/wine-run.sh)
set(QVOR_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix CACHE PATH "wine prefix of the Windows test runs")

# qvor_windows_path(<var> <unix-path>): the path as a wine program sees it
# (drive Z: is the Unix root in every prefix).
function(qvor_windows_path var path)
  string(REPLACE "/" "\\" path "${path}")
  set(${var} "Z:${path}" PARENT_SCOPE)
endfunction()

# qvor_library_windows_path(<var> <target>): where a DLL target lands, as a
# Windows path.
function(qvor_library_windows_path var target)
  get_target_property(dir ${target} RUNTIME_OUTPUT_DIRECTORY)
  if(NOT dir)
    get_target_property(dir ${target} BINARY_DIR)
  endif()
  qvor_windows_path(path "${dir}/${target}.dll")
  set(${var} "${path}" PARENT_SCOPE)
endfunction()

# qvor_wine_test(NAME <name> [EXPECT_DEBUG_STRING <text>...] [EXPECT_DEBUG_LINE <text>...]
#                [ENVIRONMENT <var=value>...] COMMAND <target-or-exe> <args>...)
# One CTest test running a Windows program under wine. EXPECT_DEBUG_STRING
# makes the test fail unless the program passes and writes a debugger output
# string (OutputDebugStringA) starting with <text>; EXPECT_DEBUG_LINE unless
# it writes <text> as one string and "\n" alone as the next (a log line).
# ENVIRONMENT reaches the program and the GL driver under it. Wine runs share
# one prefix and are serialised.
function(qvor_wine_test)
  cmake_parse_arguments(ARG "" "NAME" "EXPECT_DEBUG_STRING;EXPECT_DEBUG_LINE;ENVIRONMENT;COMMAND" ${ARGN})
  set(runner_options --prefix ${QVOR_WINEPREFIX})
  foreach(text IN LISTS ARG_EXPECT_DEBUG_STRING)
    list(APPEND runner_options --expect-debug-string "${text}")
  endforeach()
  foreach(text IN LISTS ARG_EXPECT_DEBUG_LINE)
    list(APPEND runner_options --expect-debug-line "${text}")
  endforeach()
  list(POP_FRONT ARG_COMMAND program)
  if(TARGET ${program})
    set(program $<TARGET_FILE:${program}>)
  endif()
  add_test(NAME ${ARG_NAME} COMMAND ${QVOR_WINE_RUNNER} ${runner_options} -- ${program} ${ARG_COMMAND})
  set_tests_properties(${ARG_NAME} PROPERTIES RESOURCE_LOCK wineprefix TIMEOUT 600)
  if(ARG_ENVIRONMENT)
    set_tests_properties(${ARG_NAME} PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
endfunction()

qvor_library_arguments(library_arguments qvor_library_windows_path)

foreach(deliverable IN LISTS deliverables)
  get_property(build TARGET ${deliverable} PROPERTY QVOR_BUILD)
  get_property(count TARGET ${deliverable} PROPERTY QVOR_PARAM_COUNT)
  # The same cases as on Linux, through LoadLibrary and a WGL context.
  qvor_library_windows_path(path ${deliverable})
  qvor_wine_test(NAME deliverable.${deliverable}
    COMMAND deliverable_tests --plugin ${path} --deliverable ${deliverable} --build ${build} --params ${count}
            ${library_arguments})
  # A 2.1 log line reaches the debugger output channel as its text and then
  # a newline of its own.
  if(build EQUAL 21)
    qvor_wine_test(NAME logline.${deliverable}
      EXPECT_DEBUG_STRING "Vertex shader log: " EXPECT_DEBUG_LINE "Vertex shader compilation FAILED"
      ENVIRONMENT ${QVOR_REFUSING_GLSL_ENVIRONMENT}
      COMMAND logline_tests --plugin ${path} --deliverable ${deliverable} --build ${build} --params ${count})
  endif()
  # Only plugMain leaves the library; only system DLLs come in.
  add_test(NAME tables.${deliverable}
    COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:${deliverable}> -DFORMAT=pe
            -P ${PROJECT_SOURCE_DIR}/cmake/CheckLibraryTables.cmake)
endforeach()

# All eight DLLs in one process, as on Linux.
foreach(build IN ITEMS 16 21)
  qvor_wine_test(NAME mixed.ffgl${build} COMMAND mixed_tests ${library_arguments} --gtest_filter=*Ffgl${build})
endforeach()

# What the deliverable cases rely on in this setup: death tests (a child
# process per EXPECT_EXIT), a WGL context in such a child, and debugger output
# strings reaching the runner's check.
add_executable(wine_selftest ${CMAKE_CURRENT_LIST_DIR}/WineSelfTest.cpp)
target_link_libraries(wine_selftest PRIVATE testhost GTest::gtest_main)
qvor_strict_warnings(wine_selftest)
qvor_wine_test(NAME wine.selftest EXPECT_DEBUG_STRING "wine-run probe: 1" EXPECT_DEBUG_LINE "wine-run probe: line"
  COMMAND wine_selftest)
# The debug-string check must fail when the string is absent.
qvor_wine_test(NAME wine.selftest.missing-debug-string EXPECT_DEBUG_STRING "wine-run probe: never written"
  COMMAND wine_selftest --gtest_filter=WineRunner.DebugString*)
set_tests_properties(wine.selftest.missing-debug-string PROPERTIES
  PASS_REGULAR_EXPRESSION "wine-run: debug string not found: wine-run probe: never written")
# The debug-line check must fail when the newline is not a string of its own
# right after the text.
qvor_wine_test(NAME wine.selftest.debug-line-not-separate
  EXPECT_DEBUG_LINE "wine-run probe: joined" "wine-run probe: interrupted"
  COMMAND wine_selftest --gtest_filter=WineRunner.DebugLineNotSeparate)
set_tests_properties(wine.selftest.debug-line-not-separate PROPERTIES
  PASS_REGULAR_EXPRESSION
  "wine-run: debug line not found[^:]*: wine-run probe: joined.*wine-run: debug line not found[^:]*: wine-run probe: interrupted")
