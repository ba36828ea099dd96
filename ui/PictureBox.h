// The decorative picture: shown centred in its box and scaled down in proportion until it fits,
// never scaled up. The scaled copy is made once per size, not at every paint.
#pragma once

#include <QImage>
#include <QRect>
#include <QWidget>

namespace quorvane {

class TPictureBox : public QWidget {
 public:
  TPictureBox(QWidget* Parent, const QImage& Picture);

  // Where the picture shows inside the box.
  QRect PictureRect() const;

 protected:
  void paintEvent(QPaintEvent* Event) override;
  void resizeEvent(QResizeEvent* Event) override;

 private:
  QImage Picture;
  QImage Shown;
};

}  // namespace quorvane
