#include "daily/frmdaily.h"

namespace daily {

frmdaily::frmdaily(QWidget* parent)
    : QWidget(parent)
{
}

} // namespace daily
