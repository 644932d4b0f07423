#pragma once
// One row of a numbered asset table: the number the game uses and the name the manifest uses.
namespace assets {
struct table_entry {
    int number;
    const char* name;
};
} // namespace assets

// Inside namespace assets, LIST(X) calling X(number, name) per row becomes one constant per
// row, named as the row, and TABLE, every row in order.
#define DOJO_TABLE_CONSTANT(n, name) constexpr int name = n;
#define DOJO_TABLE_ROW(n, name) {n, #name},
#define DOJO_ASSET_TABLE(LIST, TABLE)                                                              \
    LIST(DOJO_TABLE_CONSTANT)                                                                      \
    inline constexpr table_entry TABLE[] = {LIST(DOJO_TABLE_ROW)}
