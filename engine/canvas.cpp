/*
 * Tracks live surface ids without drawing; ids count upwards, so a freed or lost one does not come
 * back.
 */
#include "canvas.hpp"

#include <algorithm>

namespace engine {

int null_canvas::create_surface(int, int) {
    live_.push_back(next_);
    return next_++;
}
bool null_canvas::surface_exists(int id) const {
    return std::find(live_.begin(), live_.end(), id) != live_.end();
}
void null_canvas::free_surface(int id) { std::erase(live_, id); }
void null_canvas::lose_surfaces() { live_.clear(); }

} // namespace engine
