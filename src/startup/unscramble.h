// Making the working copy from the article file at start-up.
#pragma once

#include "formats/article_file.h"

namespace vorlane {

// "vorlane.001" -> "vorlane.q9!", with Esc deleting the working copy.
void unscramble_data_file();

} // namespace vorlane
