// The boxes are copied in as their pixels are (QPainter::drawImage at 1:1 with no transform is a
// plain copy) and the caption is drawn with DejaVu Sans (fonts-dejavu-core), without antialiasing
// and without hinting that could vary with the screen: the offscreen platform renders it the same
// on every run.
#include "MovieFrame.h"

#include <QFont>
#include <QPainter>

namespace quorvane {

QString TMovieFrame::Caption(int Round, int Run) {
  if (Run > 0) return QStringLiteral("run %1 \u00b7 round %2").arg(Run).arg(Round);
  return QStringLiteral("round %1").arg(Round);
}

QImage TMovieFrame::Compose(const TBoxPictures& Boxes, const QString& Caption) {
  QImage Frame;
  ComposeInto(Frame, Boxes, Caption);
  return Frame;
}

void TMovieFrame::ComposeInto(QImage& Frame, const TBoxPictures& Boxes, const QString& Caption) {
  if (Frame.width() != Width || Frame.height() != Height || Frame.format() != QImage::Format_RGB888)
    Frame = QImage(Width, Height, QImage::Format_RGB888);
  Frame.fill(Qt::white);
  QPainter Painter(&Frame);
  Painter.setCompositionMode(QPainter::CompositionMode_Source);
  Painter.drawImage(ChartX, ChartY, Boxes.Chart());
  Painter.drawImage(MapX, MapY, Boxes.Map());
  QFont Font(QStringLiteral("DejaVu Sans"));
  Font.setPixelSize(16);
  Font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
  Font.setHintingPreference(QFont::PreferFullHinting);
  Painter.setFont(Font);
  Painter.setPen(Qt::black);
  Painter.setRenderHint(QPainter::TextAntialiasing, false);
  Painter.setRenderHint(QPainter::Antialiasing, false);
  Painter.drawText(QRect(CaptionX, CaptionY, ChartWidth - CaptionX, CaptionHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   Caption);
}

}  // namespace quorvane
