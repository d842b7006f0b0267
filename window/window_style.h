#pragma once

#include <QProxyStyle>

// The platform's style with the window's tooltip timing: a hint shows 500 ms after the
// pointer arrives on its control.
class WindowStyle : public QProxyStyle {
 public:
  static constexpr int ToolTipDelay = 500;       // milliseconds
  static constexpr int ToolTipDuration = 2500;   // milliseconds, set on each control

  int styleHint(StyleHint Hint, const QStyleOption* Option, const QWidget* Widget,
                QStyleHintReturn* ReturnData) const override {
    if (Hint == SH_ToolTip_WakeUpDelay) return ToolTipDelay;
    return QProxyStyle::styleHint(Hint, Option, Widget, ReturnData);
  }
};
