#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace tavrin {

// The user's folders that Tavrin keeps its own files in, after the XDG base-directory rules.
namespace UserFolders {

// Reads one environment variable; absent when unset.
using Environment = std::function<std::optional<std::string>(const std::string& name)>;
// The process's own environment.
Environment processEnvironment();

// $HOME when it is an absolute path, else the account's home folder from the password database, else "/".
std::filesystem::path home(const Environment& environment = processEnvironment());
// $XDG_CACHE_HOME/Tavrin, or ~/.cache/Tavrin when the variable is unset, empty or relative.
std::filesystem::path caches(const Environment& environment = processEnvironment());
// $XDG_DATA_HOME/Tavrin, or ~/.local/share/Tavrin.
std::filesystem::path data(const Environment& environment = processEnvironment());
// $XDG_STATE_HOME/Tavrin, or ~/.local/state/Tavrin.
std::filesystem::path state(const Environment& environment = processEnvironment());

}  // namespace UserFolders

}  // namespace tavrin
