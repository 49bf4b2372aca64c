/*
 * The constructor starts a thread that lists the face files of the folder, registers them, shapes
 * a short sample in each listed style and leaves the shaper in m_shaper. The members it writes
 * carry no lock: register_files and take_shaper join the thread before they read them, so
 * whichever is called first pays for what is left of the work.
 */
#include "app/start/fonts_ahead.h"

#include "gui/fonts.h"
#include "gui/pango_shaper.h"
#include "ui/fonts/fonts.h"

#include <array>
#include <span>
#include <string_view>

namespace zorv_mac::start {

namespace {

struct Style {
    std::string_view family;
    int weight;
    float size;
};

// The styles of the home's first frame (its cards, the sidebar and the title bar) in the
// built-in themes. A style missing here is only made ready at its first line, as before.
constexpr std::array<Style, 15> first_styles{{
    {"Geist", 400, 11.5f},
    {"Geist", 400, 12},
    {"Geist", 400, 12.5f},
    {"Geist", 400, 13},
    {"Geist", 400, 13.5f},
    {"Geist", 500, 11},
    {"Geist", 500, 12},
    {"Geist", 500, 13},
    {"Geist", 560, 13},
    {"Geist", 600, 12},
    {"Geist", 600, 13},
    {"Geist", 600, 13.5f},
    {"Geist", 600, 15},
    {"Geist", 600, 30},
    {"Geist Mono", 400, 12},
}};

// The shaped lines are thrown away; what counts is the work the shaper does for each family,
// weight and size. The run covers the whole sample, three bytes.
void ready(gui::TextShaper& shaper) {
    constexpr std::string_view sample = "Aa0";
    for (auto const& style : first_styles) {
        gui::TextRun run;
        run.length = sample.size();
        run.font.family = std::string(style.family);
        run.font.weight = style.weight;
        (void)shaper.shape_line(sample, style.size, std::span<gui::TextRun const>(&run, 1));
    }
}

}

FontsAhead::FontsAhead(std::filesystem::path folder) : m_folder(std::move(folder)) {
    m_thread = std::thread([this] {
        auto shaper = std::make_shared<gui::PangoShaper>();
        if (auto files = zorv_ui::fonts::face_files(m_folder)) {
            auto registered = gui::register_font_files(*files);
            // Kept after a refused registration too, so that register_files can match the list and
            // return the stored error.
            m_files = std::move(*files);
            if (registered)
                ready(*shaper);
            else
                m_failure = registered.error();
        }
        // Reached without face files as well; the shaper is then handed over without any style
        // readied.
        m_shaper = std::move(shaper);
    });
}

// Destroying a std::thread that is still joinable ends the program, and the thread writes to this
// object's members.
FontsAhead::~FontsAhead() { wait(); }

void FontsAhead::wait() {
    if (m_thread.joinable())
        m_thread.join();
}

zorv_core::Result<void> FontsAhead::register_files(std::vector<std::filesystem::path> const& files) {
    wait();
    // The order counts: the same files listed in another order are registered again.
    if (m_files && *m_files == files) {
        if (m_failure)
            return zorv_core::make_unexpected(*m_failure);
        return {};
    }
    return gui::register_font_files(files);
}

std::shared_ptr<gui::TextShaper> FontsAhead::take_shaper() {
    wait();
    if (m_shaper)
        return std::exchange(m_shaper, nullptr);
    return std::make_shared<gui::PangoShaper>();
}

}
