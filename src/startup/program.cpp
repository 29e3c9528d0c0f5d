#include "startup/program.h"

namespace vorlane {

// The start-up and shutdown sequence comes with the magazine itself; until
// then the entry point is an empty program that ends with exit code 0.
void vorlane_main() {}

} // namespace vorlane
