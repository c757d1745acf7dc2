# cmake -P SupportAddressTest.cmake
# The support addresses as the about text's C literal: escaped where C needs
# it, refused where the text would no longer be one line.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/SupportAddress.cmake)

if(DEFINED ENV{QVOR_ADDRESS_UNDER_TEST})
  # The child run of a refused case.
  set(QVOR_SUPPORT_EMAIL "$ENV{QVOR_ADDRESS_UNDER_TEST}")
  qvor_c_string_literal(literal QVOR_SUPPORT_EMAIL)
  return()
endif()

# A function, not a macro: its arguments are taken as they are, unparsed.
function(expect_literal input expected)
  set(QVOR_SUPPORT_URL "${input}")
  qvor_c_string_literal(literal QVOR_SUPPORT_URL)
  if(NOT literal STREQUAL expected)
    message(SEND_ERROR "[${input}] became [${literal}], expected [${expected}]")
  endif()
endfunction()

expect_literal("help@example.org" "help@example.org")
expect_literal("https://example.org/a?b=c&d=e;f" "https://example.org/a?b=c&d=e;f")
expect_literal("say \"hi\"" "say \\\"hi\\\"")
expect_literal("C:\\support" "C:\\\\support")
expect_literal("\\\"" "\\\\\\\"")
expect_literal("" "")

string(ASCII 10 newline)
string(ASCII 13 carriage_return)
string(ASCII 9 tab)
foreach(refused IN ITEMS "a${newline}b" "a${carriage_return}" "${tab}x")
  execute_process(COMMAND ${CMAKE_COMMAND} -E env "QVOR_ADDRESS_UNDER_TEST=${refused}" ${CMAKE_COMMAND} -P
                          ${CMAKE_CURRENT_LIST_FILE}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(rc EQUAL 0 OR NOT err MATCHES "QVOR_SUPPORT_EMAIL holds a control character")
    message(SEND_ERROR "a control character was not refused (exit ${rc}): ${err}")
  endif()
endforeach()
