// stb_image, from Debian's libstb-dev, as the independent reader of our BMP files.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#include <stb_image.h>

#include "tests/support/bmp_files.h"

std::optional<DecodedImage> decode_with_stb(const std::string& path)
{
    int width = 0, height = 0, channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &width, &height, &channels, 3);
    if (data == nullptr) return std::nullopt;
    DecodedImage image{width, height, Bytes(data, data + static_cast<size_t>(width) * height * 3)};
    stbi_image_free(data);
    return image;
}
