# Helpers that make the deliverables.
#
# Every deliverable is one build's static core library, linked whole, plus
# the one unit that carries N and its texts (common/PluginIdentity.cpp),
# compiled with that variant's settings.

# Warnings as errors, for the project's own code only.
function(qvor_strict_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
endfunction()

# Hidden visibility and position-independent code for anything that goes
# into a plug-in library.
function(qvor_plugin_code target)
  set_target_properties(${target} PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endfunction()

find_program(QVOR_GLAD NAMES glad PATHS /usr/bin NO_DEFAULT_PATH REQUIRED)

# qvor_glad(<target> API <api-spec> [ON_DEMAND] [TRACE])
# Generates glad into the build tree and makes a static library of it. The
# generator runs from Debian's package with its own shipped specs. TRACE
# generates glad's call callbacks, which the tests use to see GL calls; it
# takes effect only when QVOR_GL_TRACE is on (test builds).
function(qvor_glad target)
  cmake_parse_arguments(ARG "ON_DEMAND;TRACE" "API" "" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target})
  set(generator_options)
  if(ARG_ON_DEMAND)
    list(APPEND generator_options --on-demand)
  endif()
  if(ARG_TRACE AND QVOR_GL_TRACE)
    list(APPEND generator_options --debug)
  endif()
  add_custom_command(
    OUTPUT ${out}/src/gl.c ${out}/include/glad/gl.h
    COMMAND ${QVOR_GLAD} --quiet --api ${ARG_API} --extensions= --out-path ${out} --reproducible
            c ${generator_options}
    COMMENT "Generating glad (${ARG_API}) for ${target}"
    VERBATIM)
  add_library(${target} STATIC ${out}/src/gl.c)
  target_include_directories(${target} SYSTEM PUBLIC ${out}/include)
  qvor_plugin_code(${target})
endfunction()

# qvor_identity(<target> <variant-file>)
# An object library holding the identity unit with one variant's settings.
function(qvor_identity target variant_file)
  include(${variant_file})
  if(VARIANT_BUILD STREQUAL "21")
    set(QVOR_BUILD_TAG "ffgl21")
  else()
    set(QVOR_BUILD_TAG "ffgl16")
  endif()
  set(dir ${CMAKE_BINARY_DIR}/identity/${target})
  configure_file(${PROJECT_SOURCE_DIR}/cmake/VariantSettings.h.in ${dir}/VariantSettings.h @ONLY)
  add_library(${target} OBJECT ${PROJECT_SOURCE_DIR}/common/PluginIdentity.cpp)
  target_include_directories(${target} PRIVATE ${dir} ${PROJECT_SOURCE_DIR}/common)
  qvor_plugin_code(${target})
  qvor_strict_warnings(${target})
endfunction()

# add_ffgl_plugin(<variant-file>)
# Makes one deliverable: a shared library named exactly by its deliverable
# name, exporting plugMain and nothing else.
function(add_ffgl_plugin variant_file)
  include(${variant_file})
  set(target ${VARIANT_DELIVERABLE})
  qvor_identity(${target}_identity ${variant_file})
  add_library(${target} SHARED $<TARGET_OBJECTS:${target}_identity>)
  target_link_libraries(${target} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,ffgl${VARIANT_BUILD}_core>")
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${target} LINKER_LANGUAGE CXX)
  qvor_plugin_code(${target})
  if(WIN32)
    # A self-contained DLL: no MinGW runtime DLL beside it.
    target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++
      -Wl,--dynamicbase -Wl,--nxcompat -Wl,--high-entropy-va)
  else()
    target_link_options(${target} PRIVATE
      -Wl,--version-script=${PROJECT_SOURCE_DIR}/cmake/plugin.version -Wl,-z,defs)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/plugin.version)
  endif()
  set_property(GLOBAL APPEND PROPERTY QVOR_DELIVERABLES ${target})
  set_property(GLOBAL APPEND PROPERTY QVOR_DELIVERABLES_${VARIANT_BUILD} ${target})
  set_property(TARGET ${target} PROPERTY QVOR_PARAM_COUNT ${VARIANT_PARAM_COUNT})
  set_property(TARGET ${target} PROPERTY QVOR_BUILD ${VARIANT_BUILD})
endfunction()
