// Where the programs find the show's files (gfx/ and sound/, read relative to
// the working folder): the working folder itself when it holds gfx/, else the
// build's asset folder beside the program (build/assets next to build/sixbit),
// else the installed one, ../share/sixbit from the program's bin/ folder, so
// that an installed tree works wherever it is moved.
#pragma once
#include <string>

// The folder of the running program, from /proc/self/exe; "" when unknown.
std::string program_folder();

// The first of <programFolder>/assets and the installed asset folder relative
// to programFolder that holds a gfx/ folder; "" when neither does.
std::string asset_folder_beside(const std::string& programFolder);

// Makes the asset folder beside the program the working folder when the
// working folder has no gfx/ of its own. Returns the folder it entered, ""
// when it stayed (gfx/ is here, or no asset folder was found: the first
// missing file then says so).
std::string enter_asset_folder();
