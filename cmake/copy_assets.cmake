# Copies the resource folder FROM into TO file by file, leaving alone each file that is already
# the same there, so that nothing made from the copies (the browser build's data) is made again.
#   cmake -DFROM=<folder> -DTO=<folder> -P copy_assets.cmake
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${FROM} ${FROM}/*)
foreach(file IN LISTS files)
  cmake_path(GET file PARENT_PATH folder)
  file(MAKE_DIRECTORY ${TO}/${folder})
  file(COPY_FILE ${FROM}/${file} ${TO}/${file} ONLY_IF_DIFFERENT)
endforeach()
