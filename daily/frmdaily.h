#pragma once

#include <QWidget>

namespace daily {

// The Daily To Dos window.
class frmdaily : public QWidget {
    Q_OBJECT
public:
    explicit frmdaily(QWidget* parent = nullptr);
};

} // namespace daily
