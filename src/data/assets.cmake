# The built-in screens, pictures and songs, embedded at build time.
set(screens "")
foreach(k RANGE 9)
  list(APPEND screens ${CMAKE_SOURCE_DIR}/src/data/screens/screen${k}.bin)
endforeach()
vorlane_embed(ScreenBank data/screen_bank.h 4000 ${screens})

set(frames "")
foreach(k RANGE 10)
  list(APPEND frames ${CMAKE_SOURCE_DIR}/src/data/screens/frame${k}.bin)
endforeach()
vorlane_embed(AnimationFrames data/pictures.h 4000 ${frames})
vorlane_embed(IntroPicture data/pictures.h 0 ${CMAKE_SOURCE_DIR}/src/data/screens/intro.bin)
vorlane_embed(SetupBackground data/pictures.h 4000 ${CMAKE_SOURCE_DIR}/src/data/screens/setup.bin)

# The song bank: each song source compiled by vorlane-songc into a RAD 1.0
# module of its exact size, then embedded.
set(VORLANE_SONGS ${CMAKE_BINARY_DIR}/songs)
file(MAKE_DIRECTORY ${VORLANE_SONGS})
foreach(k RANGE 1 4)
  set(source ${CMAKE_SOURCE_DIR}/src/data/songs/module${k}.song)
  set(module ${VORLANE_SONGS}/module${k}.rad)
  add_custom_command(
    OUTPUT ${module}
    COMMAND vorlane-songc ${source} ${module}
    DEPENDS vorlane-songc ${source}
    COMMENT "Compiling song module ${k}"
    VERBATIM)
  vorlane_embed(SongModule${k} data/song_bank.h 0 ${module})
endforeach()
