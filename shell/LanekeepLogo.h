#pragma once
// The program's picture (a lane with its rack of pins and a ball), drawn for the main menu,
// the About box and the database tools.

#include <QPixmap>
#include <QSize>

QPixmap lanekeepLogo(const QSize& size);
