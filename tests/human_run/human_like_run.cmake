# A level-1 run as a person plays it in the window, the mouse moving to each of its items, is
# recorded in at most 100 KB: the analyser's solution of a deal made into such a run by
# HUMAN_LIKE_RUN. At steady steps of 16667 us the run replays headless to the won level, and,
# ended with the digest it printed, to that digest again. Steps that jitter as a window's do
# change how the heap settles, so the solution's taps no longer win; that run is the one
# measured, the larger, and it must read and replay to its end.
file(REMOVE_RECURSE ${DATA})
file(MAKE_DIRECTORY ${DATA})
execute_process(COMMAND ${GAME} analyze --level 1 --deals 1 --seed 1 --jobs 1 --budget 100000 --solutions ${DATA}/solutions
                RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE err)
file(GLOB solution ${DATA}/solutions/*.jsonl)
list(LENGTH solution count)
if(NOT rc EQUAL 0 OR NOT count EQUAL 1)
  message(FATAL_ERROR "analyze --solutions exited with ${rc}, writing ${solution}:\n${said}${err}")
endif()

# `run` made with steps up to `jitter` us off 1/60 s; its frame count in `frames`.
function(make run jitter frames)
  execute_process(COMMAND ${HUMAN_LIKE_RUN} ${solution} ${run} ${VERSION} ${jitter}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE count ERROR_VARIABLE err OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "human_like_run exited with ${rc}:\n${err}")
  endif()
  set(${frames} ${count} PARENT_SCOPE)
endfunction()

# Replays `run` headless in data folder `data`: the digest it prints into `out`, and the level
# the run was saved at into `level`.
function(replay run data out level)
  execute_process(COMMAND ${GAME} --headless --replay ${run} --data-dir ${DATA}/${data}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT said MATCHES "^digest: ([0-9a-f]+)\n$")
    message(FATAL_ERROR "the replay of ${run} exited with ${rc}:\n${said}${err}")
  endif()
  set(${out} ${CMAKE_MATCH_1} PARENT_SCOPE)
  file(READ ${DATA}/${data}/settings.json settings)
  string(JSON saved GET "${settings}" CurLevel)
  set(${level} ${saved} PARENT_SCOPE)
endfunction()

set(steady ${DATA}/steady.jsonl)
make(${steady} 0 frames)
replay(${steady} first digest level)
if(NOT level EQUAL 2)
  message(FATAL_ERROR "the replay of ${steady} left the run at level ${level}, not past level 1 won")
endif()
file(APPEND ${steady} "{\"end\":${frames},\"digest\":\"${digest}\"}\n")
replay(${steady} again digest_again level)
if(NOT digest_again STREQUAL digest OR NOT level EQUAL 2)
  message(FATAL_ERROR "the ended recording replays to ${digest_again} at level ${level}, not ${digest} at 2")
endif()

set(window ${DATA}/window.jsonl)
make(${window} 500 frames)
replay(${window} window digest level)
foreach(run steady window)
  file(SIZE ${${run}} size)
  message(STATUS "${run}: ${frames} frames in ${size} bytes")
  if(size GREATER 100000)
    message(FATAL_ERROR "a level-1 run in the window takes ${size} bytes, more than 100 KB")
  endif()
endforeach()
file(REMOVE_RECURSE ${DATA})
