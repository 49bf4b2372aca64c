/*
 * Builds the texts a coding agent reads: briefs written to disk as instruction files, and short
 * bracketed notes returned as strings. A brief is a template whose placeholders in braces are
 * filled in by replace_all. The app brief is the base: write_briefs may add the layout section to
 * it, and space_brief embeds its guide part below the list of apps.
 */
#include "host/typing/brief.h"

#include "core/utf8.h"
#include "core/white_space.h"
#include "host/typing/generated_file.h"
#include "host/typing/brief_text.h"
#include "host/typing/sdk.h"

namespace zorv_host::typing::brief {

namespace fs = std::filesystem;

namespace {

// The search resumes behind the inserted text, so a replacement that contains the placeholder
// itself is not expanded again and the loop ends.
void replace_all(std::string& text, std::string_view placeholder, std::string_view with) {
    for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + with.size()))
        text.replace(at, placeholder.size(), with);
}

std::string trimmed_end(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return std::string(text);
}

// The same text goes under all three names; the first failed write ends the loop and is returned.
zorv_core::Result<void> write_three(fs::path const& folder, std::string const& text) {
    for (auto const* name : {"AGENTS.md", "CLAUDE.md", ".claude/CLAUDE.md"})
        ZORV_TRY(write_below(folder, name, text));
    return {};
}

std::string app_line(zorv_core::app::AppManifest const& app) {
    std::string line = "- `" + app.id + "/`: " + app.name + ".";
    auto description = zorv_core::white_space::trimmed(app.description);
    if (!description.empty())
        line += " " + std::string(description);
    return line;
}

}

std::string brief() {
    std::string colors;
    for (auto name : sdk::app_colors())
        colors += (colors.empty() ? "" : ", ") + std::string(name);
    std::string text(brief_text::app_template);
    replace_all(text, "{colors}", colors);
    replace_all(text, "{design}", trimmed_end(brief_text::design_section));
    return text;
}

// Drops what stands before the first second-level heading, so the space brief can use its own
// introduction. Skipping one character passes the newline: "# App\nIntro\n## Files" gives "##
// Files". A text without such a heading is returned whole.
std::string guide(std::string_view app_brief) {
    auto at = app_brief.find("\n## ");
    return std::string(at == std::string_view::npos ? app_brief : app_brief.substr(at + 1));
}

zorv_core::Result<void> write_briefs(fs::path const& app_folder, bool layout_app) {
    auto text = brief();
    if (layout_app) {
        // The layout section goes in front of the first second-level heading, after the
        // introduction. The four characters replaced are the newline, both hashes and the space,
        // and they are put back behind the section.
        if (auto at = text.find("\n## "); at != std::string::npos)
            text.replace(at, 4, "\n" + std::string(brief_text::layout_section) + "\n## ");
    }
    return write_three(app_folder, text);
}

std::string space_brief(std::vector<zorv_core::app::AppManifest> const& apps, SpaceFacts const& space) {
    std::string listed;
    for (auto const& app : apps)
        listed += (listed.empty() ? "" : "\n") + app_line(app);
    if (apps.empty())
        listed = "There are no apps yet.";
    // Only the readable variant has the space's id filled in. This is done before the paragraph
    // goes into the template below.
    std::string data(space.chat_reads_data ? brief_text::space_data_readable : brief_text::space_data_closed);
    if (space.chat_reads_data)
        replace_all(data, "{space}", space.id);
    std::string text(brief_text::space_template);
    replace_all(text, "{apps}", listed);
    replace_all(text, "{layout}", brief_text::layout_section);
    replace_all(text, "{themes}", brief_text::themes_section);
    replace_all(text, "{where_data_lives}", space.in_cloud ? brief_text::data_lives_in_cloud : brief_text::data_lives_here);
    replace_all(text, "{space_data}", data);
    replace_all(text, "{guide}", guide(brief()));
    return text;
}

zorv_core::Result<void> write_space_brief(fs::path const& apps_folder, std::vector<zorv_core::app::AppManifest> const& apps,
                                          SpaceFacts const& space) {
    return write_three(apps_folder, space_brief(apps, space));
}

// A null app gives the reminder for the whole space instead of one app.
std::string reminder(zorv_core::app::AppManifest const* app) {
    std::string subject = app ? "the person is asking about the app " + app->name + ", in the folder " + app->id + "/"
                              : "this folder holds the apps of a tallowin space";
    return "(From tallowin: " + subject +
           ". Follow AGENTS.md here: it lists the apps, says where a request goes, and how to change an app or make a new "
           "one.)";
}

std::string link_not_shown(std::string_view link, std::string_view reason, std::optional<LinkedApp> const& app) {
    std::string because(reason);
    std::string pages;
    if (app && !app->pages.pages.empty()) {
        // The page list is cut off the reason because the sentence built below names the pages
        // again. Example: "it has no page x: the pages are a, b" becomes "it has no page x".
        // Without an app, or when it declares no pages, the reason stays whole.
        for (std::string_view cut : {": the pages are ", ": the only page is "})
            if (auto at = because.find(cut); at != std::string::npos)
                because.resize(at);
        pages = " " + app->id + "'s pages are " + app->pages.described() + ".";
    } else if (app) {
        pages = " " + app->id + " declares no pages, so a link opens it as zorv:" + app->id + ".";
    }
    return "(From tallowin: your last reply linked to " + std::string(link) + ", which the person saw as plain text because " +
           because + "." + pages + " Link only to a page an app declares, with the params it takes.)";
}

// Guesses the language from the scripts in the text, where a single character is enough to set a
// flag. Text with none of these scripts gives no note.
std::optional<std::string> reply_language(std::string_view text) {
    bool kana = false, hangul = false, han = false;
    zorv_core::utf8::for_each_lossy(text, [&](char32_t c, std::string_view) {
        // Hiragana and katakana, the katakana phonetic extensions, and the halfwidth katakana.
        if ((c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F))
            kana = true;
        else if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) || (c >= 0xAC00 && c <= 0xD7AF))
            hangul = true;
        else if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF))
            han = true;
    });
    // The order matters, as Japanese mixes kana with Han characters and Korean text may hold some
    // too. So "東京へ" has both flags set and counts as Japanese, while "東京" alone counts as Chinese.
    std::string language = kana ? "Japanese" : hangul ? "Korean" : han ? "Chinese" : "";
    if (language.empty())
        return std::nullopt;
    return "(From tallowin: the person writes in " + language + ". Write everything they will read in " + language +
           ": short notes while you work, your reply, the app's text and every intent.)";
}

}
