// The browser view on the real engine against the local game site: a login made in one view
// holds in the others, and the markers the chores look for are found in the pages as read.

#include "browser/WebEngineBrowserView.h"
#include "gamesim/GameSite.h"
#include "tests/support/ViewTestSupport.h"

#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(gamesim::Fault::Kind)

using browser::WebEngineBrowserView;
using testsupport::navigateAndWait;
using testsupport::PageLoadWatch;

class tst_webengineview_site : public testsupport::ViewTestCase {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        testsupport::useFreshBrowserData();
        QVERIFY(site_.start(0));
        base_ = QString::fromStdString(site_.baseUrl());
    }

    void loginInOneViewHoldsInEveryView()
    {
        WebEngineBrowserView before;
        {
            WebEngineBrowserView loginView;
            logIn(loginView, QStringLiteral("demo"), QStringLiteral("demo"));
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(loginView.LocationURL(), base_ + "/petcentral.phtml");
        }
        QVERIFY(site_.isLoggedIn("demo"));
        WebEngineBrowserView after;

        for (WebEngineBrowserView* view : {&before, &after}) {
            QVERIFY(navigateAndWait(*view, base_ + "/loginpage.phtml"));
            QVERIFY2(view->documentMarkup().contains(QStringLiteral("Hi <B>demo</B>")),
                     qPrintable(view->documentMarkup()));
            QCOMPARE(site_.requestLog().back().account, std::string("demo"));
        }
    }

    void choreMarkersAreFound_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("marker");
        QTest::newRow("shop till") << "/market.phtml?type=till" << "have <B>";
        QTest::newRow("bank") << "/bank.phtml" << "value=\"Collect ";
    }
    void choreMarkersAreFound()
    {
        QFETCH(QString, path);
        QFETCH(QString, marker);
        site_.setTill("demo", 1200);
        site_.setBankBalance("demo", 100000);
        WebEngineBrowserView view;
        // Both pages need a login; the test above leaves one unless it runs alone.
        if (!site_.isLoggedIn("demo")) {
            logIn(view, QStringLiteral("demo"), QStringLiteral("demo"));
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(navigateAndWait(view, base_ + path));
        QCOMPARE(view.LocationURL(), base_ + path);
        QVERIFY2(view.documentMarkup().contains(marker), qPrintable(view.documentMarkup()));
    }

    void faultyAnswerEndsInATopLevelPageLoadEvent_data()
    {
        QTest::addColumn<gamesim::Fault::Kind>("fault");
        QTest::addColumn<QString>("markupPart");
        QTest::newRow("connection reset: nothing to read")
            << gamesim::Fault::Kind::ConnectionReset << QString();
        // The frames' own documents are not part of the top-level markup.
        QTest::newRow("frameset: the top-level document is read")
            << gamesim::Fault::Kind::Frames << QStringLiteral("<FRAME ");
    }
    void faultyAnswerEndsInATopLevelPageLoadEvent()
    {
        QFETCH(gamesim::Fault::Kind, fault);
        QFETCH(QString, markupPart);
        site_.setFault("/objects.phtml", {fault});
        const QString address = base_ + "/objects.phtml";
        WebEngineBrowserView view;
        PageLoadWatch watch(view);
        view.Navigate(address);
        QVERIFY(watch.wait());
        site_.clearFaults();
        QVERIFY(watch.topLevel());
        QCOMPARE(watch.address(), address);
        if (markupPart.isEmpty())
            QCOMPARE(view.documentMarkup(), QString());
        else
            QVERIFY2(view.documentMarkup().contains(markupPart), qPrintable(view.documentMarkup()));
    }

private:
    // Fills and submits one form of the login, waiting for the page it loads.
    void submit(WebEngineBrowserView& view, const QString& field, const QString& value)
    {
        const int input = testsupport::findInput(view, field);
        const int button = testsupport::findSubmitButton(view);
        QVERIFY2(input > 0 && button > 0, qPrintable(view.documentMarkup()));
        QVERIFY(view.setValue(input, value).ok());
        PageLoadWatch watch(view);
        QVERIFY(view.Click(button).ok());
        QVERIFY(watch.wait());
    }

    void logIn(WebEngineBrowserView& view, const QString& user, const QString& password)
    {
        QVERIFY(navigateAndWait(view, base_ + "/loginpage.phtml"));
        submit(view, QStringLiteral("username"), user);
        if (QTest::currentTestFailed())
            return;
        submit(view, QStringLiteral("password"), password);
    }

    gamesim::GameSite site_;
    QString base_;
};

QTEST_MAIN(tst_webengineview_site)
#include "tst_webengineview_site.moc"
