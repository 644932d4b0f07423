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

DOJO_ASSET_TABLE(DOJO_FONTS, font_table);

} // namespace assets
