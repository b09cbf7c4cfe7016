// Early stand-in: the interface compiles and links; the simulator does not start yet.
#include "beaconsim.h"

#include <cstdio>
#include <thread>

namespace beaconsim {

struct Simulator::Impl {
    Options opt;
    std::vector<Field> fields;
};

Simulator::Simulator(const Options &options) : d(new Impl) { d->opt = options; }
Simulator::~Simulator() { stop(); }
bool Simulator::start() { return false; }
void Simulator::stop() {}
bool Simulator::running() const { return false; }
std::string Simulator::lastError() const { return "not implemented yet"; }
std::string Simulator::slavePath() const { return {}; }
bool Simulator::slaveOpen() const { return false; }
int Simulator::lineBaud() const { return 0; }
double Simulator::charTimeMs() const { return 0; }
std::string Simulator::comAssignment(int n) const { return "VESSORA_COM" + std::to_string(n) + "=" + slavePath(); }
bool Simulator::exportCom(int) const { return false; }
bool Simulator::writePortsConf(int, std::string *) const { return false; }
void Simulator::vanish() {}
bool Simulator::vanished() const { return false; }
const std::vector<Field> &Simulator::fields() const { return d->fields; }
const Field *Simulator::field(const std::string &) const { return nullptr; }
int Simulator::layoutVersion() const { return 0; }
int Simulator::productAreaSize() const { return 0; }
int Simulator::nvramSize() const { return 0; }
uint16_t Simulator::serialSeed() const { return serialSeedOf(d->opt.cpuId); }
std::vector<uint8_t> Simulator::image() const { return {}; }
std::vector<uint8_t> Simulator::committedImage() const { return {}; }
std::vector<uint8_t> Simulator::value(const std::string &) const { return {}; }
std::vector<uint8_t> Simulator::committedValue(const std::string &) const { return {}; }
bool Simulator::setValue(const std::string &, const std::vector<uint8_t> &) { return false; }
std::vector<Marker> Simulator::markers() const { return {}; }
std::vector<LogEntry> Simulator::log() const { return {}; }
std::vector<FrameRecord> Simulator::frames() const { return {}; }
Counters Simulator::counters() const { return {}; }
std::string Simulator::received() const { return {}; }
std::string Simulator::sent() const { return {}; }
void Simulator::clearLog() {}
void Simulator::setFaults(const Faults &f) { d->opt.faults = f; }
Faults Simulator::faults() const { return d->opt.faults; }
char Simulator::penMode() const { return d->opt.penMode; }
bool Simulator::echoOn() const { return d->opt.echoAtStart; }
bool Simulator::waitFor(const std::function<bool()> &cond, int timeoutMs) const
{
    auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!cond()) {
        if (Clock::now() >= end)
            return cond();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

uint16_t crc16(const void *data, size_t len, uint16_t start)
{
    const uint8_t *p = static_cast<const uint8_t *>(data);
    uint16_t crc = start;
    for (size_t i = 0; i < len; ++i) {
        crc ^= static_cast<uint16_t>(p[i] << 8);
        for (int b = 0; b < 8; ++b)
            crc = (crc & 0x8000) ? static_cast<uint16_t>((crc << 1) ^ 0x1021) : static_cast<uint16_t>(crc << 1);
    }
    return crc;
}

uint16_t serialSeedOf(const uint32_t cpuId[3])
{
    uint8_t bytes[12];
    for (int w = 0; w < 3; ++w)
        for (int i = 0; i < 4; ++i)
            bytes[w * 4 + i] = static_cast<uint8_t>(cpuId[w] >> (8 * i));
    return crc16(bytes, sizeof bytes, 0x7E53);
}

static std::string hex4(uint16_t v)
{
    char b[8];
    snprintf(b, sizeof b, "%04X", v);
    return b;
}

std::string makeFrame(char kind, const std::string &body, uint16_t start)
{
    return std::string("$") + kind + "," + body + "*" + hex4(crc16(body, start)) + "\r";
}

std::string makeReply(const std::string &body) { return "$1," + body + "*" + hex4(crc16(body, 0xFFFF)); }

bool replyCrcOk(const std::string &) { return false; }

} // namespace beaconsim
