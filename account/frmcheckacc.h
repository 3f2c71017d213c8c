#pragma once

#include <QWidget>

namespace account {

// The account check window.
class frmcheckacc : public QWidget {
    Q_OBJECT
public:
    explicit frmcheckacc(QWidget* parent = nullptr);
    void checkaccount();
    void logout();
};

} // namespace account
