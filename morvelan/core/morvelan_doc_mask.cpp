// The mask file and the comparison of a station with the connected controller.
#include "morvelan/core/app_hooks.h"
#include "morvelan/core/app_profile.h"
#include "morvelan/core/connection.h"
#include "catalogue/module_description.h"
#include "morvelan/core/morvelan_doc.h"
#include "morvelan/core/morvelan_doc_hooks.h"
#include "morvelan/core/param_number.h"
#include "platform/ini_file.h"
#include "platform/kept_files.h"
#include "platform/win_path.h"
#include "portwire/include/Portwire.h"

#include <vector>

namespace {

// Only a leading '/' counts as absolute. An empty name counts as relative, so MaskPath joins it to
// the program folder: "/data/a.msk" stays as it is, while "a.msk" becomes the program folder
// joined with "a.msk".
bool IsAbsolute(const std::string& name) {
    return !name.empty() && name.front() == '/';
}

} // namespace

std::string CMorvelanDoc::MaskPath(const std::string& name) const {
    if (IsAbsolute(name))
        return name;
    return mv::joinPath(mv::docHooks().ProgramDir(), name);
}

// Collects one section per tile into the batch, named by TileSection(station, tile). Each section
// holds "ID" and "Mask0" to "Mask<n-1>", one entry for each channel of the tile's description. If
// a single value is refused, the method returns 0 at once and never reaches the commit.
int CMorvelanDoc::SaveMaskFile() {
    const std::string name = mv::docHooks().MaskName();
    const std::string wanted = name.empty() ? kDefaultMaskName : name;
    // A mask file of the program folder is the program's own: kept per user where the folder
    // cannot be written. A path the user named stays as it is.
    const std::string path = IsAbsolute(wanted) ? wanted : mv::keptFileToWrite(MaskPath(wanted));
    mv::IniBatch batch;
    // This stays empty when the project has no tiles, and then a failed commit is reported as
    // plain "SAVE ".
    std::string first; // the section a failed save of the whole file is reported for
    for (int i = 0; i < StationCount(); ++i) {
        const CStation& station = *Station(i);
        for (int j = 0; j < station.TileCount(); ++j) {
            const CModuleTile& tile = *station.Tile(j);
            const CModuleDescription* description = tile.Description();
            const std::string section = TileSection(i, j);
            if (first.empty())
                first = section;
            // A tile without a description is written with ID 0 and with no mask keys.
            if (!WriteProfileNumber(section, "ID", description ? description->m_Id : 0, path))
                return 0;
            const int channels = description ? description->m_ChannelCount : 0;
            for (int k = 0; k < channels; ++k) {
                if (!WriteProfileNumber(section, mv::FormatC("Mask%d", k),
                                        tile.Module().GetChannelMask(k), path))
                    return 0;
            }
        }
    }
    // Nothing is saved until this commit, and a failure is reported once, under the first tile's
    // section.
    if (!batch.commit()) {
        ShowLastError("SAVE " + first);
        return 0;
    }
    return 1;
}

int CMorvelanDoc::LoadMaskFile(const std::string& name) {
    // A relative name is looked up through keptFileToRead, so a per-user copy kept by SaveMaskFile
    // is found. An unreadable file is reported and leaves every mask as it was.
    const std::string path = IsAbsolute(name) ? name : mv::keptFileToRead(MaskPath(name));
    if (const std::string why = mv::iniUnreadableReason(path); !why.empty()) {
        mv::appHooks().ShowMessage(
            mv::ErrorMessage("Cannot open the mask file", path + ": " + why));
        return 0;
    }
    for (int i = 0; i < StationCount(); ++i) {
        CStation& station = *Station(i);
        for (int j = 0; j < station.TileCount(); ++j) {
            CModuleTile& tile = *station.Tile(j);
            const CModuleDescription* description = tile.Description();
            const int channels = description ? description->m_ChannelCount : 0;
            const std::uint16_t id = description ? description->m_Id : 0;
            const std::string section = TileSection(i, j);
            // A mask written for another module does not apply: every mask is cleared.
            const bool same = mv::iniReadInt(path, section, "ID", 0) == static_cast<int>(id);
            for (int k = 0; k < channels; ++k) {
                // A missing "Mask<k>" key gives -1, the same value a mismatched ID gives.
                const int mask =
                    same ? mv::iniReadInt(path, section, mv::FormatC("Mask%d", k), -1) : -1;
                tile.Module().SetChannelMask(k, mask);
            }
        }
    }
    return 1;
}

int CMorvelanDoc::LoadDefaultMaskFile() {
    const std::string name = mv::docHooks().MaskName();
    // Chooses the name the same way SaveMaskFile does, so the mask file written on closing is the
    // one read here.
    return LoadMaskFile(name.empty() ? kDefaultMaskName : name);
}

// Builds the expected list from the station's tiles in order and skips tiles without a description
// or with ID 0. The first entry is compared with the controller's ID, and entry k+1 with the
// module the controller reports at k. A bad station index gives an empty list.
int CMorvelanDoc::CheckAgainstController(int stationIndex) {
    const CStation* station = Station(stationIndex);
    std::vector<std::uint16_t> ids;
    if (station) {
        for (int j = 0; j < station->TileCount(); ++j) {
            const CModuleDescription* description = station->Tile(j)->Description();
            if (description && description->m_Id != 0)
                ids.push_back(description->m_Id);
        }
    }
    CControllerConnection* connection = mv::docHooks().Connection();
    if (!connection)
        return -1;
    // A connection is opened only when none is linked yet. If it fails to open, the result is -1
    // rather than 0.
    if (connection->m_Link == 0 && connection->OpenConnectionPlain(0) != 1)
        return -1;
    const LinkHandle link = connection->m_Link;

    const int n = A_GetNumberOfModules(link);
    // The controller counts only its modules, so the list must hold one entry more. For example, a
    // head with three boards needs n = 3. Only this mismatch closes the connection; the other
    // outcomes leave it open.
    if (static_cast<int>(ids.size()) != n + 1) {
        connection->CloseConnection();
        return 0;
    }
    std::uint16_t controller = A_GetControllerID(link);
    // A zero controller ID is reported with language text 5000 and the last link error. Because
    // the list never holds 0, the comparison that follows then gives 0.
    if (controller == 0) {
        mv::appHooks().ShowMessage(mv::ErrorMessage(mv::FormatC(
            "%s : %d", mv::LanguageText(5000).c_str(), static_cast<int>(A_GetLastError()))));
    }
    if (controller != ids.front())
        return 0;
    // The first module whose ID differs ends the check with 0.
    for (int k = 0; k < n; ++k) {
        if (A_GetModulID(link, k) != ids[static_cast<std::size_t>(k) + 1])
            return 0;
    }
    return 1;
}
