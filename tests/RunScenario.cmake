# Runs one scenario script on a fresh data folder; a script may name extra flags on its first line
# as "# flags: --offline --seed 3". With SCRIPT2, a second launch runs that script on the same
# folder once the first has passed: two launches of one installation.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(run_launch script tag)
  file(STRINGS "${script}" first_line LIMIT_COUNT 1)
  set(flags "")
  if(first_line MATCHES "^# flags: (.*)$")
    separate_arguments(flags UNIX_COMMAND "${CMAKE_MATCH_1}")
  endif()
  execute_process(COMMAND "${EXE}" --headless --script "${script}" --data-dir "${WORK}" ${flags}
    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  file(WRITE "${WORK}/stdout${tag}.txt" "${out}")
  file(WRITE "${WORK}/stderr${tag}.txt" "${err}")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "scenario ${script} failed (exit ${result})\n--- stdout\n${out}\n--- stderr\n${err}")
  endif()
endfunction()

run_launch("${SCRIPT}" "")
if(SCRIPT2)
  run_launch("${SCRIPT2}" "2")
endif()
