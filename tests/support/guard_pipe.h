// A detached guard process that acts when the test program ends, however it ends.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace VessoraGuard {

// Starts argv (looked up in PATH), which must detach its guard and end at once (setsid -f, a
// shell that backgrounds); the guard reads its standard input, the read end of a pipe, until
// it ends. Returns the write end, close-on-exec so that no program this process starts holds
// it: it closes when this process closes it or ends. -1 when the guard could not start.
inline int startGuard(char *const argv[])
{
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
    int status = 0;
    if (spawned != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)
        || WEXITSTATUS(status) != 0) {
        ::close(fds[1]);
        return -1;
    }
    return fds[1];
}

}
