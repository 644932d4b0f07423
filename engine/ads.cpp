#include "ads.hpp"

#include <algorithm>

#include "canvas.hpp"

namespace engine {

void ad_service::log(const std::string& call, const std::string& id, double code) {
    calls_.push_back({frame_, call, id, code});
}

void ad_service::init(const std::string& id) {
    initialised_ = true;
    log("init", id);
}

void ad_service::add_banner(const std::string& id, double code) {
    banner_ = true;
    log("add_banner", id, code);
}

void ad_service::request_interstitial() {
    log("request_interstitial");
    // A request while one is loading or loaded changes nothing, as with a real service.
    if (ready_at_ < 0) ready_at_ = frame_ + load_frames;
}

std::string ad_service::interstitial_status() const {
    return ready_at_ >= 0 && frame_ >= ready_at_ ? "Ready" : "Not Ready";
}

void ad_service::show_interstitial() {
    log("show_interstitial");
    if (interstitial_status() != "Ready") return;
    card_ = true;
    ready_at_ = -1; // shown: the next one has to be requested
}

void ad_service::tick(long frame) { frame_ = frame; }

std::vector<ad_call> ad_service::take_calls() {
    std::vector<ad_call> out;
    out.swap(calls_);
    return out;
}

void ad_service::draw(canvas& c, int gui_w, int gui_h) const {
    constexpr colour card = make_colour(236, 236, 232), edge = make_colour(150, 150, 150),
                     ink = make_colour(60, 60, 60);
    if (banner_) {
        // A full banner along the top edge: the bottom of the screen is the arena's floor and
        // the player's thumbs.
        const int w = std::min(468, gui_w), h = 60;
        const real x = (gui_w - w) / 2.0, y = 0;
        c.fill_rect(x, y, x + w, y + h, card, 1);
        c.draw_rect_outline(x, y, x + w, y + h, edge, 1);
        c.draw_text(-1, gui_w / 2.0, y + h / 2.0 - 12, "Advertisement", ink, 1, 1);
    }
    if (card_) {
        c.fill_rect(0, 0, gui_w, gui_h, make_colour(16, 16, 20), 0.9);
        const real m = std::min(gui_w, gui_h) / 8.0;
        c.fill_rect(m, m, gui_w - m, gui_h - m, card, 1);
        c.draw_rect_outline(m, m, gui_w - m, gui_h - m, edge, 1);
        c.draw_text(-1, gui_w / 2.0, gui_h / 2.0 - 12, "Advertisement \xe2\x80\x94 tap to close", ink,
                    1, 1);
    }
}

} // namespace engine
