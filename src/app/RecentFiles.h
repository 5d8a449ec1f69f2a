#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The scene files opened last, most recent first, kept between runs in a text file of
// one full path a line: $XDG_CONFIG_HOME/scenolux/recent, or ~/.config/scenolux/recent
// when XDG_CONFIG_HOME is not set.
class RecentFiles {
 public:
  static constexpr int maxFiles = 8;
  // Longer paths are neither listed nor kept; of the store only the first maxStoreBytes
  // are read.
  static constexpr std::size_t maxPathLength = 4096;
  static constexpr std::size_t maxStoreBytes = 64 * 1024;

  // Where the list is kept ("" when neither XDG_CONFIG_HOME nor HOME is set).
  static std::string defaultStore();

  explicit RecentFiles(std::string storeFile = defaultStore());

  // Reads the list (a missing or unreadable store, or one that is not a regular file,
  // gives an empty one); at most maxFiles lines count, empty lines, repeats and lines
  // longer than maxPathLength are skipped.
  void load();
  // Writes the list, making the folder when needed; false when it cannot be written.
  bool save() const;
  // Puts the file first (once): the list keeps the newest maxFiles. A path the store
  // cannot hold (see storable) is not listed.
  void add(const std::string& path);
  void remove(const std::string& path);
  const std::vector<std::string>& files() const { return list; }
  const std::string& store() const { return storeFile; }

  // The menu text of entry i (from 0): "&1 " and the path, the home folder shown as
  // "~" and every "&" of the path doubled, so that it shows as it is.
  std::string menuText(int index) const;

 private:
  // Whether the path reads back as it is from the store's lines.
  static bool storable(const std::string& path);

  std::string storeFile;
  std::vector<std::string> list;
};
