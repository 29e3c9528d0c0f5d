# Built-in data: the converters under tools/ turn the sources under src/data/
# into constant arrays of the core library.
# (The web build takes both converters from a native build: cmake/web.cmake.)
if(NOT EMSCRIPTEN)
  add_executable(vorlane-embed tools/embed.cpp)
endif()

set(VORLANE_GENERATED_SOURCES "")

# vorlane_embed(SYMBOL HEADER CHUNK INPUT...): INPUTs concatenated into SYMBOL.
function(vorlane_embed symbol header chunk)
  set(output ${VORLANE_GENERATED}/embed_${symbol}.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND vorlane-embed ${output} ${header} ${symbol} ${chunk} ${ARGN}
    DEPENDS vorlane-embed ${ARGN}
    COMMENT "Embedding ${symbol}"
    VERBATIM)
  list(APPEND VORLANE_GENERATED_SOURCES ${output})
  set(VORLANE_GENERATED_SOURCES ${VORLANE_GENERATED_SOURCES} PARENT_SCOPE)
endfunction()

include(${CMAKE_SOURCE_DIR}/src/data/assets.cmake OPTIONAL)

# The song compiler: song sources to RAD 1.0 modules. It carries its own
# copy of the RAD format code so it can run before the core library exists.
if(NOT EMSCRIPTEN)
  add_executable(vorlane-songc tools/songc.cpp src/platform/rad_reader.cpp src/platform/rad_writer.cpp)
  target_include_directories(vorlane-songc PRIVATE ${CMAKE_SOURCE_DIR}/src)
endif()
