#include "shell/frmmnu.h"

namespace shell {

frmmnu1::frmmnu1(QWidget* parent)
    : QWidget(parent)
{
}

void frmmnu1::start()
{
}

frmmnu2::frmmnu2(QWidget* parent)
    : QWidget(parent)
{
}

void frmmnu2::start()
{
}

frmmnu3::frmmnu3(QWidget* parent)
    : QWidget(parent)
{
}

void frmmnu3::start()
{
}

} // namespace shell
