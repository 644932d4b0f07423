#pragma once
#include <array>
#include <optional>

#include "engine/world.hpp"

namespace game {

using engine::real;

// The screen change effect: snapshots the screen being left, draws a full-screen effect over
// the change and keeps input away from every screen while it runs.
class transition : public engine::instance {
public:
    transition();

    real nextRoom = -1;
    real kind = 0; // the `transition` field: effect kind 0 to 11, 0 is the fade
    real steps = 30;
    real color = 0;
    real jam = 1;
    real count = 0;
    real surface = -1;
    real surface2 = -1;
    std::array<bool, engine::layer_count> bVis{};

    void on_create() override;
    void on_begin_step() override;
    void on_room_start() override;
    void on_draw(engine::canvas& c) override;
    void on_draw_gui(engine::canvas& c) override;
    void on_draw_gui_end(engine::canvas& c) override;
    void on_destroy() override;

private:
    void save_layers();
    void end();
    bool ended_ = false;
};

// Starts a screen change: target room and effect kind, then optional length (taken when above
// 0), colour (taken when 0 or more) and input clearing (taken whenever given).
void room_goto_transition(engine::world& w, int room, int kind,
                          std::optional<real> length = std::nullopt,
                          std::optional<real> colour = std::nullopt,
                          std::optional<real> clear_input = std::nullopt);

// The request every screen of the game makes: a 15-frame fade through black, input cleared.
inline void fade_to(engine::world& w, int room) { room_goto_transition(w, room, 0, 15, 0, 1); }

void register_transition(engine::world& w);

} // namespace game
