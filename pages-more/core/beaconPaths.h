// Parameter paths the dealer, test-house and marine factory pages read and write.
#ifndef VESSORA_BEACONPATHS_H
#define VESSORA_BEACONPATHS_H

namespace beaconPath {
constexpr const char modelCode[] = "product/beacon_model_code";
constexpr const char pcbIdent[] = "product/pcb_ident";
constexpr const char esn[] = "product/esn";
constexpr const char gnssFitted[] = "product/GNSS_Fitted";
constexpr const char liveCode[] = "perm/LiveCode/code";
constexpr const char homerChannel[] = "perm/homerChan";
constexpr const char mmsi[] = "param/AIS/MMSI";
constexpr const char aisEnable[] = "param/AIS/ais_enable";
constexpr const char gpsEnable[] = "param/VHF/gps_enable";
constexpr const char longSelfTestLimit[] = "param/GNSStest/longSelfTestCountLimit";
constexpr const char liveModeTest[] = "param/liveMode/liveModeTest";
constexpr const char leoEnable[] = "param/liveMode/leo_enable";
constexpr const char homerEnable[] = "param/liveMode/homer_enable";
constexpr const char morseChars[] = "param/liveMode/morse_chars";
constexpr const char vdrStart[] = "param/liveMode/vdr_start";
constexpr const char longSelfTestCount[] = "history/ProductLifeLog/longSelfTestCount";
constexpr const char confTestsPassed[] = "history/ProductLifeLog/nbOfCONFtestPassed";
constexpr const char confTestsFailed[] = "history/ProductLifeLog/nbOfCONFtestFailed";
constexpr const char productTicks[] = "history/ProductLifeLog/TotalSystemTicks";
constexpr const char batteryTicks[] = "history/FuelGaugeLog/BatTotalSystem_ticks";
}

#endif
