#pragma once

// Qt's messages in a test of the window on the offscreen platform, which reports every
// window-manager feature it lacks: that noise is dropped, the rest written as Qt would.
#include <cstdio>

#include <QMessageLogContext>
#include <QString>
#include <QtGlobal>

inline void QuietOffscreenPlatform(QtMsgType Type, const QMessageLogContext& Context,
                                   const QString& Message) {
  if (Message.startsWith(QStringLiteral("This plugin does not support"))) return;
  std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(Type, Context, Message)));
}
