#include "shell/frmtest.h"

namespace shell {

frmtest::frmtest(QWidget* parent)
    : QWidget(parent)
{
}

void frmtest::donategrab()
{
}

} // namespace shell
