#include "LocalProgram.h"
#include "game/AllowedHosts.h"

#include "account/Session.h"
#include "account/frmcheckacc.h"
#include "account/frmlog2.h"
#include "browser/EngineCommandLine.h"
#include "browser/ViewPainting.h"
#include "platform/Wait.h"
#include "shell/Form1.h"
#include "shell/Program.h"
#include "shell/frmmsg.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTimer>

#include <cstring>

namespace bench {

namespace {

constexpr char ChromiumFlagsVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";

} // namespace

QByteArrayList engineSwitches(bool engineDefaults)
{
    QByteArrayList switches = qgetenv(ChromiumFlagsVariable).simplified().split(' ');
    qunsetenv(ChromiumFlagsVariable);
    // The test session repeats the program's switches; they are left to engineDefaults.
    for (const QByteArray& programSwitch :
         browser::programEngineSwitches() + QByteArrayList{QByteArray()})
        switches.removeAll(programSwitch);
    if (!engineDefaults)
        switches.append(browser::programEngineSwitches());
    return switches;
}

bool hasOption(int argc, char* argv[], const char* option)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], option) == 0)
            return true;
    }
    return false;
}

bool paintViews(int argc, char* argv[])
{
    if (hasOption(argc, argv, "--opengl-painting")) {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        return true;
    }
    browser::paintViewsInSoftware();
    return false;
}

bool LocalProgram::start()
{
    // Browser data of the benchmark's own, emptied, so that no earlier login counts.
    QStandardPaths::setTestModeEnabled(true);
    QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).removeRecursively();
    if (!site_.start(0))
        return false;
    base_ = QString::fromStdString(site_.baseUrl());
    settings_ = std::make_unique<TestSettings>(base_);
    // The local site's pictures come from loopback's other name.
    settings_->setAllowedHosts(QString::fromStdString(gamesim::GameSite::pictureHost()));
    game::useGameViews();
    return true;
}

bool LocalProgram::startUpLoggedIn()
{
    account::Session& session = account::session();
    session.AccountUser = QStringLiteral("demo");
    session.AccountPassword = QStringLiteral("demo");
    if (program().frmcheckacc().checkaccount(account::frmcheckacc::AccountProof::AnyGreeting)
        != account::frmcheckacc::CheckResult::Answered)
        return false;
    if (session.LoginState() == QLatin1String("out")) {
        // Woken by the state's change, and by the login's end when the site refuses it, so that
        // a failed login ends the benchmark instead of keeping it waiting.
        QObject guard;
        bool settled = false;
        QObject::connect(
            &session, &account::Session::loginStateChanged, &guard,
            [&settled](const QString& state) { settled = state == QLatin1String("in"); });
        account::frmlog2& login = program().frmlog2();
        QObject::connect(&login, &account::frmlog2::loginEnded, &guard,
                         [&settled] { settled = true; });
        login.login();
        if (!platform::waitUntil(&guard, [&settled] { return settled; }))
            return false;
    }
    if (session.LoginState() != QLatin1String("in"))
        return false;
    program().Form1().start();
    platform::waitUntil(qApp, [] { return !program().frmmsg().isVisible(); });
    return site_.isLoggedIn("demo");
}

void runFor(int ms)
{
    QObject guard;
    bool done = false;
    QTimer::singleShot(ms, &guard, [&] { done = true; });
    platform::waitUntil(&guard, [&] { return done; });
}

} // namespace bench
