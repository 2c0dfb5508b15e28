# add_linked_headers(<target> <root> <folder> <dir>...): an interface target whose one system
# include folder links each <dir> of <root> and nothing else, so a toolchain of another target
# takes these header-only libraries from the host without the rest of the host's /usr/include.
# glm::glm and nlohmann_json::nlohmann_json name it, as their packages' own targets would.
function(add_linked_headers target root folder)
  file(MAKE_DIRECTORY ${folder})
  foreach(dir IN LISTS ARGN)
    if(NOT IS_DIRECTORY ${root}/${dir})
      message(FATAL_ERROR "${root}/${dir} is missing (Debian: libglm-dev, nlohmann-json3-dev, libstb-dev)")
    endif()
    if(NOT EXISTS ${folder}/${dir})
      file(CREATE_LINK ${root}/${dir} ${folder}/${dir} SYMBOLIC)
    endif()
  endforeach()
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${folder})
  add_library(nlohmann_json::nlohmann_json ALIAS ${target})
  add_library(glm::glm ALIAS ${target})
endfunction()
