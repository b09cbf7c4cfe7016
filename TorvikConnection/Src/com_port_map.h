// Which device stands for serial port COMn, and the per-user configuration folder.
// Shared by the link library and the main program (no Qt).
#ifndef VESSORA_COM_PORT_MAP_H
#define VESSORA_COM_PORT_MAP_H

#include <map>
#include <string>

namespace portmap {

// $XDG_CONFIG_HOME/Vessora, or ~/.config/Vessora when that variable is unset or relative.
std::string userConfigDir();

// <user folder>/ports.conf
std::string portsConfPath();

// COM<n>=<device> lines of ports.conf (a missing file gives an empty map).
std::map<int, std::string> readPortsConf();

// Writes the map back to ports.conf, creating the folder; false when it cannot be written.
bool writePortsConf(const std::map<int, std::string> &ports);

// Device of COMn: $VESSORA_COM<n>, else ports.conf, else /dev/ttyS<n-1>. Empty for n < 1.
std::string deviceForCom(int n);

// COM number whose device is the given path (through the same rule for 1..255), or 0.
int comForDevice(const std::string &device);

// Records an unmapped device in ports.conf under the lowest free COM number and returns it;
// a device already mapped returns its number. 0 when ports.conf cannot be written.
int assignComNumber(const std::string &device);

}

#endif
