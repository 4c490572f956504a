#pragma once

#include <QString>

#include <functional>
#include <string>

namespace tavrin {

// One petal of a tool fan: its identity, the short caption under its symbol, the full name its tag and
// accessibility action show, its symbol, whether its glass carries the accent tint, and what picking it does.
struct ToolFanItem {
    QString id;
    QString label;
    QString name;
    std::string symbol;
    bool isArmed = false;
    std::function<void()> action;
};

}  // namespace tavrin
