// A directory of a test's own under the system's temporary one, removed
// afterwards, so that every file in it is the code's under test or the
// test's.
#pragma once

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace quillet::test {

class FreshDirectory {
  public:
    FreshDirectory() {
        std::random_device seed;
        path_ =
            std::filesystem::temp_directory_path() / ("quillet-writer-" + std::to_string(seed()));
        std::filesystem::create_directory(path_);
    }
    ~FreshDirectory() { std::filesystem::remove_all(path_); }
    FreshDirectory(const FreshDirectory&) = delete;
    FreshDirectory& operator=(const FreshDirectory&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const char* name) const { return path_ / name; }
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            found.push_back(entry.path().filename().string());
        std::sort(found.begin(), found.end());
        return found;
    }

  private:
    std::filesystem::path path_;
};

}  // namespace quillet::test
