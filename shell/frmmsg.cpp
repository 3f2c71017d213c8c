#include "shell/frmmsg.h"

namespace shell {

frmmsg::frmmsg(QWidget* parent)
    : QWidget(parent)
{
}

void frmmsg::showmsg(const QString& msg)
{
}

void frmmsg::timemsg(const QString& msg, int time)
{
}

void frmmsg::hidemsg()
{
}

} // namespace shell
