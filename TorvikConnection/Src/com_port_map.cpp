/*
 * Maps COM numbers to serial device paths and back, using environment variables, a per-user text
 * file and the /dev/ttyS naming rule. deviceForCom applies the precedence of these sources;
 * comForDevice searches by calling it number by number, and assignComNumber adds a file entry
 * after that search has found nothing. Nothing is cached, so a changed file takes effect at the
 * next lookup.
 */
#include "com_port_map.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace portmap {

namespace {
// Creates missing parents first by recursion, with access for the owner alone. EEXIST counts as
// success because another process may create the folder between stat and mkdir.
bool isDirOrCreate(const std::string &path)
{
    struct stat st;
    if (stat(path.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode);
    std::string::size_type slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !isDirOrCreate(path.substr(0, slash)))
        return false;
    return mkdir(path.c_str(), 0700) == 0 || errno == EEXIST;
}

std::string trim(const std::string &s)
{
    const char *ws = " \t\r\n";
    std::string::size_type b = s.find_first_not_of(ws);
    if (b == std::string::npos)
        return std::string();
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

bool exists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

const int kMaxCom = 255;
}

std::string userConfigDir()
{
    const char *xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char *home = std::getenv("HOME");
        base = std::string(home && *home ? home : "/tmp") + "/.config";
    }
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/Vessora";
}

std::string portsConfPath()
{
    return userConfigDir() + "/ports.conf";
}

std::map<int, std::string> readPortsConf()
{
    std::map<int, std::string> ports;
    std::ifstream in(portsConfPath());
    std::string line;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.size() < 5 || line.compare(0, 3, "COM") != 0)
            continue;
        std::string::size_type eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        char *end = nullptr;
        std::string num = trim(line.substr(3, eq - 3));
        long n = std::strtol(num.c_str(), &end, 10);
        std::string dev = trim(line.substr(eq + 1));
        // *end refuses trailing characters such as in "COM3x=". Refused lines are skipped, and a
        // number repeated further down replaces the earlier entry.
        if (num.empty() || *end || n < 1 || n > kMaxCom || dev.empty())
            continue;
        ports[static_cast<int>(n)] = dev;
    }
    return ports;
}

bool writePortsConf(const std::map<int, std::string> &ports)
{
    if (!isDirOrCreate(userConfigDir()))
        return false;
    // Written beside the old file and then renamed over it, so a failed write leaves ports.conf as
    // it was. The inner block closes the stream before the rename.
    std::string tmp = portsConfPath() + ".new";
    {
        std::ofstream out(tmp, std::ios::trunc);
        if (!out)
            return false;
        for (const auto &p : ports)
            out << "COM" << p.first << "=" << p.second << "\n";
        if (!out.flush())
            return false;
    }
    return std::rename(tmp.c_str(), portsConfPath().c_str()) == 0;
}

std::string deviceForCom(int n)
{
    if (n < 1)
        return std::string();
    std::string var = "VESSORA_COM" + std::to_string(n);
    const char *env = std::getenv(var.c_str());
    if (env && *env)
        return env;
    std::map<int, std::string> ports = readPortsConf();
    auto it = ports.find(n);
    if (it != ports.end())
        return it->second;
    // COM1 becomes /dev/ttyS0, whether or not that device exists.
    return "/dev/ttyS" + std::to_string(n - 1);
}

int comForDevice(const std::string &device)
{
    if (device.empty())
        return 0;
    // Compares path text, so a symbolic link to a mapped device is not recognised. The lowest
    // matching number wins.
    for (int n = 1; n <= kMaxCom; ++n)
        if (deviceForCom(n) == device)
            return n;
    return 0;
}

int assignComNumber(const std::string &device)
{
    if (int n = comForDevice(device))
        return n;
    std::map<int, std::string> ports = readPortsConf();
    for (int n = 1; n <= kMaxCom; ++n) {
        std::string var = "VESSORA_COM" + std::to_string(n);
        const char *env = std::getenv(var.c_str());
        // With no variables set, ttyS0 to ttyS3 present and COM5 in ports.conf, a new /dev/ttyUSB0
        // gets COM6.
        if ((env && *env) || ports.count(n) || exists("/dev/ttyS" + std::to_string(n - 1)))
            continue;
        ports[n] = device;
        return writePortsConf(ports) ? n : 0;
    }
    return 0;
}

}
