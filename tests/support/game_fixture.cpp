/*
 * Builds a fresh, started world for a test and steers it through the headless driver. Script lines
 * go in through the driver, and the lookup helpers read fighters, sounds and sprite numbers back
 * from that same world. Both pointers are filled in SetUp, so nothing here works before it has
 * run.
 */
#include "support/game_fixture.hpp"

#include <sstream>

#include "game/game.hpp"

namespace test {

void game_fixture::SetUp() {
    w = std::make_unique<engine::world>();
    game::install(*w);
    w->assets().load_manifest(DOJO_ASSET_DIR);
    save_dir = tmp.str();
    w->set_save_dir(save_dir);
    w->rng().set_fixed_seed(1);
    w->start();
    drv = std::make_unique<engine::driver>(*w);
}

void game_fixture::run(const std::string& lines) {
    std::istringstream in(lines);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        std::string error;
        // A failed assertion returns from run, so the lines after a bad one are not executed.
        ASSERT_TRUE(drv->run_line(line, error)) << "script line " << n << " '" << line
                                                << "': " << error;
    }
}

game::fighter* game_fixture::player() const {
    return dynamic_cast<game::fighter*>(
        w->find(static_cast<int>(w->global_or("characterobj", -1))));
}

game::fighter* game_fixture::opponent() const {
    return dynamic_cast<game::fighter*>(w->find(static_cast<int>(w->global_or("enemyobj", -1))));
}

std::vector<std::string> game_fixture::sounds() {
    std::vector<std::string> out;
    for (const auto& e : w->take_sounds()) out.push_back(e.name);
    return out;
}

int game_fixture::sprite_of(const std::string& name) const {
    return w->assets().sprite_number(name);
}

} // namespace test
