#include "data/header_tables.h"

namespace vorlane {

// Stand-in texts until the issue's own headers arrive; they agree with the
// stand-in list entries of the two list menus.
const std::array<HeaderText, 15> ArticleHeaders{{
    {"Editor Notes", "welcome to the first issue", "wren", "vorlane"},
    {"Member List", "who is who at vorlane", "", ""},
    {"Site List", "where to find the magazine", "", ""},
    {"Opinion", "why eighty columns are enough", "quillfire", "nocturne"},
    {"Technique", "shading with half blocks", "dusk", "lowtide"},
    {"Scene Life", "a night at the copper lantern", "mothwick", "umbra"},
    {"History", "ten years of pack deadlines", "velvetine", "aurum"},
    {"Interview", "interview: the last sysop", "grimble", "static orchard"},
    {"Technique", "fonts, glyphs and you", "ironpetal", "nocturne"},
    {"Technique", "the colour ramp cookbook", "fernhollow", "lowtide"},
    {"Opinion", "on ripping and respect", "cobalt yew", "umbra"},
    {"Workshop", "how a logo is built", "tinsel", "aurum"},
    {"History", "modem noise, a memoir", "larkspur", "static orchard"},
    {"Opinion", "judging a pack fairly", "oxbow", "pale circuit"},
    {"Scene Life", "where the scene goes next", "wren", "vorlane"},
}};

const std::array<HeaderText, 11> ReviewHeaders{{
    {"Ashgrove", "", "oxbow", "pale circuit"},
    {"Blue Static", "", "wren", "vorlane"},
    {"Cinderhouse", "", "tinsel", "aurum"},
    {"Driftmark", "", "oxbow", "pale circuit"},
    {"Emberline", "", "dusk", "lowtide"},
    {"Fathom", "", "wren", "vorlane"},
    {"Glasswork", "", "tinsel", "aurum"},
    {"Hollow Sun", "", "dusk", "lowtide"},
    {"Ironleaf", "", "oxbow", "pale circuit"},
    {"Juniper", "", "wren", "vorlane"},
    {"Kilnworks", "", "tinsel", "aurum"},
}};

const HeaderText SummaryHeader{"Summary", "", "wren", "vorlane"};

} // namespace vorlane
