/*
 * Decodes the built-in GIFs into pixbufs once, when Icons is constructed. The GIF library draws
 * its input through ReadBytes, and DecodeGif turns the first frame's palette indexes into RGBA
 * pixels.
 */
#include "Icons.h"

#include "Resources.h"

#include <gif_lib.h>

#include <memory>
#include <span>

namespace kelvara {
namespace {

using Bytes = std::span<const unsigned char>;

int ReadBytes(GifFileType* gif, GifByteType* buffer, int wanted)
{
    Bytes& rest = *static_cast<Bytes*>(gif->UserData);
    const Bytes taken = rest.first(std::min(rest.size(), static_cast<std::size_t>(wanted)));
    std::ranges::copy(taken, buffer);
    // Shortens the caller's span, which thus serves as the read position. At the end fewer bytes
    // than wanted are returned, and finally 0.
    rest = rest.subspan(taken.size());
    return static_cast<int>(taken.size());
}

Icons::Image DecodeGif(Bytes bytes)
{
    const auto close = [](GifFileType* file) { DGifCloseFile(file, nullptr); };
    const std::unique_ptr<GifFileType, decltype(close)> gif(DGifOpen(&bytes, ReadBytes, nullptr), close);
    if (!gif || DGifSlurp(gif.get()) != GIF_OK || gif->ImageCount < 1)
        return {};

    const SavedImage& frame = gif->SavedImages[0];
    // A frame's own palette takes precedence over the one for the whole file.
    const ColorMapObject* palette = frame.ImageDesc.ColorMap != nullptr ? frame.ImageDesc.ColorMap : gif->SColorMap;
    GraphicsControlBlock control{};
    if (palette == nullptr)
        return {};
    // If the frame has no control block, the library sets an index that no pixel can have, and the
    // picture is opaque.
    DGifSavedExtensionToGCB(gif.get(), 0, &control);

    Icons::Image image =
        Gdk::Pixbuf::create(Gdk::COLORSPACE_RGB, true, 8, frame.ImageDesc.Width, frame.ImageDesc.Height);
    const GifByteType* index = frame.RasterBits;
    for (std::ptrdiff_t y = 0; y < image->get_height(); ++y) {
        // Rows may be padded, so each one starts from the row stride, not where the last one
        // ended.
        guint8* pixel = image->get_pixels() + y * image->get_rowstride();
        for (int x = 0; x < image->get_width(); ++x, ++index) {
            // An index past the palette takes its last colour: 20 among 16 colours reads entry 15.
            const GifColorType& colour = palette->Colors[std::min<int>(*index, palette->ColorCount - 1)];
            *pixel++ = colour.Red;
            *pixel++ = colour.Green;
            *pixel++ = colour.Blue;
            *pixel++ = *index == control.TransparentColor ? 0 : 255;
        }
    }
    return image;
}

} // namespace

Icons::Icons()
    : lamps_{DecodeGif(resources::LampGrey), DecodeGif(resources::LampRed), DecodeGif(resources::LampGreen)},
      levels_{DecodeGif(resources::Info), DecodeGif(resources::Warning), DecodeGif(resources::Error)}
{}

} // namespace kelvara
