/*
 * Builds one PNG contact sheet from the sprites listed in a manifest. It first reads the sprite
 * lines that pass the filter into a list, then works out a position and scale for each, wrapping
 * into rows, and only then allocates the canvas, since its height is known once the last row is
 * laid out. A second pass loads each strip and paints its frames with their markings. An
 * unreadable manifest, a malformed sprite line or an empty selection throws before anything is
 * drawn.
 */
#include "tools/sheet.hpp"

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "tools/canvas.hpp"
#include "tools/gen.hpp"

namespace gen {

namespace {
// One sprite line of the manifest, fields in file order. Sizes, origin (xo, yo) and box edges (bl,
// bt, br, bb) are in unscaled pixels of a single frame; br and bb are the last pixels inside the
// box.
struct entry {
    int number, frames, w, h, xo, yo, bl, bt, br, bb;
    std::string name, file;
};
} // namespace

void render_sheet(const std::string& out_png, const std::string& dir, const std::string& filter,
                  int cell_h) {
    std::ifstream in(dir + "/manifest.txt");
    if (!in) throw std::runtime_error("cannot read " + dir + "/manifest.txt");
    std::vector<entry> list;
    std::string line;
    int lineno = 0;
    while (std::getline(in, line)) {
        // Counted before other kinds are skipped, so the error below names the real line in the
        // file.
        ++lineno;
        std::istringstream ss(line);
        std::string kind;
        if (!(ss >> kind) || kind != "sprite") continue;
        entry e{};
        if (!(ss >> e.number >> e.name >> e.file >> e.frames >> e.w >> e.h >> e.xo >> e.yo >>
              e.bl >> e.bt >> e.br >> e.bb))
            throw std::runtime_error(dir + "/manifest.txt:" + std::to_string(lineno) +
                                     ": bad sprite line");
        bool match = filter.empty();
        // With "ru,ta" the parts are [0,2) and [3,5); a then becomes 6, past the size, and the
        // loop ends.
        for (size_t a = 0, b; !match && a <= filter.size(); a = b + 1) {
            // several filters separated by commas
            b = filter.find(',', a);
            if (b == std::string::npos) b = filter.size();
            std::string part = filter.substr(a, b - a);
            // An empty part, as in "ru,,ta", has to be skipped because find would locate it in
            // every name.
            match = !part.empty() && e.name.find(part) != std::string::npos;
        }
        if (match) list.push_back(e);
    }
    if (list.empty()) throw std::runtime_error("no sprite matches '" + filter + "'");

    const int sheet_w = 2400, pad = 10, label_h = 26, max_cell_h = cell_h;
    struct placed {
        size_t i;
        int x, y;
        float scale;
    };
    std::vector<placed> places;
    int x = pad, y = pad, row_h = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        const entry& e = list[i];
        // A cell height of 200 only shrinks, so a 100 pixel frame stays at scale 1; any other
        // height also enlarges, and 400 gives that frame scale 4.
        float scale = cell_h == 200 ? std::min(1.0f, static_cast<float>(max_cell_h) / e.h)
                                    : static_cast<float>(max_cell_h) / e.h;
        // Wide strips shrink further: ten frames of 300 pixels need 3036 with gaps, so the scale
        // is at most 2380 / 3036, about 0.78.
        scale = std::min(scale, static_cast<float>(sheet_w - 2 * pad) /
                                    (e.w * e.frames + (e.frames - 1) * 4));
        int cw = static_cast<int>(e.w * e.frames * scale) + (e.frames - 1) * 4;
        int ch = static_cast<int>(e.h * scale) + label_h;
        cw = std::max(cw, 260);
        if (x + cw > sheet_w - pad) {
            x = pad;
            y += row_h + pad;
            row_h = 0;
        }
        places.push_back({i, x, y, scale});
        x += cw + pad * 2;
        row_h = std::max(row_h, ch);
    }
    // y is still the top of the last row, whose height has not been added yet.
    int sheet_h = y + row_h + pad;
    canvas sheet(sheet_w, sheet_h);
    sheet.clear(hex(0x3a3f47));
    for (auto& p : places) {
        const entry& e = list[p.i];
        canvas strip = canvas::load_png(dir + "/" + e.file);
        std::string label =
            std::to_string(e.number) + " " + e.name + " x" + std::to_string(e.frames);
        canvas t = text(label, face::bold, 15, hex(0xffffff));
        sheet.draw(t, static_cast<float>(p.x), static_cast<float>(p.y));
        for (int f = 0; f < e.frames; ++f) {
            // The 4 pixel gap is not scaled, matching the cell width computed during layout.
            float fx = p.x + f * (e.w * p.scale + 4), fy = static_cast<float>(p.y + label_h);
            int fw = static_cast<int>(e.w * p.scale), fh = static_cast<int>(e.h * p.scale);
            // checker behind the frame so transparency shows
            for (int j = 0; j < fh; ++j)
                for (int k = 0; k < fw; ++k) {
                    bool odd = ((j / 8) + (k / 8)) % 2;
                    sheet.put(static_cast<int>(fx) + k, static_cast<int>(fy) + j,
                              odd ? hex(0x8a8f98) : hex(0x737881));
                }
            canvas frame = strip.crop(f * e.w, 0, e.w, e.h);
            sheet.draw(frame, fx, fy, p.scale);
            // collision box
            float bx0 = fx + e.bl * p.scale, by0 = fy + e.bt * p.scale;
            float bx1 = fx + (e.br + 1) * p.scale, by1 = fy + (e.bb + 1) * p.scale;
            for (int k = static_cast<int>(bx0); k <= static_cast<int>(bx1); ++k) {
                sheet.put(k, static_cast<int>(by0), hex(0xff3030), 0.8f);
                sheet.put(k, static_cast<int>(by1), hex(0xff3030), 0.8f);
            }
            for (int j = static_cast<int>(by0); j <= static_cast<int>(by1); ++j) {
                sheet.put(static_cast<int>(bx0), j, hex(0xff3030), 0.8f);
                sheet.put(static_cast<int>(bx1), j, hex(0xff3030), 0.8f);
            }
            // Drawn after the frame and box so the cross stays on top; its arms are 6 sheet pixels
            // at every scale.
            int ox = static_cast<int>(fx + e.xo * p.scale),
                oy = static_cast<int>(fy + e.yo * p.scale);
            for (int k = -6; k <= 6; ++k) {
                sheet.put(ox + k, oy, hex(0x30ff60));
                sheet.put(ox, oy + k, hex(0x30ff60));
            }
            canvas num = text(std::to_string(f), face::regular, 11, hex(0xffff80));
            sheet.draw(num, fx + 2, fy + 1);
        }
    }
    sheet.save_png(out_png);
}

} // namespace gen
