/*
 * Provides an in-memory picture and the drawing operations on it. Fill writes straight into the
 * pixels, and Outline and Line are built from it; only text goes through cairo and Pango. Since
 * both ways touch the same surface, cairo must be flushed before direct writes and told of them
 * afterwards. Drawing keeps that order: between its calls the surface is flushed, and Text marks
 * it dirty before cairo draws and flushes it again.
 */
#include "Picture.h"

#include <algorithm>
#include <cmath>

namespace kelvara {

std::optional<Picture> Picture::Create(Size size, cairo_surface_t* shownOn)
{
    if (size.width <= 0 || size.height <= 0)
        return std::nullopt;
    Picture picture;
    picture.size_ = size;
    picture.surface_.reset(
        shownOn != nullptr ? cairo_surface_create_similar_image(shownOn, CAIRO_FORMAT_RGB24, size.width, size.height)
                           : cairo_image_surface_create(CAIRO_FORMAT_RGB24, size.width, size.height));
    // Cairo reports failure through the status of the surface and does not return a null pointer.
    if (cairo_surface_status(picture.Surface()) != CAIRO_STATUS_SUCCESS)
        return std::nullopt;
    return picture;
}

std::uint32_t* Picture::Row(int y) const
{
    const std::ptrdiff_t stride = cairo_image_surface_get_stride(Surface());
    // The stride is in bytes and may exceed the visible width, so it is added before the cast to
    // 32-bit pixels.
    void* row = cairo_image_surface_get_data(Surface()) + y * stride;
    return static_cast<std::uint32_t*>(row);
}

Drawing::Drawing(Picture& picture, const std::string& font)
    : picture_(picture), cairo_(cairo_create(picture.Surface())), layout_(pango_cairo_create_layout(cairo_.get()))
{
    const std::unique_ptr<PangoFontDescription, ReleaseWith<pango_font_description_free>> description(
        pango_font_description_from_string(font.c_str()));
    // The layout keeps its own copy, so the description may be released at the end of the
    // constructor.
    pango_layout_set_font_description(layout_.get(), description.get());
    cairo_surface_flush(picture_.Surface());
}

Drawing::~Drawing()
{
    // Announces the direct writes made since the last text, so that cairo does not use outdated
    // content later.
    cairo_surface_mark_dirty(picture_.Surface());
}

bool Drawing::IsOpen() const
{
    return cairo_status(cairo_.get()) == CAIRO_STATUS_SUCCESS;
}

void Drawing::Fill(Point corner, Size size, Colour colour)
{
    const Rgb rgb = Rgb::From(colour);
    // RGB24 stores a pixel as 0x00RRGGBB in a 32-bit word: red 255, green 128, blue 0 become
    // 0x00FF8000.
    const auto pixel = static_cast<std::uint32_t>(rgb.red << 16 | rgb.green << 8 | rgb.blue);
    // Clipping is done here because these writes bypass cairo, which would otherwise keep them
    // inside the surface.
    const int left = std::max(corner.x, 0);
    const int right = std::min(corner.x + size.width, picture_.GetSize().width);
    const int bottom = std::min(corner.y + size.height, picture_.GetSize().height);
    for (int y = std::max(corner.y, 0); y < bottom && left < right; ++y)
        std::fill_n(picture_.Row(y) + left, right - left, pixel);
}

void Drawing::Outline(Point corner, Size size, Colour colour)
{
    Fill(corner, {size.width, 1}, colour);
    Fill(corner, {1, size.height}, colour);
    Fill({corner.x, corner.y + size.height - 1}, {size.width, 1}, colour);
    Fill({corner.x + size.width - 1, corner.y}, {1, size.height}, colour);
}

void Drawing::Line(Point from, Point to, Colour colour)
{
    // One step per pixel of the longer axis leaves no holes. The minimum of 1 avoids dividing by
    // zero when both ends coincide. From (0,0) to (4,2) the rows are 0, 1, 1, 2, 2.
    const int steps = std::max({std::abs(to.x - from.x), std::abs(to.y - from.y), 1});
    for (int step = 0; step <= steps; ++step) {
        const auto along = [&](int start, int end) {
            return start + static_cast<int>(std::lround(static_cast<double>((end - start) * step) / steps));
        };
        Fill({along(from.x, to.x), along(from.y, to.y)}, {1, 1}, colour);
    }
}

Size Drawing::Measure(std::string_view text)
{
    // The text stays in the layout afterwards, and Text relies on that to show what was measured.
    if (text != pango_layout_get_text(layout_.get())) // most texts are measured and then drawn
        pango_layout_set_text(layout_.get(), text.data(), static_cast<int>(text.size()));
    Size size;
    pango_layout_get_pixel_size(layout_.get(), &size.width, &size.height);
    return size;
}

void Drawing::Text(Point corner, std::string_view text, Colour colour)
{
    Measure(text);
    const Rgb rgb = Rgb::From(colour);
    cairo_surface_mark_dirty(picture_.Surface());
    cairo_set_source_rgb(cairo_.get(), rgb.red / 255.0, rgb.green / 255.0, rgb.blue / 255.0);
    cairo_move_to(cairo_.get(), corner.x, corner.y);
    pango_cairo_show_layout(cairo_.get(), layout_.get());
    cairo_surface_flush(picture_.Surface());
}

} // namespace kelvara
