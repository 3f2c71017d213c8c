#pragma once

#include <QApplication>
#include <QEvent>
#include <QStringList>
#include <QWidget>

namespace testsupport {

// The class of every top-level window shown while it lives, sorted: a window that flashes up
// and goes again is caught here although it is hidden again by the time the test looks.
class ShownWindows : public QObject {
public:
    ShownWindows() { qApp->installEventFilter(this); }

    QStringList classes() const
    {
        QStringList sorted = classes_;
        sorted.sort();
        return sorted;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()
            && static_cast<QWidget*>(watched)->isWindow())
            classes_.append(QString::fromLatin1(watched->metaObject()->className()));
        return false;
    }

private:
    QStringList classes_;
};

} // namespace testsupport
