# The browser build (emcmake cmake -DTD_WEB_PREFIX=...): the third-party libraries come from the
# prefix that scripts/web-deps builds, as imported targets of the names the desktop's packages
# give, so the rest of the tree is the same for both. Static archives are linked by path: emcc's
# -lSDL2_mixer and its kind would switch emscripten's downloading ports on.
if(NOT TD_WEB_PREFIX)
  message(FATAL_ERROR "the browser build needs -DTD_WEB_PREFIX=<the prefix scripts/web-deps prints>")
endif()

function(td_web_library name)
  cmake_parse_arguments(ARG "" "" "ARCHIVES;INCLUDES;DEFINES;LINKS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(archives)
  foreach(archive IN LISTS ARG_ARCHIVES)
    list(APPEND archives "${TD_WEB_PREFIX}/lib/${archive}")
  endforeach()
  set(includes "${TD_WEB_PREFIX}/include")
  foreach(include IN LISTS ARG_INCLUDES)
    list(APPEND includes "${TD_WEB_PREFIX}/include/${include}")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}"
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES "${includes}"
    INTERFACE_LINK_LIBRARIES "${archives};${ARG_LINKS}"
    INTERFACE_COMPILE_DEFINITIONS "${ARG_DEFINES}")
endfunction()

td_web_library(box2d::box2d ARCHIVES libbox2d.a)
td_web_library(SQLite::SQLite3 ARCHIVES libsqlite3.a)
td_web_library(nlohmann_json::nlohmann_json)
# spdlog and fmt as header-only libraries: no archive of theirs is built for the browser.
td_web_library(spdlog::spdlog DEFINES SPDLOG_HEADER_ONLY FMT_HEADER_ONLY)
td_web_library(PkgConfig::SDL2 INCLUDES SDL2
  ARCHIVES libSDL2_ttf.a libfreetype.a libSDL2_mixer.a libSDL2_image.a libSDL2.a)
# No threads in the browser build: its platform layer runs its background work on the main loop.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)

# What the toolchain's C++ library (libc++ 13) lacks, in small headers found before its own.
include_directories(BEFORE SYSTEM "${PROJECT_SOURCE_DIR}/cmake/web-compat")
# The page downloads the code: the game is built for size, as its libraries are (scripts/web-deps);
# a frame's work stays a small part of its 16.7 ms (the page test prints the figures).
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG")
add_compile_options(-fexceptions)
# EM_ASM blocks name their arguments $0, $1, ...
add_compile_options(-Wno-dollar-in-identifier-extension)
add_link_options(-fexceptions)
# wasm-ld takes the same flags as GNU ld for archives linked whole (the sandbox's scenes).
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
