# A headless run whose settings cannot be saved (a folder stands where the save's temporary
# file goes, which stops root too) plays on, says why once, and exits with a failure.
file(REMOVE_RECURSE ${DATA})
file(MAKE_DIRECTORY ${DATA}/settings.json.tmp)
execute_process(COMMAND ${GAME} --headless --frames 240 --data-dir ${DATA}
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "the run exited with 0 although nothing was saved:\n${err}")
endif()
if(NOT err MATCHES "progress was not saved: cannot write [^\n]*settings.json[.tmp]*: Is a directory")
  message(FATAL_ERROR "the run did not say why nothing was saved:\n${err}")
endif()
string(REGEX MATCHALL "settings.json[.tmp]*: Is a directory" lines "${err}")
list(LENGTH lines count)
if(count GREATER 2)
  message(FATAL_ERROR "the failure was repeated ${count} times:\n${err}")
endif()
