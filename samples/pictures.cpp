/*
 * Draws indexed pictures and palettes from formulas, and holds the buffer and file helpers that
 * other samples use. draw_picture yields colour indices alone; a palette made separately by
 * raw_palette or rainbow_palette gives them their colours.
 */
#include "samples/pictures.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

uint16_t rgb15(unsigned red, unsigned green, unsigned blue)
{
    return static_cast<uint16_t>(((blue & 31u) << 10) | ((green & 31u) << 5) | (red & 31u));
}

Bytes raw_palette(const std::vector<uint16_t>& colours)
{
    Bytes raw(512, 0);
    // Colours beyond the 256th are ignored, and each is stored high byte first: 0x7F60 becomes 7F
    // 60.
    for (size_t i = 0; i < colours.size() && i < 256; ++i) {
        raw[2 * i] = static_cast<uint8_t>(colours[i] >> 8);
        raw[2 * i + 1] = static_cast<uint8_t>(colours[i]);
    }
    return raw;
}

Bytes rainbow_palette(int variant)
{
    std::vector<uint16_t> colours(256);
    for (int i = 0; i < 256; ++i) {
        // For i = 10 and variant 1 the hue is 100: ramp 3, step 4, so green is 27 and blue 31. At
        // 6 per index the sweep repeats every 32 indices.
        const int hue = (i * 6 + variant * 40) % 192;  // six ramps of 32 steps
        const unsigned step = static_cast<unsigned>(hue % 32);
        unsigned r = 0, g = 0, b = 0;
        switch (hue / 32) {
            case 0:
                r = 31;
                g = step;
                break;
            case 1:
                r = 31 - step;
                g = 31;
                break;
            case 2:
                g = 31;
                b = step;
                break;
            case 3:
                g = 31 - step;
                b = 31;
                break;
            case 4:
                b = 31;
                r = step;
                break;
            default:
                b = 31 - step;
                r = 31;
                break;
        }
        colours[i] = rgb15(r, g, b);
    }
    colours[0] = rgb15(0, 0, 0);
    return raw_palette(colours);
}

Picture draw_picture(Drawing drawing, int width, int height, int variant)
{
    Picture picture{width, height, Bytes(static_cast<size_t>(width) * height)};
    const double cx = width / 2.0, cy = height / 2.0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            int index = 0;
            switch (drawing) {
                // With a variant of 0 or more, % 255 + 1 keeps the index within 1 to 255, so
                // colour 0 stays unused. For variant 0, x + y = 254 gives 255 and x + y = 255
                // starts again at 1.
                case Drawing::GRADIENT: index = (x + y + variant * 16) % 255 + 1; break;
                case Drawing::CHECKERBOARD:
                    index = (((x + variant * 4) / 16 + y / 16) % 2) ? 40 + variant : 200 - variant;
                    break;
                case Drawing::RINGS:
                    index = static_cast<int>(std::hypot(x - cx, y - cy) / 6 + variant * 8) % 255 + 1;
                    break;
                case Drawing::STRIPES: index = ((x / 12 + variant) * 23) % 255 + 1; break;
            }
            picture.pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(index);
        }
    }
    return picture;
}

void append(Bytes& to, const Bytes& from)
{
    to.insert(to.end(), from.begin(), from.end());
}

void write_file(const std::string& path, const Bytes& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) throw std::runtime_error("cannot create " + path);
    // fwrite returns 0 for a size of 0, so an empty file counts as written without the call.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), bytes.size(), 1, file) == 1;
    // fclose stands first so that the file is closed even after a failed write; it also reports
    // data that could not be flushed.
    if (std::fclose(file) != 0 || !written) throw std::runtime_error("cannot write " + path);
}
