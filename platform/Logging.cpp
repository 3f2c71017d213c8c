#include "platform/Logging.h"

namespace platform {

// Only warnings pass by default: the diagnostics are debug messages.
Q_LOGGING_CATEGORY(lcAccount, "pawtend.account", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDaily, "pawtend.daily", QtWarningMsg)
Q_LOGGING_CATEGORY(lcTools, "pawtend.tools", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPlatform, "pawtend.platform", QtWarningMsg)
Q_LOGGING_CATEGORY(lcShell, "pawtend.shell", QtWarningMsg)

void quietEngineChatter(ErrorOutputReader reader)
{
    // The engine reports its graphics set-up at every start. Rules set here rank below
    // QT_LOGGING_RULES and QT_LOGGING_CONF, so a user who asks for the report still gets it.
    // (The pages' console messages go to pawtend.platform, see WebEngineBrowserView.)
    // The program's own messages all have categories, so "default" holds only others'.
    QString rules = QStringLiteral("qt.webenginecontext.info=false");
    if (reader == ErrorOutputReader::Journal) {
        rules += QStringLiteral("\ndefault.info=false\ndefault.warning=false");
        // The engine's own error reports stay out of the journal too (programEngineSwitches);
        // switches in the environment replace the program's, so there it is added to them.
        if (const QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"); !flags.isEmpty())
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags + ' ' + EngineErrorsOffSwitch);
    }
    QLoggingCategory::setFilterRules(rules);
}

} // namespace platform
