/*
 * Declares a lookup from icon names to code points and the whole table.
 */
#pragma once

#include <span>
#include <string_view>

struct MaterialIconEntry {
    std::u16string_view name;
    char32_t codepoint;
};

std::span<const MaterialIconEntry> materialIconTable();
char32_t materialIconCodepoint(std::u16string_view name);
