# A cross build takes the header-only libraries (glm, nlohmann-json) from the host's Debian
# packages. Their own CMake files would put the host's whole /usr/include on the include path,
# ahead of the target's C library, so the two folders are linked from one that holds nothing else.
set(TRIPLEHEAP_HOST_HEADERS "/usr/include" CACHE PATH "where the host's glm and nlohmann/json headers are installed")
include(${CMAKE_CURRENT_LIST_DIR}/linked_headers.cmake)
add_linked_headers(tripleheap_host_headers ${TRIPLEHEAP_HOST_HEADERS} ${CMAKE_BINARY_DIR}/host-headers glm nlohmann)
