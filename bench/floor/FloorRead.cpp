// The read floor of a scan: lists a tree as the walk does (the files of a directory in name
// order, then its subdirectories in name order) and reads every regular file front to back in
// 64 KB pieces into one buffer, with nothing done to the bytes. What a scan costs beyond this is
// its own work. Prints the files and bytes read.
//
// With --count it makes the system calls a scan on one thread cannot do without, still doing
// nothing to the bytes: first a counting pass over the tree that takes every file's status by its
// name (the count line and the bar show the total size before the walk starts), then the walk,
// which takes the status of each opened handle (a file swapped for a link or a special file since
// the listing is refused) and stops at a short read that reaches that size. What a scan costs
// beyond this is what it does itself.
//
// usage: bench_floor_read [--count] FOLDER...
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kPiece = 64 * 1024;
alignas(64) char buffer[kPiece];
long long files = 0;
long long bytes = 0;
long long counted = 0;
long long countedBytes = 0;
bool asScan = false;

void ReadFile(int directory, const char* name) {
  const int fd = openat(directory, name, O_RDONLY | O_NOFOLLOW | (asScan ? O_NONBLOCK : 0));
  if (fd < 0) return;
  long long size = -1;
  if (asScan) {
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      close(fd);
      return;
    }
    size = st.st_size;
  }
  ++files;
  long long readSoFar = 0;
  for (;;) {
    const ssize_t got = read(fd, buffer, kPiece);
    if (got <= 0) break;
    bytes += got;
    readSoFar += got;
    if (static_cast<std::size_t>(got) < kPiece && readSoFar == size) break;
  }
  close(fd);
}

void CountFile(int directory, const char* name) {
  struct stat st;
  if (fstatat(directory, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) return;
  ++counted;
  countedBytes += st.st_size;
}

void Walk(const std::string& folder, void (*visit)(int directory, const char* name)) {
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
  for (const std::string& name : regular) visit(dirfd(dir), name.c_str());
  closedir(dir);
  for (const std::string& name : subfolders) Walk(folder + "/" + name, visit);
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "--count") == 0) {
    asScan = true;
    first = 2;
    for (int k = first; k < argc; ++k) Walk(argv[k], CountFile);
  }
  for (int k = first; k < argc; ++k) Walk(argv[k], ReadFile);
  if (asScan) std::printf("counted %lld files, %lld bytes; ", counted, countedBytes);
  std::printf("%lld files, %lld bytes\n", files, bytes);
  return 0;
}
