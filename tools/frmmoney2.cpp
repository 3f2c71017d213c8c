#include "tools/frmmoney2.h"

namespace tools {

frmmoney2::frmmoney2(QWidget* parent)
    : QWidget(parent)
{
}

void frmmoney2::start()
{
}

} // namespace tools
