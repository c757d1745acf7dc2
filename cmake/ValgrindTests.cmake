# The deliverable cases of each library once more under valgrind's memcheck:
# no memory error and no definitely lost block, in a build without
# sanitizers (included from tests/CMakeLists.txt, where `deliverables` and
# QVOR_TEST_ENVIRONMENT are set). Reports of the GL driver stack are
# suppressed by library name in tests/valgrind.supp. Every case unloads its
# library before the leak check at exit: --keep-debuginfo=yes keeps what
# memcheck read of it, so that a leak's frames still name the plug-in's
# functions.
#
# Without valgrind the tests still exist and fail: they never pass by
# being skipped. The allocation count is left out: valgrind replaces the
# allocator, so the test host's shim sees nothing there (the count runs
# natively in the deliverable cases).
find_program(QVOR_VALGRIND valgrind)
if(NOT QVOR_VALGRIND)
  set(QVOR_VALGRIND valgrind)
endif()

foreach(deliverable IN LISTS deliverables)
  get_property(build TARGET ${deliverable} PROPERTY QVOR_BUILD)
  get_property(count TARGET ${deliverable} PROPERTY QVOR_PARAM_COUNT)
  add_test(NAME valgrind.${deliverable}
    COMMAND ${QVOR_VALGRIND} --tool=memcheck --error-exitcode=97 --leak-check=full
            --errors-for-leak-kinds=definite --show-leak-kinds=definite --num-callers=40 --keep-debuginfo=yes
            --suppressions=${PROJECT_SOURCE_DIR}/tests/valgrind.supp
            $<TARGET_FILE:deliverable_tests> --plugin $<TARGET_FILE:${deliverable}>
            --deliverable ${deliverable} --build ${build} --params ${count} ${library_arguments}
            --gtest_filter=-Ffgl16InstanceQuery.QueryCodesAllocateNothing)
  set_tests_properties(valgrind.${deliverable} PROPERTIES
    LABELS valgrind ENVIRONMENT "${QVOR_TEST_ENVIRONMENT}" TIMEOUT 900)
endforeach()
