#include "game/game.hpp"

namespace game {

void register_special(engine::world& w) { (void)w; }

} // namespace game
