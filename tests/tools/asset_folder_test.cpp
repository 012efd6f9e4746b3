// Where the programs look for the show's files when the working folder has no
// gfx/: the build's assets/ beside the program, then the installed
// ../share/sixbit beside its bin/ folder; a folder without gfx/ does not count.
#include "tools/common/asset_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/child.h"

namespace {

TEST(AssetFolder, TheBuildsAssetsThenTheInstalledShareFolder) {
    struct Case {
        const char* name;
        std::vector<std::string> folders;  // made under the case's root
        const char* program;               // the program's folder, under the root
        const char* found;                 // what is found, under the root; "" for nothing
    };
    const Case cases[] = {
        {"build", {"build/assets/gfx"}, "build", "build/assets"},
        {"installed", {"usr/share/sixbit/gfx", "usr/bin"}, "usr/bin", "usr/bin/../share/sixbit"},
        {"both: the build's first", {"p/bin/assets/gfx", "p/share/sixbit/gfx"}, "p/bin", "p/bin/assets"},
        {"assets/ without gfx/", {"p/bin/assets/sound", "p/share/sixbit/gfx"}, "p/bin", "p/bin/../share/sixbit"},
        {"share/sixbit without gfx/", {"usr/share/sixbit/sound", "usr/bin"}, "usr/bin", ""},
        {"nothing", {"bin"}, "bin", ""},
    };
    for (const Case& c : cases) {
        const std::string root = fresh_dir("asset_folder");
        for (const std::string& f : c.folders) std::filesystem::create_directories(root + "/" + f);
        const std::string expected = *c.found ? root + "/" + c.found : "";
        EXPECT_EQ(asset_folder_beside(root + "/" + c.program), expected) << c.name;
    }
    EXPECT_EQ(asset_folder_beside(""), "");
}

// The test program's own folder, as the kernel names it.
TEST(AssetFolder, TheProgramsFolderIsTheExecutablesFolder) {
    const std::string folder = program_folder();
    ASSERT_FALSE(folder.empty());
    EXPECT_TRUE(std::filesystem::exists(folder + "/test_tools_asset_folder_test")) << folder;
}

}  // namespace
