// The pictures an app names: Image nodes, and pictures inside Markdown texts.
#include "ui/app_view/app_view.h"

#include "ui/app_view/adapters.h"
#include "ui/app_view/picture_named.h"

#include "core/files_json.h"

namespace zorv_ui::app_view {

using zorv_core::json::Value;

// An object with a "hash" member takes the kept-file route, and anything else is left to
// adapters::picture_of with the folder. A ref that can't be read, a null file_paths or an empty
// function in it gives nothing; the plain path is not tried as a second chance.
std::optional<std::pair<kit::Picture, std::optional<zorv_core::files::FileRef>>> picture_named(
    Value const& src, std::optional<std::filesystem::path> const& folder, FilePaths const& file_paths) {
    if (src.is_object() && src.object()->find("hash")) {
        auto ref = zorv_core::files::read_file_ref(src);
        if (!ref || !file_paths || !*file_paths)
            return std::nullopt;
        // of_file asks by hash while the path function wants a whole FileRef, so the hash goes
        // into a copy that keeps the ref's other fields.
        auto picture = kit::Picture::of_file(*ref, [&](zorv_core::files::Hash const& hash) -> std::optional<std::string> {
            auto copy = *ref;
            copy.hash = hash;
            auto path = (*file_paths)(copy);
            return path ? std::optional(path->string()) : std::nullopt;
        });
        if (!picture)
            return std::nullopt;
        return std::pair{std::move(*picture), std::optional(*ref)};
    }
    auto path = adapters::picture_of(src, folder, nullptr);
    if (!path)
        return std::nullopt;
    // The second half stays empty here, which tells the caller that no kept file stands behind the
    // picture.
    return std::pair{kit::Picture::of_path(path->string()), std::optional<zorv_core::files::FileRef>()};
}

std::optional<std::pair<kit::Picture, std::optional<zorv_core::files::FileRef>>> AppView::picture(Value const& src) const {
    return picture_named(src, m_app_folder, m_file_paths);
}

markdown::PictureResolver AppView::pictures() const {
    if (!m_app_folder && !(m_file_paths && *m_file_paths))
        return nullptr;
    // The folder is captured by value and the view is not captured, so the resolver can be called
    // after the view has gone.
    return std::make_shared<std::function<std::optional<kit::Image>(std::string const&, std::string const&, std::string const&)> const>(
        [folder = m_app_folder](std::string const& id, std::string const& source, std::string const&) -> std::optional<kit::Image> {
            // Wrapped as a JSON string, the source is never an object, so a Markdown picture is
            // not looked up by hash.
            auto path = adapters::picture_of(Value(source), folder, nullptr);
            if (!path)
                return std::nullopt;
            kit::Image image;
            image.picture = kit::Picture::of_path(path->string());
            image.id = id;
            return image;
        });
}

}
