#pragma once
#include "game/assets/table_entry.hpp"
// Font numbers and names. Each is a bitmap atlas of ASCII 32..126 baked by the asset generator.
//
// DOJO_FONTS(X) calls X(number, name) once per font, in number order.

#define DOJO_FONTS(X)                                                                              \
    X(0, ft_coins)                                                                                 \
    X(1, ft_ui)                                                                                    \
    X(2, ft_title)                                                                                 \
    X(3, ft_small)

namespace assets {

#define DOJO_X(n, name) constexpr int name = n;
DOJO_FONTS(DOJO_X)
#undef DOJO_X

inline constexpr table_entry font_table[] = {
#define DOJO_X(n, name) {n, #name},
    DOJO_FONTS(DOJO_X)
#undef DOJO_X
};

} // namespace assets
