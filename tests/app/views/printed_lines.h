// printed_lines: what a view prints on stdout for the window tests that read it, a line of
// each kind at a time: a line is printed once, and again only when its kind's line changed.
#pragma once

#include <cstdio>
#include <map>
#include <string>

namespace zorv_mac::test_views {

class PrintedLines {
public:
    void say(std::string const& kind, std::string const& line) {
        auto& last = m_last[kind];
        if (last == line)
            return;
        last = line;
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    }

private:
    std::map<std::string, std::string> m_last;  // the last line printed of each kind
};

}
