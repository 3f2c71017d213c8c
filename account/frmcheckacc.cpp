#include "account/frmcheckacc.h"

namespace account {

frmcheckacc::frmcheckacc(QWidget* parent)
    : QWidget(parent)
{
}

void frmcheckacc::checkaccount()
{
}

void frmcheckacc::logout()
{
}

} // namespace account
