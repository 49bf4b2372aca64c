// Heading anchors against github-slugger's slugs of the same ASCII and Latin headings,
// duplicates included.
#include "ui/markdown/parse.h"

#include "fixtures/temp_path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>

namespace {

namespace parse = zorv_ui::markdown::parse;

// Returns one slug per heading, in order, by running the real slugger under node. One slugger
// object serves the whole list, since it numbers repeats from what it has already seen. If node
// fails to start, the list comes back empty and the caller's comparison fails.
std::vector<std::string> slugger_slugs(std::vector<std::string> const& headings) {
    auto const file = zorv_test::temp_path("headings.txt");
    {
        // The inner scope closes the stream, so the headings are on disk before node reads them.
        std::ofstream out(file);
        for (auto const& h : headings)
            out << h << "\n";
    }
    // Each heading ends in a newline, so split leaves an empty last piece; slice drops it, or
    // there would be one slug too many.
    auto const script = std::string("import S from '") + ZORV_GITHUB_SLUGGER + "/index.js';"
                        "import fs from 'node:fs';const s=new S();"
                        "for (const h of fs.readFileSync(process.argv[1],'utf8').split('\\n').slice(0,-1))"
                        "console.log(s.slug(h));";
    auto const command = std::string(ZORV_NODE) + " --input-type=module -e \"" + script + "\" " + file;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::vector<std::string> out;
    char buffer[1024];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) {
        std::string line = buffer;
        if (line.ends_with('\n'))
            line.pop_back();
        out.push_back(line);
    }
    return out;
}

TEST(MarkdownSlugs, AnchorsAgreeWithGithubSlugger) {
    // The second "Setup" takes setup-1, so "Setup 1" collides with it and becomes setup-1-1.
    std::vector<std::string> const headings = {
        "Intro", "Intro", "Hello, World!", "Setup", "Setup", "Setup 1", "snake_case and kebab-case",
        "Größe Ärger", "Café crème brûlée", "Ñandú 2024", "Straße", "Œuvre & Æther", "ÀÉÎÕÜ çà",
        "What's new?", "C++ (and C)", "a -- b", "1.2.3 release", "Tabs\tand  spaces", "100% done",
        "Émile's résumé", "Søren Ørsted", "x = y + z", "Øresund: ÅÄÖ", "`code` title", "Intro",
    };
    std::string markdown;
    for (auto const& h : headings)
        markdown += "# " + h + "\n";
    // std::get throws if a line parses as anything but a heading.
    std::vector<std::string> anchors;
    for (auto const& block : parse::parse(markdown))
        anchors.push_back(std::get<parse::Heading>(block.value).anchor);
    // The slugger sees the text as shown: code marks gone, inner white space as written.
    auto shown = headings;
    for (auto& h : shown)
        if (h == "`code` title")
            h = "code title";
    EXPECT_EQ(anchors, slugger_slugs(shown));
}

}
