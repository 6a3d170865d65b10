# Checks where global state may be reached (run by CTest, or by hand:
#   cmake -DSOURCE_DIR=src -P scripts/check_state_rules.cmake):
#   - a core file (outside ui/ and app/) includes foundation/tvars.h only when it is named in
#     scripts/allow/tvars_core.txt: core routines take the connection, the house context or number
#     and the settings they need as parameters;
#   - a header declares a changeable namespace-scope variable (`extern`, or an `inline` variable that
#     is not const) only when it is named in scripts/allow/header_globals.txt.
# Both lists may only shrink: a listed file that no longer needs its entry fails the check too, so
# the entry goes with the last use. Fails with the offending files named.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/../src" ABSOLUTE)
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
set(ALLOW_DIR "${CMAKE_CURRENT_LIST_DIR}/allow")

include("${CMAKE_CURRENT_LIST_DIR}/allow_lists.cmake")

read_allow_list(tvars_core.txt tvars_allowed)
read_allow_list(header_globals.txt globals_allowed)

set(errors)
set(tvars_found)
set(globals_found)

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
foreach(f ${files})
  # Core files: the global state only where the list allows it.
  if(NOT f MATCHES "/ui/" AND NOT f MATCHES "^app/" AND NOT f MATCHES "^foundation/tvars")
    file(STRINGS "${SOURCE_DIR}/${f}" inc REGEX "^[ \t]*#[ \t]*include[ \t]*\"foundation/tvars\\.h\"")
    if(NOT "${inc}" STREQUAL "")
      list(APPEND tvars_found "${f}")
      list(FIND tvars_allowed "${f}" known)
      if(known LESS 0)
        list(APPEND errors "core file ${f} includes foundation/tvars.h: pass what it needs as parameters")
      endif()
    endif()
  endif()

  # Headers: changeable variables at namespace scope (declarations start in the first column).
  if(f MATCHES "\\.h$")
    file(STRINGS "${SOURCE_DIR}/${f}" decls REGEX "^(extern|inline)[ \t]")
    set(found FALSE)
    foreach(d ${decls})
      if(d MATCHES "^extern[ \t]+\"C\"")
        continue()
      endif()
      if(d MATCHES "^inline[ \t]")
        if(d MATCHES "^inline[ \t]+(constexpr|const)[ \t]")
          continue()
        endif()
        # Template arguments may hold parentheses (std::function<void()>): drop them first.
        string(REGEX REPLACE "<[^<>]*>" "" plain "${d}")
        string(REGEX REPLACE "<[^<>]*>" "" plain "${plain}")
        # A variable: a type and a name, then an initialiser or nothing; a function has a parameter list.
        if(NOT plain MATCHES "^inline[ \t]+[A-Za-z_][A-Za-z0-9_:]*[ \t*&]+[A-Za-z_][A-Za-z0-9_]*[ \t]*(=[^;]*|{[^;]*})?;")
          continue()
        endif()
      endif()
      set(found TRUE)
    endforeach()
    if(found)
      list(APPEND globals_found "${f}")
      list(FIND globals_allowed "${f}" known)
      if(known LESS 0)
        list(APPEND errors "header ${f} declares a changeable namespace-scope variable")
      endif()
    endif()
  endif()
endforeach()

check_stale(tvars_core.txt "${tvars_allowed}" "${tvars_found}" "no longer includes foundation/tvars.h")
check_stale(header_globals.txt "${globals_allowed}" "${globals_found}" "declares no such variable any more")

list(LENGTH tvars_found n1)
list(LENGTH globals_found n2)
finish_rule_check("State rules broken" "State rules hold (${n1} core files with the global state, ${n2} headers with changeable globals)")
