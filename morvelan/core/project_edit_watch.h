// Tells whether the user changed the project while a dialog or a command ran: the places that
// hand the project to an editing dialog hold a watch, and the document is marked modified when
// what the user edits differs afterwards. Opening a dialog and leaving it without a change
// leaves the project unmodified.
#pragma once

#include <string>

class CMorvelanDoc;

// What the user edits in a project, as one text: the project's texts, each station's name and
// comment, each tile's type, label lines and its module's parameter values.
std::string EditableState(const CMorvelanDoc& doc);

class CProjectEditWatch {
public:
    explicit CProjectEditWatch(CMorvelanDoc* doc);
    // Marks the document modified when its editable state changed.
    ~CProjectEditWatch();
    CProjectEditWatch(const CProjectEditWatch&) = delete;
    CProjectEditWatch& operator=(const CProjectEditWatch&) = delete;

private:
    CMorvelanDoc* m_Doc;
    std::string m_Before;
};
