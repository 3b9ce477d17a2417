# Runs one fuzz target for SECONDS over its committed corpus (CORPUS) and sample inputs (SEEDS),
# keeping what it learns in WORK. A crash fails the test and names the input that caused it.
# TD_FUZZ_SECONDS in the environment runs longer than the configured smoke time (scripts/fuzz).
if(DEFINED ENV{TD_FUZZ_SECONDS})
  set(SECONDS "$ENV{TD_FUZZ_SECONDS}")
endif()
file(MAKE_DIRECTORY "${WORK}/corpus" "${WORK}/artifacts")
set(folders "${WORK}/corpus" "${CORPUS}")
foreach(seed IN LISTS SEEDS)
  if(IS_DIRECTORY "${seed}")
    list(APPEND folders "${seed}")
  endif()
endforeach()
set(dictionary "")
if(EXISTS "${CMAKE_CURRENT_LIST_DIR}/${NAME}.dict")
  set(dictionary "-dict=${CMAKE_CURRENT_LIST_DIR}/${NAME}.dict")
endif()
execute_process(COMMAND "${FUZZER}" -max_total_time=${SECONDS} -timeout=10 -rss_limit_mb=2048
                        -max_len=65536 -print_final_stats=1 ${dictionary} "-artifact_prefix=${WORK}/artifacts/" ${folders}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(WRITE "${WORK}/last-run.txt" "${out}${err}")
if(NOT result EQUAL 0)
  file(GLOB found "${WORK}/artifacts/*")
  string(LENGTH "${err}" length)
  if(length GREATER 12000)
    math(EXPR from "${length} - 12000")
    string(SUBSTRING "${err}" ${from} -1 err)
  endif()
  message(FATAL_ERROR "fuzz target ${NAME} failed (exit ${result}); inputs: ${found}\n"
                      "Once fixed, keep the input in ${CORPUS}/.\n${err}")
endif()
