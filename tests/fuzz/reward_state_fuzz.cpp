// The wallet's saved reward state (HB_Data_1.0.json), read as the game reads it at start.
// What was read must read back the same from the text the game would write for it.
#include "fuzz_support.h"
#include "wallet/hb_json_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HB_JsonData record;
    nlohmann::ordered_json unknown;
    std::vector<std::string> defaulted;
    std::string why;
    if (!hb_json_format::FromText(fuzz::Text(data, size), record, unknown, defaulted, &why)) {
        if (why.empty()) fuzz::Fail("a refused reward state gave no reason");
        if (!(record == HB_JsonData{})) fuzz::Fail("a refused reward state changed the record");
        return 0;
    }
    const std::string written = hb_json_format::ToText(record, unknown);
    HB_JsonData again;
    nlohmann::ordered_json unknownAgain;
    if (!hb_json_format::FromText(written, again, unknownAgain, defaulted, &why))
        fuzz::Fail("the written reward state does not read back: " + why + "\n" + written);
    if (!defaulted.empty())
        fuzz::Fail("the written reward state has a member of the wrong type: " + defaulted[0]);
    if (!(again == record) || unknownAgain != unknown)
        fuzz::Fail("the written reward state reads back otherwise");
    return 0;
}
