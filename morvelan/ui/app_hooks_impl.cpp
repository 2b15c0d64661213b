/*
 * Answers the core's requests to the program through the application object: language texts, the
 * online state, the view's display settings, the link handle, messages, the wait cursor, and the
 * dialogs that edit modules and parameters. Most calls forward to the main frame, its view or its
 * document, and each falls back to a fixed answer or does nothing when the frame or view is
 * missing. The two configure calls hold a CProjectEditWatch while their dialog runs, so the
 * document is marked modified only when that dialog changed what the user edits.
 */
#include "morvelan/ui/app_hooks_impl.h"

#include "morvelan/core/project_edit_watch.h"
#include "morvelan/ui/dialog_hooks.h"
#include "morvelan/ui/main_frame.h"
#include "morvelan/ui/online_dialogs.h"
#include "morvelan/ui/morvelan_app.h"
#include "morvelan/ui/morvelan_view.h"
#include "xui/message_dlg.h"
#include "xui/modal_cursor.h"


std::string CAppHooks::LanguageText(int number) {
    return app_.m_Language.GetText(number);
}

bool CAppHooks::IsOnline() {
    // Only a value of exactly 1 counts as online; any other value counts as offline.
    return app_.m_Online == 1;
}

bool CAppHooks::DisplayScaled() {
    const CMorvelanView* view = app_.m_pFrame ? app_.m_pFrame->View() : nullptr;
    // Without a frame or a view, scaled display counts as on and hex display as off.
    return view ? view->DisplayScaled() != 0 : true;
}

bool CAppHooks::DisplayHex() {
    const CMorvelanView* view = app_.m_pFrame ? app_.m_pFrame->View() : nullptr;
    return view ? view->DisplayHex() != 0 : false;
}

void CAppHooks::ClearLiveCaches() {
    if (CMorvelanView* view = app_.m_pFrame ? app_.m_pFrame->View() : nullptr)
        view->ClearLiveCaches();
}

std::uint32_t CAppHooks::LinkHandle() {
    return app_.m_Link;
}

int CAppHooks::UploadFlag() {
    return app_.m_pFrame ? app_.m_pFrame->m_UploadFlag : 0;
}

int CAppHooks::ConfigureModule(CModuleTile* tile, CModule* module) {
    // The watch is built before the dialog runs and destroyed after it returns, so the comparison
    // sees the edited state; with no frame it holds a null document and does nothing.
    const CProjectEditWatch watch(app_.m_pFrame ? &app_.m_pFrame->Doc() : nullptr);
    return morvelan::RunConfigureModule(tile, module, app_.m_pMainWnd);
}

int CAppHooks::ConfigureController(CModuleTile* tile, CControllerModule* module) {
    const CProjectEditWatch watch(app_.m_pFrame ? &app_.m_pFrame->Doc() : nullptr);
    return morvelan::RunConfigureController(tile, module, app_.m_pMainWnd);
}

int CAppHooks::EditAddressParam(CModulParam& param) {
    return morvelan::RunEditAddressParam(param, app_.m_pMainWnd);
}

int CAppHooks::EditChoiceParam(CModulParam& param) {
    return morvelan::RunEditChoiceParam(param, app_.m_pMainWnd);
}

int CAppHooks::EditRadioParam(CModulParam& param) {
    return morvelan::RunEditRadioParam(param, app_.m_pMainWnd);
}

int CAppHooks::EditRangeParam(CModulParam& param) {
    return morvelan::RunEditRangeParam(param, app_.m_pMainWnd);
}

bool CAppHooks::AskAddress(std::uint32_t& ip, int& port) {
    return morvelan::RunAskAddress(ip, port, app_.m_pMainWnd);
}

int CAppHooks::OpenOnlineModule(const CModuleDescription* description, int station,
                                int /*position*/, int tileValue, CChannelModule* module) {
    return morvelan::RunModuleOnline(app_, description, station, tileValue, module);
}

int CAppHooks::OpenOnlineController(const CModuleDescription* description, int station,
                                    CControllerModule* module) {
    return morvelan::RunControllerOnline(app_, description, station, module);
}

void CAppHooks::ShowMessage(const mv::AppMessage& m) {
    xui::MessageRequest r;
    r.line1 = m.line1;
    r.line2 = m.line2;
    r.caption = m.caption;
    r.bitmapId = m.bitmap;
    r.captionColor = m.captionColour;
    xui::ShowMessage(r);
}

void CAppHooks::SetWaitCursor(bool on) {
    // The depth counts nested requests, and an end at depth 0 is ignored, so EndWaitCursor is
    // called only to match an earlier BeginWaitCursor.
    if (on) {
        ++waitDepth_;
        xui::BeginWaitCursor();
    } else if (waitDepth_ > 0) {
        --waitDepth_;
        xui::EndWaitCursor();
    }
}

void CAppHooks::DistributeInputs(int station, const std::uint8_t* bytes) {
    if (app_.m_pFrame)
        app_.m_pFrame->Doc().DistributeInputs(station, bytes);
}

void CAppHooks::SetStationOffline(int station) {
    if (!app_.m_pFrame)
        return;
    const CStation* s = app_.m_pFrame->Doc().Station(station);
    // An unknown station yields null and the loop does not run; otherwise every tile of the
    // station is set offline.
    for (int j = 0; s && j < s->TileCount(); ++j)
        s->Tile(j)->SetOnline(0);
}
