/*
 * Supplies both ends of a pack round trip: pictures and palettes drawn from a seed and handed on
 * as BMP files, and a directory read back as a map from name to contents. The std::mt19937
 * sequence is fixed by the standard, so a seed gives the same input in every run. Two maps from
 * files_in compare without regard to the order in which the directory lists its entries.
 */
#include "tests/support/pack_trips.h"

#include <cstdlib>
#include <filesystem>
#include <random>

Picture random_picture(int width, int height, uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<Bytes> pool(12, Bytes(64));
    for (Bytes& cell : pool)
        for (uint8_t& pixel : cell) pixel = static_cast<uint8_t>(random());
    Picture picture{width, height, Bytes(static_cast<size_t>(width) * height)};
    for (int cy = 0; cy < height / 8; ++cy)
        for (int cx = 0; cx < width / 8; ++cx) {
            Bytes cell(64);
            if (random() % 2 == 0)
                cell = pool[random() % pool.size()];
            else
                for (uint8_t& pixel : cell) pixel = static_cast<uint8_t>(random());
            // In a picture 16 wide, the cell at cx = 1, cy = 1 puts its pixel r = 2, x = 3, which
            // is cell[19], at (8 + 2) * 16 + 8 + 3 = 171.
            for (int r = 0; r < 8; ++r)
                for (int x = 0; x < 8; ++x)
                    picture.pixels[static_cast<size_t>(cy * 8 + r) * width + cx * 8 + x] = cell[8 * r + x];
        }
    return picture;
}

Bytes random_raw_palette(uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes raw(512);
    for (size_t i = 0; i < 256; ++i) {
        const uint16_t value = static_cast<uint16_t>(random() & 0x7FFF);
        // High byte first, as expected_rgb reads it back: 0x7C1F is stored as 7C 1F.
        raw[2 * i] = static_cast<uint8_t>(value >> 8);
        raw[2 * i + 1] = static_cast<uint8_t>(value);
    }
    raw[1] |= 1;  // colour 0 has some red
    return raw;
}

void put_picture(const ScratchDir& dir, const std::string& name, const Picture& picture, const Bytes& raw_palette,
                 const BmpForm& form)
{
    dir.put(name, bmp_file_bytes(picture, colour_table_of(raw_palette), form));
}

std::map<std::string, Bytes> files_in(const std::string& dir)
{
    std::map<std::string, Bytes> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_regular_file()) files[entry.path().filename().string()] = *read_file(entry.path().string());
    return files;
}

std::string names_of(const std::map<std::string, Bytes>& files)
{
    std::string names;
    for (const auto& [name, bytes] : files) names += name + " (" + std::to_string(bytes.size()) + ") ";
    return names;
}

int run_command(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str());
}
