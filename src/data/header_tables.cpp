/*
 * Supplies the constant rows of text from which section headers are made, each with a title,
 * subject, handle and group. Rows carry no key of their own and are found by position alone, so
 * inserting or moving one shifts the header of every section behind it. Including the declarations
 * first matters: without their extern, these const objects would be local to this file and other
 * files could not link to them.
 */
#include "data/header_tables.h"

namespace vorlane {

// The headers of this sections (issue/README.md lists them); they
// agree with the list entries of the two list menus.
const std::array<HeaderText, 15> ArticleHeaders{{
    {"Editor Notes", "welcome to the first issue", "kestrune", "vorlane staff"},
    {"Member List", "who makes vorlane", "", ""},
    {"Site List", "where to find vorlane", "", ""},
    {"Scene Life", "the deadline weekend", "ebbfield", "drowse"},
    {"Technique", "shading with three blocks", "fennmire", "helix fauna"},
    {"History", "the harbour boards", "greywether", "saltgrain"},
    {"Interview", "a talk with quillvane", "pinfeather", "vorlane staff"},
    {"Technique", "half-block logos", "ohmwren", "paper kites"},
    {"Opinion", "on ripping and respect", "slagtooth", "ironwake"},
    {"Workshop", "filling eighty columns", "marrowlight", "tessel"},
    {"History", "when the lines went quiet", "greywether", "saltgrain"},
    {"Technique", "ramps and ice colours", "vellichor", "quadrant"},
    {"Scene Life", "sysop for a night", "owlbright", "gloamhaus"},
    {"Interview", "cinderwick in the deep", "lathwick", "vorlane staff"},
    {"Opinion", "the case for small packs", "rushlight", "wickerlamp"},
}};

// Ordered like the review list, one place lower because the array counts from 0: review 4,
// Hinterfold, is at [3]. Reordering one list means reordering the other.
const std::array<HeaderText, 11> ReviewHeaders{{
    {"Drowse", "", "tallowmere", "vorlane staff"},
    {"Gloamhaus", "", "lathwick", "vorlane staff"},
    {"Helix Fauna", "", "pinfeather", "vorlane staff"},
    {"Hinterfold", "", "gravelsong", "vorlane staff"},
    {"Ironwake", "", "mirefinch", "vorlane staff"},
    {"Nocturne Ascii", "", "kestrune", "vorlane staff"},
    {"Paper Kites", "", "lathwick", "vorlane staff"},
    {"Quadrant", "", "gravelsong", "vorlane staff"},
    {"Saltgrain", "", "mirefinch", "vorlane staff"},
    {"Tessel", "", "pinfeather", "vorlane staff"},
    {"Wickerlamp", "", "tallowmere", "vorlane staff"},
}};

const HeaderText SummaryHeader{"Summary", "", "tallowmere", "vorlane staff"};

} // namespace vorlane
