# The maker's support addresses end up inside a C string literal in the
# about text. Quotes and backslashes are escaped so that the text carries
# exactly what the maker gave; a control character (a line break, a tab) has
# no place in the one-line about text that hosts show, and is refused.

# qvor_c_string_literal(<out-var> <setting-name>)
function(qvor_c_string_literal out setting)
  set(value "${${setting}}")
  foreach(code RANGE 1 31)
    string(ASCII ${code} character)
    string(FIND "${value}" "${character}" at)
    if(NOT at EQUAL -1)
      message(FATAL_ERROR "${setting} holds a control character (code ${code}, e.g. a line break) at "
                          "position ${at}. The about text is one line: give the address without it.")
    endif()
  endforeach()
  string(ASCII 127 delete)
  string(FIND "${value}" "${delete}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${setting} holds a control character (code 127) at position ${at}.")
  endif()
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()
