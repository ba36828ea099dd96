// The canvas holds a reference to the image, so a new size makes a new image and new canvases
// together. The widget is opaque: the picture covers every pixel it paints. repaint() must never
// run inside a paint event, so a box asked to show its changes while any paint box is painting
// only schedules them.
#include "PaintBox.h"

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include "ToolkitColors.h"
#include "qtcanvas/QtCanvas.h"

namespace quorvane {

int TPaintBox::PaintDepth = 0;

namespace {

class TScopedFlag {
 public:
  explicit TScopedFlag(bool& Flag) : Flag(Flag) { Flag = true; }
  ~TScopedFlag() { Flag = false; }
  TScopedFlag(const TScopedFlag&) = delete;
  TScopedFlag& operator=(const TScopedFlag&) = delete;

 private:
  bool& Flag;
};

}  // namespace

TPaintBox::TPaintBox(QWidget* Parent, TColor Color) : QWidget(Parent), Color(Color) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  MakeImage(size());
}

TPaintBox::~TPaintBox() = default;

void TPaintBox::MakeImage(const QSize& Size) {
  Tracking.reset();
  ImageCanvas.reset();
  Image = QImage(Size, QImage::Format_RGB32);
  Image.fill(ToolkitColor(Color));
  ImageCanvas = std::make_unique<TQtCanvas>(Image);
  Tracking = std::make_unique<TTrackingCanvas>(*ImageCanvas);
}

// QWidget::resize to the size the widget already has sends no event and marks nothing dirty.
void TPaintBox::SetBoxSize(int Width, int Height) { resize(Width, Height); }

void TPaintBox::resizeEvent(QResizeEvent*) {
  if (Image.size() != size()) MakeImage(size());
}

void TPaintBox::ShowChanges() {
  const QRect Area = Tracking->TakeChanged().intersected(rect());
  if (Area.isEmpty() || InOwnPaint) return;
  if (PaintDepth > 0) {
    update(Area);
    return;
  }
  const TScopedFlag Showing(ShowingChanges);
  repaint(Area);
}

void TPaintBox::paintEvent(QPaintEvent* Event) {
  if (!ShowingChanges) {
    const TScopedFlag Own(InOwnPaint);
    ++PaintDepth;
    emit Paint();
    --PaintDepth;
    Tracking->TakeChanged();
  }
  QPainter Painter(this);
  Painter.drawImage(Event->rect(), Image, Event->rect());
}

}  // namespace quorvane
