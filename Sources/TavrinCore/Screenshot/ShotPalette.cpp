#include "TavrinCore/Screenshot/ShotPalette.h"

namespace tavrin::ShotPalette {

namespace {

constexpr ShotColor bytes(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0, 1}; }

}  // namespace

const std::array<Entry, 17> entries{{
    {"Black", {0.07, 0.07, 0.07, 1}},
    {"White", {1, 1, 1, 1}},
    {"Red", {0.89, 0.2, 0.27, 1}},
    {"Orange", {0.97, 0.52, 0.13, 1}},
    {"Yellow", {0.95, 0.66, 0.1, 1}},
    {"Green", {0.09, 0.56, 0.32, 1}},
    {"Blue", {0.05, 0.55, 0.91, 1}},
    {"Violet", {0.54, 0.22, 0.96, 1}},
    {"Transparent", {0, 0, 0, 0}},
    {"Dark Gray", {0.22, 0.22, 0.22, 1}},
    {"Light Gray", {0.92, 0.92, 0.92, 1}},
    {"Light Red", {0.98, 0.74, 0.71, 1}},
    {"Light Orange", {1, 0.77, 0.44, 1}},
    {"Light Yellow", {0.98, 0.87, 0.56, 1}},
    {"Light Green", {0.63, 0.91, 0.73, 1}},
    {"Light Blue", {0.66, 0.84, 0.98, 1}},
    {"Light Violet", {0.84, 0.71, 0.98, 1}},
}};

const std::array<Entry, 10> markup{{
    {"Black", bytes(0, 0, 0)},
    {"Red", bytes(230, 67, 73)},
    {"Orange", bytes(255, 94, 31)},
    {"Yellow", bytes(251, 225, 75)},
    {"Green", bytes(110, 211, 99)},
    {"Teal", bytes(99, 204, 193)},
    {"Blue", bytes(48, 124, 247)},
    {"Purple", bytes(129, 88, 246)},
    {"Pink", bytes(236, 64, 109)},
    {"White", bytes(255, 255, 255)},
}};

std::string backgroundID(int index) { return "color" + std::to_string(index); }

}  // namespace tavrin::ShotPalette
