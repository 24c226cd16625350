/*
 * Spawns the running executable again with a fresh argument list, then blocks until that child
 * ends and folds its wait status into one number.
 */
#include "common/own_program.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace zorbi {

int RunOwnProgram(const std::vector<std::string>& arguments, int* exit_code) {
  std::vector<std::string> words = {"zorbi-class"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of `words`, which must stay unchanged until the spawn has
  // returned.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  if (int error = posix_spawn_file_actions_init(&actions)) return error;
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t child = 0;
  // The file of this process, whatever name it was started by.
  int error = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (error != 0) return error;
  // An exit with 3 is reported as 3, a death by SIGKILL (9) as 128 + 9 = 137.
  int status = 0;
  // A signal may cut the wait short; returning then would leave the child running and unreaped.
  while (::waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return errno;
  *exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return 0;
}

}  // namespace zorbi
