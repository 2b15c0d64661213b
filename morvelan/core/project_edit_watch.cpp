/*
 * Snapshots what the user can edit in a project as one text, and compares it around a dialog or
 * command to decide whether the document is now modified. EditableState walks the project texts,
 * then each station and each of its tiles, writing every piece through Put, with PutModule adding
 * the module's parameter values. CProjectEditWatch takes that text when it is built and builds it
 * again when it is destroyed, setting the modified flag only if the two differ.
 */
#include "morvelan/core/project_edit_watch.h"

#include "morvelan/core/controller_module.h"
#include "morvelan/core/flag_module.h"
#include "morvelan/core/morvelan_doc.h"
#include "morvelan/core/param_groups.h"

#include <cstdint>

namespace {

// Each text with its length before it, so no two different lists give the same state.
void Put(std::string& out, const std::string& text) {
    // For example, "ab" then "c" gives "2:ab1:c", while "a" then "bc" gives "1:a2:bc", so the two
    // lists stay apart.
    out += std::to_string(text.size());
    out += ':';
    out += text;
}

void PutModule(std::string& out, CModule& module) {
    for (const ParamGroup& group : ParamGroupsOf(&module)) {
        for (const CModulParam* param : group.params)
            Put(out, std::to_string(param->value));
    }
    // Controller channels add their raw storage, always kStorageBytes per value, so a change in
    // any stored byte, zero bytes included, alters the text.
    if (auto* controller = dynamic_cast<CControllerModule*>(&module)) {
        for (int k = 0; k < controller->ChannelCount(); ++k) {
            for (const CControllerParam& param : controller->Channel(k).params)
                Put(out, std::string(reinterpret_cast<const char*>(param.value.Data()),
                                     CParamValue::kStorageBytes));
        }
    }
    if (auto* flag = dynamic_cast<CFlagModule*>(&module))
        Put(out, std::to_string(flag->m_Option));
}

} // namespace

std::string EditableState(const CMorvelanDoc& doc) {
    std::string out;
    for (const std::string* text :
         {&doc.m_Comment, &doc.m_Date, &doc.m_Company, &doc.m_Author, &doc.m_Name})
        Put(out, *text);
    for (int i = 0; i < doc.StationCount(); ++i) {
        const CStation& station = *doc.Station(i);
        Put(out, station.m_Name);
        Put(out, station.m_Comment);
        // The tile count comes before the tiles, so a tile moving from one station to the next
        // changes two counts even when the tiles read alike.
        Put(out, std::to_string(station.TileCount()));
        for (int j = 0; j < station.TileCount(); ++j) {
            CModuleTile& tile = *station.Tile(j);
            // The tile's type is taken as the address of its description, so two states match in
            // type only when the tile points at the same description object.
            Put(out, std::to_string(reinterpret_cast<std::uintptr_t>(tile.Description())));
            for (const std::string& line : tile.m_Lines)
                Put(out, line);
            for (const std::string& line : tile.m_Sliders)
                Put(out, line);
            PutModule(out, tile.Module());
        }
    }
    return out;
}

CProjectEditWatch::CProjectEditWatch(CMorvelanDoc* doc)
    : m_Doc(doc), m_Before(doc ? EditableState(*doc) : std::string()) {}

// Only ever sets the flag, never clears it, and does nothing when built with a null document.
CProjectEditWatch::~CProjectEditWatch() {
    if (m_Doc && EditableState(*m_Doc) != m_Before)
        m_Doc->SetModifiedFlag();
}
