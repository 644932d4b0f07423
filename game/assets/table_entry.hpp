#pragma once
// One row of a numbered asset table: the number the game uses and the name the manifest uses.
namespace assets {
struct table_entry {
    int number;
    const char* name;
};
} // namespace assets
