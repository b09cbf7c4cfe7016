// Types that cross the interface of the TorvikConnection library.
#ifndef TORVIK_CONNECTION_TYPES_H
#define TORVIK_CONNECTION_TYPES_H

#include <stdint.h>

typedef unsigned char BYTE;

// Beacon family whose link protocol a connection speaks.
enum eDataFrameType : int32_t {
    eFT_NONE = 0,
    eFT_PALVO = 1,
    eFT_PALVO_XL = 2,
    eFT_PALVO_7XX = 3,
    eFT_QUENTA_K1 = 4,
    eFT_QUENTA_R3 = 5,
    eFT_QUENTA_R4 = 6,
    eFT_QUENTA_W4 = 7,
    eFT_QUENTA_R5_V1 = 8,
    eFT_QUENTA_R5 = 9,
    eFT_QUENTA_W5_V1 = 10,
    eFT_QUENTA_W5 = 11,
    eFT_DUREL = 12,
    eFT_TORVIK = 13
};

enum eReturnCode : int32_t {
    RC_OK = 0,
    RC_FAIL = -1,
    RC_BUSY = -2
};

// Programming adapter between the serial port and the beacon.
enum eProgrammerType : int32_t {
    eProgrammer_Multi = 0,
    eProgrammer_KD730 = 1,
    eProgrammer_61_384B = 2,
    eProgrammer_Hardwired = 3
};

// Profile the multi programmer's pen is switched to after its break.
enum eProgrammingPenProtocol : int32_t {
    ePP_NONE = 0,
    ePP_USBIRPEN = 1,    // "ENA1"
    ePP_USBIRDAPEN = 2,  // "ENA2"
    ePP_DIRECT = 3,      // no profile text
    ePP_MODEM = 4        // "ENA3"
};

struct TBeaconConnectionSettings {
    int32_t PortNumber;                   // n of COMn
    int32_t BaudRate;                     // lowered to the programmer's highest rate
    eProgrammerType Programmer;
    eProgrammingPenProtocol PenProtocol;
    uint32_t ConnectWaitMax;              // ms between wake-up carriage returns
    uint32_t CommandWaitMax;              // ms until the first byte of an answer
    uint32_t DataWaitMax;                 // ms of silence allowed inside an answer
    eDataFrameType ConnType;
};

enum eBCN_Status : int32_t {
    eBCN_NO_STATUS = -1,
    eBCN_NO_PORT = 0,
    eBCN_CONNECTED = 1,
    eBCN_DISCONNECTED = 2,
    eBCN_BUSY = 3,
    eBCN_TIMEOUT = 4,
    eBCN_COMPLETE = 5,
    eBCN_FAIL = 6,
    eBCN_BADPARAMS = 7
};

typedef void (*tProgressCallback)(void *pContext, eBCN_Status status);

// Data type of a layout parameter (attribute "datatype").
enum eParamTypes : int32_t {
    eParam_Unknown = 0,
    eParam_Boolean = 1,
    eParam_String = 2,
    eParam_uint8_t = 3,
    eParam_uint16_t = 4,
    eParam_uint32_t = 5,
    eParam_int8_t = 6,
    eParam_int16_t = 7,
    eParam_int32_t = 8
};

// Read and write access of a parameter for six roles.
enum eUserScopeBits : int32_t {
    eAC_UserR = 0x1,
    eAC_UserW = 0x2,
    eAC_UserRW = 0x3,
    eAC_MissionR = 0x4,
    eAC_MissionW = 0x8,
    eAC_MissionRW = 0xC,
    eAC_ServiceR = 0x10,
    eAC_ServiceW = 0x20,
    eAC_ServiceRW = 0x30,
    eAC_DealerR = 0x40,
    eAC_DealerW = 0x80,
    eAC_DealerRW = 0xC0,
    eAC_FactoryR = 0x100,
    eAC_FactoryW = 0x200,
    eAC_FactoryRW = 0x300,
    eAC_EngineeringR = 0x400,
    eAC_EngineeringW = 0x800,
    eAC_EngineeringRW = 0xC00,
    eAllUserRW = -1
};

static const eUserScopeBits AnyUserR = static_cast<eUserScopeBits>(0x555);
static const eUserScopeBits AnyUserW = static_cast<eUserScopeBits>(0xAAA);
static const eUserScopeBits UserDefaultAccess = static_cast<eUserScopeBits>(0xD55);

// What the layout says of one parameter.
struct tParamInfo {
    eParamTypes Type;
    bool Array;
    int32_t Min;
    int32_t Max;      // highest element index for an array
    int32_t Size;     // bytes in NVRAM
    int32_t Offset;
    int32_t Base;
    int32_t Step;
    eUserScopeBits userScope;
};

// Pseudo-addresses above the NVRAM that a write frame can name.
enum : int32_t {
    EXT_PROG_START = 0x8000,
    EXT_PROG_END = 0x8001,
    EXT_CPU_ID = 0x8002,
    EXT_ECHO_TOGGLE = 0x8003,
    EXT_SET_BAUD = 0x8004
};

#endif
