// The rooms of src/ (its folders; each front end a room of its own) and the
// arrows between them, as docs/architecture.md draws them: the platform
// includes nothing else, the formats only the platform, the magazine's
// rooms only rooms below them in their order, the front ends no magazine
// room; and no two rooms include each other, however far round.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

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

// Every #include "..." of a file under src/ that names a file under src/,
// grouped by (including room, included room).
std::map<std::pair<std::string, std::string>, std::vector<Include>> arrows() {
    std::map<std::pair<std::string, std::string>, std::vector<Include>> found;
    const std::regex include_line(R"re(^\s*#\s*include\s+"([^"]+)")re");
    for (const auto& entry : fs::recursive_directory_iterator(source_root)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) {
            continue;
        }
        const fs::path file = fs::relative(entry.path(), source_root);
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line)) {
            std::smatch match;
            if (!std::regex_search(line, match, include_line) ||
                !fs::exists(source_root / match[1].str())) {
                continue;
            }
            const fs::path target(match[1].str());
            const std::string from = room_of(file);
            const std::string to = room_of(target);
            if (from != to) {
                found[{from, to}].push_back({file.string(), target.string()});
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
    const auto found = arrows();
    ASSERT_FALSE(found.empty()) << "no includes between rooms found under " << source_root;
    for (const auto& [rooms, includes] : found) {
        EXPECT_TRUE(allowed(rooms.first, rooms.second))
            << rooms.first << " may not include " << rooms.second << ":" << listed(includes);
    }
}

TEST(Rooms, NoRoomReachesItselfThroughOthers) {
    const auto found = arrows();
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
