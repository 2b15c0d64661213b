/*
 * Answers the project document's questions and requests by forwarding each one to the application
 * object and, through it, to the main frame, its tree and its rack view. Each hook that reaches
 * the frame first checks that the frame and the part it needs exist. So the document may call any
 * hook when there is no frame: reads then give null or 0, and actions do nothing.
 */
#include "morvelan/ui/doc_hooks_impl.h"

#include "morvelan/ui/left_view.h"
#include "morvelan/ui/main_frame.h"
#include "morvelan/ui/module_tile_wnd.h"
#include "morvelan/ui/morvelan_app.h"
#include "morvelan/ui/morvelan_view.h"
#include "platform/settings_store.h"

std::string CDocHooks::ProgramDir() {
    return app_.m_ProgramDir;
}

const CModuleDescriptionList* CDocHooks::Catalogue() {
    return &app_.m_Catalogue;
}

CControllerConnection* CDocHooks::Connection() {
    return &app_;
}

int CDocHooks::LoadLast() {
    return app_.m_Ini.loadLast;
}

std::string CDocHooks::MaskName() {
    return app_.m_MaskFile;
}

bool CDocHooks::UnknownModule() {
    return app_.m_UnknownModule != 0;
}

void CDocHooks::SetUnknownModule(bool on) {
    app_.m_UnknownModule = on ? 1 : 0;
}

CModuleTile* CDocHooks::SelectedTile() {
    return app_.m_pFrame ? app_.m_pFrame->SelectedTile() : nullptr;
}

// The window title is updated even without a tree; the root item's text is updated only when the
// tree exists.
void CDocHooks::RefreshFrame() {
    if (!app_.m_pFrame)
        return;
    app_.m_pFrame->UpdateTitle();
    if (app_.m_pFrame->Tree())
        app_.m_pFrame->Tree()->ShowTitle();
}

void CDocHooks::AddToRecentFileList(const std::string& path) {
    mv::addRecentFile(app_.m_RecentFiles, path);
}

void CDocHooks::InitialUpdateView() {
    if (app_.m_pFrame && app_.m_pFrame->View())
        app_.m_pFrame->View()->OnInitialUpdate();
}

void CDocHooks::SetRackLayout() {
    if (app_.m_pFrame && app_.m_pFrame->View())
        app_.m_pFrame->View()->LayoutRack();
}

int CDocHooks::HorizontalScroll() {
    return app_.m_pFrame && app_.m_pFrame->View() ? app_.m_pFrame->View()->HorizontalScroll() : 0;
}

int CDocHooks::VerticalScroll() {
    return app_.m_pFrame && app_.m_pFrame->View() ? app_.m_pFrame->View()->VerticalScroll() : 0;
}

void CDocHooks::RedrawView() {
    if (app_.m_pFrame && app_.m_pFrame->View())
        app_.m_pFrame->View()->Invalidate();
}

// Only the rack view is repainted; the tree is not refilled by this hook.
void CDocHooks::UpdateAllViews() {
    RedrawView();
}

void CDocHooks::ClearTree() {
    if (app_.m_pFrame && app_.m_pFrame->Tree())
        app_.m_pFrame->Tree()->Clear();
}

void CDocHooks::RefreshTree() {
    if (app_.m_pFrame && app_.m_pFrame->Tree())
        app_.m_pFrame->Tree()->FillTree();
}

// With no file chooser, or an empty answer from it, path stays as it was and the result is false.
// Only a non-empty choice replaces path.
bool CDocHooks::AskSaveProjectPath(std::string& path) {
    if (!app_.m_ChooseSaveFile)
        return false;
    const std::string chosen = app_.m_ChooseSaveFile(kSaveProjectFilter, path);
    if (chosen.empty())
        return false;
    path = chosen;
    return true;
}

// Without a question callback the answer is IDNO, the same as a declined question.
int CDocHooks::AskSaveChanges(const std::string& question) {
    return app_.m_SystemQuestion ? app_.m_SystemQuestion(question) : mv::IDNO;
}

// Gives null when there is no frame or view. Otherwise the tile's window is made for the frame and
// placed under the view's tile parent.
std::unique_ptr<mv::ITileWindow> CDocHooks::CreateTileWindow(CModuleTile& tile) {
    CMainFrame* frame = app_.m_pFrame;
    if (!frame || !frame->View())
        return nullptr;
    return MakeTileWindow(tile, *frame, frame->View()->TileParent());
}
