# The browser platform (included by the backends' CMakeLists in the web build): html5.h events,
# WebGL 2 through the GLES3 renderer, Web Audio, canvas text and stb_image pictures.
add_library(tripleheap_web STATIC
  ${CMAKE_CURRENT_LIST_DIR}/web_backend.cpp ${CMAKE_CURRENT_LIST_DIR}/web_keys.cpp
  ${CMAKE_CURRENT_LIST_DIR}/web_audio_device.cpp ${CMAKE_CURRENT_LIST_DIR}/canvas_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/stb_image_decoder.cpp)
target_link_libraries(tripleheap_web PUBLIC tripleheap_gles3 PRIVATE tripleheap_warnings)
set(TRIPLEHEAP_WEB_JS_LIBRARY ${CMAKE_CURRENT_LIST_DIR}/tripleheap_library.js CACHE INTERNAL "")
