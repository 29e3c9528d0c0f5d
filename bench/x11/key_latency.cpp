// Key-to-picture latency of a window on an X display: presses keys in turn
// through the XTEST extension, as a keyboard would, and times each press
// until the window's picture (but for its bottom lines, where a clock may
// tick) differs from what it showed before the press. Prints the median,
// the 90th percentile and the longest, in milliseconds.
//
// Usage: vorlane-key-latency WINDOW_ID PRESSES [KEY...] [--skip-bottom LINES]
// The keys (X key names; default Down and Up) are pressed in turn, so that
// a menu bar goes down and back up.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The window's pixels, but for its bottom `skip` lines; empty when it cannot be read.
std::vector<char> grab(Display* display, Window window, int width, int height) {
    XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return {};
    }
    std::vector<char> pixels(image->data,
                             image->data + static_cast<std::size_t>(image->bytes_per_line) *
                                               static_cast<std::size_t>(height));
    XDestroyImage(image);
    return pixels;
}

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[at];
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> keys;
    int skip_bottom = 32;
    std::vector<std::string> args(argv + 1, argv + argc);
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--skip-bottom" && i + 1 < args.size()) {
            skip_bottom = std::atoi(args[++i].c_str());
        } else {
            keys.push_back(args[i]);
        }
    }
    if (keys.size() < 2) {
        std::fprintf(stderr,
                     "usage: vorlane-key-latency WINDOW_ID PRESSES [KEY...] [--skip-bottom N]\n");
        return 2;
    }
    const Window window = std::strtoul(keys[0].c_str(), nullptr, 0);
    const int presses = std::atoi(keys[1].c_str());
    keys.erase(keys.begin(), keys.begin() + 2);
    if (keys.empty()) {
        keys = {"Down", "Up"};
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "vorlane-key-latency: no X display\n");
        return 1;
    }
    int event_base = 0;
    int error_base = 0;
    int major = 0;
    int minor = 0;
    if (XTestQueryExtension(display, &event_base, &error_base, &major, &minor) == 0) {
        std::fprintf(stderr, "vorlane-key-latency: the X server has no XTEST extension\n");
        return 1;
    }
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        std::fprintf(stderr, "vorlane-key-latency: no window %s\n", argv[1]);
        return 1;
    }
    const int width = attributes.width;
    const int height = std::max(1, attributes.height - skip_bottom);

    std::mt19937 random(12345);
    std::uniform_int_distribution<int> jitter_us(0, 20000);
    std::vector<double> latencies;
    int timeouts = 0;
    for (int i = 0; i < presses; ++i) {
        const std::string& name = keys[static_cast<std::size_t>(i) % keys.size()];
        const KeyCode code = XKeysymToKeycode(display, XStringToKeysym(name.c_str()));
        if (code == 0) {
            std::fprintf(stderr, "vorlane-key-latency: no key %s\n", name.c_str());
            return 2;
        }
        const std::vector<char> before = grab(display, window, width, height);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XFlush(display);
        const Clock::time_point pressed = Clock::now();
        bool changed = false;
        while (Clock::now() - pressed < std::chrono::seconds(2)) {
            if (grab(display, window, width, height) != before) {
                changed = true;
                break;
            }
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - pressed).count();
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XFlush(display);
        if (changed) {
            latencies.push_back(ms);
        } else {
            ++timeouts;
        }
        // Presses at every phase of the refresh.
        std::this_thread::sleep_for(std::chrono::milliseconds(250) +
                                    std::chrono::microseconds(jitter_us(random)));
    }
    XCloseDisplay(display);
    if (latencies.empty()) {
        std::printf("key-to-picture latency: no press changed the picture (%d presses)\n", presses);
        return 1;
    }
    std::printf("key-to-picture latency over %zu presses: median %.1f ms, 90th percentile %.1f ms, "
                "longest %.1f ms; %d changed nothing in 2 s\n",
                latencies.size(), percentile(latencies, 0.5), percentile(latencies, 0.9),
                percentile(latencies, 1.0), timeouts);
    return 0;
}
