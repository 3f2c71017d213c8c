#pragma once

#include <QLabel>
#include <QWidget>

namespace shell {

class SlideOutMenu;

// A picture stretched over the whole widget, drawn the same whether or not its window is
// switched off (a label would grey it).
class StretchedPicture : public QWidget {
    Q_OBJECT
public:
    StretchedPicture(const QPixmap& picture, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap picture_;
};

// A menu header of the main bar. It shows its access letter underlined, is drawn greyed only
// while it is switched off itself (not while the whole bar is, as under a popup message), and
// wears a thin border while a mouse button holds it down.
class BarHeader : public QLabel {
    Q_OBJECT
public:
    BarHeader(const QString& caption, QWidget* parent);

signals:
    // A mouse button went down and came up again over the header.
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The main bar: a thin borderless strip at the top edge of the screen, above all other windows,
// with the menu headers and the logged-in user. It keeps the login state (inside, outside).
class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);

    // The account is logged in: records it, opens the headers that need it, shows the user.
    void inside();
    // The account is not logged in: records it and closes the headers that need it.
    void outside();
    // Places the bar at the top edge of the screen, shows it and keeps it above the others.
    void start();

    // The bar's left edge on the desktop in twips, as start placed it.
    double leftTwips() const { return left_; }

    StretchedPicture* Image1; // the blue bar picture behind everything
    BarHeader* Label2;        // "Ac&count": the Account menu
    BarHeader* Label3;        // "&Daily To Dos"
    BarHeader* Label4;        // "&Special": the Special menu
    QLabel* Label1;           // "User: " and the user name while logged in
    BarHeader* Label5;        // "&Help": the Help menu

protected:
    // Closed by the desktop (Alt+F4, the window manager's close): the program ends as through
    // Exit, rather than running on with no window to reach it by.
    void closeEvent(QCloseEvent* event) override;

private:
    // Records the login state and switches the headers, the Account menu's Login and Logout
    // and the user label to match.
    void showLoginState(bool loggedIn);
    void Label2_Click();
    void Label3_Click();
    void Label4_Click();
    void Label5_Click();
    // Hangs the menu under the bar, below its header, and opens it.
    void openMenu(SlideOutMenu& menu, const QLabel* header);

    double left_ = 0;
};

} // namespace shell
