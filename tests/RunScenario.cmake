# Runs one scenario script on a fresh data folder; a script may name extra flags on its first line
# as "# flags: --offline --seed 3".
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(STRINGS "${SCRIPT}" first_line LIMIT_COUNT 1)
set(flags "")
if(first_line MATCHES "^# flags: (.*)$")
  separate_arguments(flags UNIX_COMMAND "${CMAKE_MATCH_1}")
endif()
execute_process(COMMAND "${EXE}" --headless --script "${SCRIPT}" --data-dir "${WORK}" ${flags}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(WRITE "${WORK}/stdout.txt" "${out}")
file(WRITE "${WORK}/stderr.txt" "${err}")
if(NOT result EQUAL 0)
  message(FATAL_ERROR "scenario ${SCRIPT} failed (exit ${result})\n--- stdout\n${out}\n--- stderr\n${err}")
endif()
