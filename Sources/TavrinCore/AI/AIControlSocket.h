#pragma once

#include <filesystem>

#include "TavrinCore/Platform/RuntimeDirectory.h"

namespace tavrin {

// Where the AI control socket lies: $TAVRIN_AI_SOCKET when set and not empty ("~" expanded), else
// "ai-control.sock" in the private runtime folder. Worked out again on every use; nothing is created.
namespace AIControlSocket {

std::filesystem::path path(const RuntimeDirectory::Environment& environment);
std::filesystem::path path();

}  // namespace AIControlSocket

}  // namespace tavrin
