/*
 * Connects the main frame to the online polling session. COnlineFrame answers the session's frame
 * interface and the upload dialog's host interface by handing each call on to the frame, its view
 * or its tree, and it owns the session, its poll timer and the clock the session runs on. Its
 * constructor adds a hook to the program-wide message dialog configuration so that polling pauses
 * while a message is open, and its destructor puts back the configuration it found.
 * InstallOnlineCommands fills the dialog seams for the online switch, upload, firmware and module
 * check dialogs, and registers Auto online and Download on the frame.
 */
#include "morvelan/ui/online_commands.h"

#include "morvelan/online/firmware_info_dlg.h"
#include "morvelan/online/module_check_dlg.h"

#include "morvelan/core/command_ids.h"
#include "morvelan/core/project_edit_watch.h"
#include "morvelan/online/download.h"
#include "morvelan/ui/frame_seams.h"
#include "morvelan/ui/left_view.h"
#include "morvelan/ui/main_frame.h"
#include "morvelan/ui/morvelan_app.h"
#include "morvelan/ui/morvelan_view.h"

#include <QApplication>

namespace {

// Layout modes of the main view.
constexpr int kLayoutList = 2;

} // namespace

// Members are built in declaration order, so clock_ exists before session_ takes it, and session_
// exists before the timer holds the callbacks that reach it. The timer is given OnTick and the
// session's IdleNotice as its two callbacks.
COnlineFrame::COnlineFrame(CMainFrame& frame)
    : frame_(frame), session_(*this, frame.App(), frame.Doc(), clock_),
      timer_(
          &frame, [this](int id) { OnTick(id); }, [this] { session_.IdleNotice(); }),
      previousMessageConfig_(xui::messageDlgConfig()) {
    // The program's message dialog holds polling while it is open and resumes it at each of
    // its paints when it was running.
    xui::MessageDlgConfig config = previousMessageConfig_;
    // The first callback returns whether polling was enabled before it pauses it. That flag is the
    // "was running" on which the later ResumePolling depends.
    config.hooks.push_back({[this] {
                                const bool running = session_.IsPollingEnabled();
                                session_.PausePolling();
                                return running;
                            },
                            [this] { session_.ResumePolling(); }});
    // The configuration is program-wide, so the hook reaches every message dialog and not only
    // those shown over this frame.
    xui::setMessageDlgConfig(config);
}

// Restoring the configuration captured before the hook was added removes the hook, whose lambdas
// capture this object.
COnlineFrame::~COnlineFrame() {
    xui::setMessageDlgConfig(previousMessageConfig_);
}

// The session handles the tick first, so the check below sees the state the tick left behind.
void COnlineFrame::OnTick(int id) {
    session_.OnTimer(id);
    // A failed poll or the tick that ends online mode changes what the menus offer.
    if (frame_.App().m_Online != 1 && !session_.IsPollingEnabled())
        frame_.UpdateCommandStates();
}

CModuleTile* COnlineFrame::SelectedTile() {
    return frame_.SelectedTile();
}

// The erase flag is ignored: the view is only invalidated, and nothing happens while the frame has
// no view.
void COnlineFrame::InvalidateView(bool /*erase*/) {
    if (CMorvelanView* view = frame_.View())
        view->Invalidate();
}

void COnlineFrame::EnableTree(bool enable) {
    if (CLeftView* tree = frame_.Tree())
        tree->setEnabled(enable);
}

void COnlineFrame::DisableMainMenus() {
    frame_.DisableMainMenus();
}

void COnlineFrame::EnableMainMenus() {
    frame_.EnableMainMenus();
}

void COnlineFrame::StartPollTimer(int intervalMs) {
    timer_.Start(intervalMs);
}

void COnlineFrame::KillPollTimer() {
    timer_.Kill();
}

bool COnlineFrame::FrameInFront() {
    return timer_.FrameInFront();
}

void COnlineFrame::StopAutoStep() {
    if (CMorvelanView* view = frame_.View())
        view->StopAutoStep();
}

void COnlineFrame::MaximiseAndRedraw() {
    frame_.showMaximized();
    frame_.repaint();
}

int COnlineFrame::Upload() {
    return frame_.Upload(morvelan::kUploadLive);
}

// With a view, the view switches its own layout. Without one, only the stored mode is set to the
// list layout. The redraw that follows does nothing when there is no view.
void COnlineFrame::LayoutList() {
    if (CMorvelanView* view = frame_.View())
        view->LayoutList();
    else
        frame_.App().m_LayoutMode = kLayoutList;
    InvalidateView(true);
}

void COnlineFrame::ResetDisplayFlags() {
    if (CMorvelanView* view = frame_.View())
        view->ResetDisplayFlags();
}

CMorvelanDoc& COnlineFrame::Document() {
    return frame_.Doc();
}

bool COnlineFrame::NewDocument() {
    return frame_.NewDocument();
}

void COnlineFrame::FillTree() {
    if (CLeftView* tree = frame_.Tree())
        tree->FillTree();
}

void COnlineFrame::SelectModul(CModuleTile* tile) {
    if (CLeftView* tree = frame_.Tree())
        tree->SelectModul(tile);
}

void COnlineFrame::RedrawView() {
    InvalidateView(true);
}

// 0 stands in for the scroll position while there is no view; ScrollY does the same.
int COnlineFrame::ScrollX() {
    return frame_.View() ? frame_.View()->HorizontalScroll() : 0;
}

int COnlineFrame::ScrollY() {
    return frame_.View() ? frame_.View()->VerticalScroll() : 0;
}

std::uint32_t COnlineFrame::Link() {
    return frame_.App().m_Link;
}

// Only the exact value 1 counts as on.
bool COnlineFrame::AutoOnline() {
    return frame_.App().m_AutoOnline == 1;
}

// The dialog gets this object as its upload host, so its document, tree and view calls come back
// through the forwarding methods above.
int COnlineFrame::RunUploadDialog(int mode) {
    morvelan::CModuleUploadDlg dlg(*this, &frame_);
    dlg.m_Mode = mode;
    return dlg.DoModal();
}

// The seams live in the program-wide dialogSeams() and capture the frame by reference, so the
// frame must outlive them. onlineSwitch is the exception: it is handed its frame on each call.
void InstallOnlineCommands(CMainFrame& frame) {
    DialogSeams& seams = dialogSeams();
    seams.onlineSwitch = [](CMainFrame& f) { f.Online().Session().SwitchDebugMode(); };
    seams.uploadDialog = [&frame](int mode) { return frame.Online().RunUploadDialog(mode); };
    seams.firmwareDialog = [&frame](const std::string& field1, const std::string& field2,
                                    const std::string& field3) {
        morvelan::CFirmwareInfoDlg dlg(frame.App().m_pMainWnd);
        dlg.m_Text1050 = field1;
        dlg.m_Text1053 = field2;
        dlg.m_Text1051 = field3;
        return dlg.DoModal();
    };
    seams.moduleCheckDialog = [&frame] {
        // The dialog gets an empty list when no tile is selected, or when the document has no
        // station for the selected tile's station number.
        std::vector<CModuleTile*> tiles;
        const CModuleTile* selected = frame.SelectedTile();
        if (const CStation* station = selected ? frame.Doc().Station(selected->m_Station) : nullptr) {
            for (int i = 0; i < station->TileCount(); ++i)
                tiles.push_back(station->Tile(i));
        }
        // The check writes the versions it found into the tiles' slider labels.
        const CProjectEditWatch watch(&frame.Doc());
        morvelan::CModuleCheckDlg dlg(frame.App().m_ProgramDir, std::move(tiles),
                                      frame.App().m_pMainWnd);
        return dlg.DoModal();
    };
    // After the session handles Auto online, the command states are recomputed so that the menus
    // match the new state.
    frame.Commands().Register(ID_AUTO_ONLINE, [&frame] {
        frame.Online().Session().OnAutoOnline();
        frame.UpdateCommandStates();
    });
    // The selected tile is passed as it is, which can be null.
    frame.Commands().Register(ID_DOWNLOAD, [&frame] {
        morvelan::RunDownload(frame.App(), frame.Doc(), frame.SelectedTile());
    });
}
