#pragma once

#include <QWidget>

namespace shell {

// The hidden window that measures the screen and restarts the donation tree grabber.
class frmtest : public QWidget {
    Q_OBJECT
public:
    explicit frmtest(QWidget* parent = nullptr);
    void donategrab();
};

} // namespace shell
