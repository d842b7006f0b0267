#pragma once

#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <qdrawutil.h>

// The platform's style with the window's tooltip timing (a hint shows 500 ms after the
// pointer arrives on its control) and the look of flat buttons: never a face of their own,
// only a thin raised frame under the pointer and a sunken one while pressed.
class WindowStyle : public QProxyStyle {
 public:
  static constexpr int ToolTipDelay = 500;  // milliseconds
  static constexpr int FlatFrameWidth = 1;

  int styleHint(StyleHint Hint, const QStyleOption* Option, const QWidget* Widget,
                QStyleHintReturn* ReturnData) const override {
    if (Hint == SH_ToolTip_WakeUpDelay) return ToolTipDelay;
    return QProxyStyle::styleHint(Hint, Option, Widget, ReturnData);
  }

  void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                     const QWidget* Widget) const override {
    if (Element == PE_PanelButtonTool && Option->state.testFlag(State_AutoRaise)) {
      bool const pressed = Option->state.testAnyFlags(State_Sunken | State_On);
      qDrawShadePanel(Painter, Option->rect, Option->palette, pressed, FlatFrameWidth);
      return;
    }
    QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
  }
};
