# The shrinking allow-lists of the rule checks (scripts/allow/): reading one, and refusing an entry
# that is no longer needed. Included by the checks; ALLOW_DIR names the folder of the lists.

# The entries of list `name` (blank lines and # comments left out); a missing list is empty.
function(read_allow_list name out)
  set(entries)
  if(EXISTS "${ALLOW_DIR}/${name}")
    file(STRINGS "${ALLOW_DIR}/${name}" lines)
    foreach(line ${lines})
      string(STRIP "${line}" line)
      if(line STREQUAL "" OR line MATCHES "^#")
        continue()
      endif()
      list(APPEND entries "${line}")
    endforeach()
  endif()
  set(${out} ${entries} PARENT_SCOPE)
endfunction()

# Adds to `errors` (in the caller's scope) every allowed entry that was not found: the lists only shrink.
function(check_stale list_file allowed found reason)
  set(stale)
  foreach(f ${allowed})
    list(FIND found "${f}" used)
    if(used LESS 0)
      list(APPEND stale "scripts/allow/${list_file} names ${f}, which ${reason}: remove the entry")
    endif()
  endforeach()
  set(errors ${errors} ${stale} PARENT_SCOPE)
endfunction()

# Ends a check: fails with the collected `errors` under `title`, or reports `summary`.
function(finish_rule_check title summary)
  if(errors)
    list(JOIN errors "\n  " text)
    message(FATAL_ERROR "${title}:\n  ${text}")
  endif()
  message(STATUS "${summary}")
endfunction()
