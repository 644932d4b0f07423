// The generated assets against what the rules rely on: every numbered asset is there under its
// name, attack animations last long enough for their windows in every direction, a fighter's
// feet stay on one line whatever it shows, and every fighter starts within falling reach of the
// floor.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/assets.hpp"
#include "game/assets/backgrounds.hpp"
#include "game/assets/fonts.hpp"
#include "game/assets/objects.hpp"
#include "game/assets/rooms.hpp"
#include "game/assets/sounds.hpp"
#include "game/assets/sprites.hpp"
#include "support/game_fixture.hpp"

namespace {

const engine::asset_registry& manifest() {
    static const engine::asset_registry reg = [] {
        engine::asset_registry r;
        r.load_manifest(DOJO_ASSET_DIR);
        return r;
    }();
    return reg;
}

const engine::sprite_info& sprite(int number) {
    const engine::sprite_info* s = manifest().sprite(number);
    if (!s)
        throw std::runtime_error("sprite " + std::to_string(number) + " is not in the manifest");
    return *s;
}

template <class Table, class Lookup>
void expect_table_in_manifest(const char* kind, const Table& table, size_t in_manifest,
                              Lookup find) {
    std::set<int> numbers;
    std::set<std::string> names;
    for (const auto& e : table) {
        EXPECT_TRUE(numbers.insert(e.number).second) << kind << " number " << e.number << " twice";
        EXPECT_TRUE(names.insert(e.name).second) << kind << " name " << e.name << " twice";
        const auto* got = find(e.number);
        ASSERT_NE(got, nullptr) << kind << " " << e.name << " (" << e.number << ") missing";
        EXPECT_EQ(got->name, e.name) << kind << " " << e.number;
    }
    EXPECT_EQ(in_manifest, std::size(table)) << kind << "s in the manifest that no table names";
}

TEST(asset_tables, every_numbered_asset_is_in_the_manifest_under_its_name) {
    const auto& m = manifest();
    expect_table_in_manifest("sprite", assets::sprite_table, m.sprites().size(),
                             [&](int n) { return m.sprite(n); });
    expect_table_in_manifest("sound", assets::sound_table, m.sounds().size(),
                             [&](int n) { return m.sound(n); });
    expect_table_in_manifest("background", assets::background_table, m.backgrounds().size(),
                             [&](int n) { return m.background(n); });
    expect_table_in_manifest("font", assets::font_table, m.fonts().size(),
                             [&](int n) { return m.font(n); });
    EXPECT_NO_THROW(m.verify_files());
    for (const auto& [n, f] : m.fonts())
        for (int c = 32; c <= 126; ++c)
            EXPECT_TRUE(f.glyphs.count(c)) << f.name << " lacks " << c;
}

// The fighter numbering fixes each fighter's sprite block and its five voices.
TEST(asset_tables, fighter_blocks_and_voices_keep_their_numbers) {
    struct block {
        int fighter, first;
        bool has_attack3;
    };
    const block blocks[] = {{1, 40, true}, {2, 62, true},  {3, 79, false},
                            {4, 94, true}, {5, 110, true}, {6, 126, false}};
    const char* entries[] = {"attack1", "attack2", "attack3", "block",  "jump",  "land",
                             "run",     "stay",    "hard",    "hurt1",  "hurt2", "fall",
                             "lay",     "getup",   "chakra",  "airattk"};
    for (const auto& b : blocks) {
        const auto& a = assets::fighter_anims[b.fighter - 1];
        const int by_entry[] = {a.attack1, a.attack2, a.attack3, a.block,  a.jump,  a.land,
                                a.run,     a.stay,    a.hard,    a.hurt1,  a.hurt2, a.fall,
                                a.lay,     a.getup,   a.chakra,  a.airattk};
        int next = b.first;
        const std::string who = assets::fighter_names[b.fighter - 1];
        for (int i = 0; i < 16; ++i) {
            if (i == 2 && !b.has_attack3) {
                EXPECT_EQ(by_entry[i], assets::no_sprite) << who;
                continue;
            }
            EXPECT_EQ(by_entry[i], next) << who << " " << entries[i];
            EXPECT_EQ(sprite(next).name, "spr_" + who + "_" + entries[i]);
            ++next;
        }
        const auto v = assets::voices_of(b.fighter);
        const int voices[] = {v.attack_sound, v.jump_sound, v.sfx_hurt1, v.sfx_hurt2, v.sfx_hurt3};
        for (int k = 0; k < 5; ++k) {
            EXPECT_EQ(voices[k], 5 * b.fighter - 1 + k) << who;
            ASSERT_NE(manifest().sound(voices[k]), nullptr) << who;
        }
    }
    EXPECT_EQ(assets::backdrop(1), 5);
    EXPECT_EQ(assets::backdrop(15), 19);
}

// --- attack windows ---------------------------------------------------------------------------

enum class kind { none, above, exactly, between };
struct window {
    kind k = kind::none;
    double a = 0, b = 0;
};
constexpr window none{};
constexpr window above(double a) {
    return {kind::above, a, 0};
}
constexpr window exactly(double a, double b) {
    return {kind::exactly, a, b};
}
constexpr window between(double a, double b) {
    return {kind::between, a, b};
}

bool holds(const window& w, double p) {
    const double eps = 1e-6;
    switch (w.k) {
    case kind::above:
        return p > w.a + eps;
    case kind::exactly:
        return std::fabs(p - w.a) < eps || std::fabs(p - w.b) < eps;
    case kind::between:
        return p > w.a + eps && p < w.b - eps;
    default:
        return false;
    }
}

// The furthest frame position at which the window holds, over the positions an attack can take:
// multiples of `step` (a player starts at 0 and adds its frame speed; an opponent starts at any
// whole number plus multiples of 0.4, so its positions are multiples of 0.2). A window open to
// the end asks only that one position above its bound is reached. -1 when it never holds.
double furthest(const window& w, double step) {
    double best = -1;
    for (int n = 1; n * step < 40; ++n) {
        const double p = n * step;
        if (!holds(w, p)) continue;
        best = p;
        if (w.k == kind::above) break;
    }
    return best;
}

// Windows by fighter, in the order attack1, attack2, attack3, hard, airattk.
using windows = std::array<window, 5>;
const windows player_on_opponent[6] = {
    {above(0), exactly(1, 2), exactly(2, 3), between(2, 5), between(1, 4)},
    {above(0), exactly(1, 2), exactly(2, 3), exactly(3, 4), between(0, 3)},
    {between(0, 3), between(0, 3), none, between(1, 4), between(0, 3)},
    {above(0), exactly(1, 2), exactly(2, 3), exactly(1, 2), between(0, 3)},
    {exactly(2, 3), between(1, 3), between(3, 6), between(0, 5), between(2, 5)},
    {above(0), exactly(1, 2), none, exactly(2, 3), between(1, 4)},
};
const windows player_on_dummy[6] = {
    {above(0), exactly(1, 2), exactly(2, 3), exactly(3, 4), between(1, 4)},
    {above(0), exactly(1, 2), exactly(2, 3), exactly(3, 4), between(0, 3)},
    {between(0, 3), between(0, 3), none, between(1, 4), between(0, 3)},
    {above(0), exactly(1, 2), exactly(2, 3), exactly(1, 2), between(0, 3)},
    {exactly(2, 3), between(1, 3), between(3, 6), between(0, 5), between(2, 5)},
    {above(0), exactly(1, 2), none, exactly(2, 3), between(1, 4)},
};
const windows opponent_on_player[6] = {
    {above(0), exactly(1, 2), exactly(2, 3), between(2, 5), between(1, 4)},
    {above(0), exactly(1, 2), exactly(2, 3), exactly(3, 4), between(0, 3)},
    {between(0, 3), between(1, 4), none, between(1, 4), between(0, 3)},
    {above(0), exactly(1, 2), exactly(2, 3), exactly(1, 2), between(0, 3)},
    {exactly(2, 3), between(1, 3), between(3, 6), between(0, 5), between(2, 5)},
    {above(0), exactly(1, 2), none, exactly(2, 3), between(1, 4)},
};

struct direction {
    const char* name;
    const windows* table;
    bool opponent; // starts anywhere on the 0.4 lattice, at 0.4
};

TEST(attack_windows, every_attack_lasts_past_its_furthest_window_in_every_direction) {
    const direction dirs[] = {{"player on opponent", player_on_opponent, false},
                              {"player on dummy", player_on_dummy, false},
                              {"opponent on player", opponent_on_player, true}};
    for (const auto& d : dirs)
        for (int f = 1; f <= 6; ++f) {
            const auto& a = assets::fighter_anims[f - 1];
            const int attacks[5] = {a.attack1, a.attack2, a.attack3, a.hard, a.airattk};
            const double step = d.opponent ? 0.2 : (f == 3 ? 0.5 : 0.4);
            for (int k = 0; k < 5; ++k) {
                const window& w = d.table[f - 1][k];
                SCOPED_TRACE(std::string(d.name) + ", " + assets::fighter_names[f - 1] +
                             ", attack " + std::to_string(k));
                if (w.k == kind::none) {
                    EXPECT_EQ(attacks[k], assets::no_sprite);
                    continue;
                }
                const double p = furthest(w, step);
                ASSERT_GE(p, 0) << "the window never holds on this lattice";
                EXPECT_GT(sprite(attacks[k]).frames, p + 1e-6)
                    << sprite(attacks[k]).name << " ends before position " << p;
            }
        }
    // the travelling special's hit animation, at one frame per game frame from any whole start
    const window special[] = {exactly(1, 2), exactly(4, 5), exactly(8, 9)};
    for (const auto& w : special)
        EXPECT_GT(sprite(assets::spr_special1_attack).frames, furthest(w, 1.0) + 1e-6);
}

// The windows test itself: exact windows at 0.4 from 0 meet only the even number.
TEST(attack_windows, furthest_position_follows_the_lattice) {
    EXPECT_DOUBLE_EQ(furthest(exactly(2, 3), 0.4), 2);
    EXPECT_DOUBLE_EQ(furthest(exactly(2, 3), 0.2), 3);
    EXPECT_NEAR(furthest(between(3, 6), 0.4), 5.6, 1e-9);
    EXPECT_NEAR(furthest(above(0), 0.4), 0.4, 1e-9);
    EXPECT_LT(furthest(exactly(1, 3), 0.4), 0);
}

// --- timing of the other animations -----------------------------------------------------------

TEST(animation_timing, jumps_falls_and_sparks_last_what_the_rules_need) {
    for (int f = 1; f <= 6; ++f) {
        const auto& a = assets::fighter_anims[f - 1];
        SCOPED_TRACE(assets::fighter_names[f - 1]);
        // frame 1 while rising, frame 2 while falling
        EXPECT_GE(sprite(a.jump).frames, 3);
        // a knock-down runs through fall within the 30 frames of hurt recovery, at the player's
        // frame speed and at the dummy's slower one
        const double player_speed = f == 3 ? 0.5 : 0.4;
        const double dummy_speed = (f == 3 || f == 6) ? 0.3 : 0.4;
        for (double speed : {player_speed, dummy_speed, 0.4})
            EXPECT_LE(sprite(a.fall).frames / speed, 30.0) << "at " << speed;
    }
    // sparks run at one frame per game frame; a hit spark must be gone before the travelling
    // special's next hit, three frames after the one that made it (positions 1, 4 and 8)
    EXPECT_GE(sprite(assets::spr_hit_effect).frames, 2);
    EXPECT_LE(sprite(assets::spr_hit_effect).frames, 3);
    EXPECT_GE(sprite(assets::spr_block_effect).frames, 6);
    EXPECT_LE(sprite(assets::spr_block_effect).frames, 12);
    for (int s : {assets::spr_upgbutton, assets::spr_upgbutton_pressed})
        EXPECT_EQ(sprite(s).frames, 5);
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(sprite(assets::spr_upgrades_info(n)).frames, 6);
    EXPECT_EQ(sprite(assets::spr_portraits).frames, 6);
    EXPECT_EQ(sprite(assets::spr_stars).frames, 4);
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(sprite(assets::spr_select_fighter(n)).frames, 2);
    for (int n = 1; n <= 15; ++n)
        EXPECT_EQ(sprite(assets::spr_select_bg(n)).frames, 2);
}

// --- collision shapes -------------------------------------------------------------------------

class fighter_shapes : public ::testing::TestWithParam<int> {};

TEST_P(fighter_shapes, every_animation_stands_on_the_same_feet_line) {
    const int f = GetParam();
    const auto& a = assets::fighter_anims[f - 1];
    const int all[] = {a.attack1, a.attack2, a.attack3, a.block,  a.jump,  a.land,
                       a.run,     a.stay,    a.hard,    a.hurt1,  a.hurt2, a.fall,
                       a.lay,     a.getup,   a.chakra,  a.airattk};
    const auto& stay = sprite(a.stay);
    for (int n : all) {
        if (n == assets::no_sprite) continue;
        const auto& s = sprite(n);
        SCOPED_TRACE(s.name);
        // the box's last row is the row right above the origin, in every animation alike
        EXPECT_EQ(s.bbox.bottom + 1, s.yorigin);
        EXPECT_EQ(s.bbox.bottom - s.yorigin, stay.bbox.bottom - stay.yorigin);
        // a box centred on the feet, so facing left mirrors it onto itself
        const int w = s.bbox.right - s.bbox.left + 1, h = s.bbox.bottom - s.bbox.top + 1;
        EXPECT_LE(std::abs((s.bbox.left + s.bbox.right + 1) - 2 * s.xorigin), 1);
        EXPECT_GE(w, 60);
        EXPECT_LE(w, 90);
        EXPECT_GE(h, 200);
        EXPECT_LE(h, 260);
        EXPECT_GE(s.bbox.top, 0);
        EXPECT_LT(s.bbox.right, s.width);
    }
}

INSTANTIATE_TEST_SUITE_P(all_fighters, fighter_shapes, ::testing::Range(1, 7));

// Every fighter is created within 98 pixels above the floor's top (from there a fall always
// meets the floor within the landing reach) and not inside it.
class creation_points : public test::game_fixture {};

TEST_F(creation_points, fighters_start_within_falling_reach_of_the_floor) {
    for (int f = 1; f <= 6; ++f) {
        SCOPED_TRACE(assets::fighter_names[f - 1]);
        for (int room : {rm::fight_training, rm::fight_missions}) {
            global("character_selected") = f;
            global("background_selected") = 1;
            w->change_room_now(room);
            const engine::instance* fl = find(obj::floor);
            ASSERT_NE(fl, nullptr);
            const auto& floor_sprite = sprite(assets::spr_floor);
            const double floor_top = fl->y - floor_sprite.yorigin + floor_sprite.bbox.top;
            std::vector<std::pair<const char*, const engine::instance*>> who = {
                {"player", player()}};
            if (room == rm::fight_missions)
                who.push_back({"opponent", opponent()});
            else
                who.push_back({"dummy", find(obj::enemy_training)});
            for (auto [role, in] : who) {
                ASSERT_NE(in, nullptr) << role;
                // the player wears its own animations, the opponent its fighter's; the dummy
                // may take any of the six looks
                std::vector<int> looks{f};
                if (role == std::string("opponent"))
                    looks = {in->object() - obj::enemy_tavirel + 1};
                if (role == std::string("dummy")) looks = {1, 2, 3, 4, 5, 6};
                for (int look : looks) {
                    const auto& a = assets::fighter_anims[look - 1];
                    for (int n : {a.stay, a.jump, a.land, a.fall, a.lay}) {
                        const auto& s = sprite(n);
                        const double bottom = in->y - s.yorigin + s.bbox.bottom + 1;
                        EXPECT_GE(floor_top - bottom, 0)
                            << role << " " << s.name << " inside the floor";
                        EXPECT_LE(floor_top - bottom, 98) << role << " " << s.name << " too high";
                    }
                }
            }
        }
    }
}

} // namespace
