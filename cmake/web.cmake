# The WebAssembly build: the game, the device SDK substitute linked in, and the web platform,
# into tripleheap.js + tripleheap.wasm beside the page. The resources come from a native
# build's asset folder (its generators run natively), the music re-encoded as Ogg Vorbis.
set(TRIPLEHEAP_HEADER_ROOT "/usr/include" CACHE PATH "where glm, nlohmann/json and stb are installed")
set(TRIPLEHEAP_WEB_ASSETS "" CACHE PATH "the asset folder of a native build (its generated pictures, sounds, maps)")
if(NOT IS_DIRECTORY "${TRIPLEHEAP_WEB_ASSETS}/Scene")
  message(FATAL_ERROR "TRIPLEHEAP_WEB_ASSETS must name a native build's asset folder (build/ci/assets), not \"${TRIPLEHEAP_WEB_ASSETS}\"")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/linked_headers.cmake)
add_linked_headers(web_system_headers ${TRIPLEHEAP_HEADER_ROOT} ${CMAKE_BINARY_DIR}/system-headers glm nlohmann stb)
add_library(Threads::Threads INTERFACE IMPORTED)

# Exceptions are part of the game's error handling (the SDK's not-supported path among them).
add_compile_options(-fexceptions)
# Its clang (14) says more than the desktop's compiler about these; the code is the same.
target_compile_options(tripleheap_warnings INTERFACE -Wno-deprecated-experimental-coroutine -Wno-unused-private-field)
# What its libc++ lacks of C++20.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/src/web_compat)
add_link_options(-fexceptions)

add_subdirectory(src/engine)
add_subdirectory(src/sdk/boundary)

file(GLOB GAME_SOURCES CONFIGURE_DEPENDS src/shell/*.cpp src/puzzle/*.cpp src/ui/*.cpp src/wallet/*.cpp src/sdk/*.cpp)
# No dlopen, signals or PCRE2 in a browser: their web forms stand in.
list(REMOVE_ITEM GAME_SOURCES ${CMAKE_SOURCE_DIR}/src/sdk/native_library.cpp ${CMAKE_SOURCE_DIR}/src/sdk/named_regex.cpp
     ${CMAKE_SOURCE_DIR}/src/sdk/fatal_signal_record.cpp ${CMAKE_SOURCE_DIR}/src/sdk/stack_trace.cpp)
list(APPEND GAME_SOURCES src/sdk/web/native_library_linked.cpp src/sdk/web/named_regex_std.cpp
     src/sdk/web/fatal_signal_record_none.cpp src/sdk/web/stack_trace_none.cpp)
add_library(tripleheap_game STATIC ${GAME_SOURCES})
target_include_directories(tripleheap_game PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tripleheap_game PUBLIC tripleheap_engine tripleheap_sdk_boundary PRIVATE tripleheap_warnings)
set_property(SOURCE src/ui/feedback_box.cpp APPEND PROPERTY COMPILE_DEFINITIONS TRIPLEHEAP_VERSION="${PROJECT_VERSION}")
set(TRIPLEHEAP_RANK_MODE_ID "QRBT" CACHE STRING "the ranking mode id that the device SDK issued for this game")
set_property(SOURCE src/shell/const.cpp APPEND PROPERTY COMPILE_DEFINITIONS TRIPLEHEAP_RANK_MODE_ID="${TRIPLEHEAP_RANK_MODE_ID}")

# The device SDK substitute: the same sources as the desktop's two libraries, linked into the
# program; the game finds their entry points in a table instead of through dlopen.
file(GLOB zogame_SOURCES CONFIGURE_DEPENDS src/sdk/host/zogame/*.cpp)
file(GLOB zosdk_SOURCES CONFIGURE_DEPENDS src/sdk/host/zosdk/*.cpp)
add_library(tripleheap_sdk_substitute STATIC ${zogame_SOURCES} ${zosdk_SOURCES} src/sdk/host/web/linked_entries.cpp)
target_include_directories(tripleheap_sdk_substitute PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(tripleheap_sdk_substitute PRIVATE tripleheap_sdk_boundary nlohmann_json::nlohmann_json tripleheap_warnings)

file(GLOB SDK_HOST_SOURCES CONFIGURE_DEPENDS src/sdk/host/*.cpp)
list(REMOVE_ITEM SDK_HOST_SOURCES ${CMAKE_SOURCE_DIR}/src/sdk/host/sdk_libraries.cpp)
list(APPEND SDK_HOST_SOURCES src/sdk/host/web/sdk_libraries_linked.cpp)
add_library(tripleheap_sdk_host STATIC ${SDK_HOST_SOURCES})
target_link_libraries(tripleheap_sdk_host PUBLIC tripleheap_sdk_boundary tripleheap_engine tripleheap_sdk_substitute PRIVATE tripleheap_warnings)

file(GLOB PLAYTEST_SOURCES CONFIGURE_DEPENDS src/playtest/*.cpp)
add_library(tripleheap_playtest STATIC ${PLAYTEST_SOURCES})
target_link_libraries(tripleheap_playtest PUBLIC tripleheap_game PRIVATE tripleheap_warnings)

add_library(tripleheap_app STATIC src/app/game_session.cpp src/app/autoplay.cpp src/app/game_state_report.cpp
                                  src/app/scene_path.cpp src/app/options.cpp)
target_link_libraries(tripleheap_app PUBLIC tripleheap_game tripleheap_playtest tripleheap_sdk_host
                                     PRIVATE tripleheap_warnings)
set_property(SOURCE src/app/game_session.cpp APPEND PROPERTY COMPILE_DEFINITIONS
             TRIPLEHEAP_DATA_FROM_EXE="." TRIPLEHEAP_INSTALL_DATA="/assets")

add_subdirectory(src/engine/backends)

# The resources as the page downloads them: the native build's, with each sound re-encoded as
# Ogg Vorbis (the browser decodes it; WAV would be most of the download).
set(web_assets ${CMAKE_BINARY_DIR}/assets)
add_custom_target(tripleheap_web_assets ALL
  COMMAND ${CMAKE_SOURCE_DIR}/scripts/web-assets.sh ${TRIPLEHEAP_WEB_ASSETS} ${web_assets} ${CMAKE_BINARY_DIR}/assets.stamp
  BYPRODUCTS ${CMAKE_BINARY_DIR}/assets.stamp
  COMMENT "Staging the resources for the page")

add_executable(tripleheap src/app/web_main.cpp)
target_link_libraries(tripleheap PRIVATE tripleheap_app tripleheap_web tripleheap_sdk_substitute tripleheap_warnings)
target_compile_definitions(tripleheap PRIVATE TRIPLEHEAP_VERSION="${PROJECT_VERSION}")
add_dependencies(tripleheap tripleheap_web_assets)
target_link_options(tripleheap PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
  -sENVIRONMENT=web -sFORCE_FILESYSTEM=1 -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['ccall','UTF8ToString']"
  --js-library ${TRIPLEHEAP_WEB_JS_LIBRARY}
  --preload-file ${web_assets}@/assets)
set_property(TARGET tripleheap APPEND PROPERTY LINK_DEPENDS ${TRIPLEHEAP_WEB_JS_LIBRARY} ${CMAKE_BINARY_DIR}/assets.stamp)
set_target_properties(tripleheap PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR} SUFFIX ".js")
configure_file(${CMAKE_SOURCE_DIR}/src/app/web/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/src/app/web/manifest.webmanifest ${CMAKE_BINARY_DIR}/manifest.webmanifest COPYONLY)

# The installed web app's icons, drawn from the desktop's one drawing.
find_program(RSVG_CONVERT rsvg-convert)
if(NOT RSVG_CONVERT)
  message(FATAL_ERROR "rsvg-convert draws the web app's icons and is missing: scripts/deps.sh installs it (Debian: librsvg2-bin)")
endif()
set(web_icons)
foreach(size 192 512)
  set(png ${CMAKE_BINARY_DIR}/icon-${size}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png} ${CMAKE_SOURCE_DIR}/packaging/tripleheap.svg
    DEPENDS ${CMAKE_SOURCE_DIR}/packaging/tripleheap.svg
    COMMENT "Drawing the web app's ${size} px icon")
  list(APPEND web_icons ${png})
endforeach()
add_custom_target(tripleheap_web_icons ALL DEPENDS ${web_icons})

# The service worker that keeps the build offline, named after the build's files: written
# again at every build (it is quick), changed only when a file is.
add_custom_target(tripleheap_offline ALL
  COMMAND ${CMAKE_COMMAND} -DFOLDER=${CMAKE_BINARY_DIR} -DTEMPLATE=${CMAKE_SOURCE_DIR}/src/app/web/service-worker.js
          -P ${CMAKE_SOURCE_DIR}/cmake/web-offline.cmake
  COMMENT "Naming the service worker's cache after the build")
add_dependencies(tripleheap_offline tripleheap tripleheap_web_icons)
