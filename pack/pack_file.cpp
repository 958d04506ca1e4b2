// One game file packed from its pictures.
//
// The pictures are the BMP files that vormex2 writes for the game file's name, in the
// destination directory: by the naming rule (the base name cut to six bytes and
// numbered from 1, mode 4 with an underscore, mode 0 unnumbered, mode 1 named after
// the set base), upper-cased. They are read in that order up to the first number that
// has no file. Each is read whole, decoded, its colour table turned into a raw palette
// and checked against what the mode holds, then encoded; the game file's members are
// laid out in memory and written side by side, each to a temporary file, and renamed
// into place only once all are complete.
#include "pack/pack_file.h"

#include <string>
#include <vector>

#include "dos/output_name.h"
#include "dos/path.h"
#include "dos/set_paths.h"
#include "encode/game_file.h"
#include "encode/raw_palette.h"
#include "image/bmp_reader.h"
#include "platform/host_path.h"
#include "platform/output_files.h"
#include "platform/stream_io.h"
#include "platform/streams.h"
#include "run/abort_poll.h"
#include "run/errors.h"
#include "run/messages.h"
#include "run/output_name.h"
#include "run/written_outputs.h"

namespace {

// No picture of any mode comes near: the largest, 48 x 32766 pixels, is a BMP of
// 1.5 MiB. A file is read whole, so its length is checked first.
constexpr int64_t PICTURE_FILE_LIMIT = 8 * 1024 * 1024;
constexpr BmpLimits PICTURE_LIMITS{640, 32766, 48 * 32766};

struct GameFileNames {
    std::vector<std::string> members;  // the files to write, in the order the console shows them
    std::string picture_source;        // the name the pictures are named after
    OutputNumbering numbering = OutputNumbering::PLAIN;
};

// The members of the game file that `name` names, as vormex2 derives them for reading.
bool names_of(const ConversionState& st, const std::string& name, GameFileNames& names)
{
    SetPaths set;
    switch (st.mode) {
        case MODE_SET:
            if (!single_set_paths(name, st.src_drive, st.src_dir, set)) return false;
            names = {{set.cl_path, set.a_path, set.cg_path}, name, OutputNumbering::NONE};
            return true;
        case MODE_MULTISET:
            if (!multi_set_paths(name, st.src_drive, st.src_dir, set)) return false;
            names = {{set.cl_path, set.a_path, set.cg_path}, set.base_path, OutputNumbering::PLAIN};
            return true;
        case MODE_INDEXED: names = {{name}, name, OutputNumbering::UNDERSCORE}; return true;
        default: names = {{name}, name, OutputNumbering::PLAIN}; return true;
    }
}

void refuse_bmp(ConversionState& st, BmpProblem problem, const IndexedBmp& bmp)
{
    const std::string& path = st.bmp_path;
    switch (problem) {
        case BmpProblem::NOT_BMP: report_message(st, MSG_BMP_NOT_BMP, {path}); break;
        case BmpProblem::TRUNCATED: report_message(st, MSG_BMP_TRUNCATED, {path}); break;
        case BmpProblem::BAD_HEADER: report_message(st, MSG_BMP_BAD_HEADER, {path}); break;
        case BmpProblem::NOT_8_BIT:
            report_message(st, MSG_BMP_NOT_8_BIT, {path, std::to_string(bmp.bits_per_pixel)});
            break;
        case BmpProblem::COMPRESSED: report_message(st, MSG_BMP_COMPRESSED, {path}); break;
        case BmpProblem::TOO_MANY_COLOURS: report_message(st, MSG_BMP_TOO_MANY_COLOURS, {path}); break;
        case BmpProblem::TOO_LARGE:
            report_message(st, MSG_PICTURE_SIZE, {path, std::to_string(bmp.width), std::to_string(bmp.height)});
            break;
        case BmpProblem::NONE: break;
    }
}

void refuse_picture(ConversionState& st, PictureFault fault, const IndexedBmp& bmp, size_t limit)
{
    const std::string& path = st.bmp_path;
    const std::string width = std::to_string(bmp.width), height = std::to_string(bmp.height);
    switch (fault) {
        case PictureFault::SIZE: report_message(st, MSG_PICTURE_SIZE, {path, width, height}); break;
        case PictureFault::SIZE_DIFFERS: report_message(st, MSG_PICTURE_SIZE_DIFFERS, {path, width, height}); break;
        case PictureFault::TOO_MANY:
            report_message(st, st.mode == MODE_INDEXED ? MSG_TOO_MANY_ENTRIES : MSG_TOO_MANY_PICTURES,
                           {path, std::to_string(limit)});
            break;
        case PictureFault::ENDS_PALETTES: report_message(st, MSG_PACKED_ENDS, {path}); break;
        case PictureFault::READS_AS_ONE: report_message(st, MSG_PACKED_READS_AS_ONE, {path}); break;
        case PictureFault::NARROW_ALONE: report_message(st, MSG_NARROW_ALONE, {path}); break;
        case PictureFault::PAIR_PALETTE: report_message(st, MSG_PAIR_PALETTE, {path}); break;
        case PictureFault::NONE: break;
    }
}

enum class PictureRead { READ, MISSING, REFUSED };

// Opens and decodes the picture st.bmp_path. MISSING when no file has its name
// (nothing printed); REFUSED after the message that says why it cannot be used.
PictureRead read_picture(PackState& ps, const std::string& game_key, std::string& picture_key, IndexedBmp& bmp)
{
    ConversionState& st = ps.st;
    // Found as the host-path layer finds every name: its directory listed once a run, so
    // that the probe for the number after the last picture costs no call.
    std::string mapped;
    bool found = false;
    if (host_text_of(st.bmp_path, mapped)) picture_key = resolve_components(st.files.directories, mapped, found);
    if (!found) return PictureRead::MISSING;
    Stream picture = open_for_reading(st.files, picture_key);
    if (!picture) {
        report_error(st, ERR_OPEN, st.bmp_path.c_str(), "");
        return PictureRead::REFUSED;
    }
    print_message(st.console, MSG_OPEN_FILE, {st.bmp_path});
    const auto used = ps.pictures_used.find(picture_key);
    if (used != ps.pictures_used.end() && used->second != game_key) {
        report_message(st, MSG_PICTURE_USED, {st.bmp_path});
        return PictureRead::REFUSED;
    }
    Block bytes;
    size_t got = 0;
    if (!read_whole_file(picture, static_cast<size_t>(PICTURE_FILE_LIMIT), bytes, got)) {
        got = 0;  // an empty file, one that cannot be read: no BMP
        if (stream_length(picture) > PICTURE_FILE_LIMIT) {
            report_message(st, MSG_BMP_FILE_TOO_LARGE, {st.bmp_path});
            return PictureRead::REFUSED;
        }
    }
    const BmpProblem problem = read_indexed_bmp(bytes.get(), got, PICTURE_LIMITS, bmp);
    if (problem == BmpProblem::NONE) return PictureRead::READ;
    refuse_bmp(st, problem, bmp);
    return PictureRead::REFUSED;
}

// Writes every member to a temporary file, then gives each its name. False after the
// failure's message; the members not yet renamed are removed.
bool write_members(PackState& ps, const std::vector<std::string>& members, const std::vector<FileBytes>& bytes)
{
    ConversionState& st = ps.st;
    std::vector<OutputFile> outputs(members.size());
    for (size_t i = 0; i < members.size(); ++i) {
        const std::string shown = upper_cased(members[i]);
        OutputTarget target;
        if (!output_target(st.files, members[i], target)) {
            report_error(st, ERR_OPEN, shown.c_str(), "");
            return false;
        }
        if (refuse_output_of_another_input(st, target.final_path, shown)) return false;
        outputs[i] = create_output(st.files, target);
        if (!outputs[i]) {
            report_error(st, ERR_OPEN, shown.c_str(), "");
            return false;
        }
        std::FILE* const stream = outputs[i].stream.get();
        const bool whole = bytes[i].empty() || std::fwrite(bytes[i].data(), bytes[i].size(), 1, stream) == 1;
        if (!whole || std::fflush(stream) != 0) {
            report_message(st, MSG_WRITE_ERROR);
            return false;
        }
    }
    for (size_t i = 0; i < members.size(); ++i) {
        print_message(st.console, MSG_OUTPUT_PATH, {members[i]});
        if (!commit_for_input(st, outputs[i])) {
            report_message(st, MSG_WRITE_ERROR);
            return false;
        }
        print_image_done(st.console);
    }
    return true;
}

}  // namespace

void pack_game_file(PackState& ps, std::string& name)
{
    ConversionState& st = ps.st;
    GameFileNames names;
    if (!names_of(st, name, names)) {
        upper_case_in_place(name);
        report_message(st, MSG_UNSUPPORTED_FILE, {name});
        return;
    }
    const std::string game_key = host_path_for(st.files.directories, names.members[0]);
    st.input_key = game_key;
    const std::string shown_name = upper_cased(name);

    GameFilePictures pictures;
    pictures.mode = st.mode;
    std::vector<std::string> picture_keys;
    for (int number = 1;; ++number) {
        name_output(st, names.picture_source, number, names.numbering);
        upper_case_in_place(st.bmp_path);
        IndexedBmp bmp;
        std::string picture_key;
        const PictureRead read = read_picture(ps, game_key, picture_key, bmp);
        if (read == PictureRead::MISSING && number > 1) break;  // the pictures end here
        if (read == PictureRead::MISSING) report_message(st, MSG_PICTURE_NOT_FOUND, {st.bmp_path});
        if (read != PictureRead::READ) {
            print_message(st.console, MSG_NOT_PACKED, {shown_name});
            return;
        }
        uint8_t raw_palette[512];
        if (raw_palette_of(bmp.colour_table, raw_palette)) print_line(st.console, MSG_COLOURS_ROUNDED, {st.bmp_path});
        const int width = static_cast<int>(bmp.width), height = static_cast<int>(bmp.height);
        size_t limit = 0;
        const PictureFault fault = picture_fault(pictures, width, height, raw_palette, limit);
        if (fault != PictureFault::NONE) {
            refuse_picture(st, fault, bmp, limit);
            print_message(st.console, MSG_NOT_PACKED, {shown_name});
            return;
        }
        add_picture(pictures, bmp.pixels.data(), width, height, raw_palette);
        picture_keys.push_back(std::move(picture_key));
        if (st.mode == MODE_SET) break;  // one picture, and no poll of its own
        if (abort_requested(st) != 0) {
            print_abort(st.console);
            print_message(st.console, MSG_NOT_PACKED, {shown_name});
            return;
        }
    }

    const std::vector<FileBytes> members = lay_out_game_file(pictures);
    if (!write_members(ps, names.members, members)) {
        print_message(st.console, MSG_NOT_PACKED, {shown_name});
        return;
    }
    for (std::string& key : picture_keys) ps.pictures_used.insert_or_assign(std::move(key), game_key);
}
