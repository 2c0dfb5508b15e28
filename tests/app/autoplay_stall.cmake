# The bot on a landscape screen, where the UI covers part of the heap and some of its taps
# do nothing: it gives up with status 2 and says why, well before the frame limit, at either
# frame length.
foreach(step 0.016666666666666666 0.015625)
  set(data ${DATA}-${step})
  file(REMOVE_RECURSE ${data})
  execute_process(COMMAND ${GAME} --headless --autoplay --seed 5 --screen 2248x1080 --step ${step}
                          --frames 60000 --data-dir ${data}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 2)
    message(FATAL_ERROR "step ${step}: the stalled bot exited with ${rc}, not 2:\n${out}${err}")
  endif()
  if(NOT out MATCHES "autoplay: stalled: nothing the bot did changed the game for [0-9]+ s of game time \\(the last tap, at [^ ]+, changed nothing\\)\n")
    message(FATAL_ERROR "step ${step}: the bot did not say why it stopped:\n${out}")
  endif()
endforeach()
