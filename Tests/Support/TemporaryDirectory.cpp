#include "Support/TemporaryDirectory.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace tavrin::testing {

TemporaryDirectory::TemporaryDirectory() {
    std::filesystem::path base = std::filesystem::temp_directory_path();
    if (const char* runtime = std::getenv("TAVRIN_TEST_TMPDIR"); runtime != nullptr && *runtime != '\0') {
        base = runtime;
    }
    std::string pattern = (base / "tavrin-test-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed for " + pattern);
    }
    path_ = buffer.data();
}

TemporaryDirectory::~TemporaryDirectory() {
    std::error_code error;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(path_, error);
}

std::filesystem::path TemporaryDirectory::write(std::string_view relativePath, std::string_view contents) const {
    const auto target = path_ / relativePath;
    std::filesystem::create_directories(target.parent_path());
    std::ofstream stream(target, std::ios::binary | std::ios::trunc);
    stream.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    if (!stream) {
        throw std::runtime_error("could not write " + target.string());
    }
    return target;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        throw std::runtime_error("could not read " + path.string());
    }
    std::ostringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

ScopedEnvironment::ScopedEnvironment(std::string name, const std::string* value) : name_(std::move(name)) {
    if (const char* previous = std::getenv(name_.c_str())) {
        hadValue_ = true;
        previous_ = previous;
    }
    if (value != nullptr) {
        ::setenv(name_.c_str(), value->c_str(), 1);
    } else {
        ::unsetenv(name_.c_str());
    }
}

ScopedEnvironment::~ScopedEnvironment() {
    if (hadValue_) {
        ::setenv(name_.c_str(), previous_.c_str(), 1);
    } else {
        ::unsetenv(name_.c_str());
    }
}

}  // namespace tavrin::testing
