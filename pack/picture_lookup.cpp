#include "pack/picture_lookup.h"

#include <algorithm>
#include <string_view>

#include "dos/path.h"
#include "image/bmp_reader.h"
#include "image/png_reader.h"
#include "platform/host_path.h"
#include "platform/memory.h"
#include "platform/stream_io.h"
#include "platform/streams.h"
#include "run/errors.h"
#include "run/messages.h"
#include "run/output_naming.h"
#include "run/png_refusal.h"

namespace {

// No picture of any mode comes near: the largest, 48 x 32766 pixels, is a BMP of
// 1.5 MiB at 8 bits a pixel and of 6 MiB at 32. A file is read whole, so its length is
// checked first.
constexpr int64_t PICTURE_FILE_LIMIT = 8 * 1024 * 1024;
constexpr PictureLimits PICTURE_LIMITS{640, 32766, 48 * 32766};

// The extensions of the picture files that are looked for, as the listing folds them.
constexpr std::string_view PICTURE_EXTENSIONS[] = {".BMP", ".PNG"};

// The directory of a host path, as the listings are kept: with its final '/', or "."
// for the working directory.
std::string listing_key(const std::string& host_path)
{
    const size_t slash = host_path.rfind('/');
    return slash == std::string::npos ? std::string(".") : host_path.substr(0, slash + 1);
}

// For each name of a listing that ends in digits and a picture extension, every way of
// reading it as a prefix and a number (no leading zero): the highest number of each
// prefix.
std::unordered_map<std::string, int> numbers_in(const DirectoryListing& listing)
{
    std::unordered_map<std::string, int> highest;
    for (const DirectoryNames::Entry& entry : listing.names.entries) {
        const std::string folded = upper_cased(listing.names.name(entry));
        std::string_view name = folded;
        const auto extension = std::find_if(std::begin(PICTURE_EXTENSIONS), std::end(PICTURE_EXTENSIONS),
                                            [&](std::string_view ext) { return name.ends_with(ext); });
        if (extension == std::end(PICTURE_EXTENSIONS)) continue;
        name.remove_suffix(extension->size());
        size_t digits = name.size();
        while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
        for (size_t at = digits; at < name.size(); ++at) {
            if (name[at] == '0' || name.size() - at > 9) continue;
            const int number = std::stoi(std::string(name.substr(at)));
            int& best = highest[std::string(name.substr(0, at))];
            best = std::max(best, number);
        }
    }
    return highest;
}

void refuse_bmp(RunState& st, const std::string& path, const BmpRead& read, const DecodedPicture& picture)
{
    switch (read.problem) {
        case BmpProblem::NOT_BMP: report_message(st, MSG_BMP_NOT_BMP, {path}); break;
        case BmpProblem::TRUNCATED: report_message(st, MSG_BMP_TRUNCATED, {path}); break;
        case BmpProblem::BAD_HEADER: report_message(st, MSG_BMP_BAD_HEADER, {path}); break;
        case BmpProblem::DEPTH:
            report_message(st, MSG_BMP_DEPTH, {path, std::to_string(picture.bits_per_pixel)});
            break;
        case BmpProblem::COMPRESSION: report_message(st, MSG_BMP_COMPRESSION, {path}); break;
        case BmpProblem::TOO_MANY_COLOURS: report_message(st, MSG_BMP_TOO_MANY_COLOURS, {path}); break;
        case BmpProblem::TOO_LARGE:
            report_message(st, MSG_PICTURE_SIZE, {path, std::to_string(picture.width), std::to_string(picture.height)});
            break;
        case BmpProblem::BAD_RLE: report_message(st, MSG_BMP_BAD_RLE, {path}); break;
        case BmpProblem::INDEX_PAST_TABLE:
            report_message(st, MSG_INDEX_PAST_TABLE,
                           {path, std::to_string(read.x), std::to_string(read.y), std::to_string(read.index),
                            std::to_string(picture.table_entries)});
            break;
        case BmpProblem::NOT_OPAQUE:
            report_message(st, MSG_PNG_NOT_OPAQUE, {path, std::to_string(read.x), std::to_string(read.y)});
            break;
        case BmpProblem::NONE: break;
    }
}

enum class Decoded { DONE, TOO_LARGE, PROBLEM };

// What a format's reader said of a file it refused.
struct DecodeProblem {
    BmpRead bmp;
    PngRead png;
};

// The bytes of the file that `stream` reads, read whole and decoded by its format's
// reader.
Decoded decode_file(const Stream& stream, const PictureFile& file, DecodedPicture& picture, DecodeProblem& problem)
{
    Block bytes;
    size_t got = 0;
    if (!read_whole_file(stream, static_cast<size_t>(PICTURE_FILE_LIMIT), bytes, got)) {
        got = 0;  // an empty file, one that cannot be read: no picture
        if (stream_length(stream) > PICTURE_FILE_LIMIT) return Decoded::TOO_LARGE;
    }
    switch (file.format) {
        case PictureFormat::BMP:
            problem.bmp = read_bmp_picture(bytes.get(), got, PICTURE_LIMITS, picture);
            return problem.bmp.problem == BmpProblem::NONE ? Decoded::DONE : Decoded::PROBLEM;
        case PictureFormat::PNG:
            problem.png = read_png(bytes.get(), got, PICTURE_LIMITS, picture);
            return problem.png.problem == PngProblem::NONE ? Decoded::DONE : Decoded::PROBLEM;
    }
    return Decoded::PROBLEM;
}

// The name of the same picture as a PNG file: the BMP name with the other extension.
std::string png_name_of(const std::string& bmp_path)
{
    return bmp_path.substr(0, bmp_path.size() - 4) + picture_extension(PictureFormat::PNG);
}

}  // namespace

PictureFile find_picture(PackState& ps, const PictureNaming& naming, int number)
{
    RunState& st = ps.run;
    PictureFile file;
    file.number = number;
    file.path = output_path(st, naming.source, number, naming.numbering, PictureFormat::BMP);
    // Found as the host-path layer finds every name: its directory listed once a run, so
    // that the probe for the number after the last picture costs no call.
    std::string mapped;
    if (host_text_of(file.path, mapped)) file.key = resolve_components(st.files.directories, mapped, file.found);
    file.out_of_descriptors = st.files.directories.out_of_descriptors;
    const std::string png_path = png_name_of(file.path);
    bool png_found = false;
    std::string png_key;
    if (host_text_of(png_path, mapped)) png_key = resolve_components(st.files.directories, mapped, png_found);
    file.out_of_descriptors = file.out_of_descriptors || st.files.directories.out_of_descriptors;
    if (png_found && file.found) {
        file.png_path = png_path;
    } else if (png_found) {
        file.path = png_path;
        file.key = std::move(png_key);
        file.format = PictureFormat::PNG;
        file.found = true;
    }
    return file;
}

void refuse_missing_picture(PackState& ps, const PictureFile& file)
{
    report_message(ps.run, file.out_of_descriptors ? MSG_TOO_MANY_OPEN_FILES : MSG_PICTURE_NOT_FOUND, {file.path});
}

int highest_picture_number(PackState& ps, const PictureNaming& naming, const PictureFile& file)
{
    if (naming.numbering == OutputNumbering::NONE || file.key.empty()) return 0;
    const std::string directory = listing_key(file.key);
    const auto listing = ps.run.files.directories.listings.find(directory);
    if (listing == ps.run.files.directories.listings.end()) return 0;
    auto numbers = ps.picture_numbers.find(directory);
    if (numbers == ps.picture_numbers.end())
        numbers = ps.picture_numbers.emplace(directory, numbers_in(listing->second)).first;
    std::string fname;
    split_path(naming.source, nullptr, nullptr, &fname, nullptr);
    std::string prefix = upper_cased(fname.substr(0, 6));
    if (naming.numbering == OutputNumbering::UNDERSCORE) prefix += '_';
    const auto found = numbers->second.find(prefix);
    return found == numbers->second.end() ? 0 : found->second;
}

PictureRead read_picture(PackState& ps, const PictureFile& file, const std::string& game_key, bool announce,
                         DecodedPicture& picture)
{
    RunState& st = ps.run;
    const Stream stream = open_for_reading(st.files, file.key);
    if (!stream) {
        report_error(st, ErrorKind::ERR_OPEN, file.path);
        return PictureRead::REFUSED;
    }
    if (announce) print_message(st.console, MSG_OPEN_FILE, {file.path});
    if (!file.png_path.empty()) {
        report_message(st, MSG_PICTURE_TWICE, {file.path, file.png_path});
        return PictureRead::REFUSED;
    }
    const auto used = ps.pictures_used.find(file.key);
    if (used != ps.pictures_used.end() && used->second != game_key) {
        report_message(st, MSG_PICTURE_USED, {file.path});
        return PictureRead::REFUSED;
    }
    DecodeProblem problem;
    switch (decode_file(stream, file, picture, problem)) {
        case Decoded::DONE:
            if (announce && picture.true_colour) print_line(st.console, MSG_PICTURE_TRUE_COLOUR, {file.path});
            return PictureRead::READ;
        case Decoded::TOO_LARGE: report_message(st, MSG_BMP_FILE_TOO_LARGE, {file.path}); break;
        case Decoded::PROBLEM:
            if (file.format == PictureFormat::PNG)
                refuse_png(st, file.path, problem.png, picture);
            else
                refuse_bmp(st, file.path, problem.bmp, picture);
            break;
    }
    return PictureRead::REFUSED;
}

bool read_picture_again(PackState& ps, const PictureFile& file, DecodedPicture& picture)
{
    const Stream stream = open_for_reading(ps.run.files, file.key);
    DecodeProblem problem;
    return stream && decode_file(stream, file, picture, problem) == Decoded::DONE;
}
