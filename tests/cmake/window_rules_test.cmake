# The window rules' check on a small tree of its own: it names each kind of offence, lets through
# what is allowed (units of work, core routines, comparisons, HausAuswahl, the main window's own
# includes, comments), accepts listed files and refuses a list entry that is no longer needed.
#   cmake -DCHECK=scripts/check_window_rules.cmake -DWORK=<folder> -P tests/cmake/window_rules_test.cmake
cmake_minimum_required(VERSION 3.25)

set(src "${WORK}/src")
set(allow "${WORK}/allow")
file(REMOVE_RECURSE "${WORK}")
file(WRITE "${src}/payments/ui/hand_commit.cpp" "void f() {\n    MainConnection().commitRetaining();\n}\n")
file(WRITE "${src}/payments/ui/hand_rollback.cpp" "void f() {\n    db::UnitOfWork(conn).rollback();\n}\n")
file(WRITE "${src}/payments/ui/conn_commit.cpp" "void f() {\n    m_conn->commit();\n}\n")
file(WRITE "${src}/payments/ui/unit.cpp"
  "void f() {\n    db::UnitOfWork einheit(conn);\n    einheit.commit();\n    // never conn.commitRetaining() here\n}\n")
file(WRITE "${src}/payments/core.cpp" "void f() {\n    conn.commitRetaining();\n}\n")
file(WRITE "${src}/lettingmanagement/ui/switch.cpp" "void f() {\n    if (Vars->AktObjekt == 5)\n        Vars->AktObjekt = 6;\n}\n")
file(WRITE "${src}/lettingmanagement/ui/reads.cpp" "int f() {\n    return Vars->AktObjekt != 5 ? Vars->AktObjekt : 0;\n}\n")
file(WRITE "${src}/foundation/haus_auswahl.cpp" "void f() {\n    m_vars.AktObjekt = onr;\n}\n")
file(WRITE "${src}/foundation/tvars.h" "struct TVars {\n    int AktObjekt = -1;\n};\n")
file(WRITE "${src}/telephony/ui/up.cpp" "#include \"mainwindow/ui/main_form.h\"\n")
file(WRITE "${src}/mainwindow/ui/own.cpp" "#include \"mainwindow/ui/main_form.h\"\n")
file(WRITE "${src}/app/main.cpp" "#include \"mainwindow/ui/main_form.h\"\n")
file(MAKE_DIRECTORY "${allow}")

function(run_check out_result out_text)
  execute_process(COMMAND "${CMAKE_COMMAND}" -DSOURCE_DIR=${src} -DALLOW_DIR=${allow} -P "${CHECK}"
                  RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE text)
  set(${out_result} "${result}" PARENT_SCOPE)
  set(${out_text} "${text}" PARENT_SCOPE)
endfunction()

set(failures)
macro(fail message)
  list(APPEND failures "${message}")
endmacro()

# 1. Nothing allowed: every offence is named, nothing else.
run_check(result text)
if(NOT (NOT result EQUAL 0))
  fail("the check passed a tree with offences")
endif()
foreach(f payments/ui/hand_commit.cpp payments/ui/hand_rollback.cpp payments/ui/conn_commit.cpp
          lettingmanagement/ui/switch.cpp telephony/ui/up.cpp)
  string(FIND "${text}" "${f}" at)
  if(NOT (at GREATER -1))
    fail("the check did not name ${f}")
  endif()
endforeach()
foreach(f payments/ui/unit.cpp payments/core.cpp lettingmanagement/ui/reads.cpp foundation/haus_auswahl.cpp
          foundation/tvars.h mainwindow/ui/own.cpp app/main.cpp)
  string(FIND "${text}" "${f}" at)
  if(NOT (at EQUAL -1))
    fail("the check named ${f}, which breaks no rule")
  endif()
endforeach()

# 2. Every offender listed: the check passes.
file(WRITE "${allow}/ui_transactions.txt"
  "# test\npayments/ui/hand_commit.cpp\npayments/ui/hand_rollback.cpp\npayments/ui/conn_commit.cpp\n")
file(WRITE "${allow}/aktobjekt_writers.txt" "lettingmanagement/ui/switch.cpp\n")
file(WRITE "${allow}/mainwindow_includes.txt" "telephony/ui/up.cpp\n")
run_check(result text)
if(NOT (result EQUAL 0))
  fail("the check refused listed files: ${text}")
endif()

# 3. A mended file keeps its entry: the list must shrink.
file(WRITE "${src}/telephony/ui/up.cpp" "#include \"telephony/ui/up.h\"\n")
run_check(result text)
string(FIND "${text}" "mainwindow_includes.txt names telephony/ui/up.cpp" at)
if(NOT (NOT result EQUAL 0 AND at GREATER -1))
  fail("a stale entry was not refused: ${text}")
endif()

file(REMOVE_RECURSE "${WORK}")
if(failures)
  list(JOIN failures "\n  " lines)
  message(FATAL_ERROR "Window rules check:\n  ${lines}")
endif()
message(STATUS "The window rules' check names every offence and only those")
