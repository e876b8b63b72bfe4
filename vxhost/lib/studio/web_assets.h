// The studio's page (vxhost/web/: HTML, CSS, JavaScript modules), built into
// vxhost so that the server serves these files and nothing from the disk.
#pragma once

#include <string_view>

namespace vx::studio {

struct WebAsset {
    std::string_view name;         // "app.js", as in vxhost/web/
    std::string_view contentType;  // "text/javascript; charset=utf-8"
    std::string_view bytes;
};

// The asset of that name, or null.
const WebAsset *FindWebAsset(std::string_view name);

}  // namespace vx::studio
