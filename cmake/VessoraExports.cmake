# Exports of the shared libraries, by list.
#
# vessora_export_map(TARGET MAP)
#   Links the shared library TARGET with the version script MAP, a file in the source tree whose
#   `global:` part names the exports and whose `local: *;` hides everything else (template
#   instances, inline functions of other libraries, the linker's own symbols), so that every build
#   type exports the same names. A name in MAP that the library does not define fails the link.
#
# vessora_export_test(NAME TARGET EXPORTS name...)
#   Test NAME: the dynamic symbols TARGET defines (nm -D --defined-only) are exactly the names
#   given. Carries the label "sanitized", so that the Debug build of scripts/test checks them too.

function(vessora_export_map target map)
  get_filename_component(map ${map} ABSOLUTE)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
  target_link_options(${target} PRIVATE
    "-Wl,--exclude-libs,ALL" "-Wl,--version-script=${map}" "-Wl,--no-undefined-version")
endfunction()

function(vessora_export_test name target)
  cmake_parse_arguments(E "" "" "EXPORTS" ${ARGN})
  if(NOT E_EXPORTS)
    message(FATAL_ERROR "vessora_export_test(${name}): no EXPORTS given")
  endif()
  add_test(NAME ${name}
    COMMAND ${CMAKE_COMMAND} -DLIBRARY=$<TARGET_FILE:${target}> "-DEXPECTED=${E_EXPORTS}"
            -P ${PROJECT_SOURCE_DIR}/tests/support/check_exports.cmake)
  set_tests_properties(${name} PROPERTIES TIMEOUT 30 LABELS sanitized)
  add_dependencies(vessora_sanitized ${target})
endfunction()
