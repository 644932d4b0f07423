#pragma once
#include <string>

namespace gen {
// Renders every sprite of the manifest in dir whose name contains filter: all frames side by
// side, labelled with number, name and frame count, the collision box in red and the origin
// as a green cross.
void render_sheet(const std::string& out_png, const std::string& dir, const std::string& filter,
                  int cell_h = 200);
} // namespace gen
