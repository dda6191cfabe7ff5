/*
 * Writes a picture to disk as a PNG in two stages: SavePng has it encoded into a draft beside the
 * target, and renames the draft over the target once the data is flushed and synced. Encode does
 * the libpng work and turns its error jumps into a plain false, so that a single path in SavePng
 * frees the structs, closes the file and removes a failed draft.
 */
#include "PngFile.h"

#include <png.h>
#include <unistd.h>

#include <cstdio>

namespace kelvara {
namespace {

// libpng leaves by longjmp on an error, so nothing in here may need a destructor.
bool Encode(png_structp png, png_infop info, const Picture& picture, std::FILE* file)
{
    if (setjmp(png_jmpbuf(png)) != 0)
        return false;

    const Size size = picture.GetSize();
    png_init_io(png, file);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, static_cast<png_uint_32>(size.width), static_cast<png_uint_32>(size.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    png_write_info(png, info);

    // In memory a pixel is blue, green, red and a spare byte.
    png_set_bgr(png);
    // Makes libpng skip the fourth byte of each pixel, so that a row of four-byte pixels goes out
    // as three-byte RGB.
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < size.height; ++y)
        png_write_row(png, reinterpret_cast<png_const_bytep>(picture.Row(y)));
    png_write_end(png, nullptr);
    return true;
}

} // namespace

bool SavePng(const Picture& picture, const std::string& path)
{
    const std::string draft = path + ".new";
    std::FILE* file = std::fopen(draft.c_str(), "wbe");
    if (file == nullptr)
        return false;

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    const bool encoded = info != nullptr && Encode(png, info, picture, file);
    png_destroy_write_struct(&png, &info);

    const bool onDisk = encoded && std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    // The fclose stands first so that the file is closed even when the encoding failed, and the
    // rename last so that only a complete draft replaces the target.
    const bool saved = std::fclose(file) == 0 && onDisk && std::rename(draft.c_str(), path.c_str()) == 0;
    if (!saved)
        std::remove(draft.c_str());
    return saved;
}

} // namespace kelvara
