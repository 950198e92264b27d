/*
 * Tests for writing a file through a temporary file that takes the target's place only once the
 * write is complete. Each test reads the result with fileBytes and counts the folder's entries
 * with fileCount, so a temporary file left behind shows up as an extra entry. The failing cases
 * cover a write cut short by a file-size limit in a forked child, a missing folder, a read-only
 * target and an AtomicFile dropped without commit. The other cases cover kept permissions, removal
 * of temporaries left by dead processes on the next write, and writing through symbolic links.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "storage/atomicfile.h"
#include "support/filebytes.h"
#include "support/tempdir.h"

namespace {

// directory_iterator skips "." and ".." but lists hidden files, so a temporary file left behind
// would be counted.
std::size_t fileCount(const std::filesystem::path& folder)
{
    return std::size_t(std::distance(std::filesystem::directory_iterator(folder), {}));
}

TEST(AtomicFile, ReplacesTheOldFileAndKeepsItsPermissions)
{
    TempDir dir;
    const auto target = dir / "settings.ini";
    ASSERT_TRUE(storage::writeFileAtomically(target, "old"));
    ::chmod(target.c_str(), 0640);
    ASSERT_TRUE(storage::writeFileAtomically(target, "new contents"));
    EXPECT_EQ(fileBytes(target), "new contents");
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(fileCount(dir.path()), 1u);
}

// A write that the system stops half-way (here the file-size limit, as a full disk
// would) leaves the old file as it was and no temporary file behind.
TEST(AtomicFile, InterruptedWriteLeavesTheOldFileIntact)
{
    TempDir dir;
    const auto target = dir / "bike.ign";
    ASSERT_TRUE(storage::writeFileAtomically(target, "the old parameter file"));

    // The file-size limit and the ignored SIGXFSZ must apply only to the child, so the write runs
    // there; a child exit code of 0 means the write was reported as failed.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Ignoring SIGXFSZ turns a write past the limit into a failed call instead of ending the
        // process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const bool written = storage::writeFileAtomically(target, std::string(100000, 'x'));
        ::_exit(written ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed write was reported as success";
    EXPECT_EQ(fileBytes(target), "the old parameter file");
    EXPECT_EQ(fileCount(dir.path()), 1u);
}

TEST(AtomicFile, UnwritableFolderFailsWithoutTouchingAnything)
{
    TempDir dir;
    EXPECT_FALSE(storage::writeFileAtomically(dir / "missing" / "a.ign", "text"));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));

    // An uncommitted file is thrown away.
    {
        // The file is opened and written but never committed, so its destructor at the end of the
        // scope must remove the temporary file.
        storage::AtomicFile file(dir / "b.ign");
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("half"));
    }
    EXPECT_EQ(fileCount(dir.path()), 0u);
}

TEST(AtomicFile, ReadOnlyFileIsNotReplaced)
{
    TempDir dir;
    const auto path = dir / "kept.ign";
    ASSERT_TRUE(storage::writeFileAtomically(path, "old"));
    // The target is made read-only while the folder stays writable; the write is expected to be
    // refused all the same.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    EXPECT_FALSE(storage::writeFileAtomically(path, "new"));
    EXPECT_EQ(fileBytes(path), "old");
    EXPECT_EQ(fileCount(dir.path()), 1u);
}

}  // namespace

namespace {

// A process id that no process has now.
long deadProcessId()
{
    // Signal 0 only checks that the process exists: ESRCH means none does, while EPERM would mean
    // one exists under another user. Stepping down by 7919 from 4000000 tries about 500 ids before
    // giving up with 0.
    for (long pid = 4000000; pid > 1000; pid -= 7919)
        if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            return pid;
    return 0;
}

}  // namespace

TEST(AtomicFile, TheNextWriteToAFolderRemovesTheTemporariesOfKilledWrites)
{
    TempDir dir;
    const long dead = deadProcessId();
    ASSERT_GT(dead, 0);
    const std::string own = std::to_string(::getpid());
    struct Case {
        std::string name;
        bool removed;
    };
    // Only names of the form target.tmpPID-NUMBER, with a dead PID and a numeric suffix, are
    // removed, whatever the target. Temporaries of this process and of running processes such as
    // pid 1 are kept.
    const Case cases[] = {
        {"data.ign.tmp" + std::to_string(dead) + "-0", true},      // a killed write of ours
        {"default.ini.tmp" + std::to_string(dead) + "-17", true},  // of another target in the folder
        {"data.ign.tmp" + own + "-999", false},                     // this process's own, maybe in progress
        {"data.ign.tmp1-0", false},                                 // a process that runs
        {"notes.tmp", false},                                       // not our pattern
        {"data.ign.tmp" + std::to_string(dead) + "-x", false},
        {"data.ign.tmpfile", false},
    };
    for (const Case& c : cases)
        std::ofstream(dir / c.name) << "left over";
    ASSERT_TRUE(storage::writeFileAtomically(dir / "settings.ini", "new"));
    for (const Case& c : cases)
        EXPECT_EQ(std::filesystem::exists(dir / c.name), !c.removed) << c.name;
    EXPECT_EQ(fileBytes(dir / "settings.ini"), "new");
}

TEST(AtomicFile, ASymlinkIsWrittenThroughAndStaysALink)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "real");
    std::ofstream(dir / "real" / "file.txt") << "old";
    std::filesystem::create_symlink("real/file.txt", dir / "link.txt");
    // second.txt points to link.txt, which points to real/file.txt. The write follows the whole
    // chain, so the new bytes and the temporary file both land in real, and both links stay links.
    std::filesystem::create_symlink(dir / "link.txt", dir / "second.txt");  // a link to a link
    ASSERT_TRUE(storage::writeFileAtomically(dir / "second.txt", "new"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "second.txt"));
    EXPECT_EQ(fileBytes(dir / "real" / "file.txt"), "new");
    EXPECT_EQ(fileCount(dir / "real"), 1u) << "no temporary file left";
}
