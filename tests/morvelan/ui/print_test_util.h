// Shared pieces of the printing tests: printers that the test names, the language table of
// the sample installation, a per-user store of the test's own, and a print session over them.
#pragma once

#include "tests/test_paths.h"
#include "tests/xui/xbase_test_support.h"

#include "morvelan/core/app_state.h"
#include "morvelan/core/label_printer.h"
#include "morvelan/ui/print_session.h"
#include "platform/ini_file.h"
#include "platform/settings_store.h"
#include "xui/message_dlg.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace printtest {

// Stands in for the printer system: every lookup is answered with the queues and default that the
// test sets, and only names listed in usable count as working printers.
class FakePrinters : public morvelan::IPrinterSource {
public:
    morvelan::PrinterLookup Lookup() override {
        morvelan::PrinterLookup answer;
        answer.answered = true;
        answer.queues = queues;
        answer.defaultName = defaultName;
        return answer;
    }
    // An empty string means the printer can be used; any name missing from usable gets the problem
    // text "gone".
    std::string Problem(const std::string& name) override {
        return usable.count(name) > 0 ? std::string() : "gone";
    }
    // Each submitted job is kept in jobs for the test to inspect, and the empty return signals
    // success.
    std::string Submit(const morvelan::PrintJob& job) override {
        jobs.push_back(job);
        return {};
    }

    std::vector<morvelan::PrinterInfo> queues;
    std::string defaultName;
    std::set<std::string> usable;
    std::vector<morvelan::PrintJob> jobs;
};

// Application hooks with the sample installation's language table.
class Hooks : public mv::PrintingAppHooks {
public:
    // Registers itself as the global hooks for as long as it lives and clears them on destruction,
    // so the language object it refers to must outlive it.
    explicit Hooks(mv::CLanguage& language) : language_(language) { mv::setAppHooks(this); }
    ~Hooks() override { mv::setAppHooks(nullptr); }
    std::string LanguageText(int number) override { return language_.GetText(number); }

private:
    mv::CLanguage& language_;
};

class Environment {
public:
    Environment() {
        xbase_test::app();
        xbase_test::registerStandInButton();
        char pattern[] = "/tmp/mv_print_XXXXXX";
        // mkdtemp fills the XXXXXX part with a unique name and creates the directory, so each
        // Environment gets its own user store file, and the print PDF variable is cleared before
        // the session sees it.
        dir = ::mkdtemp(pattern);
        ::setenv(mv::kUserStoreEnv, (dir + "/user.reg").c_str(), 1);
        ::unsetenv(morvelan::kPrintPdfEnv);
        app.m_Language.SetProgramDirectory(mvtest::SampleDataDir());
        app.m_Language.Load("English");
        app.m_ProgramDir = mvtest::SampleDataDir();
        app.m_PaperSize = {3, 0, 0};
        app.m_PrintMode = 1;
        // The session takes ownership of the source; printers keeps a raw pointer that stays valid
        // only while session holds it.
        auto source = std::make_unique<FakePrinters>();
        printers = source.get();
        printers->queues = {{"Office", "Office laser", "Room 2", "Office"},
                            {"Lab", "Lab printer", "", "Lab"}};
        printers->usable = {"Office", "Lab"};
        session = std::make_unique<morvelan::CPrintSession>(app, std::move(source));
        // A fixed short date keeps anything the session stamps with the date the same on every
        // run.
        session->shortDate = [] { return std::string("08.12.26"); };
        // The PDF file chooser counts its calls and returns whatever chooserAnswer holds at that
        // moment, so tests set the answer before printing.
        session->choosePdfFile = [this] {
            ++chooserCalls;
            return chooserAnswer;
        };
        // Every message box is recorded instead of shown and answered with OK, so no test blocks
        // on a dialog.
        xui::setMessagePresenter([this](const xui::MessageRequest& r) {
            messages.push_back(r);
            return mv::IDOK;
        });
    }
    ~Environment() {
        xui::setMessagePresenter({});
        ::unsetenv(mv::kUserStoreEnv);
        ::unsetenv(morvelan::kPrintPdfEnv);
        // Clears the ini cache so the next test cannot read values cached from the store file that
        // is removed below; removal errors are ignored through the error code.
        mv::iniClearCache();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    // The message texts shown so far ("line1|line2"), then forgets them.
    std::vector<std::string> TakeMessages() {
        std::vector<std::string> out;
        for (const auto& m : messages)
            out.push_back(m.line1 + "|" + m.line2);
        messages.clear();
        return out;
    }

    std::string dir;
    CMorvelanAppBase app;
    // Declared after app, so app.m_Language already exists when Hooks binds to it, because members
    // are built in declaration order.
    Hooks hooks{app.m_Language};
    FakePrinters* printers = nullptr;
    std::unique_ptr<morvelan::CPrintSession> session;
    std::vector<xui::MessageRequest> messages;
    std::string chooserAnswer;
    int chooserCalls = 0;
};

} // namespace printtest
