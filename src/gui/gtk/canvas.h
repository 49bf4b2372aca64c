// canvas: the widget a host window draws into, private to the GTK host.
//
// The window's pixels reach GTK in tiles of 256 device pixels square, each a child widget
// holding its own copy of its pixels. A frame copies and redraws only the tiles its damage
// touches; GTK keeps what the other tiles drew, so it composites and puts on screen only
// what changed (a blinking caret is one tile). A single drawing area would hand GTK the
// whole window's pixels on every frame. The tiles take no input: events go to the canvas.
#pragma once

#include "gui/geometry.h"
#include "gui/headless/raster.h"

#include <gtk/gtk.h>

#include <functional>
#include <optional>

namespace gui::gtk {

struct CanvasHooks {
    std::function<void()> before_snapshot;  // a snapshot with no pixels yet draws a frame first
    // The canvas is laid out at a size; pixels shown from here are laid out in the same pass.
    std::function<void(int width, int height)> resized;
};

GtkWidget* canvas_new(CanvasHooks hooks);
// Takes the raster's pixels inside `damage` (logical pixels; everything when none or when
// the raster's size changed) into the tiles and asks GTK to draw those again.
void canvas_show(GtkWidget* canvas, headless::Raster const& raster, std::optional<Bounds> damage, float scale);
bool canvas_has_pixels(GtkWidget* canvas);

}
