// The magazine's entry point: its whole life from start-up to exit code.
#pragma once

namespace vorlane {

void vorlane_main();

} // namespace vorlane
