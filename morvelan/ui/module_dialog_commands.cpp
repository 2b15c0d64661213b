/*
 * Puts the two insertion commands into the frame's command table and fills the dialog seams with
 * functions that open the project, change-module, label, port and module-list dialogs over the
 * frame. Every closure holds a QPointer to the frame, which turns null once the frame is
 * destroyed; most closures then return 0 without showing a dialog. FrameWorkspace adapts the frame
 * to IModuleWorkspace, so the insertion dialogs reach its document, tree and rack view. Dialogs
 * that can change the project run with a CProjectEditWatch built before them and destroyed after
 * them, so the watch spans the whole modal run.
 */
#include "morvelan/ui/module_dialog_commands.h"

#include "morvelan/core/command_ids.h"
#include "morvelan/core/module_tile.h"
#include "morvelan/core/project_edit_watch.h"
#include "morvelan/core/station.h"
#include "morvelan/ui/frame_seams.h"
#include "morvelan/ui/label_dlgs.h"
#include "morvelan/ui/left_view.h"
#include "morvelan/ui/main_frame.h"
#include "morvelan/ui/modul_list_dlg.h"
#include "morvelan/ui/module_dialog_seams.h"
#include "morvelan/ui/module_insert_dlgs.h"
#include "morvelan/ui/morvelan_app.h"
#include "morvelan/ui/morvelan_view.h"
#include "morvelan/ui/port_select_dlg.h"
#include "morvelan/ui/project_dlg.h"

#include <QPointer>

namespace morvelan {
namespace {

// The frame's document, tree and rack view as the insertion dialogs see them.
class FrameWorkspace : public IModuleWorkspace {
public:
    // Holds only a reference to the frame, so it must not outlive it; RunInsertDialog keeps it on
    // the stack for one dialog run.
    explicit FrameWorkspace(CMainFrame& frame) : frame_(frame) {}
    CMorvelanDoc* Document() override { return &frame_.Doc(); }
    std::string ProgramDir() override { return frame_.App().m_ProgramDir; }
    int HorizontalScroll() override { return frame_.View()->HorizontalScroll(); }
    int VerticalScroll() override { return frame_.View()->VerticalScroll(); }
    CModuleTile* SelectedTile() override { return frame_.SelectedTile(); }
    void FillTree() override { frame_.Tree()->FillTree(); }
    void RepaintView() override { frame_.View()->Invalidate(); }
    void SelectModul(CModuleTile* tile) override { frame_.Tree()->SelectModul(tile); }

private:
    CMainFrame& frame_;
};

// A label dialog over a tile: the project is modified when a label changed, and the tile shows
// its new labels.
template <class Dialog> int RunLabelDialog(const QPointer<CMainFrame>& f, CModuleTile& tile) {
    // With the frame gone, the watch gets null and the dialog still runs over the tile, with a
    // null parent.
    const CProjectEditWatch watch(f ? &f->Doc() : nullptr);
    Dialog dlg(tile, f);
    const int result = dlg.DoModal();
    // Only OK redraws the tile; Cancel leaves it as it was drawn.
    if (result == mv::IDOK)
        tile.Refresh(1);
    return result;
}

// Commands 32771 and 32772: the rack layout, then the dialog over the frame's workspace.
template <class Dialog> void RunInsertDialog(const QPointer<CMainFrame>& f) {
    if (!f)
        return;
    // Switches to layout mode 1 and the rack layout before the dialog reads the workspace's scroll
    // positions and selection.
    f->PrepareInsert();
    FrameWorkspace workspace(*f);
    Dialog dlg(f->App().m_Catalogue, workspace, f);
    dlg.DoModal();
    // An insertion can change which commands apply, so their states are recomputed after the
    // dialog closes, whatever its result.
    f->UpdateCommandStates();
}

} // namespace

void InstallModuleDialogCommands(CMainFrame& frame) {
    // Each lambda below copies this guarded pointer, so none of them keeps the frame alive.
    QPointer<CMainFrame> f(&frame);
    frame.Commands().Register(ID_INSERT_CONTROLLER,
                              [f] { RunInsertDialog<CInsertControlModuleDlg>(f); });
    frame.Commands().Register(ID_ADD_MODULES, [f] { RunInsertDialog<CAddModulesDlg>(f); });

    DialogSeams& seams = dialogSeams();
    seams.projectDialog = [f] {
        if (!f)
            return 0;
        const CProjectEditWatch watch(&f->Doc());
        CProjectDlg dlg(f->Doc(), f);
        const int result = dlg.DoModal();
        // Runs on OK and on Cancel, since the dialog may have renamed the project.
        f->UpdateTitle();
        return result;
    };
    seams.changeModuleDialog = [f](int index) {
        // A missing frame or an index without a station gives null, and the seam returns 0 without
        // a dialog.
        CStation* station = f ? f->Doc().Station(index) : nullptr;
        if (!station)
            return 0;
        const CProjectEditWatch watch(&f->Doc());
        CChangeModuleDlg dlg(*station, f);
        const int result = dlg.DoModal();
        // Refills the tree and redraws the view, keeping the selection on the tile that was
        // selected before.
        f->RefreshProject(f->SelectedTile());
        return result;
    };
    seams.labelDialog = [f](CModuleTile& tile) { return RunLabelDialog<CLabelDlg>(f, tile); };
    seams.sliderLabelDialog = [f](CModuleTile& tile) {
        return RunLabelDialog<CSliderLabelDlg>(f, tile);
    };
    seams.controllerSliderLabelDialog = [f](CModuleTile& tile) {
        return RunLabelDialog<CControllerSliderLabelDlg>(f, tile);
    };
    seams.portDialog = [f](int& choice) {
        // The choice is read and written through the reference; no frame check is made, so the
        // dialog's parent may be null.
        CPortSelectDlg dlg(choice, f);
        return dlg.DoModal();
    };
    seams.moduleListDialog = [f] {
        if (!f)
            return 0;
        CModulListDlg dlg(f->App().m_Catalogue, f->App().m_Ini.pictureDocumentation(), f);
        return dlg.DoModal();
    };
}

} // namespace morvelan
