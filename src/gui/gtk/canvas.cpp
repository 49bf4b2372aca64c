#include "gui/gtk/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int tile_size = 256;

struct Tiles {
    gui::gtk::CanvasHooks hooks;
    int width = 0;  // of the raster, in device pixels
    int height = 0;
    int columns = 0;
    float scale = 1;
    std::vector<GdkTexture*> textures;  // row by row

    void clear() {
        for (auto* t : textures)
            if (t)
                g_object_unref(t);
        textures.clear();
    }
};

}

extern "C" {

struct ZorvCanvas {
    GtkWidget parent_instance;
    Tiles* tiles;
};

struct ZorvCanvasClass {
    GtkWidgetClass parent_class;
};

G_DEFINE_TYPE(ZorvCanvas, zorv_canvas, GTK_TYPE_WIDGET)

static void zorv_canvas_init(ZorvCanvas* canvas) { canvas->tiles = new Tiles(); }

static void zorv_canvas_finalize(GObject* object) {
    auto* canvas = reinterpret_cast<ZorvCanvas*>(object);
    canvas->tiles->clear();
    delete canvas->tiles;
    G_OBJECT_CLASS(zorv_canvas_parent_class)->finalize(object);
}

static void zorv_canvas_snapshot(GtkWidget* widget, GtkSnapshot* snapshot) {
    auto& tiles = *reinterpret_cast<ZorvCanvas*>(widget)->tiles;
    if (tiles.textures.empty() && tiles.hooks.before_snapshot)
        tiles.hooks.before_snapshot();
    if (tiles.columns == 0)
        return;
    for (std::size_t i = 0; i < tiles.textures.size(); ++i) {
        auto* texture = tiles.textures[i];
        if (!texture)
            continue;
        float x = static_cast<float>(static_cast<int>(i) % tiles.columns * tile_size) / tiles.scale;
        float y = static_cast<float>(static_cast<int>(i) / tiles.columns * tile_size) / tiles.scale;
        graphene_rect_t at = GRAPHENE_RECT_INIT(x, y, static_cast<float>(gdk_texture_get_width(texture)) / tiles.scale,
                                                static_cast<float>(gdk_texture_get_height(texture)) / tiles.scale);
        gtk_snapshot_append_texture(snapshot, texture, &at);
    }
}

static void zorv_canvas_size_allocate(GtkWidget* widget, int width, int height, int) {
    auto& tiles = *reinterpret_cast<ZorvCanvas*>(widget)->tiles;
    if (tiles.hooks.resized)
        tiles.hooks.resized(width, height);
}

static void zorv_canvas_class_init(ZorvCanvasClass* type) {
    G_OBJECT_CLASS(type)->finalize = zorv_canvas_finalize;
    GTK_WIDGET_CLASS(type)->snapshot = zorv_canvas_snapshot;
    GTK_WIDGET_CLASS(type)->size_allocate = zorv_canvas_size_allocate;
}

}

namespace gui::gtk {

namespace {

Tiles& tiles_of(GtkWidget* canvas) { return *reinterpret_cast<ZorvCanvas*>(canvas)->tiles; }

GdkTexture* tile_texture(headless::Raster const& raster, int x0, int y0) {
    int w = std::min(tile_size, raster.width - x0), h = std::min(tile_size, raster.height - y0);
    std::size_t stride = static_cast<std::size_t>(w) * 4;
    auto* bytes = static_cast<unsigned char*>(g_malloc(stride * static_cast<std::size_t>(h)));
    for (int y = 0; y < h; ++y)
        std::memcpy(bytes + stride * static_cast<std::size_t>(y),
                    raster.pixels.data() + static_cast<std::size_t>(y0 + y) * raster.width + x0, stride);
    auto* data = g_bytes_new_take(bytes, stride * static_cast<std::size_t>(h));
    // Cairo's premultiplied ARGB in native byte order.
    auto* texture = gdk_memory_texture_new(w, h, GDK_MEMORY_DEFAULT, data, stride);
    g_bytes_unref(data);
    return texture;
}

}

GtkWidget* canvas_new(CanvasHooks hooks) {
    auto* canvas = GTK_WIDGET(g_object_new(zorv_canvas_get_type(), nullptr));
    tiles_of(canvas).hooks = std::move(hooks);
    return canvas;
}

bool canvas_has_pixels(GtkWidget* canvas) { return !tiles_of(canvas).textures.empty(); }

void canvas_show(GtkWidget* canvas, headless::Raster const& raster, std::optional<Bounds> damage, float scale) {
    auto& tiles = tiles_of(canvas);
    if (raster.width <= 0 || raster.height <= 0)
        return;
    int columns = (raster.width + tile_size - 1) / tile_size, rows = (raster.height + tile_size - 1) / tile_size;
    bool resized = raster.width != tiles.width || raster.height != tiles.height || scale != tiles.scale;
    int x0 = 0, y0 = 0, x1 = columns, y1 = rows;
    if (resized || !damage) {
        tiles.clear();
        tiles.textures.assign(static_cast<std::size_t>(columns * rows), nullptr);
        tiles.width = raster.width;
        tiles.height = raster.height;
        tiles.columns = columns;
        tiles.scale = scale;
    } else {
        // The damage in device pixels, rounded out, as a range of tiles.
        auto tile_of = [&](float logical) { return static_cast<int>(std::floor(logical * scale)) / tile_size; };
        x0 = std::clamp(tile_of(damage->left()), 0, columns - 1);
        y0 = std::clamp(tile_of(damage->top()), 0, rows - 1);
        x1 = std::clamp(static_cast<int>(std::ceil(damage->right() * scale) - 1) / tile_size, 0, columns - 1) + 1;
        y1 = std::clamp(static_cast<int>(std::ceil(damage->bottom() * scale) - 1) / tile_size, 0, rows - 1) + 1;
    }
    for (int row = y0; row < y1; ++row)
        for (int column = x0; column < x1; ++column) {
            auto& slot = tiles.textures[static_cast<std::size_t>(row * columns + column)];
            if (slot)
                g_object_unref(slot);
            slot = tile_texture(raster, column * tile_size, row * tile_size);
        }
    gtk_widget_queue_draw(canvas);
}

}
