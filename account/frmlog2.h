#pragma once

#include <QWidget>

namespace account {

// The login window, never shown.
class frmlog2 : public QWidget {
    Q_OBJECT
public:
    explicit frmlog2(QWidget* parent = nullptr);
    void login();
};

} // namespace account
