#pragma once

// Helpers of the tests that run the tools on the real browser engine against the local game
// site: start a tool as the player does, and read what reached the site.

#include "gamesim/GameSite.h"
#include "shell/Program.h"
#include "tools/frmcheap.h"
#include "tools/frmmoney2.h"
#include "tools/frmrandom.h"
#include "xpbutton/XpBs.h"

#include <QLabel>
#include <QLineEdit>
#include <QMetaType>
#include <string>
#include <vector>

namespace testsupport {

// What reached the site for one target (as sent, query included), in order.
inline std::vector<gamesim::LoggedRequest>
requestsFor(const gamesim::GameSite& site, const std::string& method, const std::string& target)
{
    std::vector<gamesim::LoggedRequest> found;
    for (const auto& request : site.requestLog()) {
        if (request.method == method && request.target == target)
            found.push_back(request);
    }
    return found;
}

enum class Tool { Grabber, CheapSearch, EventSeeker };

// Opens a tool as the player (or the program) does and returns its status line, if it has one.
inline QLabel* startTool(Tool tool)
{
    switch (tool) {
    case Tool::Grabber:
        program().frmmoney2().start();
        return program().frmmoney2().findChild<QLabel*>(QStringLiteral("Label1"));
    case Tool::CheapSearch: {
        tools::frmcheap& search = program().frmcheap();
        search.show();
        search.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("Pie"));
        search.findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("50"));
        emit search.findChild<xpbutton::XpBs*>(QStringLiteral("command1"))->Click();
        return search.findChild<QLabel*>(QStringLiteral("Label3"));
    }
    case Tool::EventSeeker: program().frmrandom().start(); return nullptr;
    }
    return nullptr;
}

} // namespace testsupport

Q_DECLARE_METATYPE(testsupport::Tool)
