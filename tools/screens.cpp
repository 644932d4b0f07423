// Screen art: menu buttons, back buttons and arrows, the choice buttons, the missions popup,
// the upgrade shop, the need-coins dialog and the upgrade detail rows.
#include "game/assets/sprites.hpp"
#include "tools/fighters.hpp"
#include "tools/gen.hpp"

namespace gen {

namespace {

// This array, the two below it and the rows of perk share one order and are indexed by fighter
// number minus 1.
const uint32_t fighter_colour[6] = {0xc8302e, 0xe2861c, 0x17a091, 0x7a8a96, 0x8a3cc0, 0xe8b020};
const char* fighter_title[6] = {"TAVIREL", "ORLEMKO", "PELVANE", "DRUMELT", "BAUZENO", "RUVO"};
const char* fighter_style_line[6] = {"Swift shadow", "Fire monk",    "Wind dancer",
                                     "Iron hammer",  "Storm kicker", "Street brawler"};

// Draws from back to front: shadow, gradient body, rim. hw and hh are half sizes. The shadow lies
// 5 pixels lower, so the canvas needs that much room under the panel.
void panel(canvas& c, float cx, float cy, float hw, float hh, float r, rgba top, rgba bottom,
           rgba rim, float rim_w = 4) {
    c.fill(
        {cx - hw - 2, cy - hh + 4, cx + hw + 2, cy + hh + 8},
        [&](vec2 p) {
            return sd_box(p, {cx, cy + 5}, {hw, hh}, r);
        },
        with_alpha(hex(0x000000), 0.4f));
    c.fill(
        {cx - hw, cy - hh, cx + hw, cy + hh},
        [&](vec2 p) {
            return sd_box(p, {cx, cy}, {hw, hh}, r);
        },
        [&](vec2 p) { return mix(top, bottom, (p.y - (cy - hh)) / (2 * hh)); });
    // The absolute value of a distance turns a filled box into a line along its edge. The box is
    // first shrunk by half of rim_w so that the line ends flush with the panel: with hw 92 and
    // rim_w 4 it runs from 88 to 92.
    c.fill(
        {cx - hw, cy - hh, cx + hw, cy + hh},
        [&](vec2 p) {
            return std::fabs(sd_box(p, {cx, cy}, {hw - rim_w * 0.5f, hh - rim_w * 0.5f}, r)) -
                   rim_w * 0.5f;
        },
        rim);
}

// A wide labelled button; pressed: darker, sunk by 4 pixels, its shadow gone.
canvas menu_button(const std::string& label, uint32_t colour, bool pressed, int w = 360,
                   int h = 100, int px = 40) {
    canvas c(w, h);
    // The plate sits 3 above the middle to leave room for the darker copy under it. At h 100 it
    // spans y 6 to 88 and the copy reaches 94.
    float cx = w / 2.0f, cy = h / 2.0f - 3, hw = w / 2.0f - 6, hh = h / 2.0f - 9;
    rgba base = hex(colour);
    if (!pressed) {
        // A dark copy 6 pixels lower goes first; what the plate leaves uncovered looks like the
        // button's thick lower side.
        c.fill(
            {0, 0, (float)w, (float)h},
            [&](vec2 p) {
                return sd_box(p, {cx, cy + 6}, {hw, hh}, 18);
            },
            shade(base, 0.45f));
        c.fill(
            {0, 0, (float)w, (float)h},
            [&](vec2 p) {
                return sd_box(p, {cx, cy}, {hw, hh}, 18);
            },
            [&](vec2 p) {
                return mix(shade(base, 1.3f), shade(base, 0.85f), (p.y - cy + hh) / (2 * hh));
            });
        // A faint white strip over the upper part gives the gloss. The pressed state has none,
        // which adds to the sunk look.
        c.fill(
            {0, 0, (float)w, (float)h},
            [&](vec2 p) {
                return sd_box(p, {cx, cy - hh * 0.45f}, {hw - 10, hh * 0.4f}, 12);
            },
            with_alpha(hex(0xffffff), 0.18f));
        c.fill(
            {0, 0, (float)w, (float)h},
            [&](vec2 p) {
                return std::fabs(sd_box(p, {cx, cy}, {hw - 1.5f, hh - 1.5f}, 18)) - 1.5f;
            },
            hex(0x1a1010));
        text_at(c, label, face::bold, px, hex(0xffffff), cx, cy, 3, shade(base, 0.3f));
    } else {
        // The fills below read cy by reference, so it has to change before them. At h 100 the
        // plate then spans y 11 to 93.
        cy += 5;
        c.fill(
            {0, 0, (float)w, (float)h},
            [&](vec2 p) {
                return sd_box(p, {cx, cy}, {hw, hh}, 18);
            },
            [&](vec2 p) {
                // The shades run the other way from the raised button, darker at the top, as if
                // the upper edge cast a shadow on the plate.
                return mix(shade(base, 0.6f), shade(base, 0.8f), (p.y - cy + hh) / (2 * hh));
            });
        c.fill(
            {0, 0, (float)w, (float)h},
            [&](vec2 p) {
                return std::fabs(sd_box(p, {cx, cy}, {hw - 1.5f, hh - 1.5f}, 18)) - 1.5f;
            },
            hex(0x1a1010));
        text_at(c, label, face::bold, px, hex(0xf0e8d8), cx, cy + 1, 3, shade(base, 0.25f));
    }
    return c;
}

// Left-pointing arrow on a round plate; the forward arrows are drawn mirrored by the game.
canvas arrow_button(uint32_t colour, bool chevron) {
    canvas c(120, 96);
    rgba base = hex(colour);
    vec2 o{60, 46};
    disc(c, o + vec2{0, 4}, 42, with_alpha(hex(0x000000), 0.4f));
    c.fill(
        circle_box(o, 46), [&](vec2 p) { return sd_circle(p, o, 42); },
        [&](vec2 p) { return mix(shade(base, 1.3f), shade(base, 0.75f), (p.y - 4) / 84); });
    c.fill(
        circle_box(o, 46), [&](vec2 p) { return sd_ring(p, o, 41, 3); }, hex(0x1a1010));
    // With chevron true the shape is a seven-point arrow with a shaft, otherwise a six-point bent
    // bar. Both list their corners in order round the outline and are symmetric about y 46, the
    // centre of the plate.
    std::vector<vec2> v =
        chevron ? std::vector<vec2>{{30, 46}, {62, 18}, {62, 34}, {90, 34},
                                    {90, 58}, {62, 58}, {62, 74}}
                : std::vector<vec2>{{28, 46}, {58, 20}, {66, 28}, {46, 46}, {66, 64}, {58, 72}};
    // Growing the polygon by 3 gives the dark outline, and the bounds are widened by 4 so that it
    // is not cut off.
    c.fill(
        bounds_of(v, 4), [&](vec2 p) { return sd_polygon(p, v) - 3; }, hex(0x1a1010));
    poly(c, v, hex(0xffffff));
    return c;
}

// f must be 1 to 6, as it indexes the tables above. The chosen card differs by its gold glow, rim
// and name and by the victory pose.
canvas fighter_card(int f, bool chosen) {
    canvas c(200, 260);
    rgba col = hex(fighter_colour[f - 1]);
    // The glow is drawn before the panel, which covers its middle and leaves a halo round the
    // card.
    if (chosen)
        c.glow(
            {0, 0, 200, 260},
            [&](vec2 p) {
                return sd_box(p, {100, 130}, {92, 122}, 14);
            },
            with_alpha(hex(0xffd23a), 0.9f), 8, blend::over);
    panel(c, 100, 128, 92, 120, 14, shade(col, 0.8f), shade(col, 0.3f),
          chosen ? hex(0xffd23a) : hex(0x1a1010), chosen ? 6 : 4);
    canvas pic = fighter_picture(f, chosen ? 2 : 0, 190, 210, 0.78f);
    c.draw(pic, 5, 6);
    // A dark band over the lower part of the picture keeps the name readable whatever the
    // fighter's colours are.
    c.fill(
        {14, 206, 186, 244},
        [&](vec2 p) {
            return sd_box(p, {100, 225}, {84, 17}, 8);
        },
        with_alpha(hex(0x000000), 0.55f));
    text_at(c, fighter_title[f - 1], face::bold, 24, chosen ? hex(0xffd23a) : hex(0xffffff), 100,
            225);
    return c;
}

// The dark edge lies outside r, so a coin takes up r + 1.5 pixels on each side of o.
void coin(canvas& c, vec2 o, float r) {
    disc(c, o, r + 1.5f, hex(0x5a3a08));
    c.fill(
        circle_box(o, r), [&](vec2 p) { return sd_circle(p, o, r); },
        [&](vec2 p) { return mix(hex(0xfff08a), hex(0xd89a1a), (p.y - o.y + r) / (2 * r)); });
    c.fill(
        circle_box(o, r), [&](vec2 p) { return sd_ring(p, o, r * 0.68f, r * 0.14f); },
        hex(0xb87a10));
}

// Filled and empty stars share one polygon and outline, so a star keeps its place and size when it
// is won.
void star(canvas& c, vec2 o, float r, bool filled) {
    std::vector<vec2> v = star_points(o, 5, r, r * 0.45f, -pi / 2);
    c.fill(
        bounds_of(v, 4), [&](vec2 p) { return sd_polygon(p, v) - 3; }, hex(0x2a1a08));
    if (filled)
        c.fill(
            bounds_of(v, 4), [&](vec2 p) { return sd_polygon(p, v); },
            [&](vec2 p) { return mix(hex(0xfff08a), hex(0xe8a010), (p.y - o.y + r) / (2 * r)); });
    else
        poly(c, v, hex(0x4a4a52));
}

canvas price_button(const std::string& label, bool pressed, bool with_coin,
                    uint32_t colour = 0x2a9a3a) {
    // The plate is made without a label because the text here may have to move aside for the coin,
    // which menu_button() cannot do.
    canvas c = menu_button("", colour, pressed, 220, 76, 30);
    // Matches the pressed state of menu_button(), where the plate drops by 5 and the label by 1
    // more.
    float dy = pressed ? 6 : 0;
    // The coin sits at x 62, so the label is centred at 128 beside it. Without a coin the label is
    // centred at 110, the middle of the 220 pixel button.
    if (with_coin) {
        coin(c, {62, 33 + dy}, 15);
        text_at(c, label, face::bold, 30, pressed ? hex(0xe8e0d0) : hex(0xffffff), 128, 33 + dy, 2,
                hex(0x0a3a10));
    } else {
        text_at(c, label, face::bold, 26, hex(0xffffff), 110, 33 + dy, 2, hex(0x0a3a10));
    }
    return c;
}

// Price of each level in order. The buy buttons and the detail panels both read it, so the two
// cannot disagree.
const int prices[5] = {100, 300, 500, 1000, 3000};
// One row per fighter and one column per level: perk[0][2], "Longer scarf", is level 3 of the
// first fighter.
const char* perk[6][5] = {
    {"Sharper jab", "Faster combo", "Longer scarf", "Shadow step", "Master of shadows"},
    {"Iron palms", "Hotter flames", "Thicker robe", "Fire breath", "Living volcano"},
    {"Quick feet", "Higher kicks", "Silk guard", "Wind step", "Eye of the storm"},
    {"Harder helmet", "Heavier hammer", "Iron beard", "Ground shaker", "Mountain king"},
    {"Steel shins", "Knee storm", "Wide stance", "Thunder kick", "Storm lord"},
    {"Brass knuckles", "Sweep master", "Street smarts", "Dragon fist", "King of the block"},
};

// step is the number of levels reached, 0 to 5. For fighter 1 at step 2, two pips are lit and the
// next perk is "Longer scarf".
canvas upgrade_info(int f, int step) {
    canvas c(400, 460);
    rgba col = hex(fighter_colour[f - 1]);
    panel(c, 200, 226, 192, 220, 18, shade(col, 0.7f), hex(0x141018), hex(0x1a1010), 4);
    text_at(c, fighter_title[f - 1], face::bold, 36, hex(0xffffff), 200, 40, 3, hex(0x000000));
    canvas pic = fighter_picture(f, 0, 240, 230, 0.85f);
    c.draw(pic, 80, 52);
    // level pips
    for (int i = 0; i < 5; ++i) {
        // Five pips 40 apart, from x 120 to 280, are centred on the panel's middle at 200.
        vec2 o{120 + i * 40.0f, 304};
        bool on = i < step;
        disc(c, o, 13, hex(0x1a1010));
        disc(c, o, 10, on ? hex(0xffd23a) : hex(0x3a3a44));
    }
    // perk[f - 1][step] is the level after the current one. At step 5 that would read past the
    // row, so the full state has its own branch and shows the last perk.
    if (step < 5) {
        text_at(c, "LEVEL " + std::to_string(step) + " / 5", face::bold, 22, hex(0xffffff), 200,
                336);
        text_at(c, std::string("Next: ") + perk[f - 1][step], face::regular, 18, hex(0xe0d8c8), 200,
                362);
    } else {
        text_at(c, "FULLY UPGRADED", face::bold, 26, hex(0xffd23a), 200, 340, 2, hex(0x000000));
        text_at(c, perk[f - 1][4], face::regular, 18, hex(0xe0d8c8), 200, 366);
    }
    return c;
}

// k runs from 1 to 6. Panel 1 introduces the fighter, and panels 2 to 6 describe levels 1 to 5. So
// k 4 is level 3, with the third perk, three filled stars and a price of 500.
canvas detail_panel(int f, int k) {
    canvas c(400, 440);
    rgba col = hex(fighter_colour[f - 1]);
    panel(c, 200, 216, 192, 210, 18, shade(col, 0.55f), hex(0x100c10), hex(0x1a1010), 4);
    if (k == 1) {
        text_at(c, fighter_title[f - 1], face::bold, 38, hex(0xffffff), 200, 46, 3, hex(0x000000));
        text_at(c, fighter_style_line[f - 1], face::regular, 22, hex(0xe8e0d0), 200, 84);
        canvas pic = fighter_picture(f, 1, 300, 300, 0.95f);
        c.draw(pic, 50, 110);
        return c;
    }
    int lvl = k - 1;
    text_at(c, "LEVEL " + std::to_string(lvl), face::bold, 40, hex(0xffd23a), 200, 52, 3,
            hex(0x000000));
    text_at(c, perk[f - 1][lvl - 1], face::bold, 26, hex(0xffffff), 200, 104);
    for (int i = 0; i < 5; ++i)
        star(c, {120 + i * 40.0f, 170}, 15, i < lvl);
    // Odd levels show the stance and even ones the victory pose, so neighbouring panels look
    // different.
    canvas pic = fighter_picture(f, lvl % 2 ? 0 : 2, 220, 200, 0.7f);
    c.draw(pic, 90, 196);
    coin(c, {150, 410}, 14);
    text_at(c, std::to_string(prices[lvl - 1]), face::bold, 28, hex(0xffffff), 214, 410, 2,
            hex(0x000000));
    return c;
}

} // namespace

void make_screens(output& out) {
    struct nav {
        int normal, pressed;
        const char* name;
        const char* label;
        uint32_t colour;
    };
    const nav navs[] = {
        {assets::spr_play, assets::spr_play_pressed, "play", "PLAY", 0xd8452c},
        {assets::spr_upgrades, assets::spr_upgrades_pressed, "upgrades", "UPGRADES", 0x2f7fd8},
        {assets::spr_about, assets::spr_about_pressed, "about", "ABOUT", 0x6a6a7a},
        {assets::spr_store, assets::spr_store_pressed, "store", "STORE", 0xc89a1a},
        {assets::spr_singleplayer, assets::spr_singleplayer_pressed, "singleplayer", "SINGLEPLAYER",
         0xd8452c},
        {assets::spr_training, assets::spr_training_pressed, "training", "TRAINING", 0x2a9a3a},
        {assets::spr_missions, assets::spr_missions_pressed, "missions", "MISSIONS", 0x8a3cc0},
    };
    // Both states get the same size and the same origin in the middle, so swapping one for the
    // other does not shift the button on screen.
    for (auto& n : navs) {
        // Labels longer than nine letters get smaller type to fit the plate: SINGLEPLAYER has 12
        // and is set at 32, UPGRADES has 8 and keeps 40.
        int px = std::string(n.label).size() > 9 ? 32 : 40;
        out.sprite(n.normal, std::string("spr_") + n.name,
                   {menu_button(n.label, n.colour, false, 360, 100, px)}, 180, 50);
        out.sprite(n.pressed, std::string("spr_") + n.name + "_pressed",
                   {menu_button(n.label, n.colour, true, 360, 100, px)}, 180, 50);
    }
    out.sprite(assets::spr_back, "spr_back", {arrow_button(0x6a6a7a, false)}, 60, 48);
    out.sprite(assets::spr_arrow, "spr_arrow", {arrow_button(0x2a9a3a, true)}, 60, 48);
    // The frame order carries meaning: frame 0 is the plain card and frame 1 the chosen one.
    for (int f = 1; f <= 6; ++f)
        out.sprite(assets::spr_select_fighter(f),
                   std::string("spr_select_") + assets::fighter_names[f - 1],
                   {fighter_card(f, false), fighter_card(f, true)}, 100, 130);

    // missions popup: its area takes in the buttons at x 132, y 210-560, the stars at (840, 325)
    // and the arrow at (1080, 580) when centred at (640, 360)
    {
        // With the origin at (560, 290) and the popup centred at (640, 360), canvas (0, 0) is room
        // (80, 70). Buttons at room (132, 210) therefore lie over canvas (52, 140), and art placed
        // here must keep clear of them.
        canvas c(1120, 580);
        panel(c, 560, 288, 552, 280, 24, hex(0x2a2040), hex(0x120c1c), hex(0xe8c04a), 5);
        text_at(c, "MISSIONS", face::bold, 48, hex(0xffd23a), 560, 52, 3, hex(0x000000));
        text_at(c, "Choose a mission, then a fighter.", face::regular, 22, hex(0xe0d8f0), 790, 130);
        text_at(c, "BEST", face::bold, 24, hex(0xffffff), 760 + 40, 210);
        out.sprite(assets::spr_mission_background, "spr_mission_background", {c}, 560, 290);
    }
    {
        // The texts and the sprite numbers below are parallel arrays, so entry m of both must
        // belong to the same mission.
        const char* rules[4] = {"Win with health to spare", "Win taking double damage",
                                "Win without jumping", "Win without blocking"};
        const int nums[4] = {assets::spr_mission1, assets::spr_mission2, assets::spr_mission3,
                             assets::spr_mission4};
        for (int m = 0; m < 4; ++m) {
            std::vector<canvas> frames;
            // Frame 0 is the idle button and frame 1 the selected one, with a gold plate, a
            // brighter and thicker rim and dark rule text to stay legible on it.
            for (int sel = 0; sel < 2; ++sel) {
                canvas c(440, 80);
                rgba col = sel ? hex(0xe8b020) : hex(0x4a3a6a);
                panel(c, 220, 38, 214, 34, 14, shade(col, 1.2f), shade(col, 0.7f),
                      sel ? hex(0xfff0a0) : hex(0x1a1010), sel ? 4 : 3);
                text_at(c, "MISSION " + std::to_string(m + 1), face::bold, 26, hex(0xffffff), 220,
                        24, 2, hex(0x000000));
                text_at(c, rules[m], face::regular, 18, sel ? hex(0x1a1010) : hex(0xe0d8f0), 220,
                        54);
                frames.push_back(c);
            }
            out.sprite(nums[m], "spr_mission" + std::to_string(m + 1), frames, 0, 0);
        }
    }
    {
        std::vector<canvas> frames;
        // Four frames for 0 to 3 stars, so the frame index is the number of filled stars.
        for (int n = 0; n <= 3; ++n) {
            canvas c(300, 100);
            for (int i = 0; i < 3; ++i)
                star(c, {70 + i * 80.0f, 50}, 34, i < n);
            frames.push_back(c);
        }
        out.sprite(assets::spr_stars, "spr_stars", frames, 150, 50);
    }
    // buy buttons: one frame per price step
    {
        std::vector<canvas> normal, pressed;
        // Frames follow the order of prices, so frame 2 shows 500. Both lists are filled in the
        // same pass, which keeps normal and pressed frames in step.
        for (int p : prices) {
            normal.push_back(price_button(std::to_string(p), false, true));
            pressed.push_back(price_button(std::to_string(p), true, true));
        }
        out.sprite(assets::spr_upgbutton, "spr_upgbutton", normal, 110, 38);
        out.sprite(assets::spr_upgbutton_pressed, "spr_upgbutton_pressed", pressed, 110, 38);
        // Same size and origin as the buy buttons, so it fits the same spot once there is nothing
        // left to buy.
        out.sprite(assets::spr_upgrade_fully, "spr_upgrade_fully",
                   {price_button("MAX LEVEL", false, false, 0x8a7a2a)}, 110, 38);
    }
    for (int f = 1; f <= 6; ++f) {
        std::vector<canvas> frames;
        // The frame index equals step, which is why six frames are made for five levels.
        for (int s = 0; s <= 5; ++s)
            frames.push_back(upgrade_info(f, s));
        out.sprite(assets::spr_upgrades_info(f),
                   std::string("spr_") + assets::fighter_names[f - 1] + "_upgrades_info", frames,
                   200, 230);
        // The detail panels are separate sprites and not frames of one: six for each fighter,
        // numbered from 1 in their names.
        for (int k = 1; k <= 6; ++k)
            out.sprite(assets::spr_upgrades_row(f, k),
                       std::string("spr_") + assets::fighter_names[f - 1] + "_upgrades" +
                           std::to_string(k),
                       {detail_panel(f, k)}, 200, 220);
    }
    // need-coins dialog, placed by its top-left corners
    {
        canvas c(600, 480);
        panel(c, 300, 236, 292, 228, 22, hex(0x3a2a4a), hex(0x160e1e), hex(0xe8c04a), 5);
        text_at(c, "NOT ENOUGH COINS", face::bold, 40, hex(0xffd23a), 300, 70, 3, hex(0x000000));
        // Centres are 60 apart and each coin is 59 wide with its edge, so they just miss each
        // other. The middle one is raised by 14.
        for (int i = 0; i < 3; ++i)
            coin(c, {240 + i * 60.0f, 170 + (i == 1 ? -14.0f : 0.0f)}, 28);
        text_at(c, "Get free coins or visit the store", face::regular, 24, hex(0xffffff), 300, 260);
        text_at(c, "to keep upgrading your fighters.", face::regular, 24, hex(0xffffff), 300, 292);
        out.sprite(assets::spr_needcoins_back, "spr_needcoins_back", {c}, 0, 0);
    }
    out.sprite(assets::spr_needcoins_free, "spr_needcoins_free",
               {menu_button("FREE COINS", 0x2a9a3a, false, 250, 80, 26)}, 0, 0);
    out.sprite(assets::spr_needcoins_free_pressed, "spr_needcoins_free_pressed",
               {menu_button("FREE COINS", 0x2a9a3a, true, 250, 80, 26)}, 0, 0);
    out.sprite(assets::spr_needcoins_shop, "spr_needcoins_shop",
               {menu_button("STORE", 0xc89a1a, false, 250, 80, 30)}, 0, 0);
    out.sprite(assets::spr_needcoins_shop_pressed, "spr_needcoins_shop_pressed",
               {menu_button("STORE", 0xc89a1a, true, 250, 80, 30)}, 0, 0);
    // The same picture as spr_needcoins_free, but with its origin in the middle instead of the
    // corner, so the two are placed differently.
    out.sprite(assets::spr_free_money, "spr_free_money",
               {menu_button("FREE COINS", 0x2a9a3a, false, 250, 80, 26)}, 125, 40);
    out.sprite(assets::spr_free_money_pressed, "spr_free_money_pressed",
               {menu_button("FREE COINS", 0x2a9a3a, true, 250, 80, 26)}, 125, 40);
    {
        canvas c(60, 60);
        vec2 o{30, 30};
        disc(c, o, 27, hex(0x1a1010));
        c.fill(
            circle_box(o, 28), [&](vec2 p) { return sd_circle(p, o, 24); },
            [&](vec2 p) { return mix(hex(0xf05a4a), hex(0xa8201a), (p.y - 6) / 48); });
        // The smaller of the two segment distances joins the strokes into one cross, and taking 4
        // off makes each stroke 8 pixels thick. The ends at 19 and 41 lie evenly about the centre
        // at 30.
        c.fill(
            circle_box(o, 28),
            [&](vec2 p) {
                return std::min(sd_segment(p, {19, 19}, {41, 41}),
                                sd_segment(p, {41, 19}, {19, 41})) -
                       4;
            },
            hex(0xffffff));
        out.sprite(assets::spr_needcoins_close, "spr_needcoins_close", {c}, 0, 0);
    }
    // title art
    {
        canvas c(900, 240);
        // The words are rendered on their own canvases because their widths are needed for the
        // layout and gold() has to tint them before they are drawn on the logo.
        canvas t1 = text("DOJO", face::serif_bold, 110, hex(0xffffff), 6, hex(0x1a0a08));
        canvas t2 = text("CLASH", face::serif_bold, 110, hex(0xffffff), 6, hex(0x1a0a08));
        c.fill(
            {0, 0, 900, 240},
            [&](vec2 p) {
                return sd_circle(p, {450, 120}, 110);
            },
            with_alpha(hex(0xc8201a), 0.9f));
        // Centres both words and the 30 pixel gap on x 450. Widths of 300 and 400 give 450 - 365 =
        // 85 for the first word and 415 for the second.
        float x1 = 450 - (t1.w() + t2.w() + 30) / 2.0f;
        // golden letters: tint the white text by height
        auto gold = [](canvas& t) {
            for (int y = 0; y < t.h(); ++y)
                for (int x = 0; x < t.w(); ++x) {
                    rgba q = t.get(x, y);
                    // Passes over empty pixels and the dark outline, whose red is about 0.1
                    // against 1 for the white letters, so only the letters turn gold.
                    if (q.a <= 0 || (q.r < 0.5f)) continue;
                    t.put(x, y, mix(hex(0xfff4b0), hex(0xe8901a), static_cast<float>(y) / t.h()),
                          q.a);
                }
        };
        gold(t1);
        gold(t2);
        // Each word is centred on y 120 by its own height, level with the red disc behind it.
        c.draw(t1, x1, 120 - t1.h() / 2.0f);
        c.draw(t2, x1 + t1.w() + 30, 120 - t2.h() / 2.0f);
        out.sprite(assets::spr_logo, "spr_logo", {c}, 450, 120);
    }
}

} // namespace gen
