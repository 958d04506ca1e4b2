// What a power cut leaves, staged for real where the machine allows it: an ext4 file
// system in a loop-mounted image, shut down at once after the runs (the ext4 shutdown
// request that drops what is not yet on the disk, as a cut would), then mounted again.
// Game files that vormex2-pack said it wrote are there, whole; a picture that vormex2
// replaced is the old one or the new one, never an empty file.
#include <gtest/gtest.h>

#include <linux/types.h>
#include <sys/ioctl.h>

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <string>

#include "samples/multi_sets.h"
#include "samples/screen_records.h"
#include "tests/support/pack_trips.h"
#include "tests/support/scratch_dir.h"
#include "tests/support/tool_runner.h"

namespace {

// The ext4 shutdown request, and its form that drops the journal's unwritten part.
constexpr unsigned long EXT4_SHUTDOWN = _IOR('X', 125, __u32);
constexpr __u32 SHUTDOWN_WITHOUT_FLUSH = 2;

std::string in_quotes(const std::string& text)
{
    return "'" + text + "'";
}

// An ext4 image mounted at `mount` below a scratch directory, unmounted when it goes.
struct Ext4Mount {
    ScratchDir dir;
    std::string image = dir / "disk.img";
    std::string mount = dir / "mnt";
    bool mounted = false;

    // False (with the reason) where the machine cannot make and mount one.
    bool make(std::string& why)
    {
        if (geteuid() != 0) {
            why = "only root mounts a file system";
            return false;
        }
        dir.make_dir("mnt");
        if (run_command("truncate -s 64M " + in_quotes(image) + " && mkfs.ext4 -q -F " + in_quotes(image)) != 0) {
            why = "mkfs.ext4 cannot make the image";
            return false;
        }
        return remount(why);
    }

    bool remount(std::string& why)
    {
        mounted = run_command("mount -o loop " + in_quotes(image) + " " + in_quotes(mount)) == 0;
        if (!mounted) why = "this machine does not mount a loop device";
        return mounted;
    }

    // Drops what the file system has not yet written, then unmounts it.
    bool cut_power()
    {
        const int fd = open(mount.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return false;
        __u32 flags = SHUTDOWN_WITHOUT_FLUSH;
        const bool cut = ioctl(fd, EXT4_SHUTDOWN, &flags) == 0;
        close(fd);
        unmount();
        return cut;
    }

    void unmount()
    {
        if (mounted) run_command("umount " + in_quotes(mount));
        mounted = false;
    }

    ~Ext4Mount() { unmount(); }
};

TEST(PowerCut, WrittenGameFilesStayAndReplacedPicturesAreNeverEmpty)
{
    if (TOOL_ON_WINDOWS) GTEST_SKIP() << "a Linux file system";
    Ext4Mount disk;
    std::string why;
    if (!disk.make(why)) GTEST_SKIP() << why;
    const std::string game = disk.mount + "/game";
    const std::string pics = disk.mount + "/game/pics";
    run_command("mkdir -p " + in_quotes(pics));
    write_multi_set(
        game, "TITLE", ".DAT",
        multi_set({{rainbow_palette(0), tile_scene(40, 28, 0)}, {rainbow_palette(1), tile_scene(40, 28, 1)}}));
    write_file(game + "/SHOWS.SCR", screen_record(rainbow_palette(2), draw_picture(Drawing::RINGS, 320, 224, 2)));
    ASSERT_EQ(run_vormex2_in(game, {"-M1", "TITLECL.DAT", "pics/"}).status, 0);
    ASSERT_EQ(run_vormex2_in(game, {"-M3", "SHOWS.SCR"}).status, 0);  // SHOWS1.BMP, to be replaced
    const Bytes old_picture = *read_file(game + "/SHOWS1.BMP");
    run_command("sync");

    // An edit packed back, and the screen file changed and converted again over its
    // old picture; then the power goes.
    ScratchDir edit;
    put_picture(edit, "TITLE2.BMP", random_picture(320, 224, 11), rainbow_palette(1));
    write_file(pics + "/TITLE2.BMP", *read_file(edit / "TITLE2.BMP"));
    ASSERT_EQ(run_pack_in(game, {"-M1", "TITLECL.DAT", "pics/"}).status, 0);
    std::map<std::string, Bytes> packed;
    for (const char* member : {"TITLECL.DAT", "TITLEA.DAT", "TITLECG.DAT"})
        packed[member] = *read_file(game + "/" + member);
    write_file(game + "/SHOWS.SCR", screen_record(rainbow_palette(3), draw_picture(Drawing::STRIPES, 320, 224, 3)));
    ASSERT_EQ(run_vormex2_in(game, {"-M3", "SHOWS.SCR"}).status, 0);
    const Bytes new_picture = *read_file(game + "/SHOWS1.BMP");
    ASSERT_TRUE(disk.cut_power());

    ASSERT_TRUE(disk.remount(why)) << why;
    for (const auto& [member, bytes] : packed)
        EXPECT_TRUE(read_file(game + "/" + member) == bytes) << member << " is not what the pack wrote";
    const std::optional<Bytes> picture = read_file(game + "/SHOWS1.BMP");
    ASSERT_TRUE(picture);
    EXPECT_TRUE(*picture == old_picture || *picture == new_picture)
        << "a replaced picture of " << picture->size() << " bytes";
}

}  // namespace
