// The read floor of a scan: lists a tree as the walk does (the files of a directory in name
// order, then its subdirectories in name order) and reads every regular file front to back in
// 64 KB pieces into one buffer, with nothing done to the bytes. What a scan costs beyond this is
// its own work. Prints the files and bytes read.
//
// usage: bench_floor_read FOLDER...
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kPiece = 64 * 1024;
alignas(64) char buffer[kPiece];
long long files = 0;
long long bytes = 0;

void ReadFile(int directory, const char* name) {
  const int fd = openat(directory, name, O_RDONLY | O_NOFOLLOW);
  if (fd < 0) return;
  ++files;
  for (;;) {
    const ssize_t got = read(fd, buffer, kPiece);
    if (got <= 0) break;
    bytes += got;
  }
  close(fd);
}

void Walk(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> regular;
  std::vector<std::string> subfolders;
  while (const dirent* item = readdir(dir)) {
    const std::string name = item->d_name;
    if (name == "." || name == "..") continue;
    if (item->d_type == DT_REG) regular.push_back(name);
    if (item->d_type == DT_DIR) subfolders.push_back(name);
  }
  std::sort(regular.begin(), regular.end());
  std::sort(subfolders.begin(), subfolders.end());
  for (const std::string& name : regular) ReadFile(dirfd(dir), name.c_str());
  closedir(dir);
  for (const std::string& name : subfolders) Walk(folder + "/" + name);
}

}  // namespace

int main(int argc, char** argv) {
  for (int k = 1; k < argc; ++k) Walk(argv[k]);
  std::printf("%lld files, %lld bytes\n", files, bytes);
  return 0;
}
