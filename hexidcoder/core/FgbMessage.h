// Assembly of the first-generation message from its header and the page's PDF bits.
#pragma once

#include <string>

namespace fgb {

struct MessageInput {
    bool longMessage = true;
    std::string formatFlag = "1";   // bit 25
    std::string protocolFlag = "0"; // bit 26
    std::string midBits = "0";      // country code in binary, padded to 10
    std::string pdf1;               // bits 37-85 (49 characters)
    std::string pdf2;               // bits 107-132 (26 characters; a short message keeps 6)
};

struct MessageResult {
    std::string hexId15;    // bits 26-85 as hex digits
    std::string checksum;   // empty unless hexId15 has 15 digits
    std::string messageHex; // 28 or 36 upper-case hex digits, beginning FFFE2F
    bool lengthsOk = true;  // PDF-1 had 49 characters and (long message) PDF-2 had 26
};

// Builds the message with both BCH codes. Characters beyond a field are ignored; a field
// that is too short leaves the rest of its bits at 0.
MessageResult assembleMessage(const MessageInput &in);

} // namespace fgb
