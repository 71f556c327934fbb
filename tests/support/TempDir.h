#pragma once
// A fresh host folder for one test, removed afterwards, with small file helpers.
#include <filesystem>
#include <string>
#include <string_view>

namespace tolvane::test {

class TTempDir {
 public:
  TTempDir();
  ~TTempDir();
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  // Writes a file below the folder (creating its folders) and returns its host path.
  std::filesystem::path Write(std::string_view relative, std::string_view contents) const;
  std::string Read(std::string_view relative) const;

 private:
  std::filesystem::path path_;
};

std::string ReadHostFile(const std::filesystem::path& file);
void WriteHostFile(const std::filesystem::path& file, std::string_view contents);

}  // namespace tolvane::test
