# A cross build takes the header-only libraries (glm, nlohmann-json) from the host's Debian
# packages. Their own CMake files would put the host's whole /usr/include on the include path,
# ahead of the target's C library, so the two folders are linked from one that holds nothing else.
set(TRIPLEHEAP_HOST_HEADERS "/usr/include" CACHE PATH "where the host's glm and nlohmann/json headers are installed")
set(host_headers ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${host_headers})
foreach(dir glm nlohmann)
  if(NOT IS_DIRECTORY ${TRIPLEHEAP_HOST_HEADERS}/${dir})
    message(FATAL_ERROR "${TRIPLEHEAP_HOST_HEADERS}/${dir} is missing (Debian: libglm-dev, nlohmann-json3-dev)")
  endif()
  if(NOT EXISTS ${host_headers}/${dir})
    file(CREATE_LINK ${TRIPLEHEAP_HOST_HEADERS}/${dir} ${host_headers}/${dir} SYMBOLIC)
  endif()
endforeach()
add_library(tripleheap_host_headers INTERFACE)
target_include_directories(tripleheap_host_headers SYSTEM INTERFACE ${host_headers})
add_library(nlohmann_json::nlohmann_json ALIAS tripleheap_host_headers)
add_library(glm::glm ALIAS tripleheap_host_headers)
