/*
 * Makes a uniquely named folder under the system's temporary directory, puts fixture files in it,
 * reads them back and deletes the tree in the destructor. The path set by the constructor is the
 * shared state: Write and Read join a relative name to it and pass the result to the two free
 * functions. Those open files in binary mode, so CR LF and Ctrl-Z go through unchanged.
 */
#include "support/TempDir.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tolvane::test {

TTempDir::TTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tolvane-test-XXXXXX").string();
  // mkdtemp replaces the X characters in place, so pattern holds the real name when it is copied
  // to path_.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TTempDir::~TTempDir() {
  std::error_code ignored;
  // Give back write permission first, so read-only fixtures can be removed.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // Changing permissions follows a link, and its target may lie outside this folder.
    if (!it->is_symlink(ignored))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                   ignored);
  }
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TTempDir::Write(std::string_view relative, std::string_view contents) const {
  auto file = path_ / std::filesystem::path(std::string(relative));
  std::filesystem::create_directories(file.parent_path());
  WriteHostFile(file, contents);
  return file;
}

std::string TTempDir::Read(std::string_view relative) const {
  return ReadHostFile(path_ / std::filesystem::path(std::string(relative)));
}

std::string ReadHostFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void WriteHostFile(const std::filesystem::path& file, std::string_view contents) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + file.string());
  out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
}

}  // namespace tolvane::test
