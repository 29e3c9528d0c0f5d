/*
 * Holds the finished rows of the list menus. The article and review texts are private to this file
 * and reach the menus through tables that pair twelve slots with the number in use. The top-ten
 * rows are a bare array, where the position alone gives a row its role.
 */
#include "data/menu_entries.h"

namespace vorlane {

namespace {

// Stand-in texts until the issue's own headlines, handles and groups arrive.
constexpr std::array<std::string_view, 12> ArticleTexts{
    "|15  the deadline weekend by ebbfield of drowse ",
    "|15  shading with three blocks by fennmire of helix fauna ",
    "|15  the harbour boards by greywether of saltgrain ",
    "|15  a talk with quillvane by pinfeather of vorlane staff ",
    "|15  half-block logos by ohmwren of paper kites ",
    "|15  on ripping and respect by slagtooth of ironwake ",
    "|15  filling eighty columns by marrowlight of tessel ",
    "|15  when the lines went quiet by greywether of saltgrain ",
    "|15  ramps and ice colours by vellichor of quadrant ",
    "|15  sysop for a night by owlbright of gloamhaus ",
    "|15  cinderwick in the deep by lathwick of vorlane staff ",
    "|15  the case for small packs by rushlight of wickerlamp ",
};

// Eleven texts in twelve slots; the last slot is a default string_view. Padding example: one
// blank, the 14 letters of "nocturne ascii" and one blank make 16 visible characters, the leading
// |07 not counted.
constexpr std::array<std::string_view, 12> ReviewTexts{
    "|07 drowse         ", "|07 gloamhaus      ", "|07 helix fauna    ", "|07 hinterfold     ",
    "|07 ironwake       ", "|07 nocturne ascii ", "|07 paper kites    ", "|07 quadrant       ",
    "|07 saltgrain      ", "|07 tessel         ", "|07 wickerlamp     ",
};

} // namespace

const EntryTable ArticleEntries{ArticleTexts, 12};
// The count is written by hand and must change with the texts above.
const EntryTable ReviewEntries{ReviewTexts, 11};

// Letter #n is at [n - 1], the gap row at [10] and the summary at [11].
const std::array<std::string_view, 12> TopTenEntries{
    "|15  the sea wall that kept both editors' tea dry all winter, letter #1 ",
    "|15  a sunset you have to finish drawing yourself, letter #2 ",
    "|15  switch the lights off before you open this one, letter #3 ",
    "|15  the only blanket you can scroll through, letter #4 ",
    "|15  a poem the wind would not give back, letter #5 ",
    "|15  hot enough to thaw a frozen modem, letter #6 ",
    "|15  proof that blocks can be round after all, letter #7",
    "|15  the last bus home, still running late, letter #8 ",
    "|15  do not leave the lamp on near this one, letter #9",
    "|15  letter #10 ",
    "",
    "|15  summary of ansis selected ",
};

} // namespace vorlane
