// PNG both ways, file by file: the pictures of `vormex2 --png` against the BMP files of
// the same command line, decoded by Pillow, ImageMagick and stb_image and read back by
// the PNG reader, and written by the same output rules; then the PNG reader on the files
// that Pillow and ImageMagick save, in every kind they write.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>

#include "image/png_reader.h"
#include "samples/screen_records.h"
#include "tests/support/bmp_files.h"
#include "tests/support/expected_text.h"
#include "tests/support/pack_trips.h"
#include "tests/support/png_files.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_runner.h"

namespace {

constexpr PictureLimits LIMITS{640, 32766, 48 * 32766};

// A file as Pillow decodes it: its mode ("P", "RGB", ...), its palette as Pillow holds
// it (red, green, blue per entry) and its pixel bytes.
struct PillowImage {
    std::string mode;
    int width = 0;
    int height = 0;
    Bytes palette;
    Bytes data;
};

// Every named file of `dir` decoded by Pillow, by name.
std::map<std::string, PillowImage> decoded_by_pillow(const ScratchDir& dir, const std::vector<std::string>& names)
{
    const std::string script =
        "import sys\n"
        "from PIL import Image\n"
        "for name in sys.argv[1:]:\n"
        "    im = Image.open(name)\n"
        "    im.load()\n"
        "    palette = bytes(im.getpalette() or []) if im.mode == 'P' else b''\n"
        "    with open(name + '.pillow', 'wb') as out:\n"
        "        out.write(('%s %d %d %d\\n' % (im.mode, im.width, im.height, len(palette))).encode())\n"
        "        out.write(palette + im.tobytes())\n";
    dir.put("decode.py", Bytes(script.begin(), script.end()));
    std::string command = "cd '" + dir.path + "' && " + PIL_PYTHON + " decode.py";
    for (const std::string& name : names) command += " '" + name + "'";
    EXPECT_EQ(run_command(command), 0);
    std::map<std::string, PillowImage> images;
    for (const std::string& name : names) {
        const std::optional<Bytes> file = read_file(dir / name + ".pillow");
        if (!file) continue;
        const auto line_end = std::find(file->begin(), file->end(), '\n');
        PillowImage image;
        char mode[16] = {};
        size_t palette_bytes = 0;
        const std::string header(file->begin(), line_end);
        if (std::sscanf(header.c_str(), "%15s %d %d %zu", mode, &image.width, &image.height, &palette_bytes) != 4)
            continue;
        image.mode = mode;
        image.palette.assign(line_end + 1, line_end + 1 + static_cast<std::ptrdiff_t>(palette_bytes));
        image.data.assign(line_end + 1 + static_cast<std::ptrdiff_t>(palette_bytes), file->end());
        images[name] = image;
    }
    return images;
}

// The file's pixels as ImageMagick decodes them: red, green, blue, top row first.
std::optional<Bytes> decoded_by_imagemagick(const ScratchDir& dir, const std::string& name)
{
    if (run_command("cd '" + dir.path + "' && " + IMAGEMAGICK_CONVERT + " '" + name + "' -depth 8 'rgb:" + name +
                    ".rgb'") != 0)
        return std::nullopt;
    return read_file(dir / name + ".rgb");
}

// The PNG reader on a file of `dir`.
PngRead read_png_file(const std::string& path, DecodedPicture& picture)
{
    const std::optional<Bytes> file = read_file(path);
    if (!file) return {PngProblem::NOT_PNG};
    return read_png(file->data(), file->size(), LIMITS, picture);
}

std::string with_png_names(std::string text)
{
    for (size_t at = text.find(".BMP"); at != std::string::npos; at = text.find(".BMP", at))
        text.replace(at, 4, ".PNG");
    return text;
}

TEST(PngOutput, EveryModesPicturesAreItsBmpsAsIndexedPng)
{
    // The demo's command lines on the samples, each into a directory of its own.
    const std::vector<std::vector<std::string>> runs = {
        {"-M0", "mode0/*.CL"}, {"-M1", "mode1/TITLECL.DAT"}, {"-M1", "mode1/STAGECL.DAT"},
        {"-M2", "mode2/*.*"},  {"-M3", "mode3/*.*"},         {"-M4", "mode4/*.*"},
    };
    ScratchDir bmp, png;
    ASSERT_EQ(make_samples_in(bmp.path), 0);
    ASSERT_EQ(make_samples_in(png.path), 0);
    std::vector<std::string> pngs;  // below png/
    for (size_t r = 0; r < runs.size(); ++r) {
        const std::string out = "out" + std::to_string(r) + "/";
        bmp.make_dir(out);
        png.make_dir(out);
        std::vector<std::string> args = runs[r];
        args.push_back(out);
        const RunResult bmp_run = run_vormex2_in(bmp.path, args);
        args.insert(args.begin(), "--png");
        const RunResult png_run = run_vormex2_in(png.path, args);
        EXPECT_EQ(png_run.out, with_png_names(bmp_run.out)) << args[1];
        EXPECT_EQ(png_run.status, bmp_run.status) << args[1];
        std::vector<std::string> expected_names;
        for (const std::string& name : dir_names(bmp / out)) expected_names.push_back(with_png_names(name));
        ASSERT_EQ(dir_names(png / out), expected_names) << args[1];
        for (const std::string& name : expected_names) pngs.push_back(out + name);
    }
    ASSERT_GE(pngs.size(), 10u);

    const std::map<std::string, PillowImage> by_pillow = decoded_by_pillow(png, pngs);
    for (const std::string& name : pngs) {
        SCOPED_TRACE(name);
        const std::string bmp_name = name.substr(0, name.size() - 4) + ".BMP";
        const std::optional<BmpFile> ours = read_bmp(bmp / bmp_name);
        const std::optional<Bytes> file = read_file(png / name);
        ASSERT_TRUE(ours && file);
        // Indexed, 8 bits, not interlaced; no chunk that would change the colours.
        EXPECT_EQ(chunk_types(*file), "IHDR PLTE IDAT IEND");
        const Bytes ihdr = png_chunks(*file)->front().data;
        EXPECT_EQ(ihdr[8], 8);
        EXPECT_EQ(ihdr[9], 3);
        EXPECT_EQ(ihdr[12], 0);

        // The PNG reader: the BMP's indices and colour table.
        DecodedPicture picture;
        ASSERT_EQ(read_png_file(png / name, picture).problem, PngProblem::NONE);
        EXPECT_FALSE(picture.true_colour);
        EXPECT_EQ(picture.width, ours->width);
        EXPECT_EQ(picture.height, ours->height);
        EXPECT_EQ(picture.table_entries, 256u);
        EXPECT_TRUE(Bytes(picture.colour_table, picture.colour_table + 1024) == ours->colour_table);
        EXPECT_TRUE(picture.pixels == ours->picture.pixels);

        // Pillow: an indexed picture of the same indices and the table in its order.
        const auto pillow = by_pillow.find(name);
        ASSERT_NE(pillow, by_pillow.end());
        EXPECT_EQ(pillow->second.mode, "P");
        Bytes rgb_table;
        for (size_t i = 0; i < 256; ++i)
            rgb_table.insert(rgb_table.end(),
                             {ours->colour_table[4 * i + 2], ours->colour_table[4 * i + 1], ours->colour_table[4 * i]});
        EXPECT_TRUE(pillow->second.palette == rgb_table);
        EXPECT_TRUE(pillow->second.data == ours->picture.pixels);

        // stb_image and ImageMagick: the colours that stb_image sees in the BMP.
        const std::optional<DecodedImage> bmp_colours = decode_with_stb(bmp / bmp_name);
        const std::optional<DecodedImage> png_colours = decode_with_stb(png / name);
        ASSERT_TRUE(bmp_colours && png_colours);
        EXPECT_TRUE(png_colours->rgb == bmp_colours->rgb);
        EXPECT_EQ(decoded_by_imagemagick(png, name), bmp_colours->rgb);
    }
}

Bytes screens(int records, int variant)
{
    Bytes file;
    for (int r = 0; r < records; ++r)
        append(file, screen_record(rainbow_palette(variant + r), draw_picture(Drawing::RINGS, 320, 224, variant + r)));
    return file;
}

TEST(PngOutput, TheOutputRulesOfBmpFiles)
{
    {
        // A write error leaves no file and keeps the earlier one of the name.
        ScratchDir dir;
        dir.put("A.SCR", screens(2, 0));
        dir.put("A1.PNG", Bytes{'o', 'l', 'd'});
        RunOptions options;
        options.cwd = dir.path;
        options.file_size_limit = 2000;  // IHDR and PLTE fit, the pixels do not
        const RunResult run = run_vormex2({"--png", "-M3", "A.SCR"}, options);
        EXPECT_EQ(run.out, "open A.SCR\n-->A1.PNG" + write_error_text() + "\n-->A2.PNG" + write_error_text() + "\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(read_file(dir / "A1.PNG"), (Bytes{'o', 'l', 'd'}));
        EXPECT_EQ(dir_names(dir.path), (std::vector<std::string>{"A.SCR", "A1.PNG"}));
    }
    {
        // The six-byte cut names STAGE02's first picture as STAGE01's: refused.
        ScratchDir dir;
        dir.put("STAGE01.SCR", screens(1, 0));
        dir.put("STAGE02.SCR", screens(1, 5));
        const RunResult run = run_vormex2_in(dir.path, {"--png", "-M3", "*.SCR"});
        EXPECT_EQ(run.out, "open STAGE01.SCR\n-->STAGE01.PNG\nopen STAGE02.SCR\n-->STAGE01.PNG" +
                               not_overwritten_text("STAGE01.PNG"));
        EXPECT_EQ(run.status, 1);
        ScratchDir alone;
        alone.put("STAGE01.SCR", screens(1, 0));
        run_vormex2_in(alone.path, {"--png", "-M3", "STAGE01.SCR"});
        EXPECT_EQ(read_file(dir / "STAGE01.PNG"), read_file(alone / "STAGE01.PNG"));
    }
    {
        // An input named like its own first picture is never written over.
        ScratchDir dir;
        dir.put("SCREEN1.PNG", screens(1, 0));
        const RunResult run = run_vormex2_in(dir.path, {"--png", "-M3", "SCREEN1.PNG"});
        EXPECT_EQ(run.out, "open SCREEN1.PNG\n-->SCREEN1.PNG" + open_error_text("SCREEN1.PNG"));
        EXPECT_EQ(read_file(dir / "SCREEN1.PNG"), screens(1, 0));
    }
}

// The samples of the files that Pillow and ImageMagick write below, by pixel (x, y) of
// a 13 x 7 picture: index (or level) (3x + 5y) mod n, palette entry i = (i, 255 - i,
// 7i mod 256), and RGB colours of three such sums.
constexpr int W = 13, H = 7;
constexpr const char* PICTURES_PY =
    "W, H = 13, 7\n"
    "def value(x, y, n): return (x * 3 + y * 5) % n\n"
    "def rgb(x, y): return (value(x, y, 256), (x * 20) % 256, (y * 30 + x) % 256)\n"
    "palette = []\n"
    "for i in range(256): palette += [i, 255 - i, (i * 7) % 256]\n"
    "pixels = [(x, y) for y in range(H) for x in range(W)]\n";

uint8_t value(int x, int y, int n)
{
    return static_cast<uint8_t>((x * 3 + y * 5) % n);
}

// Blue, green, red of the RGB samples of pixel (x, y).
Bytes bgr(int x, int y)
{
    return {static_cast<uint8_t>((y * 30 + x) % 256), static_cast<uint8_t>((x * 20) % 256), value(x, y, 256)};
}

struct Expected {
    bool true_colour = false;
    uint16_t bits_per_pixel = 0;
    bool interlaced = false;
    int colours = 0;  // indexed: the values n; grey: the levels n, scaled to 0-255
    bool grey = false;
    bool same_indices = true;  // indexed: the indices as drawn (else only the colours)
};

// Checks a file that decoded against the drawing it was saved from.
void expect_drawing(const DecodedPicture& picture, const PngRead& read, const Expected& e)
{
    EXPECT_EQ(picture.width, W);
    EXPECT_EQ(picture.height, H);
    EXPECT_EQ(picture.true_colour, e.true_colour);
    EXPECT_EQ(picture.bits_per_pixel, e.bits_per_pixel);
    EXPECT_EQ(read.interlaced, e.interlaced);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const size_t at = static_cast<size_t>(y * W + x);
            if (!e.true_colour) {
                const uint8_t index = picture.pixels[at];
                const uint8_t v = value(x, y, e.colours);
                if (e.same_indices) {
                    EXPECT_EQ(index, v) << x << "," << y;
                }
                const uint8_t* entry = picture.colour_table + 4 * index;
                EXPECT_EQ(Bytes(entry, entry + 3),
                          (Bytes{static_cast<uint8_t>(v * 7 % 256), static_cast<uint8_t>(255 - v), v}))
                    << x << "," << y;
            } else if (e.grey) {
                const uint8_t level = static_cast<uint8_t>(value(x, y, e.colours) * 255 / (e.colours - 1));
                EXPECT_EQ(Bytes(picture.pixels.begin() + static_cast<std::ptrdiff_t>(3 * at),
                                picture.pixels.begin() + static_cast<std::ptrdiff_t>(3 * at + 3)),
                          (Bytes{level, level, level}))
                    << x << "," << y;
            } else {
                EXPECT_EQ(Bytes(picture.pixels.begin() + static_cast<std::ptrdiff_t>(3 * at),
                                picture.pixels.begin() + static_cast<std::ptrdiff_t>(3 * at + 3)),
                          bgr(x, y))
                    << x << "," << y;
            }
        }
}

struct SavedCase {
    const char* name;
    PngProblem problem;
    Expected expected;
    int64_t x = 0, y = 0;  // NOT_OPAQUE
};

void expect_saved(const ScratchDir& dir, const SavedCase& c)
{
    SCOPED_TRACE(c.name);
    DecodedPicture picture;
    const PngRead read = read_png_file(dir / c.name, picture);
    ASSERT_EQ(read.problem, c.problem) << read.detail;
    if (c.problem == PngProblem::NOT_OPAQUE) {
        EXPECT_EQ(read.x, c.x);
        EXPECT_EQ(read.y, c.y);
    }
    if (c.problem == PngProblem::NONE) expect_drawing(picture, read, c.expected);
}

TEST(PngReaderOnEditorsFiles, PillowInEveryKindItSaves)
{
    ScratchDir dir;
    const std::string script = std::string("from PIL import Image\n") + PICTURES_PY +
                               "for bits in (1, 2, 4, 8):\n"
                               "    im = Image.new('P', (W, H))\n"
                               "    im.putpalette(palette[:3 << bits])\n"
                               "    im.putdata([value(x, y, 1 << bits) for x, y in pixels])\n"
                               "    im.save('p%d.png' % bits, bits=bits)\n"
                               "    im.save('p%d-trns.png' % bits, bits=bits, transparency=0)\n"
                               "grey = Image.new('L', (W, H))\n"
                               "grey.putdata([value(x, y, 256) for x, y in pixels])\n"
                               "grey.save('l8.png')\n"
                               "grey.convert('LA').save('la8.png')\n"
                               "grey.convert('I').save('i16.png')\n"
                               "Image.new('1', (W, H)).save('blank1.png')\n"
                               "one = Image.new('1', (W, H))\n"
                               "one.putdata([value(x, y, 2) for x, y in pixels])\n"
                               "one.save('l1.png')\n"
                               "colour = Image.new('RGB', (W, H))\n"
                               "colour.putdata([rgb(x, y) for x, y in pixels])\n"
                               "colour.save('rgb8.png')\n"
                               "colour.save('rgb8-trns.png', transparency=rgb(6, 2))\n"
                               "colour.convert('RGBA').save('rgba8.png')\n"
                               "holed = colour.convert('RGBA')\n"
                               "holed.putpixel((11, 3), (1, 2, 3, 0))\n"
                               "holed.putpixel((4, 5), (1, 2, 3, 0))\n"
                               "holed.save('rgba8-holed.png')\n";
    dir.put("save.py", Bytes(script.begin(), script.end()));
    ASSERT_EQ(run_command("cd '" + dir.path + "' && " + PIL_PYTHON + " save.py"), 0);
    const SavedCase cases[] = {
        {"p1.png", PngProblem::NONE, {false, 1, false, 2}},
        {"p2.png", PngProblem::NONE, {false, 2, false, 4}},
        {"p4.png", PngProblem::NONE, {false, 4, false, 16}},
        {"p8.png", PngProblem::NONE, {false, 8, false, 256}},
        // Index 0 transparent: indexed pictures keep their indices.
        {"p1-trns.png", PngProblem::NONE, {false, 1, false, 2}},
        {"p8-trns.png", PngProblem::NONE, {false, 8, false, 256}},
        {"l1.png", PngProblem::NONE, {true, 1, false, 2, true}},
        {"l8.png", PngProblem::NONE, {true, 8, false, 256, true}},
        {"la8.png", PngProblem::NONE, {true, 16, false, 256, true}},
        {"rgb8.png", PngProblem::NONE, {true, 24, false}},
        {"rgba8.png", PngProblem::NONE, {true, 32, false}},
        {"i16.png", PngProblem::SIXTEEN_BIT, {}},
        {"rgb8-trns.png", PngProblem::NOT_OPAQUE, {}, 6, 2},
        {"rgba8-holed.png", PngProblem::NOT_OPAQUE, {}, 11, 3},
    };
    for (const SavedCase& c : cases) expect_saved(dir, c);
}

TEST(PngReaderOnEditorsFiles, ImageMagickInterlacedAndWithItsColourChunks)
{
    // ImageMagick's PNG writer adds gAMA, cHRM, bKGD, tIME and tEXt chunks, which
    // change no sample; it sorts a table by its own order.
    ScratchDir dir;
    const std::string script = std::string("from PIL import Image\n") + PICTURES_PY +
                               "for bits in (1, 2, 4, 8):\n"
                               "    im = Image.new('P', (W, H))\n"
                               "    im.putpalette(palette[:3 << bits])\n"
                               "    im.putdata([value(x, y, 1 << bits) for x, y in pixels])\n"
                               "    im.save('p%d.png' % bits, bits=bits)\n"
                               "    levels = [value(x, y, 1 << bits) * 255 // ((1 << bits) - 1) for x, y in pixels]\n"
                               "    open('l%d.gray' % bits, 'wb').write(bytes(levels))\n"
                               "colour = Image.new('RGB', (W, H))\n"
                               "colour.putdata([rgb(x, y) for x, y in pixels])\n"
                               "colour.save('rgb8.png')\n";
    dir.put("save.py", Bytes(script.begin(), script.end()));
    ASSERT_EQ(run_command("cd '" + dir.path + "' && " + PIL_PYTHON + " save.py"), 0);
    const std::string convert = std::string(IMAGEMAGICK_CONVERT);
    const char* commands[] = {
        " p8.png -interlace PNG PNG8:im-p8-i.png",
        " p4.png -define png:bit-depth=4 -interlace PNG PNG8:im-p4-i.png",
        " p2.png -define png:bit-depth=2 PNG8:im-p2.png",
        " p1.png -define png:bit-depth=1 -interlace PNG PNG8:im-p1-i.png",
        " -size 13x7 -depth 8 gray:l1.gray -define png:color-type=0 -define png:bit-depth=1 im-g1.png",
        " -size 13x7 -depth 8 gray:l2.gray -define png:color-type=0 -define png:bit-depth=2 -interlace PNG im-g2-i.png",
        " -size 13x7 -depth 8 gray:l4.gray -define png:color-type=0 -define png:bit-depth=4 -interlace PNG im-g4-i.png",
        " -size 13x7 -depth 8 gray:l8.gray -define png:color-type=0 -define png:bit-depth=8 im-g8.png",
        " rgb8.png -interlace PNG PNG24:im-rgb-i.png",
        " rgb8.png -interlace PNG PNG32:im-rgba-i.png",
        " rgb8.png PNG48:im-rgb16.png",
        " rgb8.png PNG64:im-rgba16.png",
    };
    for (const char* command : commands)
        ASSERT_EQ(run_command("cd '" + dir.path + "' && " + convert + command), 0) << command;
    const SavedCase cases[] = {
        {"im-p8-i.png", PngProblem::NONE, {false, 8, true, 256, false, false}},
        {"im-p4-i.png", PngProblem::NONE, {false, 4, true, 16, false, false}},
        {"im-p2.png", PngProblem::NONE, {false, 2, false, 4, false, false}},
        {"im-p1-i.png", PngProblem::NONE, {false, 1, true, 2, false, false}},
        {"im-g1.png", PngProblem::NONE, {true, 1, false, 2, true}},
        {"im-g2-i.png", PngProblem::NONE, {true, 2, true, 4, true}},
        {"im-g4-i.png", PngProblem::NONE, {true, 4, true, 16, true}},
        {"im-g8.png", PngProblem::NONE, {true, 8, false, 256, true}},
        {"im-rgb-i.png", PngProblem::NONE, {true, 24, true}},
        {"im-rgba-i.png", PngProblem::NONE, {true, 32, true}},
        {"im-rgb16.png", PngProblem::SIXTEEN_BIT, {}},
        {"im-rgba16.png", PngProblem::SIXTEEN_BIT, {}},
    };
    for (const SavedCase& c : cases) expect_saved(dir, c);
    // Asked to keep the table in its order, this ImageMagick (6.9.11) fails, and leaves
    // the file it began: IHDR and its colour chunks, no PLTE and no pixels.
    if (run_command("cd '" + dir.path + "' && " + convert + " p4.png -define png:preserve-colormap PNG8:im-kept.png") !=
        0) {
        DecodedPicture picture;
        EXPECT_EQ(read_png_file(dir / "im-kept.png", picture).problem, PngProblem::TRUNCATED);
    }
}

}  // namespace
