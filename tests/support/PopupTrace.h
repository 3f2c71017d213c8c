#pragma once

#include "shell/Program.h"
#include "shell/frmmsg.h"

#include <QObject>
#include <QStringList>

namespace testsupport {

// Every message the popup is given, in order, from construction on: a message on two lines
// shows in the popup's upper label, one on a single line in the lower one. The writes that
// clear both labels before each message are left out.
class PopupTrace : public QObject {
public:
    PopupTrace()
    {
        for (shell::AutoSizeLabel* line : {program().frmmsg().Label1, program().frmmsg().Label4}) {
            connect(line, &shell::AutoSizeLabel::textChanged, this, [this](const QString& text) {
                if (!text.isEmpty())
                    messages.append(text);
            });
        }
    }

    QStringList messages;
};

} // namespace testsupport
