#pragma once

#include <QWidget>

namespace shell {

// The start-up splash.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);
};

} // namespace shell
