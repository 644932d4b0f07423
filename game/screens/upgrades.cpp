#include "game/game.hpp"

namespace game {

void register_upgrades(engine::world& w) { (void)w; }
void furnish_upgrades(engine::room_type& r) { (void)r; }

} // namespace game
