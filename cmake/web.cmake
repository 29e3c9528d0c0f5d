# The web edition: the platform, the formats, the magazine and the page's
# front end compiled by emscripten into one wasm module and its script,
# with the page around them (src/frontends/web/page/). Configured by
# scripts/build-web with emcmake; it needs
#   VORLANE_HOST_BUILD      a native build tree: its vorlane-embed and
#                           vorlane-songc make the built-in data, its issue/
#                           holds the issue the page brings
#   VORLANE_ADPLUG_SOURCE   the source tree of Debian's adplug package, for
#                           the OPL2 emulation the native build links
# The page is build-web/site/: index.html, vorlane.js, vorlane.wasm and the
# issue's two files.
set(VORLANE_HOST_BUILD "${CMAKE_SOURCE_DIR}/build" CACHE PATH "a native build tree")
set(VORLANE_ADPLUG_SOURCE "" CACHE PATH "the source tree of Debian's adplug package")
foreach(tool vorlane-embed vorlane-songc)
  if(NOT EXISTS ${VORLANE_HOST_BUILD}/${tool})
    message(FATAL_ERROR "the web build needs ${VORLANE_HOST_BUILD}/${tool} (scripts/build makes it)")
  endif()
  add_executable(${tool} IMPORTED)
  set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION ${VORLANE_HOST_BUILD}/${tool})
endforeach()
if(NOT EXISTS ${VORLANE_ADPLUG_SOURCE}/src/woodyopl.cpp)
  message(FATAL_ERROR "VORLANE_ADPLUG_SOURCE names no adplug source tree")
endif()

set(VORLANE_GENERATED ${CMAKE_BINARY_DIR}/generated)
file(MAKE_DIRECTORY ${VORLANE_GENERATED})
include(cmake/data.cmake)

# The magazine's run-time errors and the machine's power-off are C++
# exceptions, which the page's code is to catch.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# EM_ASM's JavaScript names its arguments $0, $1, ...
add_compile_options(-Wno-dollar-in-identifier-extension)

# The OPL2 emulations from adplug's source (Woody's OPL and the Nuked core),
# under the names the platform includes them by.
set(adplug_include ${CMAKE_BINARY_DIR}/adplug-include)
file(MAKE_DIRECTORY ${adplug_include}/adplug)
foreach(header opl.h wemuopl.h woodyopl.h nemuopl.h nukedopl.h)
  configure_file(${VORLANE_ADPLUG_SOURCE}/src/${header} ${adplug_include}/adplug/${header} COPYONLY)
endforeach()
enable_language(C) # the Nuked core is C
add_library(vorlane_opl STATIC ${VORLANE_ADPLUG_SOURCE}/src/woodyopl.cpp
            ${VORLANE_ADPLUG_SOURCE}/src/nemuopl.cpp ${VORLANE_ADPLUG_SOURCE}/src/nukedopl.c)
target_include_directories(vorlane_opl SYSTEM PUBLIC ${adplug_include} ${adplug_include}/adplug)
target_compile_options(vorlane_opl PRIVATE -w)

# The rooms the page runs: the platform without its PNG writer (libpng is
# not in the page), the formats, the magazine, and the page's front end
# with the sound output it shares with the window and the terminal.
vorlane_room(vorlane_platform platform LINKS vorlane_opl)
get_target_property(platform_sources vorlane_platform SOURCES)
list(FILTER platform_sources EXCLUDE REGEX "/render/png\\.cpp$")
set_target_properties(vorlane_platform PROPERTIES SOURCES "${platform_sources}")
target_link_libraries(vorlane_platform PUBLIC vorlane_opl)
vorlane_room(vorlane_formats formats LINKS vorlane_platform)
vorlane_room(vorlane_magazine common data screen music idle settings content menus startup
             LINKS vorlane_platform vorlane_formats EXTRA ${VORLANE_GENERATED_SOURCES})
target_compile_definitions(vorlane_magazine PRIVATE
                           VORLANE_CONTACT_ADDRESS="${VORLANE_CONTACT_ADDRESS}")
if(VORLANE_GENERATED_DEPENDS)
  add_dependencies(vorlane_magazine ${VORLANE_GENERATED_DEPENDS})
endif()

# The headless front end's script and dumps, for the page's test hook (its
# snaps drawn on the canvas, not written as PNG files).
vorlane_room(vorlane_headless frontends/headless LINKS vorlane_platform vorlane_formats)
get_target_property(headless_sources vorlane_headless SOURCES)
list(FILTER headless_sources EXCLUDE REGEX "/headless_run\\.cpp$")
set_target_properties(vorlane_headless PROPERTIES SOURCES "${headless_sources}")

set(page ${CMAKE_SOURCE_DIR}/src/frontends/web/page)
set(site ${CMAKE_BINARY_DIR}/site)
add_executable(vorlane_page ${CMAKE_SOURCE_DIR}/src/launcher/web_main.cpp
               ${CMAKE_SOURCE_DIR}/src/frontends/web/web_page.cpp
               ${CMAKE_SOURCE_DIR}/src/frontends/web/web_host.cpp
               ${CMAKE_SOURCE_DIR}/src/frontends/web/web_keys.cpp
               ${CMAKE_SOURCE_DIR}/src/frontends/web/web_script.cpp
               ${CMAKE_SOURCE_DIR}/src/frontends/sound/sound_output.cpp)
target_include_directories(vorlane_page PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(vorlane_page PRIVATE vorlane_magazine vorlane_headless vorlane_formats
                      vorlane_platform)
set_target_properties(vorlane_page PROPERTIES OUTPUT_NAME vorlane RUNTIME_OUTPUT_DIRECTORY ${site}
                      LINK_DEPENDS "${page}/vorlane-page.js")
# Asyncify lets the magazine's waits give the page back; the page's script
# (vorlane-page.js) runs before the program and drives it.
target_link_options(vorlane_page PRIVATE
  -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
  -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXIT_RUNTIME=0
  "-sEXPORTED_RUNTIME_METHODS=[FS,IDBFS,ccall,addRunDependency,removeRunDependency,UTF8ToString]"
  --pre-js ${page}/vorlane-page.js)

# The issue as text beside the page (text.html and its gallery's pictures),
# made by the host's tool from the issue folder.
file(GLOB_RECURSE issue_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/issue/*)
add_custom_command(
  OUTPUT ${site}/text.html
  COMMAND ${VORLANE_HOST_BUILD}/vorlane-issue text ${CMAKE_SOURCE_DIR}/issue ${site} >/dev/null
  DEPENDS ${issue_sources} ${VORLANE_HOST_BUILD}/vorlane-issue
  COMMENT "The issue as text")

# The page and the issue beside the module.
add_custom_command(
  OUTPUT ${site}/index.html ${site}/vorlane.001 ${site}/vorlane.002
  COMMAND ${CMAKE_COMMAND} -E copy ${page}/index.html ${site}/index.html
  COMMAND ${CMAKE_COMMAND} -E copy ${VORLANE_HOST_BUILD}/issue/vorlane.001 ${site}/vorlane.001
  COMMAND ${CMAKE_COMMAND} -E copy ${VORLANE_HOST_BUILD}/issue/vorlane.002 ${site}/vorlane.002
  DEPENDS ${page}/index.html ${VORLANE_HOST_BUILD}/issue/vorlane.001
          ${VORLANE_HOST_BUILD}/issue/vorlane.002
  COMMENT "The page and the issue")
add_custom_target(site ALL DEPENDS ${site}/index.html ${site}/vorlane.001 ${site}/text.html
                  vorlane_page)
