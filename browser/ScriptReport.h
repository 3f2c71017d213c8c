#pragma once

#include <QString>

namespace browser {

// A way for a script of the view's own to tell the view something through the page's console.
// Each report starts with a token made at random for this channel, which the page's own scripts
// cannot know (the view's scripts run in a world of their own), so no page can forge a report.
class ScriptReport {
public:
    // kind names the channel in its token, for whoever reads the engine's console log.
    explicit ScriptReport(const QString& kind);

    // The token as a script's string literal.
    QString tokenLiteral() const;
    // Whether a console message is a report of this channel; what follows the token (trimmed)
    // then goes to rest.
    bool isReport(const QString& message, QString* rest) const;

private:
    QString token_;
};

} // namespace browser
