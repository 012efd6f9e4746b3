// The tools' outputs in one process: written only through the descriptor
// that created each temporary, committed all or nothing, within the folder's
// name limit, keeping what a replaced file was.
#include "tools/common/output_files.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child.h"

namespace {

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::vector<std::string> listing(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The temporary begun for `file` in dir: the one hidden name starting ".<file>.".
std::string temporary_of(const std::string& dir, const std::string& file) {
    for (const std::string& n : listing(dir))
        if (n.rfind("." + file.substr(0, 20), 0) == 0) return dir + "/" + n;
    return "";
}

void write_all(int fd, const std::string& bytes) {
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(fd);
}

// Two outputs, an older a.wav and a new v.y4m, with something done to the
// second before the commit: the commit fails, says why, replaces nothing and
// leaves no temporary; a file a swapped-in link points to is not touched.
TEST(OutputFiles, ACommitThatWouldFailAnywhereReplacesNothing) {
    const struct {
        const char* name;
        std::function<void(const std::string& dir, const std::string& temp)> fault;
        const char* says;
    } cases[] = {
        {"a folder where the video goes", [](const std::string& dir, const std::string&) {
             std::filesystem::create_directory(dir + "/v.y4m");
         }, "v.y4m: Is a directory"},
        {"the temporary swapped for a link", [](const std::string& dir, const std::string& temp) {
             ASSERT_EQ(symlink((dir + "/victim").c_str(), (dir + "/link").c_str()), 0);
             ASSERT_EQ(rename((dir + "/link").c_str(), temp.c_str()), 0);
         }, " was replaced by another file"},
        {"the temporary swapped for a file", [](const std::string& dir, const std::string& temp) {
             write_file(dir + "/other", "other");
             ASSERT_EQ(rename((dir + "/other").c_str(), temp.c_str()), 0);
         }, " was replaced by another file"},
        {"the temporary removed", [](const std::string&, const std::string& temp) { unlink(temp.c_str()); },
         " was replaced by another file"},
    };
    for (const auto& c : cases) {
        const std::string dir = fresh_dir("commit");
        write_file(dir + "/a.wav", "old");
        write_file(dir + "/victim", "victim");
        OutputFile audio, video;
        std::string error;
        ASSERT_TRUE(output_open(dir + "/a.wav", audio, error)) << error;
        ASSERT_TRUE(output_open(dir + "/v.y4m", video, error)) << error;
        write_all(audio.fd, "new audio");
        const std::string temp = temporary_of(dir, "v.y4m");
        ASSERT_NE(temp, "") << c.name;
        c.fault(dir, temp);
        write_all(video.fd, "new video");
        EXPECT_FALSE(outputs_commit(error)) << c.name;
        EXPECT_NE(error.find(c.says), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(read_file(dir + "/a.wav"), "old") << c.name;
        EXPECT_EQ(read_file(dir + "/victim"), "victim") << c.name;
        for (const std::string& n : listing(dir)) EXPECT_NE(n[0], '.') << c.name << ": " << n << " left behind";
        EXPECT_FALSE(std::filesystem::is_symlink(dir + "/v.y4m")) << c.name;
    }
}

// Whatever becomes of the temporaries' names, the bytes go into the files
// created for them: written through the caller's descriptor (output_open),
// or opened by the path a child process or a library is given
// (output_begin).
TEST(OutputFiles, WritesReachTheFileCreatedWhateverTheNameBecomes) {
    for (const bool swap : {true, false}) {
        const std::string dir = fresh_dir("swap");
        write_file(dir + "/victim", "victim");
        OutputFile video;
        std::string shot, error;
        ASSERT_TRUE(output_open(dir + "/v.y4m", video, error)) << error;
        ASSERT_TRUE(output_begin(dir + "/s.png", shot, error)) << error;
        for (const char* file : {"v.y4m", "s.png"}) {
            const std::string temp = temporary_of(dir, file);
            ASSERT_NE(temp, "") << file;
            if (!swap) continue;
            ASSERT_EQ(symlink((dir + "/victim").c_str(), (dir + "/link").c_str()), 0);
            ASSERT_EQ(rename((dir + "/link").c_str(), temp.c_str()), 0);
        }
        write_all(video.fd, "through the descriptor");
        std::FILE* byPath = std::fopen(shot.c_str(), "wb");
        ASSERT_NE(byPath, nullptr) << shot;
        std::fputs("by the path", byPath);
        std::fclose(byPath);
        EXPECT_EQ(read_file(dir + "/victim"), "victim");
        EXPECT_EQ(outputs_commit(error), !swap) << error;
        if (swap) {
            EXPECT_EQ(listing(dir), std::vector<std::string>{"victim"});
        } else {
            EXPECT_EQ(read_file(dir + "/v.y4m"), "through the descriptor");
            EXPECT_EQ(read_file(dir + "/s.png"), "by the path");
        }
    }
}

// A run may write thousands of files (--png-at): each holds no descriptor
// once its writer has closed its own.
TEST(OutputFiles, ManyOutputsNeedNoDescriptorEach) {
    const std::string dir = fresh_dir("many");
    const ChildResult r = run_in_child([&] {
        const rlimit few{64, 64};
        setrlimit(RLIMIT_NOFILE, &few);
        std::string error;
        for (int i = 0; i < 200; ++i) {
            OutputFile out;
            if (!output_open(dir + "/shot-" + std::to_string(i) + ".png", out, error)) break;
            close(out.fd);
        }
        std::printf("%s%s", error.c_str(), outputs_commit(error) ? "committed" : error.c_str());
        std::exit(0);
    });
    EXPECT_EQ(r.output, "committed");
    EXPECT_EQ(listing(dir).size(), 200u);
}

// A legal name of up to 255 bytes, with or without an extension, is written;
// its temporary is shortened to fit beside it.
TEST(OutputFiles, NamesUpToTheFolderLimitAreWritten) {
    const std::string dir = fresh_dir("long");
    for (const std::string& file : {std::string(255, 'n'), std::string(251, 'n') + ".y4m", "n." + std::string(253, 'e'),
                                    std::string(248, 'n') + ".y4m"}) {
        OutputFile out;
        std::string error;
        ASSERT_TRUE(output_open(dir + "/" + file, out, error)) << file.size() << ": " << error;
        write_all(out.fd, "bytes");
        ASSERT_TRUE(outputs_commit(error)) << file.size() << ": " << error;
        EXPECT_EQ(read_file(dir + "/" + file), "bytes") << file.size();
    }
    EXPECT_EQ(listing(dir).size(), 4u);
}

// A file replaced keeps its mode, and its owner and group where the process
// may give them (root may; anyone may keep a group of their own).
TEST(OutputFiles, AReplacedFileKeepsItsModeOwnerAndGroup) {
    const std::string dir = fresh_dir("owner");
    const std::string path = dir + "/a.wav";
    write_file(path, "old");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(path.c_str(), 1234, 5678), 0);
    }
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    OutputFile out;
    std::string error;
    ASSERT_TRUE(output_open(path, out, error)) << error;
    write_all(out.fd, "new");
    ASSERT_TRUE(outputs_commit(error)) << error;
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(read_file(path), "new");
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
}

// A scratch file for a device goes to TMPDIR: when that cannot hold one, the
// message names the folder, not the device.
TEST(OutputFiles, AScratchFolderThatIsMissingIsNamed) {
    const ChildResult r = run_in_child([] {
        setenv("TMPDIR", "/nonexistent", 1);
        std::string path, error;
        if (!output_scratch("/dev/null", ".wav", path, error)) std::printf("%s\n", error.c_str());
        std::exit(0);
    });
    EXPECT_EQ(r.output,
              "cannot write /dev/null: no scratch file can be made in /nonexistent (TMPDIR): No such file or directory\n");
}

// Outputs name one file when they lead to one: the keys say so, standard
// output is "-" alone, and its other names are seen as what they are.
TEST(OutputFiles, KeysMatchNamesOfOneFile) {
    const std::string dir = fresh_dir("keys");
    write_file(dir + "/a", "a");
    ASSERT_EQ(link((dir + "/a").c_str(), (dir + "/b").c_str()), 0);
    ASSERT_EQ(symlink((dir + "/a").c_str(), (dir + "/s").c_str()), 0);
    EXPECT_EQ(output_key(dir + "/a"), output_key(dir + "/b"));
    EXPECT_EQ(output_key(dir + "/a"), output_key(dir + "/s"));
    EXPECT_EQ(output_key(dir + "/new"), output_key(dir + "/./x/../new"));
    EXPECT_NE(output_key(dir + "/new"), output_key(dir + "/a"));
    EXPECT_NE(output_key("-"), output_key(dir + "/-"));

    // Standard output a file, then a pipe, then /dev/null.
    const ChildResult r = run_in_child([&] {
        const int fd = open((dir + "/out").c_str(), O_WRONLY | O_CREAT, 0644);
        dup2(fd, 1);
        std::string seen;
        for (const std::string& n : {std::string("/dev/stdout"), std::string("/proc/self/fd/1"), dir + "/out", dir + "/a",
                                     std::string("-")})
            seen += names_standard_output(n) ? "1" : "0";
        int fds[2];
        if (pipe(fds) != 0) std::exit(3);
        dup2(fds[1], 1);
        seen += names_standard_output("/dev/stdout") ? "1" : "0";
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        seen += names_standard_output("/dev/null") ? "1" : "0";
        dup2(fd, 1);
        std::printf("%s", seen.c_str());
        std::fflush(stdout);
        std::exit(0);
    });
    EXPECT_EQ(read_file(dir + "/out"), "1110010");
}

}  // namespace
