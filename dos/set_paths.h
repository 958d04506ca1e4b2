#pragma once
#include <string>

// The members of a file set, from the name of one of them. The named member keeps the
// path as given; the others are built in the source drive and directory of the
// command line.

struct SetPaths {
    std::string cl_path;    // palette member
    std::string a_path;     // map member
    std::string cg_path;    // pattern member
    std::string base_path;  // a multi-image set without its member suffix (mode 1 only)
};

// Mode 0: three files of one base name, told apart by the extension: ".CL", ".A" or
// ".CG", compared upper-cased; the other two take that extension in capitals. False
// for any other extension.
bool single_set_paths(const std::string& path, const std::string& src_drive, const std::string& src_dir,
                      SetPaths& paths);

// Mode 1: three files of one extension, told apart by the last two bytes of the base
// name (whatever the byte before them): "CL" or "CG" in either case names the set,
// whose members are B + "CL", B + "A" and B + "CG" and whose base is B. False for a
// base name of fewer than two bytes or another suffix (the map member among them).
bool multi_set_paths(const std::string& path, const std::string& src_drive, const std::string& src_dir,
                     SetPaths& paths);
