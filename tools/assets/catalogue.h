// Which generator makes each of the demo's picture files, by file name.
#pragma once
#include <string_view>

#include "tools/assets/canvas.h"

namespace gen {

// The picture stored as gfx/<name>.pcx. False for a name that is not one of
// the demo's pictures.
bool build_picture(std::string_view name, Picture& out);

}  // namespace gen
