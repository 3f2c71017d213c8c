#include "tools/frmcheap.h"

namespace tools {

frmcheap::frmcheap(QWidget* parent)
    : QWidget(parent)
{
}

} // namespace tools
