# Checks the rules that keep windows off the shared transaction and the current house (run by CTest,
# or by hand: cmake -DSOURCE_DIR=src -P scripts/check_window_rules.cmake):
#   - a window file (src/<subsystem>/ui/) commits or rolls back no connection by hand
#     (commitRetaining, rollbackRetaining, commit or rollback on a connection, a unit of work made only
#     to roll back): its change is a unit of work or a core routine that owns its transaction;
#     allowed only in the files named in scripts/allow/ui_transactions.txt;
#   - the current house (AktObjekt) is written only by HausAuswahl (foundation/haus_auswahl.cpp);
#     elsewhere only in the files named in scripts/allow/aktobjekt_writers.txt;
#   - no subsystem includes a header of the main window (mainwindow/) outside src/mainwindow/ and
#     src/app/; elsewhere only in the files named in scripts/allow/mainwindow_includes.txt.
# Each list may only shrink: a listed file that no longer needs its entry fails the check too.
# ALLOW_DIR names another folder of lists (the check's own test). Fails with the offending lines named.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  get_filename_component(SOURCE_DIR "${CMAKE_CURRENT_LIST_DIR}/../src" ABSOLUTE)
endif()
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
if(NOT ALLOW_DIR)
  set(ALLOW_DIR "${CMAKE_CURRENT_LIST_DIR}/allow")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/allow_lists.cmake")

read_allow_list(ui_transactions.txt tx_allowed)
read_allow_list(aktobjekt_writers.txt akt_allowed)
read_allow_list(mainwindow_includes.txt mw_allowed)

# A connection's own commit or rollback, or a unit of work made only to roll back.
set(tx_regex "(commitRetaining|rollbackRetaining)[ \t]*\\(|(Connection\\(\\)|[A-Za-z_]*[cC]onn[A-Za-z0-9_]*)(\\.|->)(commit|rollback)[ \t]*\\(|UnitOfWork[ \t]*\\([^()]*(\\([^()]*\\))?[^()]*\\)[ \t]*\\.[ \t]*rollback")
# A write of the current house: an assignment (not a comparison), or a step.
set(akt_regex "(^|[^A-Za-z0-9_])AktObjekt[ \t]*([-+*/]?=[^=]|\\+\\+|--)|(\\+\\+|--)[ \t]*([A-Za-z_]+(\\.|->))?AktObjekt([^A-Za-z0-9_]|$)")
set(mw_regex "^[ \t]*#[ \t]*include[ \t]*[\"<]mainwindow/")

set(errors)
set(tx_found)
set(akt_found)
set(mw_found)

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.cpp")
foreach(f ${files})
  # Only lines that can break a rule are read further.
  file(STRINGS "${SOURCE_DIR}/${f}" lines REGEX "commit|rollback|Retaining|AktObjekt|mainwindow/")
  set(is_ui FALSE)
  if(f MATCHES "^[^/]+/ui/")
    set(is_ui TRUE)
  endif()
  set(tx_hits)
  set(akt_hits)
  set(mw_hits)
  foreach(line IN LISTS lines)
    # Comments say what the code does not do; only code counts.
    string(REGEX REPLACE "//.*$" "" code "${line}")
    if(is_ui AND code MATCHES "${tx_regex}")
      string(STRIP "${line}" shown)
      list(APPEND tx_hits "${shown}")
    endif()
    if(NOT f STREQUAL "foundation/haus_auswahl.cpp" AND code MATCHES "${akt_regex}"
       AND NOT code MATCHES "^[ \t]*int[ \t]+AktObjekt[ \t]*=")
      string(STRIP "${line}" shown)
      list(APPEND akt_hits "${shown}")
    endif()
    if(NOT f MATCHES "^(mainwindow|app)/" AND code MATCHES "${mw_regex}")
      string(STRIP "${line}" shown)
      list(APPEND mw_hits "${shown}")
    endif()
  endforeach()

  foreach(rule tx akt mw)
    if(${rule}_hits)
      list(APPEND ${rule}_found "${f}")
      list(FIND ${rule}_allowed "${f}" known)
      if(known LESS 0)
        list(GET ${rule}_hits 0 first)
        if(rule STREQUAL "tx")
          list(APPEND errors "window ${f} commits or rolls back the connection by hand (use a unit of work, foundation/db/unit_of_work.h, or a core routine that owns its transaction): ${first}")
        elseif(rule STREQUAL "akt")
          list(APPEND errors "${f} writes the current house (only HausAuswahl changes it, pass the house as a parameter): ${first}")
        else()
          list(APPEND errors "${f} includes a header of the main window (hand in what it needs from there): ${first}")
        endif()
      endif()
    endif()
  endforeach()
endforeach()

check_stale(ui_transactions.txt "${tx_allowed}" "${tx_found}" "no longer commits or rolls back by hand")
check_stale(aktobjekt_writers.txt "${akt_allowed}" "${akt_found}" "no longer writes AktObjekt")
check_stale(mainwindow_includes.txt "${mw_allowed}" "${mw_found}" "no longer includes a mainwindow/ header")

list(LENGTH tx_found n1)
list(LENGTH akt_found n2)
list(LENGTH mw_found n3)
finish_rule_check("Window rules broken" "Window rules hold (${n1} windows that commit by hand, ${n2} other writers of the current house, ${n3} includes of the main window, each allowed)")
