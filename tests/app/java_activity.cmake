# The game on a Java activity (--java-activity): its SDK calls reach the Java stand-in through
# JNI under -Xcheck:jni, which warns of nothing; a class that is not there is a wrong flag.
file(REMOVE_RECURSE ${DATA})
set(ENV{JAVA_TOOL_OPTIONS} "-Xcheck:jni -Dstandin.print=true")
execute_process(COMMAND ${GAME} --headless --frames 600 --data-dir ${DATA}
                        --java-activity org.tripleheap.test.StandInActivity --java-class-path ${STANDIN_JAR}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the game on the Java activity exited with ${rc}:\n${out}\n${err}")
endif()
# The hall asks for the channel one second after it opens.
if(NOT out MATCHES "StandInActivity: queryPlatform\\(\\)")
  message(FATAL_ERROR "the Java activity was not asked for the channel:\n${out}\n${err}")
endif()
if("${out}${err}" MATCHES "WARNING|Warning:")
  message(FATAL_ERROR "the Java VM warned:\n${out}\n${err}")
endif()

execute_process(COMMAND ${GAME} --headless --frames 5 --data-dir ${DATA} --java-activity org.example.Missing
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "org.example.Missing is not on the class path")
  message(FATAL_ERROR "a missing Java class exited with ${rc}, not 2:\n${err}")
endif()
