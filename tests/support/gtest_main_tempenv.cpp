// GoogleTest main: every test program runs in a fresh temporary folder that is its working
// directory, its HOME and the root of its configuration folders. Once the program has ended,
// however it ended, a guard kills what still works in the folder and removes it.
#include <gtest/gtest.h>

#include "guard_pipe.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    char tmpl[] = "/tmp/vessora-test-XXXXXX";
    const char *root = mkdtemp(tmpl);
    if (!root)
        return 2;
    std::string base(root);
    // Never released: it acts once the program has ended.
    static VessoraGuard::Guard guard;
    if (!guard.start(base))
        return 2;
    std::string home = base + "/home";
    std::string config = home + "/.config";
    std::string xdgDirs = base + "/etc-xdg";
    std::string work = base + "/work";
    for (const std::string &d : {home, config, xdgDirs, work})
        mkdir(d.c_str(), 0700);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    setenv("XDG_CONFIG_DIRS", xdgDirs.c_str(), 1);
    setenv("VESSORA_TEST_ROOT", base.c_str(), 1);
    if (chdir(work.c_str()) != 0)
        return 2;
    int rc = RUN_ALL_TESTS();
    if (!std::getenv("VESSORA_KEEP_TEST_DIR")) {
        std::string cmd = "rm -rf '" + base + "'";
        if (std::system(cmd.c_str()) != 0)
            rc = rc ? rc : 0;
    }
    return rc;
}
