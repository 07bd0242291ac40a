// A stand-in URL opener: writes the numbers of the file descriptors it was started with to the
// file its argument names, one a line.
#include <dirent.h>

#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  DIR* folder = opendir("/proc/self/fd");
  if (!folder) return 1;
  // Read before the output opens, and without the descriptor the listing itself holds.
  const std::string own = std::to_string(dirfd(folder));
  std::vector<std::string> open;
  while (const dirent* entry = readdir(folder)) {
    const std::string name = entry->d_name;
    if (name != "." && name != ".." && name != own) open.push_back(name);
  }
  closedir(folder);
  std::ofstream out(argv[1]);
  for (const auto& name : open)
    out << name << "\n";
  return out ? 0 : 1;
}
