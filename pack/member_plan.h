#pragma once
#include "walk/game_walk.h"
#include "walk/member_pieces.h"

// A game file's plan: each member as the pieces it will hold (member_pieces.h), and the
// bytes they hold.
struct GamePlan {
    int members = 1;
    MemberPlan member[3];
    FileBytes store;
};
