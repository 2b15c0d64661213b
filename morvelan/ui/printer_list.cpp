/*
 * CPrinterList::Enumerate rebuilds four parallel lists from the service's queues, in order, and
 * always appends the "PDF file" entry last, so that entry's index is GetCount() - 1.
 * CPrinterSettings::Take makes a listed entry current without side effects. Init also asks the
 * source whether a queue can take jobs now, then writes the choice to the per-user store. Become
 * carries the orientation per printer, reading the store when the printer changes. Save and
 * Remembered write and read that store entry.
 */
#include "morvelan/ui/printer_list.h"

#include "platform/settings_store.h"

namespace morvelan {
namespace {

const char* const kErrorText = "Error";

// An index outside the list yields the text "Error" instead of failing; for example, GetName(-1)
// or GetPort(GetCount()).
std::string At(const std::vector<std::string>& list, int index) {
    if (index < 0 || index >= static_cast<int>(list.size()))
        return kErrorText;
    return list[static_cast<std::size_t>(index)];
}

} // namespace

void CPrinterList::Enumerate(const std::vector<PrinterInfo>& queues) {
    m_Names.clear();
    m_Shares.clear();
    m_Locations.clear();
    m_Ports.clear();
    for (const PrinterInfo& p : queues) {
        m_Names.push_back(p.name);
        m_Shares.push_back(p.share);
        m_Locations.push_back(p.location);
        m_Ports.push_back(p.port);
    }
    // The PDF entry uses its name as its share and has no location or port.
    m_Names.push_back(kPdfPrinterName);
    m_Shares.push_back(kPdfPrinterName);
    m_Locations.push_back("");
    m_Ports.push_back("");
}

std::string CPrinterList::GetName(int index) const { return At(m_Names, index); }

std::string CPrinterList::GetPort(int index) const { return At(m_Ports, index); }

// With two queues the count is 3, so only index 2 is the PDF entry. With an empty list the count
// is 0, and index -1 is rejected by the second test.
bool CPrinterList::IsPdf(int index) const { return index == GetCount() - 1 && index >= 0; }

// The first match wins when two queues share a name.
int CPrinterList::Find(const std::string& name) const {
    for (int i = 0; i < GetCount(); ++i) {
        if (m_Names[static_cast<std::size_t>(i)] == name)
            return i;
    }
    return -1;
}

bool CPrinterSettings::Init(const CPrinterList& list, int index, IPrinterSource& source,
                            std::string* why) {
    if (index < 0 || index >= list.GetCount())
        return false;
    // Only real queues are asked for a problem; the PDF entry is always accepted.
    if (!list.IsPdf(index)) {
        const std::string problem = source.Problem(list.GetName(index));
        if (!problem.empty()) {
            if (why)
                *why = problem;
            return false;
        }
    }
    // The result is true even when Save cannot write the store.
    Take(list, index);
    Save();
    return true;
}

bool CPrinterSettings::Take(const CPrinterList& list, int index) {
    if (index < 0 || index >= list.GetCount())
        return false;
    const bool pdf = list.IsPdf(index);
    // The spooler value set here is what IsPdf and the printing code test later.
    Become(list.GetName(index), pdf ? kSpoolerPdf : kSpoolerCups, list.GetPort(index));
    return true;
}

std::string CPrinterSettings::Remembered() {
    const auto key = mv::SettingsKey::open(mv::SettingsRoot::User, kPrinterConfigKey);
    // A missing key or value gives an empty name.
    return key ? key->readText("PrinterName").value_or(std::string()) : std::string();
}

void CPrinterSettings::Become(const std::string& name, const std::string& spooler,
                              const std::string& port) {
    // The orientation belongs to the printer: kept while it stays the current one, taken from
    // the store when the store holds this printer, else the printer starts upright.
    if (name != m_DeviceName) {
        // A changed printer starts in portrait unless the store says otherwise.
        m_Orientation = kPortrait;
        const auto key = mv::SettingsKey::open(mv::SettingsRoot::User, kPrinterConfigKey);
        // Landscape is taken only when the stored PrinterName is this printer and its Landscape
        // value equals kLandscape (2); any other value keeps portrait.
        if (key && key->readText("PrinterName") == name &&
            key->readDword("Landscape") == static_cast<std::uint32_t>(kLandscape))
            m_Orientation = kLandscape;
    }
    m_DeviceName = name;
    m_Spooler = spooler;
    m_Port = port;
}

mv::SIZE CPrinterSettings::OrientedPage(mv::SIZE paper) const {
    // For example, paper {2100, 2970} becomes {2970, 2100} when landscape.
    return m_Orientation == kLandscape ? mv::SIZE{paper.cy, paper.cx} : paper;
}

bool CPrinterSettings::Save() const {
    if (!HasPrinter())
        return false;
    const auto key = mv::SettingsKey::open(mv::SettingsRoot::User, kPrinterConfigKey, true);
    if (!key)
        return false;
    // The writes stop at the first failure, so the store can be left holding only some of the four
    // values.
    return key->writeText("PrinterName", m_DeviceName) && key->writeText("Spooler", m_Spooler) &&
           key->writeText("Port", m_Port) &&
           key->writeDword("Landscape", static_cast<std::uint32_t>(m_Orientation));
}

} // namespace morvelan
