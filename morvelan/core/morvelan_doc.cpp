/*
 * Keeps the project as a list of stations, each an ordered list of tiles, and keeps each tile's
 * m_Station and m_Slot in step as tiles are added, inserted or removed and stations deleted.
 * Placement decisions read the selected tile and the scroll offsets from the installed document
 * hooks, or from a default hooks object when none is installed. Inserting and removing also move
 * the following tiles along the rack and reset their m_State. The station-level byte operations
 * check the station index and pass the buffer on to that station. Every structural change sets
 * m_Modified.
 */
#include "morvelan/core/morvelan_doc.h"

#include "catalogue/module_description.h"
#include "morvelan/core/morvelan_doc_hooks.h"
#include "morvelan/core/connection.h"

#include <algorithm>

namespace mv {

std::string IDocHooks::ProgramDir() {
    return moduleDescriptionContext().programDir;
}

namespace {
// A function-local static, so the hooks pointer is ready before any caller uses it, whatever the
// order in which files are initialised.
IDocHooks*& installedDocHooks() {
    static IDocHooks* hooks = nullptr;
    return hooks;
}
} // namespace

// The default hooks serve until setDocHooks installs an object and again after
// setDocHooks(nullptr). The installed object is stored as a plain pointer and stays owned by the
// caller.
IDocHooks& docHooks() {
    static IDocHooks defaults;
    IDocHooks* hooks = installedDocHooks();
    return hooks ? *hooks : defaults;
}

void setDocHooks(IDocHooks* hooks) {
    installedDocHooks() = hooks;
}

} // namespace mv

CMorvelanDoc::CMorvelanDoc() = default;

CMorvelanDoc::~CMorvelanDoc() = default;

CStation* CMorvelanDoc::Station(int index) const {
    // Any negative or too-large index gives null instead of failing.
    if (index < 0 || index >= StationCount())
        return nullptr;
    return m_Stations[static_cast<std::size_t>(index)].get();
}

CStation* CMorvelanDoc::AppendStation() {
    m_Stations.push_back(std::make_unique<CStation>());
    return m_Stations.back().get();
}

// Returns -1 for a null tile or a tile that sits in no station.
int CMorvelanDoc::StationOf(const CModuleTile* tile) const {
    if (!tile)
        return -1;
    for (std::size_t i = 0; i < m_Stations.size(); ++i) {
        if (m_Stations[i]->IndexOf(tile) >= 0)
            return static_cast<int>(i);
    }
    return -1;
}

void CMorvelanDoc::DeleteContents() {
    m_Stations.clear();
}

int CMorvelanDoc::AddModuleToGroup(std::unique_ptr<CModuleTile> tile) {
    if (!tile)
        return 0;
    int station = -1;
    // A controller always opens a new station, and so does the very first tile even when it is a
    // board.
    if (m_Stations.empty() || tile->IsController()) {
        AppendStation();
        station = StationCount() - 1;
    } else {
        // A board joins the station of the selected tile, whichever tile of it is selected;
        // without a selection it joins the last station, so no tile is ever left outside.
        station = StationOf(mv::docHooks().SelectedTile());
        if (station < 0)
            station = StationCount() - 1;
    }
    CStation& target = *m_Stations[static_cast<std::size_t>(station)];
    tile->m_Station = station;
    // The slot is taken before the append: a station holding 3 tiles gives the new tile slot 2,
    // and an empty station or one with a single tile gives slot 0.
    tile->m_Slot = std::max(0, target.TileCount() - 1);
    target.Append(std::move(tile));
    m_Modified = true;
    return 1;
}

CModuleTile* CMorvelanDoc::InsertModuleAt(std::unique_ptr<CModuleTile>& tile, int index) {
    // Because the tile is passed by reference and moved only after every check passes, the caller
    // keeps it whenever null is returned.
    if (!tile || tile->IsController())
        return nullptr;
    const int station = StationOf(mv::docHooks().SelectedTile());
    if (station < 0)
        return nullptr;
    CStation& target = *m_Stations[static_cast<std::size_t>(station)];
    // Index 0, the head position, is refused; index == TileCount puts the tile at the end.
    if (index < 1 || index > target.TileCount())
        return nullptr;
    mv::IDocHooks& hooks = mv::docHooks();
    tile->m_Slot = index - 1;
    tile->m_Station = station;
    CModuleTile* inserted = target.Insert(index, std::move(tile));
    m_Modified = true;
    // Rack x = s * kRackPitch + head width - 21 - horizontal scroll, so tiles shift when the
    // head's module width changes.
    const int headWidth = target.Tile(0)->Module().width;
    for (int s = index; s < target.TileCount(); ++s) {
        CModuleTile* t = target.Tile(s);
        t->m_State = 0;
        t->m_Slot += 1;
        t->MoveTo(s * kRackPitch + headWidth - 21 - hooks.HorizontalScroll(),
                  kRackTop - hooks.VerticalScroll(), t->Module().width, kRackHeight, false);
    }
    return inserted;
}

CModuleTile* CMorvelanDoc::RemoveModuleAt(int station, int index,
                                          std::unique_ptr<CModuleTile>* removed) {
    CStation* target = Station(station);
    // Unlike insertion, index 0 (the head) may be removed.
    if (!target || index < 0 || index >= target->TileCount())
        return nullptr;
    mv::IDocHooks& hooks = mv::docHooks();
    const int headWidth = target->Tile(0)->Module().width;
    for (int i = index + 1; i < target->TileCount(); ++i) {
        CModuleTile* t = target->Tile(i);
        t->m_State = 0;
        t->m_Slot -= 1;
        // Each later tile moves one pitch left and keeps its size (cx, cy).
        t->MoveTo((i - 1) * kRackPitch + headWidth - 21 - hooks.HorizontalScroll(),
                  kRackTop - hooks.VerticalScroll(), t->cx, t->cy, false);
    }
    std::unique_ptr<CModuleTile> tile = target->Take(index);
    m_Modified = true;
    // When no out-parameter is given, the taken tile is destroyed as this call returns.
    if (removed)
        *removed = std::move(tile);
    if (target->TileCount() == 0)
        return nullptr;
    // Returns the tile now at the removed index, the new last tile if the removed one was last, or
    // null if the station is now empty.
    return target->Tile(std::min(index, target->TileCount() - 1));
}

void CMorvelanDoc::DeleteGroup(int station) {
    if (!Station(station))
        return;
    // Later stations move down one index, so their tiles' station numbers are lowered first to
    // match.
    for (int s = station + 1; s < StationCount(); ++s) {
        CStation& later = *m_Stations[static_cast<std::size_t>(s)];
        for (int j = 0; j < later.TileCount(); ++j)
            later.Tile(j)->m_Station -= 1;
    }
    m_Stations.erase(m_Stations.begin() + station);
    m_Modified = true;
}

void CMorvelanDoc::HideAllModules() {
    for (auto& station : m_Stations) {
        for (int j = 0; j < station->TileCount(); ++j) {
            CModuleTile* t = station->Tile(j);
            t->Show(false);
            t->m_State = 0;
        }
    }
}

int CMorvelanDoc::GatherGroupData(int station, std::uint8_t* buffer, int size, int& total) {
    total = 0;
    const CStation* target = Station(station);
    if (!target || !buffer || size <= 0)
        return 0;
    total = target->GatherParameters(buffer, size);
    return total;
}

int CMorvelanDoc::BuildModuleTable(int station, std::uint8_t* buffer, int size, int& length) {
    length = 0;
    const CStation* target = Station(station);
    if (!target || !buffer)
        return 0;
    return target->BuildModuleTable(buffer, size, length);
}

void CMorvelanDoc::DistributeInputs(int station, const std::uint8_t* bytes) {
    CStation* target = Station(station);
    // The room passed is always kInputImageBytes, whatever the caller's buffer holds; a null
    // buffer or an unknown station is ignored.
    if (target && bytes)
        target->DistributeInputs(bytes, kInputImageBytes);
}
