#pragma once
// The program's window icon: 32x32, drawn in the 16 classic colours, plus
// a 16x16 variant for the caption band.

#include <QIcon>
#include <QImage>

namespace cvt::ui {

QImage windowIconImage(int size = 32);
QIcon windowIcon();

}  // namespace cvt::ui
