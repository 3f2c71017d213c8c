#pragma once

#include <QWidget>

namespace shell {

// The notification popup.
class frmmsg : public QWidget {
    Q_OBJECT
public:
    explicit frmmsg(QWidget* parent = nullptr);
    void showmsg(const QString& msg);
    void timemsg(const QString& msg, int time);
    void hidemsg();
};

} // namespace shell
