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
