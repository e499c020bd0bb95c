#pragma once
// The picture in the corner of the record screens: a ball and a pin.

#include <QPixmap>

QPixmap recordingLogo(int height);
