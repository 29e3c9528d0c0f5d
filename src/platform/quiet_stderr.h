// Standard error sent to nowhere for a while. The libraries that the front
// ends and the issue tool load print lines of their own when the machine has
// no display of their kind or no sound device; vorlane says what it found in
// its own words.
#pragma once

namespace vorlane {

class QuietStderr {
  public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

  private:
    int saved_ = -1;
};

} // namespace vorlane
