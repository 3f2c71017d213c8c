#include "shell/frmSplash.h"

namespace shell {

frmSplash::frmSplash(QWidget* parent)
    : QWidget(parent)
{
}

} // namespace shell
