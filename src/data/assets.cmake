# The built-in screens, pictures and songs, embedded at build time.
set(screens "")
foreach(k RANGE 9)
  list(APPEND screens ${CMAKE_SOURCE_DIR}/src/data/screens/screen${k}.bin)
endforeach()
vorlane_embed(ScreenBank data/screen_bank.h 4000 ${screens})
