#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// A member of a game file as a plan of the pack tool will write it, which the walk reads
// as it reads an existing member: a list of pieces from its first byte to its last,
// bytes of the existing member (at their place or moved), zeros, bytes the plan holds
// (palettes, maps, tile-map patterns, table entries), and the pixel bytes of a picture,
// which are made again from its picture file while the member is written, so that a
// plan holds no more than a few pictures' worth whatever the file's size.

enum class PieceKind : uint8_t {
    COPY,     // the existing member's bytes from `from`; past its end, zeros
    ZEROS,    // zeros
    HELD,     // the plan's store from `from`
    PICTURE,  // picture `picture`'s pixel bytes from `from`, made while writing
};

// Which part of a picture a piece is, for the check that each part lands where the
// walk reads it.
enum class PartKind : uint8_t { OTHER, PALETTE, MAP, PIXELS };

struct Piece {
    PieceKind kind = PieceKind::ZEROS;
    uint64_t at = 0;  // where it lies in the member
    uint64_t length = 0;
    uint64_t from = 0;
    int picture = -1;  // whose part it is (HELD, PICTURE), -1 for none
    PartKind part = PartKind::OTHER;
    uint64_t end() const { return at + length; }
};

struct MemberPlan {
    std::vector<Piece> pieces;  // in order, each beginning where the one before ends
    uint64_t length = 0;        // the member's length: the end of its last piece
};

// The piece that byte `at` of the member lies in: the first that ends past it, or the
// end of the list when `at` is past the member's end.
inline std::vector<Piece>::const_iterator piece_at(const MemberPlan& plan, uint64_t at)
{
    return std::upper_bound(plan.pieces.begin(), plan.pieces.end(), at,
                            [](uint64_t offset, const Piece& piece) { return offset < piece.end(); });
}
