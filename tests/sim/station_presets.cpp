/*
 * Sets up a Station from named presets and provides the helpers those presets share. applyPreset
 * checks the name, applies one common base with fillDefault, then changes only what the named
 * preset differs in. setBoards derives the module ID list, the saved configuration bytes and the
 * process-image output map from a single ID list, so the three agree. The hex parsers turn
 * command-line text into IDs and leave the caller's values unchanged when they fail.
 */
#include "tests/sim/station_presets.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <iterator>

namespace x740sim {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the low 16 bits, low byte first, so 0x2110 becomes 0x10, 0x21; any higher bits are
// dropped.
void put16(Bytes& out, int value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

// The process-image bytes of the boards the station knows: 'i' an input byte, 'o' an output
// byte. The digital combination boards carry a relay extension behind them (its byte last).
struct BoardBytes {
    std::uint16_t id;
    const char* bytes;
};
// A board with an empty string takes no process-image bytes, but outputMap still carries on with
// the boards behind it.
constexpr BoardBytes kBoardBytes[] = {
    {0x2110, "ii"},       {0x2210, "oo"},       {0x3104, "iiiiiiii"}, {0x3204, "oooooooo"},
    {0x0283, "iiiiiiii"}, {0x000E, "ioo"},      {0x000F, "ioo"},      {0x0FAA, ""},
};

// The boards of the sample project's first station, in rack order.
const std::vector<std::uint16_t> kDemoBoards{0x2110, 0x2210, 0x3104, 0x0FAA, 0x0283, 0x000E};

void fillDefault(Station& s)
{
    setBoards(s, {0x2110, 0x2210, 0x3104});
    s.setControllerId(kPresetController);
    s.setInputLength(16);
    s.setInputs(0, {0x01, 0x80, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xA5, 0x5A, 0x00, 0xFF, 0x10, 0x20, 0x30, 0x40});
    s.setModuleParameters({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08});
    s.setSavedModuleParameters({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08});
    // Module information: firmware name, date and version, each ending with a zero.
    static const char info[] = "X740 CPU\0" "2023-04-17\0" "V2.10";
    // sizeof counts the literal's closing zero, so the last field also ends with a zero in the
    // vector.
    s.setModuleInfo(std::vector<std::uint8_t>(info, info + sizeof info));
    s.setMasterParameter(60, {0x10, 0x27, 0x00, 0x00});
    s.setMasterParameter(61, {0x01, 0x00});
    s.setAnimateInputs(false);
}

// Cycles the four kinds by i % 4, so each kind appears 15 times.
std::vector<std::uint16_t> sixtyBoards()
{
    static const std::uint16_t kinds[] = {0x2110, 0x2210, 0x3104, 0x3204};
    std::vector<std::uint16_t> ids;
    for (int i = 0; i < 60; ++i)
        ids.push_back(kinds[i % 4]);
    return ids;
}

} // namespace

// Three boards at 2 bytes each give a head of 6 and 3, then entries with offsets 0, 2 and 4,
// making 4 + 3 × 6 = 22 bytes.
Bytes configurationEntries(const std::vector<std::uint16_t>& ids, int bytesPerBoard)
{
    Bytes out;
    put16(out, static_cast<int>(ids.size()) * bytesPerBoard);
    put16(out, static_cast<int>(ids.size()));
    int offset = 0;
    for (std::uint16_t id : ids) {
        put16(out, id);
        put16(out, bytesPerBoard);
        put16(out, offset);
        offset += bytesPerBoard;
    }
    return out;
}

Bytes configurationList(const std::vector<std::uint16_t>& ids, int bytesPerBoard)
{
    Bytes out;
    put16(out, static_cast<int>(ids.size()) * bytesPerBoard);
    put16(out, static_cast<int>(ids.size()));
    for (std::uint16_t id : ids)
        put16(out, id);
    return out;
}

std::vector<bool> outputMap(const std::vector<std::uint16_t>& ids)
{
    std::vector<bool> map;
    // For the demo boards the map has 2 + 2 + 8 + 0 + 8 + 3 = 23 entries, with true only at
    // positions 2, 3, 21 and 22.
    for (std::uint16_t id : ids) {
        const auto known = std::find_if(std::begin(kBoardBytes), std::end(kBoardBytes),
                                        [id](const BoardBytes& b) { return b.id == id; });
        // Nothing behind an unknown ID is mapped. For 0x2110, 0x7777, 0x2210 the map is just two
        // false entries.
        if (known == std::end(kBoardBytes))
            break;
        for (const char* c = known->bytes; *c; ++c)
            map.push_back(*c == 'o');
    }
    return map;
}

void setBoards(Station& station, const std::vector<std::uint16_t>& ids)
{
    station.setModuleIds(ids);
    station.setModuleConfiguration(configurationEntries(ids));
    station.setOutputMap(outputMap(ids));
}

bool applyPreset(Station& station, const std::string& name)
{
    // The name is checked before anything is set, so an unknown name leaves the station as it was.
    const auto names = presetNames();
    if (std::find(names.begin(), names.end(), name) == names.end())
        return false;
    fillDefault(station);
    if (name == "default")
        return true;
    if (name == "demo") {
        setBoards(station, kDemoBoards);
        station.setInputLength(32);
        station.setModuleParameters(Bytes(64, 0x00));
        station.setSavedModuleParameters(Bytes(64, 0x00));
        station.setAnimateInputs(true);
        return true;
    }
    if (name == "single") {
        // Unlike "empty", this also replaces the saved configuration, which becomes the four-byte
        // head 0, 0, 0, 0.
        setBoards(station, {});
        return true;
    }
    if (name == "cam") {
        // A cam-switch controller (family 0x32xx).
        station.setControllerId(kCamController);
        setBoards(station, {0x2110, 0x2210, 0x3104});
        station.setProtocolId(3);
        return true;
    }
    // Only the ID list and the output map are cleared; the saved configuration of the three
    // default boards stays.
    if (name == "empty") {
        station.setModuleIds({});
        station.setOutputMap({});
        return true;
    }
    if (name == "sixty") {
        setBoards(station, sixtyBoards());
        station.setInputLength(120);
        station.setAnimateInputs(true);
        return true;
    }
    if (name == "fillers") {
        setBoards(station, {0x000E, 0x000F, 0x0283, 0x2110});
        return true;
    }
    if (name == "unknown") {
        setBoards(station, {0x2110, 0x7777, 0x2210});
        return true;
    }
    if (name == "saved-list") {
        station.setModuleConfiguration(configurationList(station.moduleIds()));
        return true;
    }
    return false;
}

std::vector<std::string> presetNames()
{
    return {"default", "demo", "single", "cam", "empty", "sixty", "fillers", "unknown", "saved-list"};
}

bool parseHexId(const std::string& text, std::uint16_t& id)
{
    // Empty text must be refused here, because strtoul would read it as 0 with end already at the
    // terminator. Six characters allow a 0x prefix, which strtoul accepts in base 16, plus four
    // digits.
    if (text.empty() || text.size() > 6)
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long v = std::strtoul(text.c_str(), &end, 16);
    // strtoul skips a leading space and accepts a sign, so those first characters are refused
    // explicitly. A trailing non-hex character, as in "12 ", leaves end short of the terminator.
    if (errno != 0 || *end != '\0' || v > 0xFFFF || text[0] == '-' || text[0] == '+' || text[0] == ' ')
        return false;
    id = static_cast<std::uint16_t>(v);
    return true;
}

// Each comma-separated piece must parse on its own, so "2110,", ",1" and "1,,2" fail on their
// empty piece. ids is assigned only after the whole text has passed, and empty text yields an
// empty list.
bool parseHexIds(const std::string& text, std::vector<std::uint16_t>& ids)
{
    std::vector<std::uint16_t> parsed;
    if (!text.empty()) {
        std::size_t start = 0;
        while (true) {
            const std::size_t comma = text.find(',', start);
            std::uint16_t id = 0;
            if (!parseHexId(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start), id))
                return false;
            parsed.push_back(id);
            if (comma == std::string::npos)
                break;
            start = comma + 1;
        }
    }
    ids = std::move(parsed);
    return true;
}

} // namespace x740sim
