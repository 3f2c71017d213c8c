#pragma once

#include "shell/Program.h"
#include "shell/frmmsg.h"

#include <QObject>
#include <QStringList>

// Records every message the popup is given, in order, from construction on.
class PopupMessages : public QObject {
public:
    PopupMessages()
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
