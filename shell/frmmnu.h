#pragma once

#include <QWidget>

namespace shell {

// The slide-out menus under the main bar's headers.
class frmmnu1 : public QWidget {
    Q_OBJECT
public:
    explicit frmmnu1(QWidget* parent = nullptr);
    void start();
};

class frmmnu2 : public QWidget {
    Q_OBJECT
public:
    explicit frmmnu2(QWidget* parent = nullptr);
    void start();
};

class frmmnu3 : public QWidget {
    Q_OBJECT
public:
    explicit frmmnu3(QWidget* parent = nullptr);
    void start();
};

} // namespace shell
