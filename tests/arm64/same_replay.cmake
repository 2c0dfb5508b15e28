# Replays recordings on the plain build's game and on the arm64 build's under qemu-user: both
# must end each one with the same "digest:" line, the one its run ended with.
#   GAME        the x86-64 game
#   ARM64_GAME  the arm64 game; EMULATOR what runs it (qemu-aarch64;-L;<arm64 root>)
#   DATA        a scratch folder
#   RECORD      the x86-64 bot's flags (--seed N ...): it plays and records the run first
#   RECORDINGS  or instead: a pattern of recordings made elsewhere, all of them replayed; each
#               must end with its run's digest (a whole run's last line)
include(${CMAKE_CURRENT_LIST_DIR}/both_games.cmake)

if(RECORD)
  separate_arguments(flags UNIX_COMMAND "${RECORD}")
  set(recordings ${DATA}/run.jsonl)
  execute_process(COMMAND ${GAME} --headless --autoplay ${flags} --ads success --data-dir ${DATA}/data
                          --record ${recordings}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # 2: --frames came first, as it is meant to when the run is cut in the middle of a level.
  if(NOT rc MATCHES "^[02]$" OR NOT out MATCHES "digest: ([0-9a-f]+)")
    message(FATAL_ERROR "the bot's run (${RECORD}) exited with ${rc}:\n${out}${err}")
  endif()
  set(printed "digest: ${CMAKE_MATCH_1}")
else()
  file(GLOB recordings ${RECORDINGS})
  if(NOT recordings)
    message(FATAL_ERROR "no recording matches ${RECORDINGS}")
  endif()
endif()

foreach(file IN LISTS recordings)
  # The digest the run ended with, on its last line; and what the bot said when it recorded it.
  file(STRINGS ${file} end REGEX "^{\"end\":")
  set(recorded "")
  if(end MATCHES "\"digest\":\"([0-9a-f]+)\"")
    set(recorded "digest: ${CMAKE_MATCH_1}")
  endif()
  if(recorded STREQUAL "" OR (RECORD AND NOT recorded STREQUAL printed))
    message(FATAL_ERROR "${file} does not end with the digest of a whole run (\"${recorded}\"; the bot said \"${printed}\")")
  endif()
  execute_process(COMMAND ${GAME} --headless --replay ${file}
                  RESULT_VARIABLE x86_rc OUTPUT_VARIABLE x86_out ERROR_VARIABLE x86_err)
  execute_process(COMMAND ${EMULATOR} ${ARM64_GAME} --headless --replay ${file}
                  RESULT_VARIABLE arm64_rc OUTPUT_VARIABLE arm64_out ERROR_VARIABLE arm64_err)
  string(REGEX MATCHALL "digest: [0-9a-f]+" x86 "${x86_out}")
  string(REGEX MATCHALL "digest: [0-9a-f]+" arm64 "${arm64_out}")
  if(NOT x86_rc EQUAL 0 OR NOT arm64_rc EQUAL 0 OR NOT x86 STREQUAL recorded OR NOT arm64 STREQUAL recorded)
    message(FATAL_ERROR "${file}, whose run ended with ${recorded}:\n"
                        "x86-64 (exit ${x86_rc}):\n${x86_out}${x86_err}\narm64 (exit ${arm64_rc}):\n${arm64_out}${arm64_err}")
  endif()
  message(STATUS "${file}: ${x86} on both")
endforeach()
