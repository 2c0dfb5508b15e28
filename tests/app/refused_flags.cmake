# Command lines that cannot work are refused before anything starts: exit status 2 and one
# line on stderr saying why. Each case: the program, then its arguments, ";"-joined, and the
# words the reason holds.
set(cases
  "${GAME}|--screenshot|${DATA}/shot.png|--frames|0|--data-dir|${DATA}/data" "--frames 0"
  "bash|${SOURCE}/scripts/web.sh|--port" "--port needs a port number"
  # A value that is no number, with a wrong flag after it so nothing would start regardless.
  "bash|${SOURCE}/scripts/web.sh|--port|eighty|--bogus" "--port needs a port number from 1 to 65535, not \"eighty\""
)
file(REMOVE_RECURSE ${DATA})
file(MAKE_DIRECTORY ${DATA})
list(LENGTH cases n)
math(EXPR last "${n} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET cases ${i} command)
  list(GET cases ${j} wanted)
  string(REPLACE "|" ";" command "${command}")
  execute_process(COMMAND ${command} WORKING_DIRECTORY ${DATA} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 2)
    message(FATAL_ERROR "${command}: exit status ${rc}, not 2:\n${out}${err}")
  endif()
  string(REGEX MATCHALL "\n" breaks "${err}")
  list(LENGTH breaks lines)
  if(NOT lines EQUAL 1 OR NOT err MATCHES "\n$")
    message(FATAL_ERROR "${command}: not one line on stderr:\n${err}")
  endif()
  string(FIND "${err}" "${wanted}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${command}: the reason does not say \"${wanted}\":\n${err}")
  endif()
  if(EXISTS ${DATA}/shot.png)
    message(FATAL_ERROR "${command}: a screenshot was written")
  endif()
endforeach()
