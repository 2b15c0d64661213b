// The real program in a benchmark: a scratch copy of the sample installation, and the
// application started over it with its main frame at a given size.
#pragma once

#include "bench/bench_install.h"
#include "morvelan/ui/main_frame.h"
#include "morvelan/ui/morvelan_app.h"
#include "xui/message_dlg.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace bench {

// Copies the installation folder `from` to `root`/prog and points the settings stores at it.
inline void UseSampleCopy(const std::string& root, const std::string& from) {
    std::filesystem::copy(from, root + "/prog", std::filesystem::copy_options::recursive);
    UseInstallation(root, root + "/prog");
}

// The program's messages go to stderr and are answered with their first button.
inline void PrintMessages() {
    xui::setMessagePresenter([](const xui::MessageRequest& r) {
        std::fprintf(stderr, "message: %s / %s\n", r.line1.c_str(), r.line2.c_str());
        return 1;
    });
}

// Starts `app` in `root` (whose settings lead to the installation) and sizes its main frame;
// null, said on stderr, when the program does not start.
inline CMainFrame* StartProgram(CMorvelanApp& app, const std::string& root, int width,
                                int height) {
    app.m_CurrentDirectory = [root] { return root; };
    const char* args[] = {"morvelan"};
    if (!app.InitInstance(1, args) || !app.m_pFrame) {
        std::fprintf(stderr, "the program did not start\n");
        return nullptr;
    }
    app.m_pFrame->resize(width, height);
    return app.m_pFrame;
}

} // namespace bench
