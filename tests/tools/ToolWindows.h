#pragma once

// The tools that keep loading pages, started as the player (or the program) starts them: the
// same in the tests on scripted views and in those on the real engine.

#include "shell/Program.h"
#include "tools/frmcheap.h"
#include "tools/frmmoney2.h"
#include "tools/frmrandom.h"
#include "xpbutton/XpBs.h"

#include <QLabel>
#include <QLineEdit>
#include <QMetaType>
#include <QWidget>

namespace testsupport {

enum class Tool { Grabber, CheapSearch, EventSeeker };

// The tool's window, opened afresh when the last one was closed and freed.
inline QWidget& toolWindow(Tool tool)
{
    switch (tool) {
    case Tool::Grabber: return program().frmmoney2();
    case Tool::CheapSearch: return program().frmcheap();
    case Tool::EventSeeker: break;
    }
    return program().frmrandom();
}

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
