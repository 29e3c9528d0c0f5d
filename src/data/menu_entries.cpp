#include "data/menu_entries.h"

namespace vorlane {

namespace {

// Stand-in texts until the issue's own headlines, handles and groups arrive.
constexpr std::array<std::string_view, 12> ArticleTexts{
    "|15  why eighty columns are enough by quillfire of nocturne ",
    "|15  shading with half blocks by dusk of lowtide ",
    "|15  a night at the copper lantern by mothwick of umbra ",
    "|15  ten years of pack deadlines by velvetine of aurum ",
    "|15  interview: the last sysop by grimble of static orchard ",
    "|15  fonts, glyphs and you by ironpetal of nocturne ",
    "|15  the colour ramp cookbook by fernhollow of lowtide ",
    "|15  on ripping and respect by cobalt yew of umbra ",
    "|15  how a logo is built by tinsel of aurum ",
    "|15  modem noise, a memoir by larkspur of static orchard ",
    "|15  judging a pack fairly by oxbow of pale circuit ",
    "|15  where the scene goes next by wren of vorlane ",
};

constexpr std::array<std::string_view, 12> ReviewTexts{
    "|07 ashgrove       ", "|07 blue static    ", "|07 cinderhouse    ", "|07 driftmark      ",
    "|07 emberline      ", "|07 fathom         ", "|07 glasswork      ", "|07 hollow sun     ",
    "|07 ironleaf       ", "|07 juniper        ", "|07 kilnworks      ",
};

} // namespace

const EntryTable ArticleEntries{ArticleTexts, 12};
const EntryTable ReviewEntries{ReviewTexts, 11};

const std::array<std::string_view, 12> TopTenEntries{
    "|15  the piece that made both our editors spill their coffee, letter #1 ",
    "|15  proof that sixteen colours are plenty, letter #2 ",
    "|15  the one we kept open all night, letter #3 ",
    "|15  shading so soft you could sleep on it, letter #4",
    "|15  a logo that could stop a modem, letter #5 ",
    "|15  twelve hours of blocks and not one wasted, letter #6 ",
    "|15  our pick for the fridge door, letter #7",
    "|15  the reason the editors bought a bigger monitor, letter #8 ",
    "|15  a quiet one that grows on you, letter #9 ",
    "|15  letter #10 ",
    "",
    "|15  summary of ansis selected ",
};

} // namespace vorlane
