#include "gui/fonts.h"

#include <fontconfig/fontconfig.h>

#include <atomic>
#include <memory>
#include <string>
#include <system_error>

namespace gui {

namespace {

std::atomic<std::uint64_t> generation{1};

struct ConfigRelease {
    void operator()(FcConfig* config) const { FcConfigDestroy(config); }
};
using Config = std::unique_ptr<FcConfig, ConfigRelease>;

zorv_core::Result<void> fail_font(std::filesystem::path const& path, std::string what) {
    return tl::make_unexpected(zorv_core::Error::failed(std::move(what)).context("add font " + path.string()));
}

// Every file is read before any is added, so a bad file adds none.
zorv_core::Result<void> add_files(FcConfig* config, std::vector<std::filesystem::path> const& paths) {
    for (auto const& path : paths) {
        std::error_code ec;
        // NOTE: fontconfig says only "false" for a missing file; the check gives the reason.
        if (!std::filesystem::is_regular_file(path, ec))
            return fail_font(path, "no such font file");
        int faces = 0;
        FcPattern* face = FcFreeTypeQuery(reinterpret_cast<FcChar8 const*>(path.c_str()), 0, nullptr, &faces);
        if (!face)
            return fail_font(path, "not a font fontconfig can read");
        FcPatternDestroy(face);
    }
    for (auto const& path : paths)
        if (!FcConfigAppFontAddFile(config, reinterpret_cast<FcChar8 const*>(path.c_str())))
            return fail_font(path, "fontconfig did not add it");
    generation.fetch_add(1);
    return {};
}

}

zorv_core::Result<void> register_font_files(std::vector<std::filesystem::path> const& paths) {
    if (!FcInit())
        return tl::make_unexpected(zorv_core::Error::failed("fontconfig did not start"));
    return add_files(FcConfigGetCurrent(), paths);
}

zorv_core::Result<void> use_only_font_files(std::vector<std::filesystem::path> const& paths) {
    Config config(FcConfigCreate());
    if (!config)
        return tl::make_unexpected(zorv_core::Error::failed("fontconfig did not make a configuration"));
    ZORV_TRY(add_files(config.get(), paths));
    // The current configuration holds its own reference from here on.
    FcConfigSetCurrent(config.get());
    generation.fetch_add(1);
    return {};
}

std::uint64_t font_generation() { return generation.load(); }

bool has_font_family(std::string const& family) {
    if (!FcInit())
        return false;
    std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(), FcPatternDestroy);
    std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> fields(FcObjectSetBuild(FC_FAMILY, nullptr), FcObjectSetDestroy);
    if (!pattern || !fields)
        return false;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<FcChar8 const*>(family.c_str()));
    std::unique_ptr<FcFontSet, decltype(&FcFontSetDestroy)> found(FcFontList(nullptr, pattern.get(), fields.get()), FcFontSetDestroy);
    return found && found->nfont > 0;
}

}
