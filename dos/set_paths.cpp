/*
 * Derives the paths of a whole file set from one member's path, by extension or by base name
 * suffix. On false, paths is left untouched.
 */
#include "dos/set_paths.h"

#include "dos/path.h"

bool single_set_paths(const std::string& path, const std::string& src_drive, const std::string& src_dir,
                      SetPaths& paths)
{
    std::string fname, ext;
    split_path(path, nullptr, nullptr, &fname, &ext);
    // Only this copy is upper-cased, for the comparison; the named member's path keeps its case.
    upper_case_in_place(ext);
    if (ext != ".CL" && ext != ".A" && ext != ".CG") return false;
    const auto member = [&](const char* member_ext) {
        return ext == member_ext ? path : join_path(src_drive, src_dir, fname, member_ext);
    };
    paths.cl_path = member(".CL");
    paths.a_path = member(".A");
    paths.cg_path = member(".CG");
    return true;
}

bool multi_set_paths(const std::string& path, const std::string& src_drive, const std::string& src_dir, SetPaths& paths)
{
    std::string fname, ext;
    split_path(path, nullptr, nullptr, &fname, &ext);
    const size_t n = fname.size();
    // Without this check n - 2 would wrap around, size_t being unsigned.
    if (n < 2) return false;
    const std::string suffix = upper_cased(std::string_view(fname).substr(n - 2));
    if (suffix != "CL" && suffix != "CG") return false;
    const std::string set_base = fname.substr(0, n - 2);
    // "ABCG.DAT" has the set base "AB", so the others become "ABCL.DAT" and "ABA.DAT", and
    // base_path "AB.DAT".
    const auto member = [&](const char* member_suffix) {
        return join_path(src_drive, src_dir, set_base + member_suffix, ext);
    };
    paths.cl_path = suffix == "CL" ? path : member("CL");
    paths.a_path = member("A");
    paths.cg_path = suffix == "CG" ? path : member("CG");
    paths.base_path = member("");
    return true;
}
