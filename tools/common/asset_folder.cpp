// The asset folder's lookup: the working folder, the build's assets/, the
// installed share/sixbit.
#include "tools/common/asset_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>

// The installed asset folder relative to the installed programs, as the build
// configured the install folders (CMAKE_INSTALL_BINDIR, _DATADIR).
#ifndef SIXBIT_INSTALLED_ASSETS
#define SIXBIT_INSTALLED_ASSETS "../share/sixbit"
#endif

namespace {

bool is_dir(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string program_folder() {
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "";
    const std::string path(exe, static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash == 0 ? 1 : slash);
}

std::string asset_folder_beside(const std::string& programFolder) {
    if (programFolder.empty()) return "";
    const std::string base = programFolder == "/" ? "" : programFolder;
    for (const std::string& candidate : {base + "/assets", base + "/" SIXBIT_INSTALLED_ASSETS}) {
        if (is_dir(candidate + "/gfx")) return candidate;
    }
    return "";
}

std::string enter_asset_folder() {
    if (is_dir("gfx")) return "";
    const std::string folder = asset_folder_beside(program_folder());
    if (folder.empty() || chdir(folder.c_str()) != 0) return "";
    return folder;
}
