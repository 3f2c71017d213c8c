#include "account/frmlog2.h"

namespace account {

frmlog2::frmlog2(QWidget* parent)
    : QWidget(parent)
{
}

void frmlog2::login()
{
}

} // namespace account
