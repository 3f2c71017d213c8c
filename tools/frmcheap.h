#pragma once

#include <QWidget>

namespace tools {

// The cheap item search window.
class frmcheap : public QWidget {
    Q_OBJECT
public:
    explicit frmcheap(QWidget* parent = nullptr);
};

} // namespace tools
