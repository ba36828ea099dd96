// A scroll area draws its frame as the style's plain frame, which most styles draw alike with and
// without the focus. A proxy of the application's style, set on the memo alone, draws that frame
// as a line edit's instead, focus state included; the viewport and the scroll bars keep the
// application's style. Qt repaints a widget's frame when it gains or loses the focus.
#include "Memo.h"

#include <QProxyStyle>

namespace quorvane {

namespace {

class TEditFrameStyle : public QProxyStyle {
 public:
  void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                     const QWidget* Widget) const override {
    QProxyStyle::drawPrimitive(Element == PE_Frame ? PE_FrameLineEdit : Element, Option, Painter, Widget);
  }
};

}  // namespace

TMemo::TMemo(QWidget* Parent) : QPlainTextEdit(Parent) {
  auto* FrameStyle = new TEditFrameStyle;
  FrameStyle->setParent(this);
  setStyle(FrameStyle);
  setLineWrapMode(QPlainTextEdit::NoWrap);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setTabChangesFocus(true);
}

}  // namespace quorvane
