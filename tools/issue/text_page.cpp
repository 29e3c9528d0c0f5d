/*
 * Turns an issue's sections and gallery into one HTML string. text_page_html takes the sections in
 * a fixed order and grows two strings side by side, the body and the list of links into it, then
 * joins them in a frame of head, style and navigation. A section's text goes from section_html
 * through section_body to coloured_line, which makes spans of the pipe codes and escaped UTF-8 of
 * the code page 437 bytes. The class names of those spans are defined in style(), so the two must
 * change together. Menu entries go through entry_words instead, which drops the colours.
 */
#include "text_page.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "data/header_tables.h"
#include "data/menu_entries.h"
#include "platform/cp437.h"
#include "screen/pipe.h"

namespace vorlane::issue_tool {

namespace {

// The sixteen colours of the VGA's text mode as its BIOS sets the DAC.
constexpr std::array<const char*, 16> text_colours{
    "#000000", "#0000aa", "#00aa00", "#00aaaa", "#aa0000", "#aa00aa", "#aa5500", "#aaaaaa",
    "#555555", "#5555ff", "#55ff55", "#55ffff", "#ff5555", "#ff55ff", "#ffff55", "#ffffff"};
// Foreground 7 on background 0. The body rule in style() sets the same pair, #aaa on #000, and
// coloured_line relies on that when it writes such text without a span.
constexpr std::uint8_t light_grey = 0x07;

// The quote is replaced as well, because escaped words also stand inside double-quoted attributes
// such as alt and src.
void append_escaped(std::string& out, char32_t c) {
    switch (c) {
    case U'&':
        out += "&amp;";
        return;
    case U'<':
        out += "&lt;";
        return;
    case U'>':
        out += "&gt;";
        return;
    case U'"':
        out += "&quot;";
        return;
    default:
        append_utf8(out, c);
    }
}

// Plain words (UTF-8) for an attribute or an element's text.
std::string escaped(std::string_view utf8) {
    std::string out;
    for (const char c : utf8) {
        // The bytes of a multi-byte UTF-8 sequence are all 0x80 or higher, so they match none of
        // these and are copied as they are. Passed to append_escaped, each would be encoded again
        // as a character of its own.
        if (c == '&' || c == '<' || c == '>' || c == '"') {
            append_escaped(out, static_cast<unsigned char>(c));
        } else {
            out += c;
        }
    }
    return out;
}

// A code page 437 text as UTF-8 words, without its pipe codes.
std::string plain_words(std::string_view cp437) {
    std::string out;
    for (std::size_t i = 0; i < cp437.size(); ++i) {
        if (cp437[i] == '|') {
            // The bar is dropped either way, but the two characters after it go only if they parse
            // as a code; otherwise they stay as text. The minimum keeps i inside the text when
            // fewer than two characters follow.
            if (parse_pipe_code(cp437.substr(i + 1, 2))) {
                i += std::min<std::size_t>(2, cp437.size() - i - 1);
            }
            continue;
        }
        append_cp437_as_utf8(out, static_cast<std::uint8_t>(cp437[i]));
    }
    return out;
}

// One line of a section in its colours: runs of one attribute as spans
// (light grey on black, the reader's own, needs none). The attribute goes
// on into the next line, as the reader carries it.
std::string coloured_line(std::string_view line, std::uint8_t& attribute) {
    std::string out;
    std::string run;
    // The colour of the characters gathered in run, while attribute is what the codes have set so
    // far. The two differ from a code that changes the colour until the next character comes.
    std::uint8_t run_attribute = attribute;
    const auto flush = [&] {
        if (run.empty()) {
            return;
        }
        if (run_attribute == light_grey) {
            out += run;
        } else {
            // The low four bits choose one of sixteen foregrounds and the next three one of eight
            // backgrounds; the top bit is masked off. So 0x9E gives the classes f14 and b1.
            out += "<span class=\"f" + std::to_string(run_attribute & 0x0F) + " b" +
                   std::to_string((run_attribute >> 4) & 0x07) + "\">" + run + "</span>";
        }
        run.clear();
    };
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '|') {
            if (const auto code = parse_pipe_code(line.substr(i + 1, 2))) {
                attribute = apply_pipe_code(attribute, *code);
                i += std::min<std::size_t>(2, line.size() - i - 1);
            }
            continue;
        }
        // A run is closed when a character arrives in another colour, not when a code is met, so
        // several codes in a row make no empty spans.
        if (attribute != run_attribute) {
            flush();
            run_attribute = attribute;
        }
        append_escaped(run, cp437_to_unicode(static_cast<std::uint8_t>(line[i])));
    }
    // Closes the last span within its own line, so the newline that section_body adds falls
    // outside it.
    flush();
    return out;
}

std::string section_body(const IssueSection& section) {
    std::string out = "<pre>";
    // One variable for the whole section, passed by reference to each line. Because it starts
    // afresh here, no colour runs over from one section into the next.
    std::uint8_t attribute = light_grey;
    for (const std::string& line : section.lines) {
        out += coloured_line(line, attribute);
        out += '\n';
    }
    out += "</pre>\n";
    return out;
}

// A section under its heading; `level` 2 for a page of the main menu, 3 for
// an entry of one of its lists.
std::string section_html(const std::map<std::string, IssueSection>& sections,
                         const std::string& name, int level, const HeaderText& header) {
    const std::string h = "h" + std::to_string(level);
    std::string out = "<section id=\"" + name + "\" aria-labelledby=\"" + name + "-title\">\n<" +
                      h + " id=\"" + name + "-title\">" + escaped(std::string(header.title));
    if (!header.subject.empty()) {
        out += ": " + escaped(std::string(header.subject));
    }
    out += "</" + h + ">\n";
    if (!header.handle.empty()) {
        out += "<p class=\"byline\">by " + escaped(std::string(header.handle));
        if (!header.group.empty()) {
            out += " of " + escaped(std::string(header.group));
        }
        out += "</p>\n";
    }
    // A section that the issue lacks still gets its heading and ids, so links to it keep a target;
    // just the text block is left out.
    const auto found = sections.find(name);
    if (found != sections.end()) {
        out += section_body(found->second);
    }
    out += "</section>\n";
    return out;
}

// The codes go before the trimming, since blanks may stand behind a code. An entry of nothing but
// blanks gives an empty string.
std::string entry_words(std::string_view entry) {
    std::string words = plain_words(entry);
    const auto first = words.find_first_not_of(' ');
    const auto last = words.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : words.substr(first, last - first + 1);
}

std::string style() {
    std::string css =
        "body { background: #000; color: #aaa; font: 16px/1.3 monospace; margin: 1em auto; "
        "max-width: 82ch; padding: 0 1ch; }\n"
        "h1, h2, h3 { color: #fff; font-weight: normal; }\n"
        "a { color: #5ff; } a:focus-visible { outline: 2px solid #ff5; }\n"
        "pre { white-space: pre-wrap; margin: 0.5em 0 2em; }\n"
        ".byline { color: #555; }\n"
        "img { image-rendering: pixelated; max-width: 100%; height: auto; display: block; }\n"
        "figure { margin: 1em 0 2em; } figcaption { color: #fff; }\n";
    for (std::size_t i = 0; i < text_colours.size(); ++i) {
        css += ".f" + std::to_string(i) + " { color: " + text_colours[i] + "; }\n";
    }
    // Eight are enough, as coloured_line keeps three bits of the background.
    for (std::size_t i = 0; i < 8; ++i) {
        css += ".b" + std::to_string(i) + " { background: " + text_colours[i] + "; }\n";
    }
    return css;
}

} // namespace

std::string text_page_html(const std::map<std::string, IssueSection>& sections,
                           const std::vector<TextPagePicture>& gallery) {
    std::string body;
    std::string contents;
    // The id must be that of an element put into the body, or the link leads nowhere.
    const auto listed = [&](const std::string& id, const std::string& words) {
        contents += "<li><a href=\"#" + id + "\">" + escaped(words) + "</a></li>\n";
    };

    body += section_html(sections, "article0", 2, ArticleHeaders[0]);
    listed("article0", "editor notes");

    body += "<section id=\"articles\" aria-labelledby=\"articles-title\">\n"
            "<h2 id=\"articles-title\">scene articles</h2>\n";
    // Articles 1 and 2 have places of their own at the end of the page, so the list begins at
    // article 3: e = 1 gives "article3" and ArticleHeaders[3].
    for (std::size_t e = 1; e <= ArticleEntries.count; ++e) {
        body += section_html(sections, "article" + std::to_string(e + 2), 3, ArticleHeaders[e + 2]);
    }
    body += "</section>\n";
    listed("articles", "scene articles");

    body += "<section id=\"packs\" aria-labelledby=\"packs-title\">\n"
            "<h2 id=\"packs-title\">pack reviews</h2>\n";
    // Section names count from 1 and the headers from 0: "pack1" goes with ReviewHeaders[0].
    for (std::size_t i = 1; i <= ReviewEntries.count; ++i) {
        body += section_html(sections, "pack" + std::to_string(i), 3, ReviewHeaders[i - 1]);
    }
    body += "</section>\n";
    listed("packs", "pack reviews");

    body += "<section id=\"topten\" aria-labelledby=\"topten-title\">\n"
            "<h2 id=\"topten-title\">top ten!</h2>\n";
    // k also indexes TopTenEntries, so the gallery must not hold more pieces than that table has
    // entries.
    for (std::size_t k = 0; k < gallery.size(); ++k) {
        const TextPagePicture& picture = gallery[k];
        const std::string id = "gallery" + std::to_string(k + 1);
        // The heading shows the menu's words in any case; the caption, which is also the alt text,
        // prefers the picture's own title.
        std::string caption = picture.title.empty() ? entry_words(TopTenEntries[k]) : picture.title;
        if (!picture.artist.empty()) {
            caption += " by " + picture.artist;
        }
        body += "<figure id=\"" + id + "\" aria-labelledby=\"" + id + "-title\">\n<h3 id=\"" + id +
                "-title\">" + escaped(entry_words(TopTenEntries[k])) + "</h3>\n<img src=\"" +
                escaped(picture.file) + "\" width=\"" + std::to_string(picture.width) +
                "\" height=\"" + std::to_string(picture.height) + "\" alt=\"" + escaped(caption) +
                "\">\n<figcaption>" + escaped(caption) + "</figcaption>\n</figure>\n";
    }
    // Nested under the top ten at level 3, and reached through that section's link, as it has none
    // of its own.
    body += section_html(sections, "special", 3, SummaryHeader);
    body += "</section>\n";
    listed("topten", "top ten!");

    body += section_html(sections, "article1", 2, ArticleHeaders[1]);
    listed("article1", "member listing");
    body += section_html(sections, "article2", 2, ArticleHeaders[2]);
    listed("article2", "sites info");

    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
           "<title>vorlane emag: the issue as text</title>\n<style>\n" +
           style() +
           "</style>\n</head>\n<body>\n<header>\n<h1>vorlane emag</h1>\n"
           "<p><a href=\"index.html\">the magazine itself</a>, in its own screens</p>\n"
           "</header>\n<nav aria-label=\"contents\">\n<ul>\n" +
           contents + "</ul>\n</nav>\n<main>\n" + body + "</main>\n</body>\n</html>\n";
}

} // namespace vorlane::issue_tool
