// The editor's look on real glyphs, light and dark, against golden images: a document with
// every block kind, a table with its row menu open, and a code editor. ZORV_UPDATE_GOLDEN=1
// writes the images instead of comparing.
#include "ui/editor/editor.h"

#include "ui/theme/themed.h"

#include "fixtures/golden_png.h"
#include "fixtures/program_fonts.h"
#include "gui/headless/host.h"
#include "gui/pango_shaper.h"
#include "gui/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

namespace editor = zorv_ui::editor;

// The blocks share one image, so a change to any line here may move what stands below it and needs
// both the light and the dark image written again. The list from 9 to 10 puts numbers of different
// widths in one column.
constexpr char const* every_block =
    "# Heading one\n"
    "## Heading two\n"
    "### Heading three\n"
    "A paragraph with **strong**, *emphasis*, ~~strike~~, `code`, a [link](https://example.org) "
    "and a [Home](page:home) chip, long enough to wrap onto a second row.\n"
    "\n"
    "- bullet\n"
    "  - nested bullet\n"
    "- [x] done\n"
    "- [ ] open\n"
    "\n"
    "9. nine\n"
    "10. ten\n"
    "\n"
    "> A quotation\n"
    "> over two lines.\n"
    "\n"
    "```ts\nconst answer = 42;\n```\n"
    "\n"
    "| Left | Centre | Right |\n|:--|:-:|--:|\n| a | b | c |\n| longer cell | x | 1 |\n"
    "\n"
    "---\n"
    "\n"
    "![a picture](missing.png)\n"
    "\n"
    "> [!NOTE]\n> A note.\n";

constexpr char const* a_table = "Before the table.\n\n| Name | Qty |\n| --- | --: |\n| Apples | 3 |\n| Pears | 12 |\n";

// Exactly ten lines, the empty one included, so the last line number has two digits.
constexpr char const* some_code =
    "// Sums the numbers.\n"
    "export function sum(xs: number[]): number {\n"
    "  let total = 0;\n"
    "  for (const x of xs) total += x;\n"
    "  return total;\n"
    "}\n"
    "const label = \"done\";\n"
    "console.log(sum([1, 2, 3]), label);\n"
    "\n"
    "// ten lines widen the gutter";

// One document to draw, once light and once dark. The name becomes part of the image's file name,
// so renaming a scene makes it look for another file. With a language the editor is in code mode;
// without one it shows the text as formatted blocks.
struct Scene {
    char const* name;
    char const* text;
    std::optional<std::string> language;
    gui::Size size;
    // Runs on the editor once its text is drawn (opens a menu).
    std::function<void(editor::Editor&, editor::Cx&)> then;
};

TEST(EditorGolden, LightAndDarkMatchTheirImages) {
    // Has to come before any text is shaped: with other fonts the glyphs, and with them the
    // images, would differ.
    ASSERT_TRUE(zorv_fixtures::register_program_fonts());
    auto open_row_menu = [](editor::Editor& e, editor::Cx& cx) {
        // The header row's menu (its "Move row up" disabled), opened below the table so
        // that both show.
        float bottom = 0, left = 0;
        std::optional<std::size_t> header;
        // Bounds exist for blocks that have been drawn, so this must run after a frame. The loop
        // gathers the lowest bottom edge and the leftmost left edge, which together give the point
        // where the menu opens.
        for (std::size_t i = 0; i < e.blocks.size(); ++i)
            if (auto const& b = e.text_bounds[i]) {
                header = header.value_or(i);
                bottom = std::max(bottom, b->bottom());
                // 0 stands for no edge seen yet; taking the minimum from the start would keep the
                // result at 0.
                left = left == 0 ? b->left() : std::min(left, b->left());
            }
        if (header)
            e.table_menu = editor::TableMenu{*header, {left, bottom}, editor::TableMenuKind::Row};
        // The menu was set directly on the field, so the editor has to be told to draw again.
        cx.notify();
    };
    Scene const scenes[] = {
        {"blocks", every_block, std::nullopt, {560, 640}, {}},
        {"table_menu", a_table, std::nullopt, {420, 340}, open_row_menu},
        {"code", some_code, std::string("ts"), {520, 270}, {}},
    };
    for (auto const& scene : scenes)
        for (bool dark : {false, true}) {
            SCOPED_TRACE(std::string(scene.name) + (dark ? " dark" : " light"));
            // A new host for each picture, six in all, so that no focus, menu or theme carries
            // over from the one before.
            gui::headless::Host host(std::make_shared<gui::PangoShaper>());
            std::optional<gui::Entity<editor::Editor>> entity;
            auto window = host.open(scene.size, [&](gui::Window& w, gui::App& app) {
                auto theme = dark ? zorv_ui::theme::Theme::built_in_dark() : zorv_ui::theme::Theme::built_in_light();
                // Radii and text scale are replaced by fixed values, so the images do not depend
                // on those the built-in themes come with.
                theme.radii = zorv_ui::theme::fixed_radii;
                theme.text_scale = zorv_ui::theme::fixed_text_scale;
                // The function runs for later frames too. Without this check a new editor would
                // replace the one that holds the text.
                if (!entity)
                    entity = app.create(editor::Editor::make(w));
                return zorv_ui::theme::themed(app, theme, [&] {
                    // The handle gutter stands left of the text column.
                    return gui::Element(gui::div().size_full().flex().flex_col().padding({gui::px(12), gui::px(12), gui::px(12), gui::px(40)}).bg(theme.panel).child(gui::view(*entity)));
                });
            });
            // The editor is created by the first frame, so the entity is empty until this has run.
            window->run_until_idle();
            entity->update(host.app(), [&](editor::Editor& e, editor::Cx& cx) {
                // The mode is set before the text, and both in one update, so no frame shows the
                // text in the wrong mode.
                e.set_mode(scene.language, cx);
                e.set_text(scene.text, cx);
            });
            window->run_until_idle();
            // The step needs the positions left by the frame just drawn, and the menu it opens
            // needs one more frame to appear.
            if (scene.then) {
                entity->update(host.app(), scene.then);
                window->run_until_idle();
            }
            // The table scene in dark is compared with "ui/editor/table_menu_dark.png".
            zorv_fixtures::expect_golden_png(window->raster(), std::string("ui/editor/") + scene.name + (dark ? "_dark.png" : "_light.png"));
        }
}

}
