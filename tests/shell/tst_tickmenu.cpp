// A menu of boxes under another menu, as the tray's timer's chores hang from its menu: the player
// ticks several without either menu closing, by mouse (a double click too) or by key, a press on
// the menu above ticks nothing, and an entry that is no box still closes them.

#include "shell/TickMenu.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

namespace {

constexpr int Boxes = 4;

// A menu with a submenu of ticked boxes and a plain entry, both shown, the submenu's first box
// active.
struct Menus {
    QMenu top;
    QMenu* boxes = top.addMenu(QStringLiteral("Boxes"));
    QAction* plain = top.addAction(QStringLiteral("Plain"));
    QList<QAction*> box;

    Menus()
    {
        for (int index = 0; index < Boxes; ++index) {
            QAction* action = boxes->addAction(QStringLiteral("Box %1").arg(index + 1));
            action->setCheckable(true);
            action->setChecked(true);
            box.append(action);
        }
        shell::keepOpenWhenTicked(*boxes);
    }

    bool open()
    {
        top.popup(QPoint(10, 10));
        if (!QTest::qWaitForWindowExposed(&top))
            return false;
        top.setActiveAction(boxes->menuAction());
        return openBoxes();
    }

    bool openBoxes()
    {
        QTest::keyClick(&top, Qt::Key_Right);
        return QTest::qWaitForWindowExposed(boxes);
    }

    QPoint boxAt(int index) const { return boxes->actionGeometry(box.at(index)).center(); }
};

// The pointer's events come through the menu's window, as a player's do: from there Qt hands
// them to whichever of the open menus it lets have them. The pointer comes along the entry's row
// in several moves: Qt 6.8's menu takes a press before a few moves for one outside it.
void glideTo(QMenu& menu, QPoint at)
{
    constexpr int Moves = 8;
    for (int move = 1; move <= Moves; ++move)
        QTest::mouseMove(menu.windowHandle(), QPoint(at.x() * move / Moves, at.y()));
}

void click(QMenu& menu, QPoint at)
{
    QTest::mouseClick(menu.windowHandle(), Qt::LeftButton, {}, at);
}

} // namespace

class tst_tickmenu : public QObject {
    Q_OBJECT
private slots:
    void ticksSeveralWhileOpen_data();
    void ticksSeveralWhileOpen();
    void doubleClickTicksTwice();
    void pressAboveTicksNothing();
    void otherEntriesClose();
};

void tst_tickmenu::ticksSeveralWhileOpen_data()
{
    QTest::addColumn<int>("key"); // 0: a click
    // The menu opens under the pointer, which clicks without moving: a press Qt 6.8's menu
    // takes for one outside it.
    QTest::addColumn<bool>("resting");
    QTest::newRow("click") << 0 << false;
    QTest::newRow("click where the pointer rests") << 0 << true;
    QTest::newRow("Return") << int(Qt::Key_Return) << false;
    QTest::newRow("Space") << int(Qt::Key_Space) << false;
}

void tst_tickmenu::ticksSeveralWhileOpen()
{
    QFETCH(int, key);
    QFETCH(bool, resting);
    Menus menus;
    QVERIFY(menus.open());
    QSignalSpy triggered(menus.boxes, &QMenu::triggered);
    const auto choose = [&](int index) {
        if (key != 0) {
            menus.boxes->setActiveAction(menus.box.at(index));
            QTest::keyClick(menus.boxes, Qt::Key(key));
            return true;
        }
        const QPoint entry = menus.boxAt(index);
        glideTo(*menus.boxes, entry);
        if (resting) {
            QTest::keyClick(menus.boxes, Qt::Key_Left);
            if (!QTest::qWaitFor([&] { return !menus.boxes->isVisible(); }) || !menus.openBoxes())
                return false;
        }
        click(*menus.boxes, entry);
        return true;
    };
    QVERIFY(choose(1));
    QVERIFY(choose(2));
    QVERIFY(choose(1));
    QCOMPARE(triggered.size(), 3);
    QList<bool> ticked;
    for (const QAction* action : std::as_const(menus.box))
        ticked.append(action->isChecked());
    QCOMPARE(ticked, (QList<bool>{true, true, false, true}));
    QVERIFY(menus.boxes->isVisible());
    QVERIFY(menus.top.isVisible());
}

void tst_tickmenu::doubleClickTicksTwice()
{
    // A second click quick on the first comes as a double click, a press of another kind.
    Menus menus;
    QVERIFY(menus.open());
    QSignalSpy triggered(menus.boxes, &QMenu::triggered);
    glideTo(*menus.boxes, menus.boxAt(1));
    QTest::mouseDClick(menus.boxes->windowHandle(), Qt::LeftButton, {}, menus.boxAt(1));
    QCOMPARE(triggered.size(), 2);
    QVERIFY(menus.box.at(1)->isChecked());
    QVERIFY(menus.boxes->isVisible());
    QVERIFY(menus.top.isVisible());
}

void tst_tickmenu::pressAboveTicksNothing()
{
    // The player presses on the boxes' own entry in the menu above and lets go over a box: Qt
    // hands the press to the boxes' menu, the innermost open, outside its face.
    Menus menus;
    QVERIFY(menus.open());
    QSignalSpy triggered(menus.boxes, &QMenu::triggered);
    const QPoint above = menus.top.actionGeometry(menus.boxes->menuAction()).center();
    glideTo(menus.top, above);
    QTest::mousePress(menus.top.windowHandle(), Qt::LeftButton, {}, above);
    glideTo(*menus.boxes, menus.boxAt(1));
    QTest::mouseRelease(menus.boxes->windowHandle(), Qt::LeftButton, {}, menus.boxAt(1));
    QCOMPARE(triggered.size(), 0);
    QVERIFY(menus.box.at(1)->isChecked());
    QVERIFY(menus.boxes->isVisible());
}

void tst_tickmenu::otherEntriesClose()
{
    Menus menus;
    QVERIFY(menus.open());
    QSignalSpy triggered(menus.plain, &QAction::triggered);
    const QPoint entry = menus.top.actionGeometry(menus.plain).center();
    glideTo(menus.top, entry);
    click(menus.top, entry);
    QCOMPARE(triggered.size(), 1);
    QTRY_VERIFY(!menus.top.isVisible());
    QVERIFY(!menus.boxes->isVisible());
}

QTEST_MAIN(tst_tickmenu)
#include "tst_tickmenu.moc"
