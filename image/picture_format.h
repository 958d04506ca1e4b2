#pragma once

// The file formats that pictures are written in.
enum class PictureFormat {
    BMP,  // 8-bit indexed, uncompressed, bottom-up: what the converter writes by default
    PNG,  // 8-bit indexed PNG (vormex2 --png)
};

// The extension of a picture file of the format, dot included, as output names carry it.
constexpr const char* picture_extension(PictureFormat format)
{
    switch (format) {
        case PictureFormat::BMP: return ".BMP";
        case PictureFormat::PNG: return ".PNG";
    }
    return ".BMP";
}
