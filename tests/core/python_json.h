// python_json: an independent reader for the record tests. python3's json module reads
// what our writer produced and writes it back compact; the two texts must be equal.
#pragma once

#include "core/json.h"
#include "core/json/read.h"
#include "fixtures/temp_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace zorv_test {

// Each text is one compact JSON value. Avoid floats with exponents: python writes "1e+20".
inline bool python_rewrites_same(std::vector<std::string> const& texts, std::string_view name) {
    auto const path = zorv_test::temp_path(std::string(name) + ".jsonl");
    {
        std::ofstream out(path);
        for (auto const& text : texts)
            out << text << '\n';
    }
    auto const command =
        ZORV_PYTHON3 " -c \"import json,sys\n"
        "for line in open(sys.argv[1], encoding='utf-8'):\n"
        "    line = line.rstrip('\\n')\n"
        "    again = json.dumps(json.loads(line), separators=(',', ':'), ensure_ascii=False)\n"
        "    assert again == line, (again, line)\" " + path;
    return std::system(command.c_str()) == 0;
}

// Each case's value (its member `value`) writes exactly the case's `json`, and that text
// reads back through `read` as the value; python3 then rewrites all the written texts
// the same, in a file named after `name`.
template<class Cases, class Member, class Read>
void expect_json_forms(Cases const& cases, Member value, Read const& read, std::string_view name) {
    std::vector<std::string> written;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.json);
        written.push_back(zorv_core::json::compact(to_json(c.*value)));
        EXPECT_EQ(written.back(), c.json);
        EXPECT_EQ(zorv_core::json::read_text(c.json, read).value(), c.*value);
    }
    EXPECT_TRUE(python_rewrites_same(written, name));
}

}
