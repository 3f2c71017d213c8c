#pragma once

#include <QWidget>

namespace account {

// The account dialog.
class frmlogin : public QWidget {
    Q_OBJECT
public:
    explicit frmlogin(QWidget* parent = nullptr);
    void getaccount();
};

} // namespace account
