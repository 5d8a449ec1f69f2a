#include "app/RecentFiles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/AtomicFile.h"
#include "platform/openRegularFile.h"

std::string RecentFiles::defaultStore() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config && *config == '/') return std::string(config) + "/scenolux/recent";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.config/scenolux/recent";
  return "";
}

// One line a path, a carriage return before the line break taken as part of the break:
// a path that is empty, holds a line break or ends in a carriage return would not read
// back as it was saved.
bool RecentFiles::storable(const std::string& path) {
  return !path.empty() && path.size() <= maxPathLength && path.find('\n') == std::string::npos &&
         path.back() != '\r';
}

RecentFiles::RecentFiles(std::string store) : storeFile(std::move(store)) {}

void RecentFiles::load() {
  list.clear();
  if (storeFile.empty()) return;
  // A regular file only, and only its first maxStoreBytes: a pipe, a device or a huge
  // file in the store's place gives what fits, never a wait or unbounded memory.
  std::FILE* in = platform::openRegularFile(storeFile.c_str());
  if (!in) return;
  std::string text(maxStoreBytes + 1, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), in));
  std::fclose(in);
  // A line the limit cut short is not a path.
  if (text.size() > maxStoreBytes) text.erase(text.rfind('\n', maxStoreBytes) + 1);
  std::size_t start = 0;
  while (start < text.size() && static_cast<int>(list.size()) < maxFiles) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, std::min(end - start, maxPathLength + 1));
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A line that still ends in a carriage return was not written by save: the list
    // could not give it back as it is.
    if (!storable(line) || std::find(list.begin(), list.end(), line) != list.end()) continue;
    list.push_back(line);
  }
}

bool RecentFiles::save() const {
  if (storeFile.empty()) return false;
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(storeFile).parent_path(), error);
  // Written whole beside the old list, which it then replaces: a second program reading
  // it meanwhile sees the old list or the new one, never half of one, and a list that
  // cannot be written leaves the old one and no stray file.
  std::string text;
  for (const std::string& file : list) text += file + '\n';
  platform::AtomicFile out;
  return out.create(storeFile) && out.write(text.data(), text.size()) && out.commit();
}

void RecentFiles::add(const std::string& path) {
  if (!storable(path)) return;
  remove(path);
  list.insert(list.begin(), path);
  if (static_cast<int>(list.size()) > maxFiles) list.resize(maxFiles);
}

void RecentFiles::remove(const std::string& path) { list.erase(std::remove(list.begin(), list.end(), path), list.end()); }

std::string RecentFiles::menuText(int index) const {
  if (index < 0 || index >= static_cast<int>(list.size())) return "";
  std::string path = list[static_cast<std::size_t>(index)];
  const char* home = std::getenv("HOME");
  std::string homeFolder = home ? home : "";
  if (!homeFolder.empty() && homeFolder != "/" && path.rfind(homeFolder + "/", 0) == 0)
    path = "~" + path.substr(homeFolder.size());
  std::string text = "&" + std::to_string(index + 1) + " ";
  for (char c : path) {
    if (c == '&') text += '&';
    text += c;
  }
  return text;
}
