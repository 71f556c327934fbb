/*
 * Keeps a host folder per process and maps it as DOS drive C:, so that a target can write its
 * input as a file, run the program on it and read the result back. The first Get() builds the
 * folders, and later calls return the same object. A target calls Reset() before each input to
 * renew the drive table and current directory; it clears files separately, with Empty().
 */
#include "FuzzSupport.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/DosFs.h"
#include "settings/MainState.h"

namespace tolvane::fuzz {

namespace fs = std::filesystem;

TScratchDrive& TScratchDrive::Get() {
  static TScratchDrive drive;
  return drive;
}

TScratchDrive::TScratchDrive() {
  // Shared memory when there is some: inputs are written as files many thousand times a second.
  const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  root_ = (base / ("tolvane-fuzz-" + std::to_string(getpid()))).string();
  fs::remove_all(root_);
  fs::create_directories(root_ + "/drive/TOLVANE");
  fs::create_directories(root_ + "/z");
  // From here root_ is the "drive" subfolder. Reset() and the destructor take its parent to reach
  // "z" and the whole process folder, so "z" stays outside what C: shows.
  root_ += "/drive";
  dos::SetProgramHostPath(root_ + "/TOLVANE/tolvane");
  Reset();
}

TScratchDrive::~TScratchDrive() {
  std::error_code ec;
  fs::remove_all(fs::path(root_).parent_path(), ec);
}

void TScratchDrive::Reset() {
  dos::ClearFaults();
  dos::ResetDrives(root_ + "/TOLVANE");
  dos::MapDrive('Z', fs::path(root_).parent_path().string() + "/z");
  dos::SetCurrentDir("C:\\");
  ResetHomepath();
}

void TScratchDrive::Write(std::string_view relative, std::string_view bytes) const {
  const fs::path file = Host(relative);
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TScratchDrive::Read(std::string_view relative) const {
  std::ifstream in(Host(relative), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool TScratchDrive::Exists(std::string_view relative) const {
  std::error_code ec;
  return fs::exists(fs::symlink_status(Host(relative), ec));
}

void TScratchDrive::Empty(std::string_view relative) const {
  std::error_code ec;
  fs::remove_all(Host(relative), ec);
  fs::create_directories(Host(relative));
}

std::vector<std::string_view> SplitFields(const std::uint8_t* data, std::size_t size, int count) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> fields;
  for (int i = 0; i < count; ++i) {
    const auto end = rest.find('\n');
    fields.push_back(rest.substr(0, end));
    // Without a line end the rest is used up, since npos + 1 would wrap to 0 and give the same
    // line again. Thus "a\nb" with count 2 gives "a", "b" and "": always count + 1 fields.
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  fields.push_back(rest);
  return fields;
}

}  // namespace tolvane::fuzz
