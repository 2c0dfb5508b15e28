# Runs one fuzz target: its seed corpus first, then new inputs until RUNS inputs or SECONDS
# seconds. New inputs go to a fresh folder of the build, never into the seed corpus. A crash,
# a sanitizer report, a leak, a failed check or an input slower than 10 s fails the test and
# leaves the input beside the log.
#   cmake -DFUZZER=... -DCORPUS=... -DWORK=... -DMAX_LEN=... -DRUNS=... -DSECONDS=... [-DDICT=...]
#         -P run_fuzzer.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/found)
set(log ${WORK}/fuzz.log)
set(options -seed=1 -runs=${RUNS} -max_total_time=${SECONDS} -max_len=${MAX_LEN} -timeout=10 -rss_limit_mb=2048
            -print_final_stats=1 -artifact_prefix=${WORK}/)
if(DICT)
  list(APPEND options -dict=${DICT})
endif()
# The targets write their scratch files under TMPDIR, here a folder of this run's own that
# goes with it, even when a crash keeps the target from removing its own. The readers flush
# each file to disk before they rename it; on a memory file system that costs nothing, and
# the fuzzer tries several times the inputs.
# Named after this test's build folder: tests that start in the same second draw the same
# random tag.
string(MD5 id "${WORK}")
string(SUBSTRING ${id} 0 12 id)
string(RANDOM LENGTH 6 tag)
if(IS_DIRECTORY /dev/shm)
  set(scratch /dev/shm/tripleheap-fuzz-${id}-${tag})
else()
  set(scratch ${WORK}/tmp)
endif()
file(MAKE_DIRECTORY ${scratch})
set(ENV{TMPDIR} ${scratch})
execute_process(
  COMMAND ${FUZZER} ${options} ${WORK}/found ${CORPUS}
  WORKING_DIRECTORY ${WORK}
  RESULT_VARIABLE result
  OUTPUT_FILE ${log}
  ERROR_FILE ${log})
file(REMOVE_RECURSE ${scratch})
if(result EQUAL 0)
  # The summary: how many inputs, how fast, how much memory.
  file(STRINGS ${log} summary REGEX "^(Done |stat::)")
  foreach(line IN LISTS summary)
    message(STATUS "${line}")
  endforeach()
  return()
endif()
# The end of the output holds the report.
file(SIZE ${log} size)
set(from 0)
if(size GREATER 16000)
  math(EXPR from "${size} - 16000")
endif()
file(READ ${log} tail OFFSET ${from})
message("${tail}")
file(GLOB found LIST_DIRECTORIES false ${WORK}/crash-* ${WORK}/leak-* ${WORK}/timeout-* ${WORK}/oom-*)
message(FATAL_ERROR "The fuzzer failed (${result}); its whole output is in ${log}. The input: ${found}. "
                    "Run it alone again with: ${FUZZER} <input>")
