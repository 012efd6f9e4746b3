// The contact sheet: every picture at a glance in one PNG, each labelled
// with its name in sixbit's font.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/assets/canvas.h"

namespace gen {

struct NamedPicture {
    std::string name;
    Picture picture;
};

struct SheetResult {
    bool ok;
    std::string error;  // what went wrong when !ok
    std::int32_t width, height;
};

// Pictures wider than 160 are shown at half size and tall ones cut into
// columns; then everything is shrunk `shrink` times (1 = as is). Written to
// `path`; messages call it `name`, the file the user asked for.
SheetResult write_contact_sheet(const std::string& path, const std::string& name,
                                const std::vector<NamedPicture>& pictures, std::int32_t shrink);

}  // namespace gen
