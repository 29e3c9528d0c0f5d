#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "--help") == 0) {
        std::puts("usage: vorlane-issue COMMAND [ARGS]\n\nbuilds and checks the magazine's issue files.");
        return 0;
    }
    std::fputs("vorlane-issue: no command given (try --help)\n", stderr);
    return 2;
}
