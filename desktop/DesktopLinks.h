#pragma once

#include <QString>

class QWidget;

namespace desktop {

// The desktop's ways of following a link: the shell's "open" action and the hyperlink service
// (the default web browser). Both report nothing back.
class DesktopLinks {
public:
    virtual ~DesktopLinks() = default;

    // Asks the desktop to open `target` (a "mailto:" address) with its registered program.
    virtual void shellOpen(const QString& target, QWidget* owner) = 0;
    // Opens a web address in the desktop's browser. Only web addresses are followed, so that a
    // stored link can never start a program or open a local file.
    virtual void navigate(const QString& url) = 0;

    // The desktop's services, or the ones a test put in their place.
    static DesktopLinks& current();
    // Puts `links` in place of the desktop's; nullptr puts the desktop's back.
    static void replace(DesktopLinks* links);
};

} // namespace desktop
