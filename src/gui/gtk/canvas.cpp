/*
 * Shows a raster as a grid of GTK widgets, each holding its own cairo copy of up to 256 by 256
 * device pixels, so that a small change redraws few of them. canvas_show builds the grid when the
 * raster's size or scale changes and refills the tiles that the damage touches; GTK then calls
 * size_allocate to place them and snapshot to paint them. The canvas widget owns a Tiles, which
 * all these steps share. Raster sizes are in device pixels, GTK's in logical ones, and scale is
 * the ratio.
 */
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
    // Set together with the tiles, so it is above zero whenever there are tiles to place.
    int columns = 0;
    float scale = 1;
    std::vector<GtkWidget*> tiles;  // row by row, children of the canvas
};

}

extern "C" {

// One tile: its pixels and where they go, in device pixels.
struct ZorvTile {
    GtkWidget parent_instance;
    // Owned by the tile; null until canvas_show fills it, as GObject zeroes new instances.
    cairo_surface_t* pixels;
    float scale;
};

struct ZorvTileClass {
    GtkWidgetClass parent_class;
};

G_DEFINE_TYPE(ZorvTile, zorv_tile, GTK_TYPE_WIDGET)

static void zorv_tile_init(ZorvTile* tile) {
    tile->scale = 1;
    // Pointer events pass the tile by and can reach the canvas.
    gtk_widget_set_can_target(GTK_WIDGET(tile), FALSE);
    gtk_widget_set_focusable(GTK_WIDGET(tile), FALSE);
}

static void zorv_tile_finalize(GObject* object) {
    auto* tile = reinterpret_cast<ZorvTile*>(object);
    if (tile->pixels)
        cairo_surface_destroy(tile->pixels);
    G_OBJECT_CLASS(zorv_tile_parent_class)->finalize(object);
}

static void zorv_tile_snapshot(GtkWidget* widget, GtkSnapshot* snapshot) {
    auto* tile = reinterpret_cast<ZorvTile*>(widget);
    if (!tile->pixels)
        return;
    // The size in logical units: 256 pixels at scale 2 cover 128.
    float w = static_cast<float>(cairo_image_surface_get_width(tile->pixels)) / tile->scale;
    float h = static_cast<float>(cairo_image_surface_get_height(tile->pixels)) / tile->scale;
    graphene_rect_t area = GRAPHENE_RECT_INIT(0, 0, w, h);
    cairo_t* cr = gtk_snapshot_append_cairo(snapshot, &area);
    cairo_scale(cr, 1 / tile->scale, 1 / tile->scale);
    cairo_set_source_surface(cr, tile->pixels, 0, 0);
    // SOURCE replaces what is there, alpha included, instead of blending over it.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
}

static void zorv_tile_class_init(ZorvTileClass* type) {
    G_OBJECT_CLASS(type)->finalize = zorv_tile_finalize;
    GTK_WIDGET_CLASS(type)->snapshot = zorv_tile_snapshot;
}

struct ZorvCanvas {
    GtkWidget parent_instance;
    // A pointer, because GObject allocates the instance without running C++ constructors; init
    // makes it and finalize deletes it.
    Tiles* tiles;
};

struct ZorvCanvasClass {
    GtkWidgetClass parent_class;
};

G_DEFINE_TYPE(ZorvCanvas, zorv_canvas, GTK_TYPE_WIDGET)

static void zorv_canvas_init(ZorvCanvas* canvas) { canvas->tiles = new Tiles(); }

// Unparenting drops the reference the canvas holds, and clearing the list keeps a later call from
// touching a dead tile.
static void drop_tiles(Tiles& tiles) {
    for (auto* tile : tiles.tiles)
        gtk_widget_unparent(tile);
    tiles.tiles.clear();
}

// GTK wants children unparented before finalize. Tiles itself stays until then, since dispose can
// run more than once and reads it each time.
static void zorv_canvas_dispose(GObject* object) {
    drop_tiles(*reinterpret_cast<ZorvCanvas*>(object)->tiles);
    G_OBJECT_CLASS(zorv_canvas_parent_class)->dispose(object);
}

static void zorv_canvas_finalize(GObject* object) {
    delete reinterpret_cast<ZorvCanvas*>(object)->tiles;
    G_OBJECT_CLASS(zorv_canvas_parent_class)->finalize(object);
}

static void zorv_canvas_snapshot(GtkWidget* widget, GtkSnapshot* snapshot) {
    auto& tiles = *reinterpret_cast<ZorvCanvas*>(widget)->tiles;
    if (tiles.tiles.empty() && tiles.hooks.before_snapshot)
        tiles.hooks.before_snapshot();
    for (auto* tile : tiles.tiles)
        gtk_widget_snapshot_child(widget, tile, snapshot);
}

static void zorv_canvas_size_allocate(GtkWidget* widget, int width, int height, int) {
    auto& tiles = *reinterpret_cast<ZorvCanvas*>(widget)->tiles;
    // First, so that tiles the hook makes (the window's first frame) are allocated below,
    // in this same layout, and drawn in this frame.
    if (tiles.hooks.resized)
        tiles.hooks.resized(width, height);
    for (std::size_t i = 0; i < tiles.tiles.size(); ++i) {
        auto* tile = tiles.tiles[i];
        int column = static_cast<int>(i) % tiles.columns, row = static_cast<int>(i) / tiles.columns;
        // Neighbours round their shared edge the same way, so their allocations meet without a gap
        // or overlap: at scale 1.5, device pixel 256 becomes 170, where tile 0 ends and tile 1
        // starts.
        auto at = [&](int device) { return static_cast<int>(std::floor(static_cast<float>(device) / tiles.scale)); };
        int x0 = at(column * tile_size), y0 = at(row * tile_size);
        int x1 = at(std::min((column + 1) * tile_size, tiles.width)), y1 = at(std::min((row + 1) * tile_size, tiles.height));
        int ignored = 0;
        // GTK warns when a widget is allocated without having been measured; the results are not
        // used.
        gtk_widget_measure(tile, GTK_ORIENTATION_HORIZONTAL, -1, &ignored, &ignored, nullptr, nullptr);
        gtk_widget_measure(tile, GTK_ORIENTATION_VERTICAL, -1, &ignored, &ignored, nullptr, nullptr);
        GtkAllocation allocation{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
        gtk_widget_size_allocate(tile, &allocation, -1);
    }
}

static void zorv_canvas_class_init(ZorvCanvasClass* type) {
    G_OBJECT_CLASS(type)->dispose = zorv_canvas_dispose;
    G_OBJECT_CLASS(type)->finalize = zorv_canvas_finalize;
    GTK_WIDGET_CLASS(type)->snapshot = zorv_canvas_snapshot;
    GTK_WIDGET_CLASS(type)->size_allocate = zorv_canvas_size_allocate;
}

}

namespace gui::gtk {

namespace {

Tiles& tiles_of(GtkWidget* canvas) { return *reinterpret_cast<ZorvCanvas*>(canvas)->tiles; }

// A copy of the raster's pixels of the tile at (x0, y0).
cairo_surface_t* tile_pixels(headless::Raster const& raster, int x0, int y0) {
    // Tiles at the right and bottom edges can be smaller: in a raster 600 wide the one at 512 is
    // 88 wide.
    int w = std::min(tile_size, raster.width - x0), h = std::min(tile_size, raster.height - y0);
    auto* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(surface);
    auto* data = cairo_image_surface_get_data(surface);
    auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface));
    // Row by row, as cairo's stride may be wider than the row. The bytes go over unchanged, so the
    // raster must already hold 4-byte pixels in cairo's ARGB32 layout.
    for (int y = 0; y < h; ++y)
        std::memcpy(data + stride * static_cast<std::size_t>(y),
                    raster.pixels.data() + static_cast<std::size_t>(y0 + y) * raster.width + x0, static_cast<std::size_t>(w) * 4);
    cairo_surface_mark_dirty(surface);
    return surface;
}

}

GtkWidget* canvas_new(CanvasHooks hooks) {
    auto* canvas = GTK_WIDGET(g_object_new(zorv_canvas_get_type(), nullptr));
    tiles_of(canvas).hooks = std::move(hooks);
    return canvas;
}

bool canvas_has_pixels(GtkWidget* canvas) { return !tiles_of(canvas).tiles.empty(); }

void canvas_show(GtkWidget* canvas, headless::Raster const& raster, std::optional<Bounds> damage, float scale) {
    auto& tiles = tiles_of(canvas);
    if (raster.width <= 0 || raster.height <= 0)
        return;
    // Rounded up, so 600 pixels need 3 columns: 855 / 256.
    int columns = (raster.width + tile_size - 1) / tile_size, rows = (raster.height + tile_size - 1) / tile_size;
    bool resized = raster.width != tiles.width || raster.height != tiles.height || scale != tiles.scale;
    // The whole grid, which stands when the tiles are new or no damage is given.
    int x0 = 0, y0 = 0, x1 = columns, y1 = rows;
    if (resized || tiles.tiles.empty()) {
        drop_tiles(tiles);
        tiles.width = raster.width;
        tiles.height = raster.height;
        tiles.columns = columns;
        tiles.scale = scale;
        for (int i = 0; i < columns * rows; ++i) {
            auto* tile = GTK_WIDGET(g_object_new(zorv_tile_get_type(), nullptr));
            reinterpret_cast<ZorvTile*>(tile)->scale = scale;
            // The parent takes the new widget's floating reference, so the list only borrows it.
            gtk_widget_set_parent(tile, canvas);
            tiles.tiles.push_back(tile);
        }
        gtk_widget_queue_allocate(canvas);
    } else if (damage) {
        // The damage in device pixels, rounded out, as a range of tiles.
        auto first = [&](float logical, int n) { return std::clamp(static_cast<int>(std::floor(logical * scale)) / tile_size, 0, n - 1); };
        // The end is exclusive, and the -1 keeps damage that ends right on a boundary out of the
        // next tile: at scale 2, a right edge of 128 gives 255 / 256 = 0, so the end is 1.
        auto last = [&](float logical, int n) {
            return std::clamp(static_cast<int>(std::ceil(logical * scale) - 1) / tile_size, 0, n - 1) + 1;
        };
        x0 = first(damage->left(), columns), y0 = first(damage->top(), rows);
        x1 = last(damage->right(), columns), y1 = last(damage->bottom(), rows);
    }
    for (int row = y0; row < y1; ++row)
        for (int column = x0; column < x1; ++column) {
            auto* tile = reinterpret_cast<ZorvTile*>(tiles.tiles[static_cast<std::size_t>(row * columns + column)]);
            if (tile->pixels)
                cairo_surface_destroy(tile->pixels);
            tile->pixels = tile_pixels(raster, column * tile_size, row * tile_size);
            // Only refilled tiles are queued, so GTK can reuse the drawing it has for the others.
            gtk_widget_queue_draw(GTK_WIDGET(tile));
        }
}

}
