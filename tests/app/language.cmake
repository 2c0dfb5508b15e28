# The language of the texts, as a player starts the game: --lang, else the locale (LC_ALL, then
# LC_MESSAGES, then LANG); a language the game does not have is a wrong flag (exit status 2).
file(REMOVE_RECURSE ${DATA})
execute_process(COMMAND ${GAME} --headless --lang fr --data-dir ${DATA} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 2)
  message(FATAL_ERROR "--lang fr exited with ${rc}, not 2:\n${err}")
endif()
if(NOT err MATCHES "--lang needs \"zh\" \\(Chinese\\) or \"en\" \\(English\\), not \"fr\"")
  message(FATAL_ERROR "--lang fr does not say which languages there are:\n${err}")
endif()

# The hall's start button once the hall is in.
file(WRITE ${DATA}-commands.txt
     "{\"cmd\":\"step\",\"frames\":300}\n{\"cmd\":\"tree\",\"path\":\"Main/Canvas/Normal/PanelHall/panel/Start/Text\"}\n")
foreach(case "LANG=zh_CN.UTF-8|开始游戏" "LANG=en_US.UTF-8|Start" "LANG=C|Start"
             "LC_MESSAGES=zh_TW.UTF-8,LANG=en_US.UTF-8|开始游戏" "LC_ALL=en_GB.UTF-8,LANG=zh_CN.UTF-8|Start"
             "LANG=zh_CN.UTF-8|--lang,en|Start" "LANG=en_US.UTF-8|--lang,zh|开始游戏")
  string(REPLACE "|" ";" parts "${case}")
  list(LENGTH parts n)
  list(GET parts 0 locale)
  string(REPLACE "," ";" locale "${locale}")
  set(flags)
  if(n EQUAL 3)
    list(GET parts 1 flags)
    string(REPLACE "," ";" flags "${flags}")
  endif()
  math(EXPR last "${n} - 1")
  list(GET parts ${last} expected)
  file(REMOVE_RECURSE ${DATA})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LC_ALL --unset=LC_MESSAGES --unset=LANG ${locale}
                          ${GAME} --headless --control --seed 1 --data-dir ${DATA} ${flags}
                  INPUT_FILE ${DATA}-commands.txt RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${case}: the game exited with ${rc}:\n${err}")
  endif()
  if(NOT out MATCHES "\"text\":\"${expected}\"")
    message(FATAL_ERROR "${case}: the start button does not say ${expected}:\n${out}")
  endif()
endforeach()
