#include "gui/fonts.h"

#include <fontconfig/fontconfig.h>

#include <atomic>
#include <memory>
#include <mutex>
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

// The files added to the current configuration so far, to put back when a later call fails.
std::mutex added_mutex;  // guards `added`; held for a whole call, so that calls add one at a time
std::vector<std::filesystem::path> added;

// Each file is parsed once, by the add itself. A file fontconfig cannot read is found only
// then: the configuration's application fonts are cleared and those of `before` added
// again, so that a bad file adds none.
zorv_core::Result<void> add_files(FcConfig* config, std::vector<std::filesystem::path> const& paths,
                                  std::vector<std::filesystem::path> const& before) {
    for (auto const& path : paths) {
        std::error_code ec;
        // NOTE: fontconfig says only "false" for a missing file; the check gives the reason.
        if (!std::filesystem::is_regular_file(path, ec))
            return fail_font(path, "no such font file");
    }
    for (std::size_t at = 0; at < paths.size(); ++at) {
        if (FcConfigAppFontAddFile(config, reinterpret_cast<FcChar8 const*>(paths[at].c_str())))
            continue;
        if (at > 0) {
            FcConfigAppFontClear(config);
            for (auto const& kept : before)
                FcConfigAppFontAddFile(config, reinterpret_cast<FcChar8 const*>(kept.c_str()));
            generation.fetch_add(1);
        }
        return fail_font(paths[at], "not a font fontconfig can read");
    }
    generation.fetch_add(1);
    return {};
}

}

zorv_core::Result<void> register_font_files(std::vector<std::filesystem::path> const& paths) {
    if (!FcInit())
        return tl::make_unexpected(zorv_core::Error::failed("fontconfig did not start"));
    std::scoped_lock lock(added_mutex);
    ZORV_TRY(add_files(FcConfigGetCurrent(), paths, added));
    added.insert(added.end(), paths.begin(), paths.end());
    return {};
}

zorv_core::Result<void> use_only_font_files(std::vector<std::filesystem::path> const& paths) {
    Config config(FcConfigCreate());
    if (!config)
        return tl::make_unexpected(zorv_core::Error::failed("fontconfig did not make a configuration"));
    std::scoped_lock lock(added_mutex);
    ZORV_TRY(add_files(config.get(), paths, {}));
    // The current configuration holds its own reference from here on.
    FcConfigSetCurrent(config.get());
    added = paths;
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
