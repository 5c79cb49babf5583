#pragma once

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include "app/session.h"
#include "app/startup.h"
#include "config/config.h"
#include "scripted_dialogs.h"
#include "support/temp_dir.h"

// Failure messages show Qt's strings as text rather than as arrays of code units.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace quillet::test {

// A running editor on the offscreen platform with scripted dialogs and its settings in a
// temporary folder.
class EditorTest : public ::testing::Test {
  protected:
    void SetUp() override { start(config::Default()); }

    void start(config::Config cfg, std::vector<std::string> updateKeys = {},
               std::optional<Error> loadError = std::nullopt) {
        auto scripted = std::make_unique<ScriptedDialogs>();
        dialogs = scripted.get();
        session = app::runEditor(folder.file("Quillet/config.toml"), std::move(updateKeys),
                                 config::Loaded{std::move(cfg), std::move(loadError)},
                                 std::move(scripted));
        settle();
    }

    void TearDown() override {
        session.reset();
        settle();
    }

    // Lets queued work (change handlers, posted jobs, deferred deletes) run.
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    // Processes events until `done` holds or `limit` passes.
    template <typename Condition>
    static bool waitFor(Condition done,
                        std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }

    app::Document& activeTab() { return *session->workspace().active(); }
    std::string text(const app::Document& tab) const { return std::string(tab.editor().bytes()); }
    QString status() const { return session->view().statusLine().text(); }
    QString notices() const { return session->view().noticeLine().text(); }
    QString title() const { return session->window().windowTitle(); }
    QStringList tabLabels() const;

    // Types into the active editor as a user would, and lets the change handler run.
    void type(const QString& keys) {
        QTest::keyClicks(&activeTab().editor(), keys);
        settle();
    }

    // File > Quit, as the menu runs it.
    void quitFromMenu() {
        for (QAction* menu : session->window().menuBar()->actions()) {
            for (QAction* action : menu->menu()->actions()) {
                if (action->iconText() == "Quit") action->trigger();
            }
        }
        settle();
    }

    TempDir folder;
    ScriptedDialogs* dialogs = nullptr;
    std::unique_ptr<app::Session> session;
};

}  // namespace quillet::test
