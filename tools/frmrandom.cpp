#include "tools/frmrandom.h"

namespace tools {

frmrandom::frmrandom(QWidget* parent)
    : QWidget(parent)
{
}

void frmrandom::start()
{
}

} // namespace tools
