// The beaconsim program: help, refusal of bad options, and a short run.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

// Runs beaconsim through the shell and returns its output, with the exit code in status. A failed
// popen or an end by signal gives -1. The arguments are not quoted, so spaces split them into
// words.
std::string run(const std::string &args, int &status)
{
    const char *bin = std::getenv("VESSORA_BIN_DIR");
    // Joining stderr to stdout lets the tests find error messages in the same text.
    std::string cmd = std::string(bin ? bin : ".") + "/beaconsim " + args + " 2>&1";
    std::string out;
    FILE *p = popen(cmd.c_str(), "r");
    if (!p) {
        status = -1;
        return out;
    }
    std::array<char, 512> buf;
    size_t n;
    // The output is drained before pclose, which waits for the program to end; a program blocked
    // on a full pipe would never get there.
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0)
        out.append(buf.data(), n);
    int rc = pclose(p);
    status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

} // namespace

TEST(BeaconsimProgram, HelpExplainsRunningBesideTheProgram)
{
    int status = 0;
    std::string out = run("--help", status);
    EXPECT_EQ(status, 0);
    for (const char *s : {"VESSORA_COM", "ports.conf", "--fault", "--pace", "--layout", "Vessora"})
        EXPECT_NE(out.find(s), std::string::npos) << s;
}

TEST(BeaconsimProgram, BadOptionsAreRefused)
{
    for (const char *args : {"--bogus", "--fault nonsense", "--pen-mode 7", "--cpu-id 1,2", "--set x=00",
                             "--layout /no/such.xml"}) {
        int status = 0;
        std::string out = run(args, status);
        EXPECT_NE(status, 0) << args;
        EXPECT_NE(out.find("beaconsim:"), std::string::npos) << args << ": " << out;
    }
}

TEST(BeaconsimProgram, ShortRunPrintsTheAssignment)
{
    int status = 0;
    // A duration of 0 makes the program end by itself, which run() depends on. No --layout is
    // given, so version 56 comes from the built-in layout.
    std::string out = run("--duration 0 --com 4 --quiet --write-ports-conf", status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_NE(out.find("VESSORA_COM4=/dev/pts/"), std::string::npos) << out;
    EXPECT_NE(out.find("layout version 56"), std::string::npos) << out;
    EXPECT_NE(out.find("COM4=/dev/pts/"), std::string::npos) << out;
}
