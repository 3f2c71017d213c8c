#include "account/frmlogin.h"

namespace account {

frmlogin::frmlogin(QWidget* parent)
    : QWidget(parent)
{
}

void frmlogin::getaccount()
{
}

} // namespace account
