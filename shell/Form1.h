#pragma once

#include <QWidget>

namespace shell {

// The main bar at the top edge of the screen.
class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(QWidget* parent = nullptr);
    void inside();
    void outside();
    void start();
};

} // namespace shell
