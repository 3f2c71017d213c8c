#include "shell/Form1.h"

namespace shell {

Form1::Form1(QWidget* parent)
    : QWidget(parent)
{
}

void Form1::inside()
{
}

void Form1::outside()
{
}

void Form1::start()
{
}

} // namespace shell
