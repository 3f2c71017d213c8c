// The browser view on the real engine against the local game site: a login made in one view
// holds in the others, and the markers the chores look for are found in the pages as read.

#include "ViewTestSupport.h"
#include "gamesim/GameSite.h"
#include "platform/WebEngineBrowserView.h"

#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(gamesim::Fault::Kind)

using platform::WebEngineBrowserView;
using viewtest::navigateAndWait;
using viewtest::PageLoadWatch;

class tst_webengineview_site : public viewtest::ViewTestCase {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        viewtest::useFreshBrowserData();
        QVERIFY(m_site.start(0));
        m_base = QString::fromStdString(m_site.baseUrl());
    }

    void loginInOneViewHoldsInEveryView()
    {
        WebEngineBrowserView before;
        {
            WebEngineBrowserView loginView;
            logIn(loginView, QStringLiteral("demo"), QStringLiteral("demo"));
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(loginView.LocationURL(), m_base + "/petcentral.phtml");
        }
        QVERIFY(m_site.isLoggedIn("demo"));
        WebEngineBrowserView after;

        for (WebEngineBrowserView* view : {&before, &after}) {
            QVERIFY(navigateAndWait(*view, m_base + "/loginpage.phtml"));
            QVERIFY2(view->documentMarkup().contains(QStringLiteral("Hi <B>demo</B>")),
                     qPrintable(view->documentMarkup()));
            QCOMPARE(m_site.requestLog().back().account, std::string("demo"));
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
        m_site.setTill("demo", 1200);
        m_site.setBankBalance("demo", 100000);
        WebEngineBrowserView view;
        // Both pages need a login; the test above leaves one unless it runs alone.
        if (!m_site.isLoggedIn("demo")) {
            logIn(view, QStringLiteral("demo"), QStringLiteral("demo"));
            if (QTest::currentTestFailed())
                return;
        }
        QVERIFY(navigateAndWait(view, m_base + path));
        QCOMPARE(view.LocationURL(), m_base + path);
        QVERIFY2(view.documentMarkup().contains(marker), qPrintable(view.documentMarkup()));
    }

    void faultyAnswerEndsInATopLevelPageLoadEvent_data()
    {
        QTest::addColumn<gamesim::Fault::Kind>("fault");
        QTest::addColumn<QString>("markupPart");
        QTest::newRow("connection reset: nothing to read") << gamesim::Fault::Kind::ConnectionReset << QString();
        // The frames' own documents are not part of the top-level markup.
        QTest::newRow("frameset: the top-level document is read")
            << gamesim::Fault::Kind::Frames << QStringLiteral("<FRAME ");
    }
    void faultyAnswerEndsInATopLevelPageLoadEvent()
    {
        QFETCH(gamesim::Fault::Kind, fault);
        QFETCH(QString, markupPart);
        m_site.setFault("/objects.phtml", {fault});
        const QString address = m_base + "/objects.phtml";
        WebEngineBrowserView view;
        PageLoadWatch watch(view);
        view.Navigate(address);
        QVERIFY(watch.wait());
        m_site.clearFaults();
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
        const int input = viewtest::findInput(view, field);
        const int button = viewtest::findSubmitButton(view);
        QVERIFY2(input > 0 && button > 0, qPrintable(view.documentMarkup()));
        QVERIFY(view.setValue(input, value).ok());
        PageLoadWatch watch(view);
        QVERIFY(view.Click(button).ok());
        QVERIFY(watch.wait());
    }

    void logIn(WebEngineBrowserView& view, const QString& user, const QString& password)
    {
        QVERIFY(navigateAndWait(view, m_base + "/loginpage.phtml"));
        submit(view, QStringLiteral("username"), user);
        if (QTest::currentTestFailed())
            return;
        submit(view, QStringLiteral("password"), password);
    }

    gamesim::GameSite m_site;
    QString m_base;
};

QTEST_MAIN(tst_webengineview_site)
#include "tst_webengineview_site.moc"
