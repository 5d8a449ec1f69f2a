// Where a scene file may save its pictures, decided also where folders cannot be read or
// searched: what cannot be looked at is refused, never let through.
#include "render/sceneOutputPath.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// The refusal of `name`, asked by a process without any privilege: one that, unlike
// root (who runs the tests), is held back by the permissions of a folder.
std::string refusalWithoutPrivilege(const sceneOutputPath& where, const std::string& name) {
  int answer[2];
  if (pipe(answer) != 0) return "(no pipe)";
  pid_t child = fork();
  if (child == 0) {
    close(answer[0]);
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    std::string why = where.refusal(name.c_str());
    ssize_t written = write(answer[1], why.data(), why.size());
    _exit(written == static_cast<ssize_t>(why.size()) ? 0 : 3);
  }
  close(answer[1]);
  std::string why;
  char buffer[256];
  for (ssize_t got; (got = read(answer[0], buffer, sizeof buffer)) > 0;)
    why.append(buffer, static_cast<std::size_t>(got));
  close(answer[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "(the unprivileged check did not run)";
  return why;
}

}  // namespace

TEST(SceneOutputPath, FoldersThatCannotBeReadOrSearchedAreNoWayOut) {
  testsupport::TempDir dir;
  // Everyone may walk to the scene's folder; the folder outside may be written but not read.
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                                  fs::perms::group_read | fs::perms::others_read);
  fs::create_directories(dir.file("scenes/sub"));
  fs::create_directories(dir.file("scenes/closed"));
  fs::create_directories(dir.file("outside"));
  for (const char* folder : {"scenes", "scenes/sub", "outside"}) fs::permissions(dir.file(folder), fs::perms::all);
  fs::permissions(dir.file("outside"), fs::perms(0333));
  fs::permissions(dir.file("scenes/closed"), fs::perms::none);
  fs::create_directory_symlink("../outside", dir.file("scenes/escape"));
  std::string scene = dir.write("scenes/main.vsc", "");
  sceneOutputPath where;
  where.reset(scene.c_str());

  const std::string outside = "scene files write only inside their own folder and the folders below it";
  const std::string s = dir.file("scenes/");
  const struct {
    std::string name;
    std::string refusal;
  } cases[] = {
      {s + "escape/x.png", outside},
      {s + "sub/../escape/x.png", outside},
      {s + "closed/x.png", "it can't be checked (Permission denied)"},
      {s + "closed/deeper/x.png", "its folder '" + s + "closed/deeper' can't be checked (Permission denied)"},
      {s + "missing/x.png", "its folder '" + s + "missing' does not exist"},
      {s + "main.vsc/x.png", "its folder '" + s + "main.vsc' does not exist"},
      {s + "sub", "it names a folder, not a picture file"},
      {s + "sub/x.png", ""},
      {s + "x.png", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(refusalWithoutPrivilege(where, c.name), c.refusal) << c.name;
    // Root, whom no permission holds back, is refused the ways out all the same.
    if (c.refusal == outside || c.refusal.empty()) {
      EXPECT_EQ(where.refusal(c.name.c_str()), c.refusal) << c.name;
    }
  }
  fs::permissions(dir.file("scenes/closed"), fs::perms::owner_all);
}
