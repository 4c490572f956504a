#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "TavrinCore/Foundation/TavrinError.h"
#include "TavrinCore/Platform/UserFolders.h"

namespace tavrin {

// The per-user folder for sockets and short-lived files: $XDG_RUNTIME_DIR/tavrin, kept at mode 0700. Never a
// shared temporary folder.
namespace RuntimeDirectory {

using Environment = UserFolders::Environment;
Environment processEnvironment();

// Where the folder lies: $XDG_RUNTIME_DIR/tavrin when that variable names an absolute path; else
// /run/user/<uid>/tavrin when the system made that folder for this user; else "run" in Tavrin's cache folder.
std::filesystem::path location(const Environment& environment);

// Creates the folder (mode 0700) and any missing parents when needed, and checks that it is a real folder owned by
// this user that no one else can enter, tightening its mode when it is ours but too open. Throws
// RuntimeDirectoryError when the place is taken by something else.
void prepare(const std::filesystem::path& folder);

// location() of the process environment, prepared.
std::filesystem::path path();

}  // namespace RuntimeDirectory

class RuntimeDirectoryError : public TavrinError {
public:
    using TavrinError::TavrinError;
};

}  // namespace tavrin
