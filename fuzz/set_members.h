#pragma once
// One fuzz input as the three members of a file set (modes 0 and 1).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

using Bytes = std::vector<uint8_t>;

// The three members of a file set, cut from one fuzz input. The input begins with a
// 13-byte header, all fields little-endian:
//   0   3  length of the palette member
//   3   2  bytes of it stored in the input
//   5   3  length of the map member
//   8   2  bytes of it stored in the input
//   10  3  length of the pattern member
// then the stored bytes of the palette member, those of the map member, and the
// pattern member's bytes: the rest of the input. Each member is its stored bytes
// followed by zeros up to its length (a member is never shorter than its stored
// bytes). A few bytes of input can so give the long map members whose length alone
// makes a multi-image set valid. A length above 1 MiB stands for a member that does
// not exist. An input shorter than the header gives three empty members.

// One member as the input holds it: its stored bytes lie in the input.
struct MemberCut {
    bool exists = false;
    const uint8_t* stored = nullptr;
    size_t stored_size = 0;
    size_t length = 0;  // stored bytes and zeros, never below stored_size
};

struct SetCut {
    MemberCut palette;
    MemberCut map;
    MemberCut patterns;
};
SetCut cut_set_members(const uint8_t* data, size_t size);

// The members whole, for the seed corpus.
struct FuzzedSetMembers {
    std::optional<Bytes> palette;
    std::optional<Bytes> map;
    std::optional<Bytes> patterns;
};

// The inverse of the cut: each member's stored bytes are the member with its trailing
// zeros dropped (at most 65535 of them; throws otherwise).
Bytes join_set_members(const FuzzedSetMembers& members);
