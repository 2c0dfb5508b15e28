# The monkey breaks a rule on purpose in short games; the game must replay the recording it
# writes beside each replay file to the digest on the recording's end line. A game whose last
# launch forged a new day with the developer key gets no recording, and is told why.
# Each case: seed, frame the rule breaks at, and whether a recording comes (taps in one
# launch; taps after relaunches; a new day in the last launch).
set(cases "11 1200 yes" "12 1200 yes" "13 800 no")
foreach(case ${cases})
  separate_arguments(case)
  list(GET case 0 seed)
  list(GET case 1 frame)
  list(GET case 2 written)
  set(out ${OUT}/seed${seed})
  file(REMOVE_RECURSE ${out})
  execute_process(COMMAND ${MONKEY} --seed ${seed} --games 1 --break-at-frame ${frame} --no-shrink --out ${out}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(NOT rc EQUAL 1 OR NOT said MATCHES "broke \"on-purpose\"")
    message(FATAL_ERROR "seed ${seed}: the monkey did not fail on purpose (exit ${rc}):\n${said}")
  endif()
  file(GLOB recordings ${out}/*.jsonl)
  list(LENGTH recordings n)
  if(written STREQUAL "no")
    if(NOT n EQUAL 0 OR NOT said MATCHES "no recording [^\n]*developer key W, which a recording cannot hold")
      message(FATAL_ERROR "seed ${seed}: a new day in the last launch, yet ${n} recordings or no reason:\n${said}")
    endif()
    continue()
  endif()
  if(NOT n EQUAL 1)
    message(FATAL_ERROR "seed ${seed}: the monkey wrote ${n} recordings:\n${said}")
  endif()
  file(STRINGS ${recordings} lines)
  list(GET lines -1 end)
  if(NOT end MATCHES "\"digest\":\"([0-9a-f]+)\"")
    message(FATAL_ERROR "seed ${seed}: the recording has no end line with a digest: ${end}")
  endif()
  set(digest ${CMAKE_MATCH_1})
  execute_process(COMMAND ${GAME} --headless --replay ${recordings} RESULT_VARIABLE rc OUTPUT_VARIABLE played
                  ERROR_VARIABLE err)
  if(NOT rc EQUAL 0 OR NOT played MATCHES "digest: ${digest}")
    message(FATAL_ERROR "seed ${seed}: the game replayed the monkey's recording to another end (exit ${rc}, "
                        "recorded ${digest}):\n${played}\n${err}")
  endif()
endforeach()
