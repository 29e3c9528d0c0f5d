// The rooms of src/ (its folders; each front end a room of its own) and the
// arrows between them, as docs/architecture.md draws them: the platform
// includes nothing else, the formats only the platform, the magazine's
// rooms only rooms below them in their order, the front ends no magazine
// room; and no two rooms include each other, however far round. An include
// is found as the compiler finds it (beside the file, then under src/); one
// that names no file is a fault, not a thing to skip. The build's room link
// checks catch what an include cannot show: a call through a declaration.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/magazine_run.h"

namespace vorlane {
namespace {

namespace fs = std::filesystem;

const fs::path source_root = VORLANE_SOURCE_DIR "/src";

// The magazine's rooms, lowest first: each may include those before it.
const std::vector<std::string> MagazineRooms{"common",   "data",    "screen", "music",  "idle",
                                             "settings", "content", "menus",  "startup"};

// The room of a file or an include path under src/: its first folder, or
// frontends/NAME for a front end; "launcher" for the files at the top.
std::string room_of(const fs::path& relative) {
    auto part = relative.begin();
    if (std::next(part) == relative.end()) {
        return "launcher";
    }
    const std::string first = part->string();
    if (first == "frontends") {
        return first + "/" + std::next(part)->string();
    }
    return first;
}

bool magazine_room(const std::string& room) {
    return std::ranges::find(MagazineRooms, room) != MagazineRooms.end();
}

// Whether `from` may include `to`.
bool allowed(const std::string& from, const std::string& to) {
    if (from == to || from == "launcher") {
        return true;
    }
    if (from == "platform") {
        return false;
    }
    if (from == "formats") {
        return to == "platform";
    }
    if (from.starts_with("frontends/")) {
        return !magazine_room(to) && to != "launcher";
    }
    if (magazine_room(from)) {
        if (to == "platform" || to == "formats") {
            return true;
        }
        const auto at = [](const std::string& room) {
            return std::ranges::find(MagazineRooms, room) - MagazineRooms.begin();
        };
        return magazine_room(to) && at(to) < at(from);
    }
    return false; // a room this test does not know yet
}

struct Include {
    std::string file;   // the including file, under src/
    std::string target; // what it includes, under src/
};

struct Arrows {
    // Every #include "..." between two rooms, by (including room, included room).
    std::map<std::pair<std::string, std::string>, std::vector<Include>> between;
    // Quoted includes that name no file, as "file: include".
    std::vector<std::string> unresolved;
};

// A quoted include found as the compiler finds it: beside the including file
// first (so "../menus/menus.h" counts as the room it reaches), then under
// src/. Empty when it names no file under `root`.
std::optional<fs::path> resolve(const fs::path& root, const fs::path& file,
                                const std::string& name) {
    for (const fs::path& base : {(root / file).parent_path(), root}) {
        const fs::path candidate = (base / name).lexically_normal();
        if (fs::is_regular_file(candidate)) {
            const fs::path relative = candidate.lexically_relative(root);
            if (relative.empty() || *relative.begin() == "..") {
                return std::nullopt; // outside src/
            }
            return relative;
        }
    }
    return std::nullopt;
}

Arrows arrows(const fs::path& root) {
    Arrows found;
    const std::regex include_line(R"re(^\s*#\s*include\s+"([^"]+)")re");
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) {
            continue;
        }
        const fs::path file = fs::relative(entry.path(), root);
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch match;
            if (!std::regex_search(line, match, include_line)) {
                continue;
            }
            const std::optional<fs::path> target = resolve(root, file, match[1].str());
            if (!target) {
                found.unresolved.push_back(file.string() + ": " + match[1].str());
                continue;
            }
            const std::string from = room_of(file);
            const std::string to = room_of(*target);
            if (from != to) {
                found.between[{from, to}].push_back({file.string(), target->string()});
            }
        }
    }
    return found;
}

std::string listed(const std::vector<Include>& includes) {
    std::string out;
    for (const Include& i : includes) {
        out += "\n  " + i.file + " -> " + i.target;
    }
    return out;
}

TEST(Rooms, EveryArrowPointsDown) {
    const Arrows found = arrows(source_root);
    ASSERT_FALSE(found.between.empty()) << "no includes between rooms found under " << source_root;
    for (const auto& [rooms, includes] : found.between) {
        EXPECT_TRUE(allowed(rooms.first, rooms.second))
            << rooms.first << " may not include " << rooms.second << ":" << listed(includes);
    }
}

TEST(Rooms, EveryQuotedIncludeNamesAFileOfSrc) {
    for (const std::string& include : arrows(source_root).unresolved) {
        ADD_FAILURE() << "names no file under src/: " << include;
    }
}

// A small tree of its own: an upward include written with "../" is the
// arrow it reaches, and an include of nothing is reported, not skipped.
TEST(Rooms, RelativeAndMissingIncludesAreSeen) {
    const testing::ScratchDir scratch;
    const fs::path& root = scratch.path();
    fs::create_directories(root / "screen");
    fs::create_directories(root / "menus");
    std::ofstream(root / "menus/menus.h") << "#pragma once\n";
    std::ofstream(root / "screen/palette.cpp")
        << "#include \"../menus/menus.h\"\n#include \"screen/gone.h\"\n";
    const Arrows found = arrows(root);
    ASSERT_TRUE(found.between.contains({"screen", "menus"}));
    EXPECT_FALSE(allowed("screen", "menus"));
    EXPECT_EQ(found.unresolved, std::vector<std::string>{"screen/palette.cpp: screen/gone.h"});
}

TEST(Rooms, NoRoomReachesItselfThroughOthers) {
    const auto found = arrows(source_root).between;
    std::map<std::string, std::set<std::string>> next;
    for (const auto& [rooms, includes] : found) {
        next[rooms.first].insert(rooms.second);
    }
    // A depth-first walk from every room; a room met again on the path closes a ring.
    std::vector<std::string> path;
    std::set<std::string> done;
    std::function<void(const std::string&)> walk = [&](const std::string& room) {
        if (std::ranges::find(path, room) != path.end()) {
            std::string ring;
            for (auto at = std::ranges::find(path, room); at != path.end(); ++at) {
                ring += *at + " -> ";
            }
            const auto& back = found.at({path.back(), room});
            ADD_FAILURE() << "rooms include each other: " << ring << room << listed(back);
            return;
        }
        if (done.contains(room)) {
            return;
        }
        path.push_back(room);
        for (const std::string& to : next[room]) {
            walk(to);
        }
        path.pop_back();
        done.insert(room);
    };
    for (const auto& [room, targets] : next) {
        walk(room);
    }
}

} // namespace
} // namespace vorlane
