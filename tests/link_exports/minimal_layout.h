// The built-in layout the main program installs right after connecting.
#ifndef LINK_TEST_MINIMAL_LAYOUT_H
#define LINK_TEST_MINIMAL_LAYOUT_H

// Holds an XML menuset as one null-terminated string, joined by the compiler from adjacent
// literals, that maps a 56-byte product block field by field. The fields lie end to end, so
// changing one's size means moving every later offset. For the arrays, max is the last index:
// pcb_ident starts at 3 with max 29, takes 30 bytes (3 to 32), and esn follows at 33. The two-byte
// crc at 54 closes the block.
static const char kMinimalLayoutXml[] =
    "<?xml version=\"1.0\"?>\n"
    "<menuset version=\"0\">\n"
    "<!-- Special version works with any beacon NVRAM layout -->\n"
    "<s_nvram_parameter>\n"
    "<product>\n"
    "<beacon_model_code offset=\"0\" array=\"no\" datatype=\"uint16_t\" min=\"0\" max=\"0\" "
    "desc=\"Beacon model code\" userScope=\"\"/>\n"
    "<nvram_layout_version offset=\"2\" array=\"no\" datatype=\"uint8_t\" min=\"0\" max=\"0\" "
    "desc=\"NV layout version\" userScope=\"\"/>\n"
    "<pcb_ident offset=\"3\" array=\"yes\" datatype=\"char\" min=\"0\" max=\"29\" "
    "desc=\"PCB identifier string placed here by ATE\" userScope=\"\"/>\n"
    "<esn offset=\"33\" array=\"yes\" datatype=\"char\" min=\"0\" max=\"14\" "
    "desc=\"Electronic Serial Number\" userScope=\"\"/>\n"
    "<mod_level offset=\"48\" array=\"yes\" datatype=\"char\" min=\"0\" max=\"3\" "
    "desc=\"Modification level\" userScope=\"\"/>\n"
    "<pcb_build_issue offset=\"52\" array=\"no\" datatype=\"uint8_t\" min=\"0\" max=\"0\" "
    "desc=\"Build issue of the PCB\" userScope=\"\"/>\n"
    "<GNSS_Fitted offset=\"53\" array=\"no\" datatype=\"uint8_t\" min=\"0\" max=\"0\" "
    "desc=\"Set nonzero if the GNSS receiver is fitted\" userScope=\"\"/>\n"
    "<crc offset=\"54\" array=\"no\" datatype=\"uint16_t\" min=\"0\" max=\"0\" "
    "desc=\"the CRC of the parameter block\" userScope=\"\"/>\n"
    "</product>\n"
    "</s_nvram_parameter>\n"
    "</menuset>\n";

#endif
