// An off-screen image and the few ways in which the graph draws on one.
#pragma once

#include "Settings.h"

#include <pango/pangocairo.h>

#include <memory>
#include <optional>
#include <string_view>

namespace kelvara {

struct Size {
    int width = 0;
    int height = 0;
};

struct Point {
    int x = 0;
    int y = 0;
};

template <auto Release>
struct ReleaseWith {
    void operator()(auto* object) const { Release(object); }
};

// 24-bit colour.
class Picture {
public:
    // Nothing for an empty size, or when there is no memory.
    // Given the surface on which it will be shown, it lies where that surface can take it without a copy.
    static std::optional<Picture> Create(Size size, cairo_surface_t* shownOn = nullptr);

    Size GetSize() const { return size_; }
    cairo_surface_t* Surface() const { return surface_.get(); }
    // Pixels are 0x..RRGGBB.
    std::uint32_t* Row(int y) const;

private:
    Picture() = default;

    std::unique_ptr<cairo_surface_t, ReleaseWith<cairo_surface_destroy>> surface_;
    Size size_;
};

// Belongs to the thread that made it. Everything but text is set pixel by pixel, so lines are crisp and their
// colours exact. What lies outside the picture is dropped.
class Drawing {
public:
    // The font is a Pango description such as "FreeSans 8".
    Drawing(Picture& picture, const std::string& font);
    ~Drawing();

    Drawing(const Drawing&) = delete;
    Drawing& operator=(const Drawing&) = delete;

    bool IsOpen() const;

    void Fill(Point corner, Size size, Colour colour);
    void Outline(Point corner, Size size, Colour colour);
    // Both ends included.
    void Line(Point from, Point to, Colour colour);

    Size Measure(std::string_view text);
    void Text(Point corner, std::string_view text, Colour colour);

private:
    Picture& picture_;
    std::unique_ptr<cairo_t, ReleaseWith<cairo_destroy>> cairo_;
    std::unique_ptr<PangoLayout, ReleaseWith<g_object_unref>> layout_;
};

} // namespace kelvara
