# The web build (emcmake cmake, see scripts/web): the libraries the desktop build
# finds through pkg-config come from GR_WEB_DEPS (Bullet and FreeType built for
# WebAssembly from their Debian sources); the browser gives the window, GL,
# input and sound, so the desktop's SDL2, libepoxy and libpng targets are empty.

set(GR_WEB_DEPS "" CACHE PATH "Where scripts/web installed the WebAssembly builds of Bullet and FreeType")
if(NOT EXISTS "${GR_WEB_DEPS}/lib/libBulletDynamics.a" OR NOT EXISTS "${GR_WEB_DEPS}/lib/libfreetype.a")
  message(FATAL_ERROR "GR_WEB_DEPS (${GR_WEB_DEPS}) holds no WebAssembly Bullet and FreeType: build with scripts/web")
endif()

# Assets are packed into the page's data file under this folder.
set(GR_ASSETS_DIR "/assets")

# C++ exceptions are off by default in emscripten; JSON parsing reports errors through them.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The standard library here predates <coroutine>: engine/web/compat has it, and a
# GLES 3 stand-in for <epoxy/gl.h>.
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/engine/web/compat)

add_library(Threads::Threads INTERFACE IMPORTED)
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
add_library(PkgConfig::EPOXY INTERFACE IMPORTED)
add_library(PkgConfig::PNG INTERFACE IMPORTED)

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
set_target_properties(PkgConfig::BULLET PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${GR_WEB_DEPS}/include/bullet"
  INTERFACE_LINK_LIBRARIES "${GR_WEB_DEPS}/lib/libBulletDynamics.a;${GR_WEB_DEPS}/lib/libBulletCollision.a;${GR_WEB_DEPS}/lib/libLinearMath.a")
add_library(PkgConfig::FREETYPE INTERFACE IMPORTED)
set_target_properties(PkgConfig::FREETYPE PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${GR_WEB_DEPS}/include/freetype2"
  INTERFACE_LINK_LIBRARIES "${GR_WEB_DEPS}/lib/libfreetype.a")

# nlohmann-json is header-only: Debian's headers, seen through a folder of their
# own (the rest of /usr/include is not for WebAssembly).
set(_json_include ${CMAKE_BINARY_DIR}/web-include)
if(NOT EXISTS ${_json_include}/nlohmann)
  file(MAKE_DIRECTORY ${_json_include})
  file(CREATE_LINK /usr/include/nlohmann ${_json_include}/nlohmann SYMBOLIC)
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_json_include})

set(GR_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf" CACHE FILEPATH "The font packed into the page")

# The page's program: WebGL 2 only, Asyncify for the frame loop's waits, the assets and the font
# packed into grumlet-run.data, fetched by the page before the game starts.
function(gr_web_page target)
  target_link_options(${target} PRIVATE
    -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB
    -sENVIRONMENT=web
    -sASYNCIFY "-sASYNCIFY_IMPORTS=['gr_web_next_frame','gr_web_wait']"
    # Only the frame loop's callers wait; everything else stays as it is (exception
    # handling calls through JavaScript, which the automatic analysis cannot follow).
    # Every function between main and the waits must be listed (the loop, and the
    # page's side of it that waits), or its frame is lost across a wait and the
    # page reads garbage.
    "-sASYNCIFY_ONLY=['main','__main_argc_argv','__original_main','engine::program_main*','engine::run_game*','engine::run_windowed*','engine::WebWindowedPlatform::*']"
    "-sEXPORTED_FUNCTIONS=['_main','_gr_web_dump','_malloc','_free']"
    "-sEXPORTED_RUNTIME_METHODS=['FS','ENV']"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${GR_WEB_FONT}@${GR_WEB_FONT}")
  # A changed asset packs the data file again.
  file(GLOB_RECURSE _assets CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${_assets})
  set_target_properties(${target} PROPERTIES SUFFIX ".js")
endfunction()

# Clang, unlike GCC, instantiates every virtual member of a reference to a
# component (ComponentRef<T>) where the reference is declared, so it needs T's
# whole class even in files that only name it. The web build gives every game
# file the whole set of game classes.
function(gr_web_complete_types target)
  file(GLOB_RECURSE _headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/game/*.h)
  list(SORT _headers)
  set(_text "// Every game class, for the web build (cmake/web.cmake).\n#pragma once\n")
  foreach(h ${_headers})
    string(APPEND _text "#include \"${h}\"\n")
  endforeach()
  set(_umbrella ${CMAKE_BINARY_DIR}/web-include/all_game_classes.h)
  file(CONFIGURE OUTPUT ${_umbrella} CONTENT "${_text}")
  target_compile_options(${target} PRIVATE "SHELL:-include ${_umbrella}")
endfunction()
