#pragma once

#include <QString>

#include <vector>

namespace tavrin::artwork {

struct CursorFile {
    QString set;   // folder name
    QString name;  // type-variant__x-y.svg
    QString svg;
};

// Every file of the built-in cursor sets.
std::vector<CursorFile> cursorFiles();

}  // namespace tavrin::artwork
