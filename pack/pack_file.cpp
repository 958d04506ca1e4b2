// One game file packed from its pictures.
//
// When the game file exists it is walked as vormex2 reads it (walk/game_walk.h), and each
// of its pictures is read back as vormex2 writes it. Every one of them must have its
// picture file; pictures past them are added where the mode holds more. Each picture
// file is read, its colours matched to the game's palette for it (colour_match.h), and
// compared with the existing picture: one that shows the same is left as it is, one
// that changed has its palette or its pixels encoded anew. Every picture is checked
// before anything is refused, and every bad one named. The members are then planned
// (game_plan.h) so that only what changed changes, the plan is walked again to make
// sure each picture reads as planned, and the members are written from the plan: the
// existing bytes streamed, the new ones made as they are written.
#include "pack/pack_file.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dos/numbered_name.h"
#include "dos/path.h"
#include "dos/set_paths.h"
#include "encode/colour_match.h"
#include "encode/game_file.h"
#include "encode/tile_map.h"
#include "format/colours.h"
#include "format/indexed.h"
#include "format/packed.h"
#include "format/screens.h"
#include "format/sets.h"
#include "format/tile_layout.h"
#include "image/palette.h"
#include "modes/recognised_input.h"
#include "modes/walked_pictures.h"
#include "pack/existing_pictures.h"
#include "pack/game_plan.h"
#include "pack/member_plan.h"
#include "pack/picture_lookup.h"
#include "platform/dir_listing.h"
#include "platform/host_path.h"
#include "platform/member_commit.h"
#include "platform/output_files.h"
#include "platform/stream_io.h"
#include "platform/streams.h"
#include "run/abort_poll.h"
#include "run/commit_recovery.h"
#include "run/errors.h"
#include "run/messages.h"
#include "run/written_outputs.h"
#include "walk/game_walk.h"
#include "walk/recognise.h"

namespace {

struct GameFileNames {
    std::vector<std::string> members;  // the files read, in the order the console shows them
    PictureNaming pictures;
};

// The members of the game file that `name` names, as vormex2 derives them for reading.
bool names_of(const RunState& st, const std::string& name, GameFileNames& names)
{
    SetPaths set;
    switch (st.mode) {
        case Mode::MODE_SET:
            if (!single_set_paths(name, st.src_drive, st.src_dir, set)) return false;
            names = {{set.cl_path, set.a_path, set.cg_path}, {name, OutputNumbering::NONE}};
            return true;
        case Mode::MODE_MULTISET:
            if (!multi_set_paths(name, st.src_drive, st.src_dir, set)) return false;
            names = {{set.cl_path, set.a_path, set.cg_path}, {set.base_path, OutputNumbering::PLAIN}};
            return true;
        case Mode::MODE_INDEXED: names = {{name}, {name, OutputNumbering::UNDERSCORE}}; return true;
        default: names = {{name}, {name, OutputNumbering::PLAIN}}; return true;
    }
}

// Where the members are written: over themselves, or with --out=DIR under their names
// in DIR, which is upper-cased as the directories made for it are named.
std::vector<std::string> output_names(const RunState& st, const std::vector<std::string>& members)
{
    if (st.options.out_dir.empty()) return members;
    const std::string dir = with_final_separator(upper_cased(st.options.out_dir));
    std::vector<std::string> outputs;
    for (const std::string& member : members) {
        std::string fname, ext;
        split_path(member, nullptr, nullptr, &fname, &ext);
        outputs.push_back(dir + fname + ext);
    }
    return outputs;
}

// The existing members, open for reading. A member that is there but cannot be opened
// is an open error. A small one is read into memory with one call, and read from there
// (through a stream over it where the readers need one, on a host that has them), as
// the converter reads a packed file.
constexpr size_t HELD_MEMBER_LIMIT = 4 * 1024 * 1024;
struct ExistingMembers {
    Block held[3];  // declared first: the streams over them close before they go
    Stream streams[3];
    Stream memory_streams[3];
    GameSource source;
    bool any = false;
};

bool open_existing(RunState& st, const std::vector<std::string>& members, ExistingMembers& existing)
{
    for (size_t i = 0; i < members.size(); ++i) {
        std::string mapped;
        bool found = false;
        if (host_text_of(members[i], mapped)) resolve_components(st.files.directories, mapped, found);
        // A member that could not be looked for may be there: never taken for missing,
        // which would make the game file anew over it.
        if (!found && st.files.directories.out_of_descriptors) {
            report_error(st, ErrorKind::ERR_OPEN, upper_cased(members[i]));
            return false;
        }
        if (!found) continue;
        existing.any = true;
        existing.streams[i] = open_for_reading(st.files, members[i]);
        if (!existing.streams[i]) {
            report_error(st, ErrorKind::ERR_OPEN, upper_cased(members[i]));
            return false;
        }
        MemberSource& source = existing.source.members[i];
        source.present = true;
        source.file = existing.streams[i].get();
        const int64_t length = stream_length(existing.streams[i]);
        source.file_length = length > 0 ? static_cast<uint64_t>(length) : 0;
        size_t got = 0;
        if (source.file_length <= HELD_MEMBER_LIMIT &&
            read_whole_file(existing.streams[i], HELD_MEMBER_LIMIT, existing.held[i], got) &&
            got == source.file_length) {
            source.bytes = existing.held[i].get();
            existing.memory_streams[i] = Stream{open_memory_stream(source.bytes, got), FileIdentity{}};
            if (existing.memory_streams[i]) source.file = existing.memory_streams[i].get();
        }
    }
    return true;
}

// Whether any existing member holds a byte.
bool holds_bytes(const GameSource& source)
{
    for (const MemberSource& member : source.members)
        if (member.present && member.file_length > 0) return true;
    return false;
}

uint64_t hash_of(const uint8_t* bytes, size_t count)
{
    uint64_t hash = 0x9E3779B97F4A7C15u ^ count;
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDu;
        hash ^= hash >> 32;
    }
    for (; i < count; ++i) hash = (hash ^ bytes[i]) * 0x100000001B3u;
    return hash;
}

// How a picture was matched to the game's colours, kept so that its pixel bytes can be
// made again while the member is written.
struct PictureRecord {
    PictureFile file;
    bool palette_given = false;
    uint8_t palette[RAW_PALETTE_BYTES] = {};
    bool own_colours = true;
    bool old_indices = false;  // matched against the existing picture's indices
    // The entries of its palette that another picture sharing the palette uses (a mode 4
    // entry's narrow picture, as the file holds it), 256 flags; empty where none does.
    std::vector<uint8_t> shared_entries = {};
};

PictureColours colours_of(const DecodedPicture& picture)
{
    return PictureColours{static_cast<size_t>(picture.width),
                          static_cast<size_t>(picture.height),
                          picture.true_colour,
                          picture.pixels.data(),
                          picture.colour_table,
                          picture.true_colour ? 0 : picture.table_entries};
}

// The pixel bytes of a mode 3 or 4 picture from its indices: the record's patterns, or
// the rows as they are.
FileBytes pixel_bytes_of(Mode mode, const std::vector<uint8_t>& indices)
{
    if (mode == Mode::MODE_SCREENS) return cells_in_row_order(indices.data(), SCREEN_COLUMNS, SCREEN_ROWS);
    return FileBytes(indices.begin(), indices.end());
}

// Makes the pixel bytes of pictures again, one at a time, while a member is written.
struct PictureMaker {
    PackState& ps;
    const GameWalk& walk;
    const GameSource& source;
    const std::vector<PictureRecord>& records;
    const std::vector<PictureChange>& changes;
    int made = -1;  // the picture whose bytes `bytes` holds
    FileBytes bytes;
};

// The pixel bytes of picture i, as the check of the pictures made them; null (after
// the message) when its file no longer gives them.
const FileBytes* make_pixels(PictureMaker& maker, int i)
{
    if (maker.made == i) return &maker.bytes;
    maker.made = -1;
    const PictureRecord& record = maker.records[static_cast<size_t>(i)];
    const PictureChange& change = maker.changes[static_cast<size_t>(i)];
    DecodedPicture picture;
    std::optional<ExistingPicture> old;
    bool same = read_picture_again(maker.ps, record.file, picture) && picture.width == change.width &&
                picture.height == change.height;
    if (same && record.old_indices) {
        old = read_existing_picture(maker.ps.run, maker.source, maker.walk, static_cast<size_t>(i));
        same = old.has_value();
    }
    if (same) {
        const GamePalette game{record.palette_given ? record.palette : nullptr,
                               record.old_indices ? old->indices.data() : nullptr, record.own_colours,
                               record.shared_entries.empty() ? nullptr : record.shared_entries.data()};
        const ColourMatch match = match_colours(colours_of(picture), game);
        same = !match.indices.empty();
        if (same) maker.bytes = pixel_bytes_of(maker.walk.mode, match.indices);
    }
    if (!same || maker.bytes.size() != change.pixel_bytes ||
        hash_of(maker.bytes.data(), maker.bytes.size()) != change.pixel_hash) {
        report_message(maker.ps.run, MSG_PICTURE_CHANGED, {record.file.path});
        return nullptr;
    }
    maker.made = i;
    return &maker.bytes;
}

// The member's bytes from its plan: the existing member's (zeros past its end), the
// plan's own, and the pictures' pixel bytes. False after the message when a write
// failed or a picture could not be made again.
bool write_member_bytes(std::FILE* out, const MemberPlan& plan, const MemberSource& existing, const FileBytes& store,
                        PictureMaker& maker)
{
    constexpr size_t CHUNK = 256 * 1024;
    std::unique_ptr<uint8_t[]> buffer;
    for (const Piece& piece : plan.pieces) {
        switch (piece.kind) {
            case PieceKind::HELD:
                if (std::fwrite(store.data() + piece.from, 1, piece.length, out) != piece.length) return false;
                break;
            case PieceKind::PICTURE: {
                const FileBytes* bytes = make_pixels(maker, piece.picture);
                if (bytes == nullptr) return false;
                if (std::fwrite(bytes->data() + piece.from, 1, piece.length, out) != piece.length) return false;
                break;
            }
            case PieceKind::COPY:
            case PieceKind::ZEROS: {
                // Held bytes go out as they lie; others through a buffer, zeros past the
                // existing member's end.
                const bool copying = piece.kind == PieceKind::COPY;
                if (copying && existing.bytes != nullptr && piece.from + piece.length <= existing.file_length) {
                    if (std::fwrite(existing.bytes + piece.from, 1, piece.length, out) != piece.length) return false;
                    break;
                }
                if (!buffer) buffer = std::make_unique_for_overwrite<uint8_t[]>(CHUNK);
                for (uint64_t done = 0; done < piece.length;) {
                    const size_t n = static_cast<size_t>(std::min<uint64_t>(CHUNK, piece.length - done));
                    const size_t got = copying ? read_existing(existing, piece.from + done, buffer.get(), n) : 0;
                    std::memset(buffer.get() + got, 0, n - got);
                    if (std::fwrite(buffer.get(), 1, n, out) != n) return false;
                    done += n;
                }
                break;
            }
        }
    }
    return true;
}

// The name a backup of the file at `final_path` takes: NAME~, or NAME.~N~ one past the
// highest of its numbered backups in its directory (from 1), as the control says.
std::string backup_path_of(RunState& st, const std::string& final_path)
{
    const BackupControl control = st.options.backup;
    if (control == BackupControl::SIMPLE) return final_path + "~";
    const std::string name = name_of(final_path) + ".~";
    const std::string dir = directory_of(final_path);
    unsigned long highest = 0;
    const DirectoryListing& listing = directory_listing(st.files.directories, dir.empty() ? "." : dir);
    for (const DirectoryNames::Entry& entry : listing.names.entries) {
        const std::string_view listed = listing.names.name(entry);
        if (!listed.starts_with(name) || !listed.ends_with("~") || listed.size() <= name.size() + 1) continue;
        const std::string_view digits = listed.substr(name.size(), listed.size() - name.size() - 1);
        if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string_view::npos)
            continue;
        highest = std::max(highest, std::stoul(std::string(digits)));
    }
    if (control == BackupControl::EXISTING && highest == 0) return final_path + "~";
    return final_path + ".~" + std::to_string(highest + 1) + "~";
}

// Writes a copy of the file that the output at `final_path` replaces, to become
// final_path + "~" with the members (all or none, so that a pack that writes nothing
// leaves an earlier backup as it was), with the permissions, owner and group of the
// file it copies. True when there is none (`backup` stays closed), or once it is written.
bool write_backup(RunState& st, const std::string& final_path, OutputFile& backup)
{
    if (!host_entry_present(final_path)) return true;
    const Stream old = open_for_reading(st.files, final_path);
    if (!old) return false;
    const std::string backup_path = backup_path_of(st, final_path);
    backup = create_output(st.files, OutputTarget{backup_path, host_entry_present(backup_path), final_path});
    if (!backup) return false;
    std::vector<uint8_t> buffer(256 * 1024);
    for (size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), old.get())) > 0;)
        if (std::fwrite(buffer.data(), 1, got, backup.stream.get()) != got) return false;
    return !std::ferror(old.get()) && std::fflush(backup.stream.get()) == 0;
}

// Writes every member to a temporary file from its plan, then puts them all in place
// together (keeping the file each replaces as NAME~ with --backup). False after the
// failure's message; the existing members are then as they were. The existing members are closed
// before the first name is given, so that no host keeps them from being replaced.
bool write_members(PackState& ps, const std::vector<std::string>& members, const GamePlan& plan,
                   ExistingMembers& existing, PictureMaker& maker)
{
    RunState& st = ps.run;
    std::vector<OutputFile> outputs(members.size());
    for (size_t i = 0; i < members.size(); ++i) {
        const std::string shown = upper_cased(members[i]);
        OutputTarget target;
        if (!output_target(st.files, members[i], target)) {
            report_error(st, ErrorKind::ERR_OPEN, shown);
            return false;
        }
        if (refuse_output_of_another_input(st, target.final_path, shown)) return false;
        outputs[i] = create_output(st.files, target);
        if (!outputs[i]) {
            report_error(st, ErrorKind::ERR_OPEN, shown);
            return false;
        }
        std::FILE* const stream = outputs[i].stream.get();
        const int errors_before = st.errors_reported;
        const bool whole = write_member_bytes(stream, plan.member[i], existing.source.members[i], plan.store, maker);
        if (!whole || std::fflush(stream) != 0) {
            if (st.errors_reported == errors_before) report_message(st, MSG_WRITE_ERROR);
            return false;
        }
    }
    for (Stream& stream : existing.memory_streams) stream.reset();
    for (Stream& stream : existing.streams) stream.reset();
    std::vector<OutputFile> backups(st.options.backup != BackupControl::NONE ? members.size() : 0);
    for (size_t i = 0; i < backups.size(); ++i) {
        if (!write_backup(st, outputs[i].final_path, backups[i])) {
            report_message(st, MSG_WRITE_ERROR);
            return false;
        }
    }
    // All members or none, with their backups, durable before any old one is gone
    // (member_commit.h).
    std::vector<OutputFile*> committing;
    for (OutputFile& output : outputs) committing.push_back(&output);
    for (OutputFile& backup : backups)
        if (backup) committing.push_back(&backup);
    const CommitResult committed = commit_together_for_input(st, committing);
    if (committed == CommitResult::NOT_WRITTEN) {
        report_message(st, MSG_WRITE_ERROR);
        return false;
    }
    if (committed == CommitResult::NOT_DURABLE) report_message(st, MSG_NOT_DURABLE, {upper_cased(members[0])});
    for (const std::string& member : members) {
        print_message(st.console, MSG_OUTPUT_PATH, {member});
        print_image_done(st.console);
    }
    return true;
}

void refuse_picture(RunState& st, const std::string& path, PictureFault fault, int width, int height, size_t limit)
{
    const std::string w = std::to_string(width), h = std::to_string(height);
    switch (fault) {
        case PictureFault::SIZE: report_message(st, MSG_PICTURE_SIZE, {path, w, h}); break;
        case PictureFault::SIZE_DIFFERS: report_message(st, MSG_PICTURE_SIZE_DIFFERS, {path, w, h}); break;
        case PictureFault::TOO_MANY:
            report_message(st, st.mode == Mode::MODE_INDEXED ? MSG_TOO_MANY_ENTRIES : MSG_TOO_MANY_PICTURES,
                           {path, std::to_string(limit)});
            break;
        case PictureFault::ENDS_PALETTES: report_message(st, MSG_PACKED_ENDS, {path}); break;
        case PictureFault::READS_AS_ONE: report_message(st, MSG_PACKED_READS_AS_ONE, {path}); break;
        case PictureFault::NARROW_ALONE: report_message(st, MSG_NARROW_ALONE, {path}); break;
        case PictureFault::NONE: break;
    }
}

std::string hex_colour(const uint8_t* bgr)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (int c = 2; c >= 0; --c) {
        text += digits[bgr[c] >> 4];
        text += digits[bgr[c] & 15];
    }
    return text;
}

// Whether a mode adds pictures behind those its existing game file holds.
bool adds_pictures(Mode mode, size_t existing)
{
    return mode == Mode::MODE_MULTISET || mode == Mode::MODE_SCREENS || mode == Mode::MODE_INDEXED || existing == 0;
}

// The game file being packed.
struct GameFilePack {
    PackState& ps;
    const GameFileNames& names;
    std::string game_key;
    std::string shown_name;
    ExistingMembers& existing;
    GameWalk walk;
    std::vector<PictureRecord> records;
    std::vector<PictureChange> changes;
    GameFileShapes shapes;
    uint8_t entry_palette[RAW_PALETTE_BYTES] = {};  // mode 4: the palette of the entry being read
    bool entry_palette_known = false;               // its first picture could be read
    bool shapes_known = true;                       // every picture so far has a known size
    int refused = 0;
};

// The size check of a picture the game file holds: the sizes each mode lets it take.
bool size_fits_existing(GameFilePack& g, size_t i, int width, int height, const std::string& path)
{
    RunState& st = g.ps.run;
    const WalkedPicture& old = g.walk.pictures[i];
    const Mode mode = g.walk.mode;
    const bool same = width == old.width && height == old.height;
    size_t limit = 0;
    PictureFault fault = PictureFault::NONE;
    if (mode == Mode::MODE_SET) {
        fault = picture_fault(GameFileShapes{mode}, width, height, nullptr, limit);
    } else if (mode == Mode::MODE_INDEXED ? width != old.width : !same) {
        report_message(st, MSG_SIZE_NOT_EXISTING,
                       {path, std::to_string(width), std::to_string(height), std::to_string(old.width),
                        std::to_string(old.height)});
        return false;
    } else if (mode == Mode::MODE_INDEXED) {
        fault = picture_fault(g.shapes, width, height, nullptr, limit);
        if (fault == PictureFault::TOO_MANY) fault = PictureFault::NONE;  // entries the file has
    }
    if (fault == PictureFault::NONE) return true;
    refuse_picture(st, path, fault, width, height, limit);
    return false;
}

// The tile map of a picture's new pixels, numbered to fit where the existing one was:
// the same skipped pattern in front, as many patterns (mode 2) or pattern sectors
// (mode 1) as it took where its cells allow, the attributes of its entries kept.
void encode_tile_map_change(GameFilePack& g, size_t i, const std::vector<uint8_t>& indices, PictureChange& change)
{
    const int columns = change.width / CELL_PIXELS, rows = change.height / CELL_PIXELS;
    const bool existed = i < g.walk.pictures.size();
    const WalkedPicture* old = existed ? &g.walk.pictures[i] : nullptr;
    change.skips_pattern = existed && old->skips_pattern;
    TileMapNumbering numbering;
    numbering.first_number = change.skips_pattern ? SKIPPED_PATTERN_MARK : 0;
    // The patterns it took, the skipped one included (mode 1: in whole sectors), and
    // those past the skipped one.
    size_t taken = 0;
    if (existed && g.walk.mode == Mode::MODE_MULTISET)
        taken = old->patterns_taken / PATTERNS_PER_SECTOR * PATTERNS_PER_SECTOR;
    if (existed && g.walk.mode == Mode::MODE_PACKED) taken = old->patterns_taken;
    const size_t skipped = change.skips_pattern ? 1 : 0;
    numbering.least_patterns = taken > skipped ? taken - skipped : 0;
    if (numbering.least_patterns > static_cast<size_t>(columns * rows)) numbering.least_patterns = 0;
    const TileMap map = encode_tile_map(indices.data(), columns, rows, numbering);
    std::vector<uint8_t> attributes;
    if (existed && old->width == change.width && old->height == change.height) {
        const std::vector<MapEntry> entries =
            row_order_map(g.existing.source, old->map.member, old->map.at, columns, rows);
        bool marked = false;
        for (const MapEntry& entry : entries) marked = marked || entry.attribute == ENTRY_PLACED;
        if (!marked)
            for (const MapEntry& entry : entries) attributes.push_back(entry.attribute);
    }
    change.map = map_in_file_order(columns, rows, map.numbers.data(), attributes.empty() ? nullptr : attributes.data());
    change.patterns = map.patterns;
}

// Picture i of the game file: read, matched, compared and encoded into changes[i].
// False (after its messages) when it cannot go into the game file; the caller goes on
// with the next.
bool check_picture(GameFilePack& g, size_t i)
{
    RunState& st = g.ps.run;
    PictureRecord& record = g.records[i];
    PictureChange& change = g.changes[i];
    const Mode mode = g.walk.mode;
    const bool existed = i < g.walk.pictures.size();
    const WalkedPicture* old = existed ? &g.walk.pictures[i] : nullptr;
    const std::string& path = record.file.path;
    if (existed) {
        change.width = old->width;
        change.height = old->height;
    }
    if (!record.file.found) {
        refuse_missing_picture(g.ps, record.file);
        return false;
    }
    DecodedPicture picture;
    if (read_picture(g.ps, record.file, g.game_key, true, picture) != PictureRead::READ) return false;
    const int width = static_cast<int>(picture.width), height = static_cast<int>(picture.height);
    std::optional<ExistingPicture> existing;
    if (existed) {
        if (!size_fits_existing(g, i, width, height, path)) return false;
        existing = read_existing_picture(st, g.existing.source, g.walk, i);
        if (!existing) return false;
    }
    change.width = width;
    change.height = height;

    // The shape of a picture to add against the mode's layout (mode 2's palettes below).
    size_t limit = 0;
    PictureFault fault = PictureFault::NONE;
    if (!existed && mode != Mode::MODE_PACKED && g.shapes_known)
        fault = picture_fault(g.shapes, width, height, nullptr, limit);
    if (fault != PictureFault::NONE) {
        refuse_picture(st, path, fault, width, height, limit);
        return false;
    }

    // The colours: a mode 4 entry's second picture in its entry's palette; a picture the
    // game file holds in its own; an added one in its own colours.
    const bool second = mode == Mode::MODE_INDEXED && width == NARROW_WIDTH;
    if (!second) g.entry_palette_known = false;
    if (second && !g.entry_palette_known) return true;  // its entry is refused already
    record.palette_given = existed || second;
    if (second)
        std::memcpy(record.palette, g.entry_palette, RAW_PALETTE_BYTES);
    else if (existed)
        std::memcpy(record.palette, existing->raw_palette, RAW_PALETTE_BYTES);
    record.own_colours = !second && !st.options.keep_palette;
    record.old_indices = existed && width == old->width && height == old->height;
    // A mode 4 entry's wide picture shares its palette with the narrow one that follows
    // it: a new colour never takes an entry the narrow one's pixels use.
    if (mode == Mode::MODE_INDEXED && !second && existed && i + 1 < g.walk.pictures.size() &&
        g.walk.pictures[i + 1].second) {
        const std::optional<ExistingPicture> narrow = read_existing_picture(st, g.existing.source, g.walk, i + 1);
        if (!narrow) return false;
        record.shared_entries.assign(PALETTE_COLOURS, 0);
        for (const uint8_t index : narrow->indices) record.shared_entries[index] = 1;
    }
    const GamePalette game{record.palette_given ? record.palette : nullptr,
                           record.old_indices ? existing->indices.data() : nullptr, record.own_colours,
                           record.shared_entries.empty() ? nullptr : record.shared_entries.data()};
    const ColourMatch match = match_colours(colours_of(picture), game);
    if (match.merged > 0)
        print_line(st.console, MSG_COLOURS_MERGED,
                   {path, count_text(st.console, match.rounded, "colour", "colours"),
                    count_text(st.console, match.merged, "of them", "of them")});
    else if (match.rounded > 0)
        print_line(st.console, MSG_COLOURS_ROUNDED, {path, count_text(st.console, match.rounded, "colour", "colours")});
    switch (match.outcome) {
        case ColourOutcome::MISSING:
            if (second)
                report_message(st, MSG_PAIR_PALETTE, {path});
            else
                report_message(st, MSG_COLOUR_NOT_IN_PALETTE,
                               {path, hex_colour(match.missing_colour), std::to_string(match.missing_x),
                                std::to_string(match.missing_y)});
            return false;
        case ColourOutcome::TOO_MANY:
            report_message(st, MSG_PICTURE_COLOURS, {path, std::to_string(match.colours)});
            return false;
        case ColourOutcome::NEW_ENTRIES: {
            std::string entries;
            for (const uint8_t entry : match.new_entries)
                entries += (entries.empty() ? "" : ", ") + std::to_string(entry);
            print_line(st.console, MSG_COLOURS_IN_FREE_ENTRIES, {path, entries});
            break;
        }
        case ColourOutcome::OWN_COLOURS:
            if (record.palette_given)
                print_line(st.console, MSG_PALETTE_REPLACED,
                           {path, count_text(st.console, match.entries_changed, "entry", "entries")});
            break;
        case ColourOutcome::KEPT: break;
    }

    // Mode 2's palettes: the first must not end the file, the second must tell the
    // walk.
    if (!existed && mode == Mode::MODE_PACKED && g.shapes_known)
        fault = picture_fault(g.shapes, width, height, match.raw_palette, limit);
    if (existed && mode == Mode::MODE_PACKED && i < PACKED_IMAGE_LIMIT &&
        std::memcmp(match.raw_palette, existing->raw_palette, RAW_PALETTE_BYTES) != 0) {
        GameFileShapes before{mode};
        before.pictures = static_cast<int>(i);
        fault = picture_fault(before, width, height, match.raw_palette, limit);
        if (i == 1 && g.walk.one_palette) fault = PictureFault::NONE;  // a second palette read from the map
    }
    if (fault != PictureFault::NONE) {
        refuse_picture(st, path, fault, width, height, limit);
        return false;
    }

    std::memcpy(change.palette, match.raw_palette, RAW_PALETTE_BYTES);
    change.palette_new =
        !second && (!existed || std::memcmp(match.raw_palette, existing->raw_palette, RAW_PALETTE_BYTES) != 0);
    change.pixels_new = !existed || match.indices != existing->indices;
    if (!second) {
        std::memcpy(g.entry_palette, match.raw_palette, RAW_PALETTE_BYTES);
        g.entry_palette_known = true;
    }
    if (change.pixels_new) {
        if (mode == Mode::MODE_SCREENS || mode == Mode::MODE_INDEXED) {
            const FileBytes bytes = pixel_bytes_of(mode, match.indices);
            change.pixel_bytes = bytes.size();
            change.pixel_hash = hash_of(bytes.data(), bytes.size());
        } else {
            encode_tile_map_change(g, i, match.indices, change);
        }
    }
    return true;
}

// What follows the pictures found: nothing, a gap before a picture of a higher
// number, or pictures that the mode cannot add. Said after the pictures are checked.
struct PicturesBeyond {
    const Message* refusal = nullptr;
    std::string path;
    std::string count;
};

// The picture files of the game file: every picture it holds, then those to add up to
// the first number without a file.
PicturesBeyond find_pictures(GameFilePack& g)
{
    PackState& ps = g.ps;
    const PictureNaming& naming = g.names.pictures;
    const size_t existing = g.walk.pictures.size();
    if (naming.numbering == OutputNumbering::NONE) {
        g.records.push_back(PictureRecord{find_picture(ps, naming, 0)});
        return {};
    }
    for (size_t i = 0; i < existing; ++i)
        g.records.push_back(PictureRecord{find_picture(ps, naming, static_cast<int>(i) + 1)});
    PictureFile next = find_picture(ps, naming, static_cast<int>(existing) + 1);
    if (!adds_pictures(g.walk.mode, existing)) {
        const int highest = highest_picture_number(ps, naming, next);
        if (!next.found && highest <= static_cast<int>(existing)) return {};
        return {&MSG_CANNOT_ADD, (next.found ? next : find_picture(ps, naming, highest)).path,
                std::to_string(existing)};
    }
    while (next.found) {
        g.records.push_back(PictureRecord{next});
        next = find_picture(ps, naming, next.number + 1);
    }
    if (highest_picture_number(ps, naming, next) < next.number) return {};
    return {&MSG_PICTURE_GAP, next.path, ""};
}

// Whether every member that the plan writes is there already. Its length need not be
// compared: a plan that keeps every byte gives each member the length its walk found.
bool every_member_present(const ExistingMembers& existing, const GamePlan& plan)
{
    for (int m = 0; m < plan.members; ++m)
        if (!existing.source.members[m].present) return false;
    return true;
}

// The picture to name when the plan cannot keep picture `misplaced` as it reads: the
// changed picture whose bytes it shares, else the first changed one, else itself.
size_t changed_picture_behind(const GameFilePack& g, int misplaced)
{
    const size_t count = g.records.size();
    const size_t shown = std::min(static_cast<size_t>(std::max(misplaced, 0)), count - 1);
    const auto changed = [&](size_t i) { return g.changes[i].palette_new || g.changes[i].pixels_new; };
    if (changed(shown)) return shown;
    const size_t existing = g.walk.pictures.size();
    if (shown < existing) {
        const WalkedPicture& hit = g.walk.pictures[shown];
        for (size_t i = 0; i < existing; ++i) {
            const WalkedPicture& p = g.walk.pictures[i];
            const Span parts[] = {p.palette, p.map, p.pixels, p.area};
            const Span hit_parts[] = {hit.palette, hit.map, hit.pixels, hit.area};
            if (!changed(i)) continue;
            for (const Span& a : parts)
                for (const Span& b : hit_parts)
                    if (overlap(a, b)) return i;
        }
    }
    for (size_t i = 0; i < count; ++i)
        if (changed(i)) return i;
    return shown;
}

// Two pictures whose parts lie in the same bytes: the other one and those bytes.
struct SharedBytes {
    size_t other = 0;
    Span bytes;
    bool found = false;
};

// What picture `changed` shares with another picture of the existing file: `misplaced`,
// where it is another one, else the first whose parts overlap its own.
SharedBytes shared_bytes_of(const GameFilePack& g, size_t changed, int misplaced)
{
    SharedBytes shared;
    const size_t existing = g.walk.pictures.size();
    if (changed >= existing) return shared;
    const WalkedPicture& mine = g.walk.pictures[changed];
    const Span my_parts[] = {mine.palette, mine.map, mine.pixels, mine.area};
    const auto overlap_with = [&](size_t i) {
        const WalkedPicture& p = g.walk.pictures[i];
        for (const Span& a : {p.palette, p.map, p.pixels, p.area})
            for (const Span& b : my_parts)
                if (a.length > 0 && b.length > 0 && overlap(a, b)) {
                    const uint64_t at = std::max(a.at, b.at);
                    shared = SharedBytes{i, Span{a.member, at, std::min(a.end(), b.end()) - at}, true};
                    return true;
                }
        return false;
    };
    if (misplaced >= 0 && static_cast<size_t>(misplaced) < existing && static_cast<size_t>(misplaced) != changed &&
        overlap_with(static_cast<size_t>(misplaced)))
        return shared;
    for (size_t i = 0; i < existing; ++i)
        if (i != changed && overlap_with(i)) return shared;
    return shared;
}

void print_plan_notes(GameFilePack& g, const PlanNotes& notes, const std::vector<std::string>& members)
{
    RunState& st = g.ps.run;
    for (size_t i = 0; i < g.records.size(); ++i) {
        if (notes.moved_behind[i] > 0)
            print_line(st.console, MSG_MOVED_BEHIND,
                       {g.records[i].file.path, upper_cased(members[static_cast<size_t>(notes.moved_member[i])]),
                        count_text(st.console, static_cast<size_t>(notes.moved_behind[i]), "byte", "bytes")});
        if (notes.moved_to_end[i]) print_line(st.console, MSG_MOVED_TO_END, {g.records[i].file.path});
    }
    const size_t existing = g.walk.pictures.size();
    if (g.existing.any && g.records.size() > existing)
        print_line(st.console, MSG_PICTURES_ADDED,
                   {g.shown_name, count_text(st.console, g.records.size() - existing, "picture", "pictures")});
}

}  // namespace

void pack_game_file(PackState& ps, std::string& name)
{
    RunState& st = ps.run;
    GameFileNames names;
    if (!names_of(st, name, names)) {
        upper_case_in_place(name);
        report_message(st, MSG_UNSUPPORTED_FILE, {name});
        return;
    }
    const std::vector<std::string> outputs = output_names(st, names.members);
    ExistingMembers existing;
    GameFilePack g{
        ps, names, host_path_for(st.files.directories, names.members[0]), upper_cased(name), existing, {}, {}, {}, {}};
    st.input_key = InputKey{1, {}, g.game_key};
    // "Nothing written", and where a game file was there, that it stays as it was.
    const auto not_packed = [&]() {
        bool there = existing.any;
        for (size_t i = 0; !there && i < names.members.size(); ++i)
            there = host_entry_present(host_path_for(st.files.directories, names.members[i]));
        print_problem_outcome(st.console, there ? MSG_NOT_PACKED : MSG_NOTHING_WRITTEN, {g.shown_name});
    };
    // A game file is read and written under its lock, after what a killed run left of
    // its commit is completed. Where the members go elsewhere (--out), the originals are
    // only read, under their shared lock, and the members written under theirs; one lock
    // serves both when --out names the originals' own folder, however it is spelt.
    const auto host_paths = [&](const std::vector<std::string>& paths) {
        std::vector<std::string> host;
        for (const std::string& path : paths) host.push_back(host_path_for(st.files.directories, path));
        return host;
    };
    SetLock lock, out_lock;
    if (!st.options.out_dir.empty()) {
        const std::vector<std::string> out_members = host_paths(outputs);
        if (!take_game_file(st, out_members, upper_cased(outputs[0]), LockKind::EXCLUSIVE, out_lock))
            return not_packed();
    }
    if (!is_lock_of(out_lock, g.game_key)) {
        const LockKind kind = st.options.out_dir.empty() ? LockKind::EXCLUSIVE : LockKind::SHARED;
        if (!take_game_file(st, host_paths(names.members), upper_cased(names.members[0]), kind, lock))
            return not_packed();
    }
    if (!open_existing(st, names.members, existing)) return not_packed();

    // The existing game file as vormex2 reads it; none, or one of no bytes, reads as a
    // file of no pictures, which is made from the pictures. One that holds bytes but
    // no picture that vormex2 finds is of another layout (a screen file given to -M4)
    // or damaged: vormex2 says so of it, and writing the mode's layout over it would
    // lose what it holds.
    g.walk.mode = st.mode;
    if (existing.any) {
        g.walk = walk_game_file(st.mode, existing.source);
        if (g.walk.fault != WalkFault::NONE) {
            const int member = g.walk.failed_member >= 0 ? g.walk.failed_member : 0;
            report_error(st, error_of(g.walk.fault), upper_cased(names.members[static_cast<size_t>(member)]));
            report_message(st, MSG_GAME_FILE_UNREADABLE, {g.shown_name});
            return not_packed();
        }
        if (g.walk.pictures.empty() && holds_bytes(existing.source)) {
            report_message(st, MSG_NO_PICTURE, {g.shown_name});
            return not_packed();
        }
    }
    g.shapes.mode = st.mode;
    const PicturesBeyond beyond = find_pictures(g);
    if (beyond.refusal == nullptr && (g.records.empty() || (g.walk.pictures.empty() && !g.records[0].file.found))) {
        refuse_missing_picture(ps, g.records.empty() ? find_picture(ps, names.pictures, 1) : g.records[0].file);
        return not_packed();
    }

    // Every picture checked before anything is refused.
    g.changes.resize(g.records.size());
    for (size_t i = 0; i < g.records.size(); ++i) {
        const bool fits = check_picture(g, i);
        if (!fits) ++g.refused;
        // A picture to add that could not be read leaves the shapes behind it unknown.
        if (g.changes[i].width == 0) g.shapes_known = false;
        if (g.shapes_known) note_picture(g.shapes, g.changes[i].width, g.changes[i].height);
        if (st.mode == Mode::MODE_SET) break;  // one picture, and no poll of its own
        if (abort_requested(st) != 0) {
            print_abort(st.console);
            return not_packed();
        }
    }
    if (beyond.refusal != nullptr) {
        report_message(st, *beyond.refusal, {beyond.path, beyond.count});
        ++g.refused;
    }
    if (g.refused > 0) return not_packed();

    // The plan, and the walk of the members it writes, which must give every picture
    // where it was planned.
    GamePlan plan;
    std::vector<WalkedPicture> expected;
    PlanNotes notes;
    bool planned = plan_game_file(g.walk, g.changes, plan, expected, notes);
    const bool keeps_bytes = planned && keeps_every_byte(g.walk, plan);
    int misplaced = planned ? -1 : notes.clash;
    if (planned && !keeps_bytes) {
        GameSource planned_source = existing.source;
        planned_source.store = &plan.store;
        for (int member = 0; member < plan.members; ++member) {
            planned_source.members[member].present = true;
            planned_source.members[member].plan = &plan.member[member];
        }
        const GameWalk walked = walk_game_file(st.mode, planned_source);
        misplaced = planned_source.unknown_bytes ? 0 : check_plan(g.walk, g.changes, plan, expected, walked);
    }
    if (misplaced >= 0) {
        // Named with the picture it shares its bytes with, and those bytes, where they are known.
        const size_t changed = changed_picture_behind(g, misplaced);
        const SharedBytes shared = shared_bytes_of(g, changed, misplaced);
        if (shared.found)
            report_message(st, MSG_PARTS_SHARED_WITH,
                           {g.records[changed].file.path, g.records[shared.other].file.path,
                            upper_cased(names.members[shared.bytes.member]), std::to_string(shared.bytes.at),
                            std::to_string(shared.bytes.end() - 1)});
        else
            report_message(st, MSG_PARTS_SHARED, {g.records[changed].file.path});
        return not_packed();
    }
    // A game file that vormex2 reads without an error may still be of another layout,
    // read by this mode's rules as pictures of noise: the mode's layout written into it
    // would lose what it holds. Left as it is, it is no harm.
    if (!keeps_bytes && existing.any && holds_bytes(existing.source) && !layout_fit(st.mode, existing.source).fits()) {
        report_message(st, MSG_NOT_MODE_DATA, {g.shown_name, std::to_string(static_cast<int>(st.mode))});
        const Recognition other = recognise_input(st, name).recognition;
        if (other.one()) print_line(st.console, MSG_HOLDS_MODE, {g.shown_name, modes_text(other)});
        return not_packed();
    }
    print_plan_notes(g, notes, outputs);

    // Written back over themselves, members that the plan keeps byte for byte would be
    // the same bytes again: they are left as they are, untouched, times and all.
    if (keeps_bytes && st.options.out_dir.empty() && every_member_present(existing, plan)) {
        print_line(st.console, MSG_UNCHANGED, {g.shown_name});
    } else {
        PictureMaker maker{ps, g.walk, existing.source, g.records, g.changes, -1, {}};
        if (!write_members(ps, outputs, plan, existing, maker)) return not_packed();
    }
    // A Ctrl+C while the members were written ends this game file only, as one during a
    // picture does: it is read here, not by the poll between game files.
    if (st.mode != Mode::MODE_SET && abort_requested(st) != 0) print_abort(st.console);
    for (PictureRecord& record : g.records) ps.pictures_used.insert_or_assign(record.file.key, g.game_key);
    ++st.game_files_written;
    st.pictures_written += static_cast<int>(g.records.size());
}

bool choose_pack_mode(PackState& ps, std::string& name, bool by_wildcards, std::vector<std::string>& sets_done)
{
    RunState& st = ps.run;
    const RecognisedInput found = recognise_input(st, name);
    Recognition chosen = found.recognition;
    std::string named = upper_cased(name);
    if (chosen.none()) {
        std::string host;
        bool there = false;
        if (host_text_of(name, host)) resolve_components(st.files.directories, host, there);
        Stream file = there ? open_for_reading(st.files, name) : Stream{};
        if (file && stream_length(file) > 0) {
            print_line(st.console, MSG_NOT_GAME_DATA, {named});
            if (!by_wildcards) ++st.errors_reported;
            return false;
        }
        // Not there, or empty: the modes that name a first picture of the destination.
        for (int16_t m = 0; m < 5; ++m) {
            st.mode = mode_of_number(m);
            GameFileNames names;
            if (names_of(st, name, names) && find_picture(ps, names.pictures, m == 0 ? 0 : 1).found)
                chosen.candidates.push_back(st.mode);
        }
        if (chosen.none()) {
            report_message(st, MSG_MODE_UNKNOWN, {named});
            return false;
        }
    }
    if (!chosen.one()) {
        report_message(st, MSG_PACK_MODES_ALIKE, {named, modes_text(chosen)});
        return false;
    }
    st.mode = chosen.candidates.front();
    if (!found.recognition.none()) name = found.names[static_cast<int>(st.mode)];
    GameFileNames names;
    if (st.mode == Mode::MODE_SET || st.mode == Mode::MODE_MULTISET) {
        if (!names_of(st, name, names)) return false;
        const std::string key = upper_cased(names.members[0]);
        if (std::find(sets_done.begin(), sets_done.end(), key) != sets_done.end()) return false;
        sets_done.push_back(key);
    }
    print_line(st.console, MSG_PACK_AS_MODE, {upper_cased(name), modes_text(chosen)});
    return true;
}

namespace {

// Whether a picture file shows, pixel by pixel, the colours of the existing picture as
// vormex2 writes it.
bool shows_existing(const DecodedPicture& picture, const WalkedPicture& walked, const ExistingPicture& existing)
{
    if (picture.width != walked.width || picture.height != walked.height) return false;
    uint8_t table[COLOUR_TABLE_BYTES] = {};
    std::memcpy(table, existing.raw_palette, RAW_PALETTE_BYTES);
    convert_palette(table);
    for (size_t p = 0; p < existing.indices.size(); ++p) {
        const uint8_t* shown = table + 4 * existing.indices[p];
        const uint8_t* given = picture.true_colour ? picture.pixels.data() + TRUE_COLOUR_BYTES * p
                                                   : picture.colour_table + 4 * picture.pixels[p];
        if (std::memcmp(shown, given, 3) != 0) return false;
    }
    return true;
}

}  // namespace

void list_game_file(PackState& ps, std::string& name, bool recognised, std::vector<std::string>& sets_done)
{
    RunState& st = ps.run;
    const ListedInput listed = list_input(st, name, recognised);
    const std::string shown = upper_cased(recognised && listed.fits ? listed.name : name);
    if (recognised && listed.recognition.none()) return report_message(st, MSG_LISTED_NONE, {shown});
    if (recognised && !listed.recognition.one())
        return report_message(st, MSG_LISTED_ALIKE, {shown, modes_text(listed.recognition)});
    st.mode = listed.mode;
    std::string game = listed.name;
    GameFileNames names;
    if (!names_of(st, game, names)) return report_message(st, MSG_UNSUPPORTED_FILE, {shown});
    if (recognised && names.members.size() > 1) {
        const std::string key = upper_cased(names.members[0]);
        if (std::find(sets_done.begin(), sets_done.end(), key) != sets_done.end()) return;
        sets_done.push_back(key);
    }
    const std::string mode = std::to_string(static_cast<int>(listed.mode));
    const std::string pictures = pictures_text(listed.walk), palettes = std::to_string(listed.summary.palettes),
                      unread = std::to_string(listed.summary.unread);
    if (!listed.fits)
        report_message(st, MSG_LISTED_NOT_LAYOUT, {shown, mode, pictures, palettes, unread});
    else
        print_line(st.console, MSG_LISTED, {shown, mode, pictures, palettes, unread});

    ExistingMembers existing;
    if (!open_existing(st, names.members, existing)) return;
    const GameWalk walk = walk_game_file(st.mode, existing.source);
    const std::string game_key = host_path_for(st.files.directories, names.members[0]);
    const bool numbered = names.pictures.numbering != OutputNumbering::NONE;
    for (size_t i = 0; i < walk.pictures.size(); ++i) {
        const PictureFile file = find_picture(ps, names.pictures, numbered ? static_cast<int>(i) + 1 : 0);
        if (!file.found) {
            print_line(st.console, MSG_LISTED_MISSING, {file.path});
            continue;
        }
        DecodedPicture picture;
        if (read_picture(ps, file, game_key, false, picture) != PictureRead::READ) continue;
        const std::optional<ExistingPicture> old = read_existing_picture(st, existing.source, walk, i);
        if (!old) return;
        print_line(st.console, shows_existing(picture, walk.pictures[i], *old) ? MSG_LISTED_SAME : MSG_LISTED_DIFFERS,
                   {file.path});
        if (!numbered) return;
    }
    if (!numbered && !walk.pictures.empty()) return;
    for (int k = static_cast<int>(walk.pictures.size()) + 1;; ++k) {
        const PictureFile file = find_picture(ps, names.pictures, numbered ? k : 0);
        if (!file.found) break;
        print_line(st.console, MSG_LISTED_ADDED, {file.path});
        if (!numbered) break;
    }
}
