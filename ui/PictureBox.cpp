// Integer arithmetic throughout: the picture's size is scaled by the smaller of the two ratios
// (truncated), and the offsets are the halves of what is left over (truncated), so a square picture
// in a 123 x 146 box lands at y = 11 .. 133.
#include "PictureBox.h"

#include <QPainter>

#include <algorithm>

namespace quorvane {

TPictureBox::TPictureBox(QWidget* Parent, const QImage& Picture) : QWidget(Parent), Picture(Picture) {}

QRect TPictureBox::PictureRect() const {
  if (Picture.isNull()) return {};
  int Width = Picture.width();
  int Height = Picture.height();
  if (Width > width() || Height > height()) {
    // Scale by the smaller ratio: compare width()/Width with height()/Height without division.
    if (static_cast<long long>(width()) * Height <= static_cast<long long>(height()) * Width) {
      Height = static_cast<int>(static_cast<long long>(Height) * width() / Width);
      Width = width();
    } else {
      Width = static_cast<int>(static_cast<long long>(Width) * height() / Height);
      Height = height();
    }
  }
  return QRect((width() - Width) / 2, (height() - Height) / 2, std::max(Width, 1), std::max(Height, 1));
}

void TPictureBox::resizeEvent(QResizeEvent*) { Shown = QImage(); }

void TPictureBox::paintEvent(QPaintEvent*) {
  const QRect Area = PictureRect();
  if (Area.isEmpty()) return;
  if (Shown.size() != Area.size())
    Shown = Picture.scaled(Area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QPainter Painter(this);
  Painter.drawImage(Area.topLeft(), Shown);
}

}  // namespace quorvane
