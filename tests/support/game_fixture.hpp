#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/driver.hpp"
#include "engine/world.hpp"
#include "game/fighters/fighter.hpp"
#include "support/temp_dir.hpp"

namespace test {

// A world with the whole game installed and the generated asset tables loaded (metadata only:
// nothing is drawn), driven through the headless driver's commands.
class game_fixture : public ::testing::Test {
protected:
    void SetUp() override;

    // Runs driver lines ("set character_selected 2", "goto rm_fight_training", "step 10", ...);
    // a bad line fails the test.
    void run(const std::string& lines);
    void step(long n = 1) { drv->step(n); }

    engine::instance* find(int object) const { return w->find(object); }
    template <class T> T* find_as(int object) const { return dynamic_cast<T*>(w->find(object)); }
    // The player fighter named by characterobj, or nullptr.
    game::fighter* player() const;
    // The missions opponent named by enemyobj, or nullptr.
    game::fighter* opponent() const;
    engine::real& global(const std::string& name) { return w->global(name); }
    // Names of the sounds played since the last call.
    std::vector<std::string> sounds();
    int sprite_of(const std::string& name) const;

    temp_dir tmp; // first in, last out: the world may still write its save file when it goes
    std::unique_ptr<engine::world> w;
    std::unique_ptr<engine::driver> drv;
    std::string save_dir;
};

} // namespace test
