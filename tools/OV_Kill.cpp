// OV_Kill /P1=NAME: ends the current user's processes running the program NAME of this
// program's own folder. Nothing else is ever matched: not a name found elsewhere, not
// another user's process. Exits 0 whether or not one ran.
#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string readLink(const std::string& path) {
  std::vector<char> buf(4096);
  const ssize_t n = readlink(path.c_str(), buf.data(), buf.size() - 1);
  if (n <= 0) return {};
  std::string s(buf.data(), static_cast<size_t>(n));
  const std::string deleted = " (deleted)";
  if (s.size() > deleted.size() && s.compare(s.size() - deleted.size(), deleted.size(), deleted) == 0)
    s.resize(s.size() - deleted.size());
  return s;
}

std::string ownFolder() {
  const std::string self = readLink("/proc/self/exe");
  const auto slash = self.rfind('/');
  return slash == std::string::npos ? std::string() : self.substr(0, slash);
}

std::string nameArgument(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    while (!a.empty() && a.front() == ' ') a.erase(a.begin());
    if (a.size() > 4 && (a.compare(0, 4, "/P1=") == 0 || a.compare(0, 4, "/p1=") == 0)) return a.substr(4);
  }
  return {};
}

std::vector<pid_t> matching(const std::string& target) {
  std::vector<pid_t> out;
  DIR* proc = opendir("/proc");
  if (!proc) return out;
  const uid_t me = getuid();
  const pid_t self = getpid();
  while (dirent* e = readdir(proc)) {
    char* end = nullptr;
    const long pid = strtol(e->d_name, &end, 10);
    if (!end || *end != '\0' || pid <= 0 || pid == self) continue;
    const std::string dir = std::string("/proc/") + e->d_name;
    struct stat st {};
    if (stat(dir.c_str(), &st) != 0 || st.st_uid != me) continue;
    if (readLink(dir + "/exe") == target) out.push_back(static_cast<pid_t>(pid));
  }
  closedir(proc);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string name = nameArgument(argc, argv);
  const std::string folder = ownFolder();
  // A bare file name only: a path could point anywhere.
  if (name.empty() || folder.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
    return 0;
  const std::string target = folder + "/" + name;
  for (pid_t pid : matching(target)) kill(pid, SIGTERM);
  for (int i = 0; i < 40 && !matching(target).empty(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  for (pid_t pid : matching(target)) kill(pid, SIGKILL);
  return 0;
}
