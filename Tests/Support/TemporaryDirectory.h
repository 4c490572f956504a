#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace tavrin::testing {

// A fresh folder removed with everything in it when the object goes away.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

    // Writes a file below the folder, making its parent folders.
    std::filesystem::path write(std::string_view relativePath, std::string_view contents) const;

private:
    std::filesystem::path path_;
};

std::string readFile(const std::filesystem::path& path);

// Sets an environment variable for the lifetime of the object, restoring the earlier value after.
class ScopedEnvironment {
public:
    ScopedEnvironment(std::string name, const std::string* value);
    ScopedEnvironment(std::string name, const std::string& value) : ScopedEnvironment(std::move(name), &value) {}
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string name_;
    bool hadValue_ = false;
    std::string previous_;
};

}  // namespace tavrin::testing
