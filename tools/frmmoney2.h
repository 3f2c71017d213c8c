#pragma once

#include <QWidget>

namespace tools {

// The donation tree grabber window.
class frmmoney2 : public QWidget {
    Q_OBJECT
public:
    explicit frmmoney2(QWidget* parent = nullptr);
    void start();
};

} // namespace tools
