# Writes the analyser's solutions of a few level-1 deals, played by the x86-64 game, into a
# fresh folder for the arm64 replays.
#   GAME  the x86-64 game;  DIR  the folder;  ARGS  the analyser's flags
file(REMOVE_RECURSE ${DIR})
separate_arguments(args UNIX_COMMAND "${ARGS}")
execute_process(COMMAND ${GAME} analyze ${args} --solutions ${DIR}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(GLOB written ${DIR}/*.jsonl)
if(NOT rc EQUAL 0 OR NOT written)
  message(FATAL_ERROR "analyze ${ARGS} --solutions ${DIR} exited with ${rc} and wrote \"${written}\":\n${out}${err}")
endif()
