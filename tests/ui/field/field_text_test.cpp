#include "ui/field/field_text.h"
#include "ui/field/history.h"

#include <algorithm>
#include <optional>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace field = zorv_ui::field;
using field::FieldText;

namespace {

std::size_t naive_prefix(std::string_view a, std::string_view b) {
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n])
        ++n;
    return n;
}

std::size_t naive_suffix(std::string_view a, std::string_view b, std::size_t limit) {
    std::size_t n = 0;
    while (n < limit && n < a.size() && n < b.size() && a[a.size() - 1 - n] == b[b.size() - 1 - n])
        ++n;
    return n;
}

// Everything a text answers, against the string it should hold.
void expect_holds(FieldText const& t, std::string const& model, std::mt19937& random) {
    ASSERT_EQ(t.size(), model.size());
    std::string pieced;
    t.pieces(0, t.size(), [&](std::string_view s) {
        pieced += s;
        return true;
    });
    ASSERT_EQ(pieced, model);
    ASSERT_EQ(t.view(), model);
    for (int i = 0; i < 8 && !model.empty(); ++i) {
        std::size_t const a = random() % model.size(), n = random() % 3000;
        ASSERT_EQ(t.at(a), model[a]);
        ASSERT_EQ(t.substr(a, n), model.substr(a, n));
        ASSERT_EQ(t.find('\n', a), model.find('\n', a));
        auto const back = a == 0 ? std::string::npos : model.rfind('\n', a - 1);
        ASSERT_EQ(t.rfind_before('\n', a), back);
    }
}

}

TEST(FieldText, RandomEditsMatchAStringAndKeepTheirSharedEnds) {
    std::mt19937 random(20);
    // é and è share their first byte, so shared ends can stop inside a character.
    std::string const alphabet[] = {"a", "b", " ", "\n", "\xC3\xA9", "\xC3\xA8", "\xE6\x97\xA5"};
    for (int round = 0; round < 6; ++round) {
        std::string model;
        for (std::size_t i = 0, n = random() % 20000; i < n; ++i)
            model += alphabet[random() % std::size(alphabet)];
        FieldText t(model);
        expect_holds(t, model, random);
        for (int step = 0; step < 300; ++step) {
            std::size_t const pos = random() % (model.size() + 1);
            // Mostly typing and Backspace, sometimes a paste or a cut over many pieces.
            bool const big = random() % 10 == 0;
            std::size_t const n = std::min(model.size() - pos, static_cast<std::size_t>(big ? random() % 5000 : random() % 2));
            std::string with;
            for (std::size_t i = 0, k = big ? random() % 5000 : random() % 2; i < k; ++i)
                with += alphabet[random() % std::size(alphabet)];
            // Half the edits have a copy to keep (and are made beside it), the others are
            // made in place.
            bool const keep = random() % 2 == 0;
            std::optional<FieldText> before;
            if (keep)
                before = t;
            std::string const old = model;
            t.replace(pos, n, with);
            model.replace(pos, n, with);
            expect_holds(t, model, random);
            if (!keep)
                continue;
            ASSERT_EQ(*before, old) << "an edit changed the text it was made from";
            ASSERT_EQ(common_prefix(*before, t), naive_prefix(old, model));
            std::size_t const limit = random() % (model.size() + 1);
            ASSERT_EQ(common_suffix(*before, t, limit), naive_suffix(old, model, limit));
            ASSERT_EQ(*before == t, old == model);
            ASSERT_EQ(field::shared_replacement(*before, t), field::replacement_between(old, model));
        }
    }
}

TEST(FieldText, ComparesAndClampsLikeItsBytes) {
    FieldText const t(std::string(3000, 'x') + "\xC3\xA9" "end");  // é straddles no piece edge by chance
    EXPECT_EQ(t.clamped(3001), 3000u);  // inside é: back to its start
    EXPECT_EQ(t.clamped(3002), 3002u);
    EXPECT_EQ(t.clamped(99999), t.size());
    EXPECT_EQ(t.compare(3002, 3, "end"), 0);
    EXPECT_LT(t.compare(3002, 3, "enf"), 0);
    EXPECT_GT(t.compare(3002, 9, "en"), 0);
    EXPECT_TRUE(t == std::string(3000, 'x') + "\xC3\xA9" "end");
    EXPECT_FALSE(t == std::string(3000, 'x') + "\xC3\xA9" "enD");
    // Editing everything away leaves the empty text, which equals a new one.
    EXPECT_EQ(t.replaced(0, t.size(), ""), FieldText());
    EXPECT_EQ(FieldText().replaced(5, 2, "ab"), "ab");
    EXPECT_EQ(FieldText().find('a'), FieldText::npos);
}
