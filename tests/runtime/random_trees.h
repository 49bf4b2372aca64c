// Random descriptions of trees for the tree fixture app (tests/fixtures/runtime/tree_app):
// what it draws from them, and how they change from one render to the next.
#pragma once

#include "core/json.h"

#include <algorithm>
#include <random>
#include <string>

namespace zorv_runtime_tests {

// Random descriptions of trees for the fixture app: hosts, texts, fragments, components
// and empty places, with keys from a small pool (so keys repeat and move), and random
// edits of a tree that keep most of it.
class Trees {
public:
    // `width`: at most this many children at the top, four below.
    explicit Trees(unsigned seed, int width = 4) : m_random(seed), m_width(width) {}

    zorv_core::json::Array children(int depth) {
        zorv_core::json::Array list;
        auto count = depth > 2 ? 0 : pick(0, depth == 0 ? m_width : 4);
        for (int i = 0; i < count; ++i)
            list.push_back(node(depth));
        return list;
    }

    zorv_core::json::Value node(int depth) {
        static char const* const types[] = {"s", "box", "card", "text", "frag", "comp"};
        auto type = std::string(types[pick(0, 5)]);
        if (pick(0, 9) == 0)
            return nullptr;
        zorv_core::json::Object out;
        out.add("t", type);
        out.add("k", pick(0, 2) == 0 ? zorv_core::json::Value(nullptr) : zorv_core::json::Value(std::string(1, char('a' + pick(0, 4)))));
        out.add("p", props());
        out.add("s", "t" + std::to_string(pick(0, 3)));
        out.add("c", children(depth + 1));
        return out;
    }

    zorv_core::json::Array edited(zorv_core::json::Array list, int depth) {
        for (auto& item : list)
            if (pick(0, 3) == 0)
                item = edited_node(item, depth);
        switch (pick(0, 5)) {
        case 0:
            std::shuffle(list.begin(), list.end(), m_random);
            break;
        case 1:
            if (!list.empty())
                list.erase(list.begin() + pick(0, int(list.size()) - 1));
            break;
        case 2:
            list.insert(list.begin() + pick(0, int(list.size())), node(depth));
            break;
        case 3:
            if (list.size() > 1)
                std::swap(list.front(), list.back());
            break;
        default:
            break;
        }
        return list;
    }

private:
    zorv_core::json::Value edited_node(zorv_core::json::Value node, int depth) {
        auto* object = std::get_if<zorv_core::json::Object>(&node.data);
        if (!object || pick(0, 5) == 0)
            return this->node(depth);
        zorv_core::json::Object out;
        for (auto& member : object->members) {
            if (member.key == "c" && member.value.array())
                out.add("c", edited(*member.value.array(), depth + 1));
            else if (member.key == "p" && pick(0, 2) == 0)
                out.add("p", props());
            else if (member.key == "s" && pick(0, 2) == 0)
                out.add("s", "t" + std::to_string(pick(0, 3)));
            else
                out.add(member.key, member.value);
        }
        return out;
    }

    zorv_core::json::Object props() {
        zorv_core::json::Object p;
        if (pick(0, 1))
            p.add("gap", pick(0, 2));
        if (pick(0, 1))
            p.add("tone", pick(0, 1) ? "warn" : "ok");
        if (pick(0, 3) == 0)
            p.add("style", zorv_core::json::Object{}.add("width", pick(1, 3)));
        return p;
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    std::mt19937 m_random;
    int m_width;
};

}
