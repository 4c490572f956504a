#include "TavrinCore/AI/VirtualKey.h"

namespace tavrin::VirtualKey {

namespace {

const std::map<char, std::uint16_t>& plain() {
    static const std::map<char, std::uint16_t> table{
        {'a', 0},  {'s', 1},  {'d', 2},  {'f', 3},  {'h', 4},  {'g', 5},  {'z', 6},  {'x', 7},  {'c', 8},
        {'v', 9},  {'b', 11}, {'q', 12}, {'w', 13}, {'e', 14}, {'r', 15}, {'y', 16}, {'t', 17}, {'1', 18},
        {'2', 19}, {'3', 20}, {'4', 21}, {'6', 22}, {'5', 23}, {'=', 24}, {'9', 25}, {'7', 26}, {'-', 27},
        {'8', 28}, {'0', 29}, {']', 30}, {'o', 31}, {'u', 32}, {'[', 33}, {'i', 34}, {'p', 35}, {'l', 37},
        {'j', 38}, {'\'', 39}, {'k', 40}, {';', 41}, {'\\', 42}, {',', 43}, {'/', 44}, {'n', 45}, {'m', 46},
        {'.', 47}, {'`', 50},
    };
    return table;
}

const std::map<char, char>& shifted() {
    static const std::map<char, char> table{
        {'!', '1'}, {'@', '2'}, {'#', '3'}, {'$', '4'}, {'%', '5'}, {'^', '6'}, {'&', '7'},
        {'*', '8'}, {'(', '9'}, {')', '0'}, {'_', '-'}, {'+', '='}, {'{', '['}, {'}', ']'},
        {'|', '\\'}, {':', ';'}, {'"', '\''}, {'<', ','}, {'>', '.'}, {'?', '/'}, {'~', '`'},
    };
    return table;
}

}  // namespace

const std::map<std::string, std::uint16_t, std::less<>>& named() {
    static const std::map<std::string, std::uint16_t, std::less<>> table{
        {"return", 36}, {"enter", 36},  {"tab", 48},   {"space", 49},  {"delete", 51},        {"backspace", 51},
        {"escape", 53}, {"esc", 53},    {"home", 115}, {"end", 119},   {"forwarddelete", 117}, {"pageup", 116},
        {"pagedown", 121}, {"left", 123}, {"right", 124}, {"down", 125}, {"up", 126},         {"f1", 122},
        {"f2", 120},    {"f3", 99},     {"f4", 118},   {"f5", 96},     {"f6", 97},            {"f7", 98},
        {"f8", 100},    {"f9", 101},    {"f10", 109},  {"f11", 103},   {"f12", 111},          {"f13", 105},
        {"f14", 107},   {"f15", 113},   {"f16", 106},  {"f17", 64},    {"f18", 79},           {"f19", 80},
        {"f20", 90},
    };
    return table;
}

std::optional<CharacterKey> codeForCharacter(std::string_view character) {
    if (character.size() != 1) {
        return std::nullopt;
    }
    const char c = character.front();
    if (const auto it = plain().find(c); it != plain().end()) {
        return CharacterKey{it->second, false};
    }
    if (const auto it = shifted().find(c); it != shifted().end()) {
        return CharacterKey{plain().at(it->second), true};
    }
    if (c >= 'A' && c <= 'Z') {
        return CharacterKey{plain().at(static_cast<char>(c - 'A' + 'a')), true};
    }
    return std::nullopt;
}

std::optional<std::uint16_t> typedKey(std::string_view character) {
    if (character == "\n" || character == "\r" || character == "\r\n") {
        return returnKey;
    }
    if (character == "\t") {
        return tab;
    }
    return std::nullopt;
}

std::optional<std::string> name(std::uint16_t keyCode) {
    static const std::map<std::uint16_t, std::string> names = [] {
        constexpr std::uint16_t keypadEnter = 76;
        std::map<std::uint16_t, std::string> table{{keypadEnter, "return"}};
        for (const auto& [keyName, code] : named()) {
            if (keyName != "enter" && keyName != "backspace" && keyName != "esc") {
                table.emplace(code, keyName);
            }
        }
        return table;
    }();
    if (const auto it = names.find(keyCode); it != names.end()) {
        return it->second;
    }
    for (const auto& [character, code] : plain()) {
        if (code == keyCode) {
            return std::string(1, character);
        }
    }
    return std::nullopt;
}

}  // namespace tavrin::VirtualKey
