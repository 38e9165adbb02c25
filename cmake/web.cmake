# The browser build: the engine, the game and the desktop front end compiled by Debian's emscripten,
# with SDL2, SQLite and ImGui from Debian's source packages (scripts/setup-web puts them in
# build/web-deps). Two programs: the page (WebGL 2, one thread, the store on IndexedDB) and the
# headless game under node, for the autopilot.
set(WEB_DEPS ${CMAKE_SOURCE_DIR}/build/web-deps CACHE PATH "what scripts/setup-web built")
if(NOT EXISTS ${WEB_DEPS}/sdl2-src/include/SDL.h OR NOT EXISTS ${WEB_DEPS}/sqlite/sqlite3.c)
  message(FATAL_ERROR "the web build needs ${WEB_DEPS}: run scripts/setup")
endif()

# The linker's JavaScript optimiser needs Debian's acorn, which a node from elsewhere does not look
# for where Debian puts it.
set_property(GLOBAL PROPERTY RULE_LAUNCH_LINK "${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs")

# Load-time errors are exceptions, so the page needs them. The WebAssembly kind: with the
# JavaScript-based kind every call that may unwind goes out to a JavaScript trampoline and back,
# which cost the headless game about half its time under node. Chromium and node have run them
# for years; the runtime's prebuilt libraries come in this kind too (the "-except" ones).
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

add_library(sw_sqlite STATIC ${WEB_DEPS}/sqlite/sqlite3.c)
target_include_directories(sw_sqlite SYSTEM PUBLIC ${WEB_DEPS}/sqlite)
# One thread, no extensions to load, no memory statistics: the page needs none of them.
target_compile_definitions(sw_sqlite PRIVATE SQLITE_THREADSAFE=0 SQLITE_OMIT_LOAD_EXTENSION
                           SQLITE_DEFAULT_MEMSTATUS=0 SQLITE_OMIT_DEPRECATED)
target_compile_options(sw_sqlite PRIVATE -w)

# The header-only libraries, seen through a folder of their own so no host header is on the path.
add_library(sw_web_headers INTERFACE)
target_include_directories(sw_web_headers SYSTEM INTERFACE ${WEB_DEPS}/include)

# Every platform folder but the window's, and every game folder.
file(GLOB platform_dirs LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/src/platform/*)
list(FILTER platform_dirs EXCLUDE REGEX "/desktop$")
sw_sources(PLATFORM_SRC ${platform_dirs})
list(FILTER PLATFORM_SRC EXCLUDE REGEX ".*/src/platform/desktop/.*")
add_library(sw_platform STATIC ${PLATFORM_SRC})
target_include_directories(sw_platform PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(sw_platform PUBLIC sw_sqlite sw_web_headers)
target_compile_definitions(sw_platform PUBLIC STEELWAY_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content"
                           GLM_ENABLE_EXPERIMENTAL GLM_FORCE_SILENT_WARNINGS)
target_precompile_headers(sw_platform PRIVATE ${CMAKE_SOURCE_DIR}/src/pch.h)
# Debian's libstb is built for the machine; the page compiles stb_vorbis from the same header.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/platform/audio/clip_file.cpp PROPERTIES
                            COMPILE_DEFINITIONS STEELWAY_BUILD_STB_VORBIS COMPILE_OPTIONS -w
                            SKIP_PRECOMPILE_HEADERS ON)

file(GLOB game_dirs LIST_DIRECTORIES true RELATIVE ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/src/*)
list(FILTER game_dirs EXCLUDE REGEX "/(platform|app)$")
sw_sources(GAME_SRC ${game_dirs})
add_library(sw_game STATIC ${GAME_SRC})
target_link_libraries(sw_game PUBLIC sw_platform)
target_precompile_headers(sw_game REUSE_FROM sw_platform)

# SDL2 from its source package, with the emscripten configuration it ships (one thread, no
# dynamic API), compiled here rather than through its own configure, which would cost minutes of
# serial compiler checks on every fresh machine.
set(SDL ${WEB_DEPS}/sdl2-src)
set(sdl_dirs src src/atomic src/audio src/audio/dummy src/audio/disk src/audio/emscripten src/cpuinfo
    src/dynapi src/events src/file src/filesystem/emscripten src/haptic src/haptic/dummy src/hidapi
    src/joystick src/joystick/emscripten src/joystick/virtual src/libm src/loadso/dlopen src/locale
    src/locale/emscripten src/misc src/misc/emscripten src/power src/power/emscripten src/render
    src/render/opengles2 src/render/software src/sensor src/sensor/dummy src/stdlib src/thread
    src/thread/generic src/timer src/timer/unix src/video src/video/emscripten src/video/yuv2rgb)
set(SDL_SRC)
foreach(dir ${sdl_dirs})
  file(GLOB found ${SDL}/${dir}/*.c)
  list(APPEND SDL_SRC ${found})
endforeach()
add_library(sw_sdl2 STATIC ${SDL_SRC})
target_include_directories(sw_sdl2 SYSTEM PUBLIC ${SDL}/include)
target_include_directories(sw_sdl2 PRIVATE ${SDL}/src)
target_compile_options(sw_sdl2 PRIVATE -w)

set(IMGUI ${WEB_DEPS}/imgui)
sw_sources(DESKTOP_SRC src/platform/desktop)
add_library(sw_desktop STATIC ${DESKTOP_SRC}
            ${IMGUI}/imgui.cpp ${IMGUI}/imgui_draw.cpp ${IMGUI}/imgui_tables.cpp
            ${IMGUI}/imgui_widgets.cpp ${IMGUI}/backends/imgui_impl_sdl.cpp
            ${IMGUI}/backends/imgui_impl_opengl3.cpp)
target_include_directories(sw_desktop SYSTEM PUBLIC ${IMGUI} ${IMGUI}/backends)
target_link_libraries(sw_desktop PUBLIC sw_platform sw_sdl2)
target_compile_definitions(sw_desktop PUBLIC STEELWAY_HAS_DESKTOP=1 IMGUI_IMPL_OPENGL_ES3)

sw_sources(APP_SRC src/app)
list(FILTER APP_SRC EXCLUDE REGEX ".*/main\\.cpp$")
set_property(SOURCE ${CMAKE_SOURCE_DIR}/src/app/command_line.cpp APPEND PROPERTY
             COMPILE_DEFINITIONS STEELWAY_VERSION="${PROJECT_VERSION}")

# The page: the window's front end, the content and the two fonts packed beside the wasm.
add_executable(steelway ${APP_SRC} ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
target_link_libraries(steelway PRIVATE sw_game sw_desktop)
target_compile_definitions(steelway PRIVATE STEELWAY_WEB_PAGE=1)
set(FONTS /usr/share/fonts/truetype/dejavu)
target_link_options(steelway PRIVATE
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sTOTAL_STACK=1MB -sMINIFY_HTML=0 -lidbfs.js -lopenal
  "-sEXPORTED_FUNCTIONS=['_main','_steelway_page_hidden']"
  "-sEXPORTED_RUNTIME_METHODS=['ccall']"
  --pre-js ${CMAKE_SOURCE_DIR}/web/pre.js
  --shell-file ${CMAKE_SOURCE_DIR}/web/shell.html
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${FONTS}/DejaVuSans.ttf@${FONTS}/DejaVuSans.ttf"
  "SHELL:--preload-file ${FONTS}/DejaVuSans-Bold.ttf@${FONTS}/DejaVuSans-Bold.ttf")
set_target_properties(steelway PROPERTIES OUTPUT_NAME index SUFFIX ".html"
                      RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page
                      LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/pre.js;${CMAKE_SOURCE_DIR}/web/shell.html")

# The headless game under node, reading the content and data folders straight from the disk.
add_executable(steelway_node ${APP_SRC} ${CMAKE_SOURCE_DIR}/src/app/main.cpp)
target_link_libraries(steelway_node PRIVATE sw_game)
# Synchronous instantiation: the runtime would fetch() the wasm, which node cannot do from a path.
target_link_options(steelway_node PRIVATE -sNODERAWFS=1 -sENVIRONMENT=node -sALLOW_MEMORY_GROWTH=1
                    -sWASM_ASYNC_COMPILATION=0
                    -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB -sEXIT_RUNTIME=1)
