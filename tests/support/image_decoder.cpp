// stb_image, from Debian's libstb-dev, as the independent reader of our BMP and PNG files.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <climits>

#include "tests/support/bmp_files.h"
#include "tests/support/scratch_dir.h"

std::optional<DecodedImage> decode_with_stb(const std::string& path)
{
    // The file read by our own reader of files, which knows the host's names for the
    // tests' texts; stb_image decodes the bytes.
    const std::optional<Bytes> file = read_file(path);
    if (!file || file->size() > INT_MAX) return std::nullopt;
    int width = 0, height = 0, channels = 0;
    unsigned char* data =
        stbi_load_from_memory(file->data(), static_cast<int>(file->size()), &width, &height, &channels, 3);
    if (data == nullptr) return std::nullopt;
    DecodedImage image{width, height, Bytes(data, data + static_cast<size_t>(width) * height * 3)};
    stbi_image_free(data);
    return image;
}
