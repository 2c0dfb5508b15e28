# The bot plays the day's run headless twice with one seed, each time in a fresh data folder:
# both finish the run and print the same lines.
foreach(n 1 2)
  file(REMOVE_RECURSE ${DATA}-${n})
  execute_process(COMMAND ${GAME} --headless --autoplay --seed 11 --ads success --data-dir ${DATA}-${n}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out${n})
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "autoplay run ${n} exited with ${rc}:\n${out${n}}")
  endif()
endforeach()
if(NOT out1 MATCHES "level=0 result=won[^\n]*\nlevel=1 result=won[^\n]*\nrun: finished\n")
  message(FATAL_ERROR "the run did not print a line per level and its end:\n${out1}")
endif()
if(NOT out1 STREQUAL out2)
  message(FATAL_ERROR "one seed, two runs:\n${out1}\n--- and ---\n${out2}")
endif()
