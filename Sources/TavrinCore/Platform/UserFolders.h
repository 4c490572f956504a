#pragma once

#include <filesystem>

namespace tavrin {

// The user's folders that Tavrin keeps its own files in, after the XDG base-directory rules.
namespace UserFolders {

// $HOME when it is an absolute path, else the account's home folder from the password database, else "/".
std::filesystem::path home();
// $XDG_CACHE_HOME/Tavrin, or ~/.cache/Tavrin when the variable is unset, empty or relative.
std::filesystem::path caches();
// $XDG_DATA_HOME/Tavrin, or ~/.local/share/Tavrin.
std::filesystem::path data();
// $XDG_STATE_HOME/Tavrin, or ~/.local/state/Tavrin.
std::filesystem::path state();

}  // namespace UserFolders

}  // namespace tavrin
