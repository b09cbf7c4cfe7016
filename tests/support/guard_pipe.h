// A guard process outside the test program that stops what the program started once the
// program has ended, however it ended (tests/support/guard/test-guard; link target
// vessora_test_guard).
//
//   VessoraGuard::Guard guard;
//   if (!guard.start(folder, {"bash", stopScript, "stop", folder})) ...  // before the service
//   ... start the service, its files and command lines in folder ...
//   stop the service; guard.release();   // the guard ends without acting
//
// A guard not released acts once the program is gone: it runs the stop command, kills every
// process that works in the folder or names it on its command line, and removes the folder.
#pragma once

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char **environ;

namespace VessoraGuard {

class Guard
{
public:
    Guard() = default;
    Guard(const Guard &) = delete;
    Guard &operator=(const Guard &) = delete;
    // Without release() the guard acts once the program has ended.
    ~Guard() { close(); }

    // Starts the guard of folder (absolute) with its stop command (may be empty). False when it
    // could not start.
    bool start(const std::string &folder, const std::vector<std::string> &stopCommand = {})
    {
        close();
        std::vector<std::string> args = {"bash", VESSORA_TEST_GUARD_SCRIPT,
                                         std::to_string(::getpid()), folder};
        args.insert(args.end(), stopCommand.begin(), stopCommand.end());
        m_fd = startDetached(args);
        return m_fd >= 0;
    }

    // The program stopped what it started: the guard ends without acting.
    void release()
    {
        if (m_fd >= 0)
            (void)!::write(m_fd, "done\n", 5);
        close();
    }

    bool isActive() const { return m_fd >= 0; }

private:
    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    // Runs args, which detach the guard and end at once; the guard's standard input is the read
    // end of a pipe. Returns the write end, close-on-exec so that no program this process starts
    // holds it: it closes when this process closes it or ends. -1 when the guard did not start.
    static int startDetached(const std::vector<std::string> &args)
    {
        std::vector<char *> argv;
        for (const std::string &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return -1;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[0]);
        int status = 0;
        pid_t waited = -1;
        if (spawned == 0) {
            do
                waited = ::waitpid(pid, &status, 0);
            while (waited < 0 && errno == EINTR);
        }
        if (spawned != 0 || waited != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            ::close(fds[1]);
            return -1;
        }
        return fds[1];
    }

    int m_fd = -1; // the write end of the guard's pipe
};

}
