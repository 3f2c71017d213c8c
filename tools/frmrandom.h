#pragma once

#include <QWidget>

namespace tools {

// The random event seeker window.
class frmrandom : public QWidget {
    Q_OBJECT
public:
    explicit frmrandom(QWidget* parent = nullptr);
    void start();
};

} // namespace tools
